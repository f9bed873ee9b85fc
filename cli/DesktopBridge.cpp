/*
 * Hands a lookup to the desktop program over a local socket, one encoded line per connection. When
 * nothing is listening, it starts the program detached. It then resends the line until the program
 * accepts it, the process is gone, or StartWaitMs passes.
 */
#include "cli/DesktopBridge.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

namespace {

// ConnectMs bounds each wait inside Send: connect, write and disconnect. RetryMs is the pause
// between tries while a started program comes up.
constexpr int ConnectMs = 2000;
constexpr int RetryMs = 20;

} // namespace

DesktopBridge::DesktopBridge(QString socketPath, QString program)
    : m_strSocket(socketPath.isEmpty() ? LookupRequest::SocketPath() : std::move(socketPath)),
      m_strProgram(std::move(program)) {}

QString DesktopBridge::FindProgram() {
    // A besedko beside this executable comes first, then PATH. The result is empty when neither
    // has one.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/besedko");
    const QFileInfo info(beside);
    if (!QCoreApplication::applicationDirPath().isEmpty() && info.isFile() && info.isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("besedko"));
}

bool DesktopBridge::Send(const QByteArray& line) const {
    QLocalSocket socket;
    socket.connectToServer(m_strSocket);
    if (!socket.waitForConnected(ConnectMs))
        return false;
    socket.write(line);
    if (!socket.waitForBytesWritten(ConnectMs))
        return false;
    // Once the write completes the line counts as delivered; the result of the disconnect wait is
    // not checked.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(ConnectMs);
    return true;
}

bool DesktopBridge::Hand(LookupRequest::Where where, const QString& word, QString& error) {
    if (m_strSocket.isEmpty()) {
        error = QStringLiteral("no private folder for the socket: set XDG_RUNTIME_DIR to a folder only you may enter");
        return false;
    }
    const QByteArray line = LookupRequest::Encode(where, word);
    // Parse gets the encoded line without its last character. A lookup that parses to nothing
    // fails before any connection is tried.
    if (!LookupRequest::Parse(line.chopped(1))) {
        error = QStringLiteral("nothing to look up");
        return false;
    }
    // First try an instance that is already running.
    if (Send(line))
        return true;

    const QString program = m_strProgram.isEmpty() ? FindProgram() : m_strProgram;
    if (program.isEmpty()) {
        error =
            QStringLiteral("Besedko is not running, and the program besedko is neither beside besedko-cli nor on PATH");
        return false;
    }
    // The program outlives this command, and what it writes does not go to our caller.
    QProcess process;
    process.setProgram(program);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    // pid is filled in so the loop below can check whether the process still exists.
    if (!process.startDetached(&pid)) {
        error = QStringLiteral("cannot start %1").arg(program);
        return false;
    }
    // The new program listens once its window is made; until then nobody answers.
    const QDeadlineTimer deadline(StartWaitMs);
    while (!deadline.hasExpired()) {
        if (Send(line))
            return true;
        // Signal 0 only tests that the process exists, so a program that quit ends the wait early.
        // A pid of 0 skips this check.
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0) {
            error = QStringLiteral("%1 ended before it took the word").arg(program);
            return false;
        }
        QThread::msleep(RetryMs);
    }
    // The limit is reported in whole seconds.
    error = QStringLiteral("%1 did not take the word within %2 s").arg(program).arg(StartWaitMs / 1000);
    return false;
}
