#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

// The besedko-portal program run by a test, with its standard output and error read through
// one pipe. `keyVariable`, when given, is the value of BESEDKO_PORTAL_KEY in its environment
// (else the variable is unset). The program is ended when the object goes.
class ServedProcess {
public:
    explicit ServedProcess(std::vector<std::string> args, const char* keyVariable = nullptr);
    ~ServedProcess();
    ServedProcess(const ServedProcess&) = delete;
    ServedProcess& operator=(const ServedProcess&) = delete;

    // The port from the "port N" line, or 0 when the program ended first.
    int Port();
    // What the program wrote up to the "port N" line, or all of it when it ended first.
    const std::string& Output() const { return m_output; }
    std::string CommandLine() const;
    pid_t Pid() const { return m_pid; }
    // Waits for the program to end (after Port() returned 0, say) and returns its wait status.
    int Wait();
    // Ends the program and returns what it wrote after the "port N" line.
    std::string Stop();

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    std::string m_output;
};
