#include "bench/portal/ServedPortal.h"

#include <httplib.h>

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

ServedPortal::ServedPortal(const std::string& dbPath, std::vector<std::string> arguments)
    : m_dbPath(QString::fromStdString(dbPath)), m_arguments(std::move(arguments)) {}

ServedPortal::~ServedPortal() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
}

double ServedPortal::Start() {
    const auto started = std::chrono::steady_clock::now();
    // $BESEDKO_PORTAL: another build of the portal, to compare with this one.
    const QString binary = qEnvironmentVariableIsEmpty("BESEDKO_PORTAL") ? QStringLiteral(BESEDKO_PORTAL_BINARY)
                                                                          : qEnvironmentVariable("BESEDKO_PORTAL");
    QStringList arguments{QStringLiteral("serve"), QStringLiteral("--db"), m_dbPath, QStringLiteral("--port"),
                          QStringLiteral("0")};
    for (const std::string& argument : m_arguments)
        arguments << QString::fromStdString(argument);
    m_process.start(binary, arguments);
    static const QRegularExpression portLine(QStringLiteral("^port (\\d+)$"), QRegularExpression::MultilineOption);
    QByteArray out;
    while (m_port == 0) {
        if (!m_process.waitForReadyRead(60000))
            return -1; // ended, or nothing for a minute
        out += m_process.readAllStandardOutput();
        const auto match = portLine.match(QString::fromUtf8(out));
        if (match.hasMatch())
            m_port = match.captured(1).toInt();
    }
    // The port is printed just before the accept loop starts: the first answer marks the start.
    httplib::Client client("127.0.0.1", m_port);
    for (int i = 0; i < 60000; ++i) {
        const auto answer = client.Get("/1.0/messages?language=sl&version=1.0&lastMessageId=0");
        if (answer && answer->status == 200)
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1;
}

namespace {

// The number after `field` in a /proc file of the process, or 0.
double ProcField(qint64 pid, const char* file, const char* field) {
    QFile status(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+)").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

bool Drop(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool dropped = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    close(fd);
    return dropped;
}

} // namespace

double ServedPortal::ResidentMegabytes() const {
    return ProcField(m_process.processId(), "status", "VmRSS") / 1024;
}

double ServedPortal::ProportionalMegabytes() const {
    return ProcField(m_process.processId(), "smaps_rollup", "Pss") / 1024;
}

int ServedPortal::Threads() const {
    return static_cast<int>(ProcField(m_process.processId(), "status", "Threads"));
}

double ServedPortal::TimeRequest(const std::string& path) const {
    const auto started = std::chrono::steady_clock::now();
    httplib::Client client("127.0.0.1", m_port);
    const auto answer = client.Get(path);
    if (!answer || answer->status != 200)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

bool ServedPortal::DropFromPageCache(const std::string& path) {
    const std::string index = path + ".index";
    return Drop(path) && (access(index.c_str(), F_OK) != 0 || Drop(index));
}
