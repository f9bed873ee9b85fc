#include "tests/scenario/XSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <unistd.h>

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
    // Tests run in parallel, each with a display of its own: start from a number of our own and
    // go on while another server holds the number.
    const int base = 100 + int(getpid() % 500) * 7;
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (StartServer(base + attempt, width, height))
            return StartWindowManager();
    }
    m_error = QStringLiteral("no X display could be started: ") + m_error;
    return false;
}

bool XSession::StartServer(int number, int width, int height) {
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        return false;
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server->waitForStarted(5000)) {
        m_error = QStringLiteral("Xvfb does not start: ") + m_server->errorString();
        m_server.reset();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (m_server->state() == QProcess::NotRunning) // the number was taken after all
            break;
        if (QFileInfo::exists(socket)) {
            m_display = QStringLiteral(":%1").arg(number);
            return true;
        }
        QThread::msleep(20);
    }
    Terminate(m_server);
    return false;
}

bool XSession::StartWindowManager() {
    m_windowManager = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager->setProcessEnvironment(environment);
    m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager->waitForStarted(5000)) {
        m_error = QStringLiteral("openbox does not start: ") + m_windowManager->errorString();
        return false;
    }
    // The window manager is there once it has announced itself on the root window.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        const QString check = Run(m_display, QStringLiteral("xprop"),
                                  {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (check.contains(QStringLiteral("window id")))
            return true;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("openbox did not take the display");
    return false;
}

void XSession::Stop() {
    Terminate(m_windowManager);
    Terminate(m_server);
}
