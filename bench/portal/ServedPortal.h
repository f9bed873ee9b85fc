#pragma once

#include <QProcess>
#include <QString>

#include <string>
#include <vector>

// `besedko-portal serve` as a user starts it (its own default options, no key), run as a child
// process on a free loopback port, so that the benchmark measures the program itself.
class ServedPortal {
public:
    // `arguments`: options of `serve` beyond the store and the port.
    explicit ServedPortal(const std::string& dbPath, std::vector<std::string> arguments = {});
    ~ServedPortal();
    ServedPortal(const ServedPortal&) = delete;
    ServedPortal& operator=(const ServedPortal&) = delete;

    // Starts the program and waits until it answers a request; the seconds that took, or a
    // negative number when it did not start.
    double Start();
    int Port() const { return m_port; }
    // Resident memory of the running program, from /proc.
    double ResidentMegabytes() const;
    // Its proportional set size (pages shared with other processes counted by their share).
    double ProportionalMegabytes() const;
    int Threads() const;
    // Milliseconds for one request on a new connection (-1 when it failed).
    double TimeRequest(const std::string& path) const;

    // Drops the store's pages (its SQLite file and its index file, where there is one) from the
    // page cache, so that the next start reads them from the disk. Returns false when the
    // system refused.
    static bool DropFromPageCache(const std::string& path);

private:
    QString m_dbPath;
    std::vector<std::string> m_arguments;
    QProcess m_process;
    int m_port = 0;
};
