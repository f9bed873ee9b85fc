#pragma once

#include "tests/scenario/BesedkoScenario.h"

#include <QImage>
#include <QPoint>
#include <QProcess>

#include <map>
#include <mutex>
#include <string>
#include <vector>

// The real program on the real portal: `besedko-portal serve` over a store, with a recording
// server in front of it that keeps every request the program makes and every answer it gets,
// and passes it on.
class RealPortalScenario : public BesedkoScenario {
protected:
    RealPortalScenario();
    ~RealPortalScenario() override;

    // Imports a store of two small dictionaries cut from the Debian packages, with the ids of
    // the first start's filter (Slovene–English and GCIDE); its path, empty when it failed.
    QString ImportFixtures();
    // Starts the portal on `db` on a free port and points the program at the front.
    bool StartPortal(const QString& db);
    // Both: the portal on the two small dictionaries.
    bool StartPortal();
    // Starts the program on the portal and waits for its welcome page to be painted: that
    // picture, or a null one after a failure is reported.
    QImage StartAtWelcome();

    std::vector<std::string> FrontSearchedWords() const;
    std::vector<std::string> SuggestionWords() const;
    std::string LastSuggestionAnswer();
    // The answers to requests for `path`, in the order they were given.
    std::vector<std::string> AnswersTo(const std::string& path);
    static std::string Param(const std::string& target, const char* name);
    // The middle of the first cross-reference of a page in reading order: on the first line that
    // has link pixels, the leftmost run of them whose gaps are narrower than a space.
    static QPoint FirstLink(const QImage& picture);

    QProcess portalProcess;
    int portalPort = 0;

private:
    TestServer::Reply Forward(const TestServer::Request& request);

    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> answers;

protected:
    // Last, so that it stops answering before what its handler uses is gone.
    TestServer front;
};
