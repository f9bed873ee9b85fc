#include "tests/scenario/XSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>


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

} // namespace

XSession::~XSession() {
    Stop();
}

bool XSession::Start(int width, int height) {
    if (!StartServer(width, height))
        return false;
    return StartWindowManager();
}

bool XSession::StartServer(int width, int height) {
    // The server picks a free display itself and writes its number to its standard output, so
    // that tests running side by side never share one.
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server->waitForStarted(5000)) {
        m_error = QStringLiteral("Xvfb does not start: ") + m_server->errorString();
        m_server.reset();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray announced;
    while (!announced.contains('\n') && clock.elapsed() < 20000 && m_server->state() != QProcess::NotRunning) {
        m_server->waitForReadyRead(100);
        announced += m_server->readAllStandardOutput();
    }
    bool ok = false;
    const int number = announced.trimmed().toInt(&ok);
    if (!ok) {
        m_error = QStringLiteral("Xvfb named no display");
        Terminate(m_server);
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
    m_windowManager->setProcessChannelMode(QProcess::ForwardedChannels);
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager->waitForStarted(5000)) {
        m_error = QStringLiteral("openbox does not start: ") + m_windowManager->errorString();
        return false;
    }
    // The window manager is there once it has announced itself on the root window. A loaded
    // machine may take its time.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        if (m_windowManager->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("openbox ended with status %1").arg(m_windowManager->exitCode());
            return false;
        }
        const QString check = Run(m_display, QStringLiteral("xprop"),
                                  {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (check.contains(QStringLiteral("window id")))
            return true;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("openbox did not take the display within a minute");
    return false;
}

void XSession::Stop() {
    Terminate(m_windowManager);
    Terminate(m_server);
}
