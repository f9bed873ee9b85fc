/*
 * Starts a program as a child whose standard output and error share one pipe, and reads that pipe
 * from the parent. Port() reads line by line up to the "port N" line and keeps those lines for
 * Output(), so call it before Output() or Stop(); Stop() then reads the rest from the same stream.
 * Wait() reaps the child and sets m_pid to -1, which stops the destructor from signalling or
 * waiting for it a second time.
 */
#include "tests/portal/serve/ServedProcess.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

ServedProcess::ServedProcess(std::vector<std::string> args, const char* keyVariable) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    m_pid = fork();
    if (m_pid == 0) {
        // Both streams go to one write end, so the test sees messages and the port line in the
        // order the program wrote them.
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        // Once dup2 has run, only the standard descriptors hold the pipe, so the parent sees end
        // of file when the program ends.
        close(out[0]);
        close(out[1]);
        // The variable is set or removed in every case, so a key in the test runner's own
        // environment never reaches the program.
        if (keyVariable) {
            setenv("BESEDKO_PORTAL_KEY", keyVariable, 1);
        } else {
            unsetenv("BESEDKO_PORTAL_KEY");
        }
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the atexit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent must drop its write end, or reading the pipe would never reach end of file.
    close(out[1]);
    m_out = fdopen(out[0], "r");
}

ServedProcess::~ServedProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_out) {
        fclose(m_out);
    }
}

int ServedProcess::Port() {
    char line[512];
    while (m_out && fgets(line, sizeof line, m_out)) {
        m_output += line;
        int port = 0;
        // Only a line that begins with "port " and a number matches; every earlier line stays in
        // m_output.
        if (std::sscanf(line, "port %d", &port) == 1) {
            return port;
        }
    }
    return 0;
}

std::string ServedProcess::CommandLine() const {
    // The arguments are separated by NUL bytes, so the file is read as binary and kept whole.
    std::ifstream file("/proc/" + std::to_string(m_pid) + "/cmdline", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int ServedProcess::Wait() {
    int status = 0;
    if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid) {
        m_pid = -1;
    }
    return status;
}

std::string ServedProcess::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
    }
    // Read to the end before waiting: a program whose last words fill the pipe would never end.
    std::string rest;
    char buffer[4096];
    while (m_out) {
        // Reads until end of file, including whatever fgets in Port() had already buffered past
        // the port line.
        const size_t n = fread(buffer, 1, sizeof buffer, m_out);
        if (n == 0) {
            break;
        }
        rest.append(buffer, n);
    }
    Wait();
    return rest;
}
