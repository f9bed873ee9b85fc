/*
 * Runs the portal program as a child process and measures it from outside. Start launches it with
 * the store and port 0, reads its standard output until a "port N" line names the port the system
 * chose, then polls the messages endpoint until it answers 200. It returns the seconds elapsed
 * since launch. The memory readers parse /proc for the child's process id, so they only tell
 * something while the child runs. The destructor asks the child to terminate and waits up to ten
 * seconds.
 */
#include "bench/portal/ServedPortal.h"

#include <httplib.h>

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

ServedPortal::ServedPortal(const std::string& dbPath) : m_dbPath(QString::fromStdString(dbPath)) {}

// The terminate request is sent only when the child is still running.
ServedPortal::~ServedPortal() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
}

double ServedPortal::Start() {
    const auto started = std::chrono::steady_clock::now();
    m_process.start(QStringLiteral(BESEDKO_PORTAL_BINARY), {QStringLiteral("serve"), QStringLiteral("--db"), m_dbPath,
                                                            QStringLiteral("--port"), QStringLiteral("0")});
    // MultilineOption lets ^ and $ match at each line of the collected output.
    static const QRegularExpression portLine(QStringLiteral("^port (\\d+)$"), QRegularExpression::MultilineOption);
    QByteArray out;
    while (m_port == 0) {
        if (!m_process.waitForReadyRead(60000))
            return -1; // ended, or nothing for a minute
        // Output is accumulated and matched as a whole each time, because the port line may arrive
        // split across several reads.
        out += m_process.readAllStandardOutput();
        const auto match = portLine.match(QString::fromUtf8(out));
        if (match.hasMatch())
            m_port = match.captured(1).toInt();
    }
    // The port is printed just before the accept loop starts: the first answer marks the start.
    httplib::Client client("127.0.0.1", m_port);
    // The loop makes up to 60,000 attempts about one millisecond apart. A refused connection and a
    // non-200 answer both lead to another try, and after the last attempt the method gives up with
    // -1.
    for (int i = 0; i < 60000; ++i) {
        const auto answer = client.Get("/1.0/messages?language=sl&version=1.0&lastMessageId=0");
        if (answer && answer->status == 200)
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

double ServedPortal::ResidentMegabytes() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The VmRSS figure is in kB and is divided by 1024, so 51200 kB gives 50. An unreadable file
    // or a missing line gives 0.
    static const QRegularExpression rss(QStringLiteral("^VmRSS:\\s+(\\d+) kB$"), QRegularExpression::MultilineOption);
    const auto match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024 : 0;
}

double ServedPortal::ProportionalMegabytes() const {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(m_process.processId()));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression pss(QStringLiteral("^Pss:\\s+(\\d+) kB$"), QRegularExpression::MultilineOption);
    const auto match = pss.match(QString::fromLatin1(rollup.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024 : 0;
}

bool ServedPortal::DropFromPageCache(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    // An offset of 0 and a length of 0 cover the whole file. The method reports true only when the
    // call returns 0.
    const bool dropped = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    close(fd);
    return dropped;
}
