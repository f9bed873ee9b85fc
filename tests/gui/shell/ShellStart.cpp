/*
 * Makes one start of the main window against the loopback server, with the settings file in the
 * temporary folder and each icon request answered with one sample PNG. Start can be called again
 * on the same object and keeps the same settings.
 */
#include "tests/gui/shell/ShellStart.h"

#include "tests/gui/shell/TestPictures.h"

#include <QFile>

#include <cstdlib>

namespace ShellTestSupport {

ShellStart::ShellStart(int rows) : portal(server, rows) {
    settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("besedko.ini")));
    // Every icon is the same small picture, sent with its length.
    server.Route("/1.0/dictionary/icon", TestServer::Reply{200, Encoded(Sample(), "PNG"), "image/png"});
}

ShellStart::~ShellStart() {
    if (frame && !frame->m_strCssPath.isEmpty())
        QFile::remove(frame->m_strCssPath);
}

bool ShellStart::Start(bool showSplash) {
    // The old frame's style sheet file is removed before the reset, because its path is lost with
    // the frame.
    if (frame && !frame->m_strCssPath.isEmpty())
        QFile::remove(frame->m_strCssPath);
    frame.reset();
    CMainFrame::Environment environment;
    environment.settings = settings.get();
    environment.baseUrl = server.BaseUrl();
    environment.serviceKey = QStringLiteral("kljuc");
    // An opened address is only recorded, and the result is the opposite of openFails.
    environment.openUrl = [this](const QUrl& url) {
        opened.push_back(url);
        return !openFails;
    };
    environment.programFolder = dir.path();
    environment.showSplash = showSplash;
    frame = std::make_unique<CMainFrame>(environment);
    return frame->OnCreate();
}

std::vector<int> DictionaryIdsOf(const std::string& target) {
    std::vector<int> ids;
    const std::string key = "&dictionaryId=";
    // Each "&dictionaryId=" is followed by its digits, so "&dictionaryId=3&dictionaryId=7" gives
    // {3, 7}; atoi gives 0 when no digits follow.
    for (size_t at = target.find(key); at != std::string::npos; at = target.find(key, at + 1))
        ids.push_back(std::atoi(target.c_str() + at + key.size()));
    return ids;
}

} // namespace ShellTestSupport
