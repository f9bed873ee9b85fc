#include "tests/scenario/XSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>

namespace {

// Runs `program` on `display` and gives its standard output, empty when it failed.
QString Run(const QString& display, const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

void Terminate(std::unique_ptr<QProcess>& process) {
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

// Why a process ended: its exit and the last lines it wrote to its error channel, `log`.
QString EndOf(const QProcess& process, const QString& log) {
    const QString how = process.exitStatus() == QProcess::CrashExit
                            ? QStringLiteral("was killed")
                            : QStringLiteral("ended with status %1").arg(process.exitCode());
    QFile file(log);
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
    const QStringList lines = text.split(QLatin1Char('\n'));
    return how + QStringLiteral(": ") + lines.mid(std::max<qsizetype>(0, lines.size() - 5)).join(QStringLiteral(" | "));
}

// A loaded machine may take its time; these are ceilings, each step returns as soon as it is done.
constexpr int ServerCeilingMs = 20000;
constexpr int WindowManagerCeilingMs = 60000;
constexpr int Attempts = 3;

} // namespace

XSession::~XSession() {
    Stop();
}

bool XSession::Start(int width, int height) {
    QStringList reasons;
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        m_error.clear();
        if (StartServer(width, height) && StartWindowManager())
            return true;
        // What failed is said at once; another server and window manager may still make it.
        std::fprintf(stderr, "X session, attempt %d: %s\n", attempt, qPrintable(m_error));
        reasons << m_error;
        Stop();
    }
    m_error = reasons.join(QStringLiteral("; "));
    return false;
}

bool XSession::StartServer(int width, int height) {
    // The server picks a free display itself and writes its number to its standard output, so
    // that tests running side by side never share one. While it looks for one it reports each
    // number that is taken ("server already running"): that is no failure, so its error channel
    // goes to a file, shown only when it ends.
    //
    // -noreset: without it the server starts over each time its last client leaves, and a client
    // that connects meanwhile is turned away. The first clients here come and go (xprop) while
    // the window manager is still connecting.
    m_server = std::make_unique<QProcess>();
    m_server->setStandardErrorFile(m_logs.filePath(QStringLiteral("Xvfb.log")));
    m_server->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_server->waitForStarted(5000)) {
        m_error = QStringLiteral("Xvfb does not start: ") + m_server->errorString();
        m_server.reset();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray announced;
    while (!announced.contains('\n')) {
        const qint64 left = ServerCeilingMs - clock.elapsed();
        if (left <= 0) {
            m_error = QStringLiteral("Xvfb named no display within %1 s").arg(ServerCeilingMs / 1000);
            return false;
        }
        // Waiting on the process also notices at once when it ends.
        if (!m_server->waitForReadyRead(int(left)) && m_server->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("Xvfb ") + EndOf(*m_server, m_logs.filePath(QStringLiteral("Xvfb.log")));
            return false;
        }
        announced += m_server->readAllStandardOutput();
    }
    bool ok = false;
    const int number = announced.trimmed().toInt(&ok);
    if (!ok) {
        m_error = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(announced);
        return false;
    }
    m_display = QStringLiteral(":%1").arg(number);
    return true;
}

bool XSession::StartWindowManager() {
    m_windowManager = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager->setProcessEnvironment(environment);
    m_windowManager->setStandardOutputFile(QProcess::nullDevice());
    m_windowManager->setStandardErrorFile(m_logs.filePath(QStringLiteral("openbox.log")));
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager->waitForStarted(5000)) {
        m_error = QStringLiteral("openbox does not start: ") + m_windowManager->errorString();
        return false;
    }
    // The window manager is there once it has announced itself on the root window.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < WindowManagerCeilingMs) {
        const QString check = Run(m_display, QStringLiteral("xprop"),
                                  {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (check.contains(QStringLiteral("window id")))
            return true;
        // Waiting on the process, not on the clock alone, notices at once when it has ended.
        if (m_windowManager->waitForFinished(50) || m_windowManager->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("openbox on %1 ").arg(m_display) +
                      EndOf(*m_windowManager, m_logs.filePath(QStringLiteral("openbox.log")));
            return false;
        }
    }
    m_error = QStringLiteral("openbox did not take %1 within %2 s").arg(m_display).arg(WindowManagerCeilingMs / 1000);
    return false;
}

void XSession::Stop() {
    Terminate(m_windowManager);
    Terminate(m_server);
}
