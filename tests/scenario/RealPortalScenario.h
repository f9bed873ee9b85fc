#pragma once

#include "tests/scenario/BesedkoScenario.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// The real program on the real portal: `besedko-portal serve` over a store of two small
// dictionaries with the ids of the first start's filter (Slovene-English and GCIDE). A recording
// server in front of it keeps every request the program makes and every answer it gets.
class RealPortalScenario : public BesedkoScenario {
protected:
    ~RealPortalScenario() override;

    // Imports the store, starts the portal on a free port and points the program at the front.
    bool StartPortal();

    // The words of the new searches (start=0) the portal got, in order.
    std::vector<std::string> FrontSearchedWords() const;
    // The answers to requests for `path`, in the order they were given.
    std::vector<std::string> AnswersTo(const std::string& path);

    static std::string Param(const std::string& target, const char* name);

private:
    TestServer::Reply Forward(const TestServer::Request& request);

    QProcess portalProcess;
    int portalPort = 0;
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> answers;

protected:
    // Last, so that it stops answering before what its handler uses is gone.
    TestServer front;
};
