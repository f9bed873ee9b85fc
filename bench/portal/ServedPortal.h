#pragma once

#include <QProcess>
#include <QString>

#include <string>

// `besedko-portal serve` as a user starts it (its own default options, no key), run as a child
// process on a free loopback port, so that the benchmark measures the program itself.
class ServedPortal {
public:
    explicit ServedPortal(const std::string& dbPath);
    ~ServedPortal();
    ServedPortal(const ServedPortal&) = delete;
    ServedPortal& operator=(const ServedPortal&) = delete;

    // Starts the program and waits until it answers a request; the seconds that took, or a
    // negative number when it did not start.
    double Start();
    int Port() const { return m_port; }
    // Resident memory of the running program, from /proc.
    double ResidentMegabytes() const;
    // Its proportional share of memory (pages shared with other processes, such as the store's
    // mapped pages and libraries, counted in part), from /proc.
    double ProportionalMegabytes() const;

    // Drops the store file's pages from the page cache, so that the next start reads it from
    // the disk. Returns false when the system refused.
    static bool DropFromPageCache(const std::string& path);

private:
    QString m_dbPath;
    QProcess m_process;
    int m_port = 0;
};
