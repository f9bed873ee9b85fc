#pragma once

#include <QString>

namespace ShellTestSupport {

// A loopback port where nothing listens, held for the object's life.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    QString BaseUrl() const;

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace ShellTestSupport
