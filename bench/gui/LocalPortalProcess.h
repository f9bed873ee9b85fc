#pragma once

#include <QProcess>
#include <QString>

#include <map>
#include <string>

// The local portal run as a child process on a free loopback port, so that the client's memory
// is measured alone. It logs every request's path, which is how requests are counted.
class LocalPortalProcess {
public:
    // Makes the synthetic store at `dbPath` first when it is missing.
    LocalPortalProcess(const QString& dbPath, int dictionaries, long long entries);
    ~LocalPortalProcess();

    bool Started() const { return m_port > 0; }
    QString BaseUrl() const;
    // Requests per path since the start.
    std::map<std::string, int> RequestCounts() const;

private:
    QProcess m_process;
    QString m_logPath;
    int m_port = 0;
};
