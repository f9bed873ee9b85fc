/*
 * Builds and drives the main window for the GUI tests. The constructor sets the fake portal's
 * located row and optional welcome page, routes any extra pages onto the test server, and puts the
 * settings file in the temporary folder. It then creates, sizes and shows the frame, and takes the
 * search pane's list and input box out of it. SearchFor and HoldKey send key events to those
 * widgets, and EntryRows reads back from the server's log which rows had their entries fetched.
 * The widget pointers stay null when the frame has no search pane, so tests check `created` first.
 */
#include "tests/gui/search/SearchWindow.h"

#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>

SearchWindow::SearchWindow(int rows, int locatedRow, const QString& welcomeUrl) : portal(server, rows) {
    portal.SetLocatedRow(locatedRow);
    if (!welcomeUrl.isEmpty()) {
        QString url = welcomeUrl;
        // Only this exact path gets these three routes; any other path is answered by whatever the
        // server already serves for it.
        if (welcomeUrl == QLatin1String("/dobrodoslica")) {
            // A page of the portal's site, with its own stylesheet and a link to the help page.
            server.Route("/dobrodoslica",
                         TestServer::Reply{200,
                                           "<html><head><link rel=\"stylesheet\" href=\"/portal.css\"/>"
                                           "<script>document.title='js';</script></head><body><h1>Dobrodosli</h1>"
                                           "<p><a href=\"/besedko-pomoc\">Pomoc</a></p></body></html>",
                                           "text/html; charset=utf-8"});
            server.Route("/portal.css", TestServer::Reply{200, "h1 { color: rgb(200, 0, 0); }", "text/css"});
            server.Route("/besedko-pomoc", TestServer::Reply{200, "<html><body><h1>Pomoc</h1></body></html>",
                                                             "text/html; charset=utf-8"});
        }
        // A path names a page of the test server.
        if (welcomeUrl.startsWith(QLatin1Char('/')))
            url = server.BaseUrl() + welcomeUrl;
        PortalFixtures::Messages messages;
        messages.welcome = url.toStdString();
        portal.SetMessages(messages);
    }
    settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("besedko.ini")));
    CMainFrame::Environment environment;
    environment.settings = settings.get();
    environment.baseUrl = server.BaseUrl();
    environment.serviceKey = QStringLiteral("test-key");
    // Links the program asks to open report success without leaving the test.
    environment.openUrl = [](const QUrl&) { return true; };
    environment.programFolder = dir.path();
    environment.showSplash = false;
    frame = std::make_unique<CMainFrame>(environment);
    // The result is kept rather than asserted, so each test checks it itself with
    // ASSERT_TRUE(created).
    created = frame->OnCreate();
    pane = frame->SearchPane();
    list = pane ? pane->m_pList : nullptr;
    input = pane ? pane->m_pInput : nullptr;
    frame->resize(900, 600);
    frame->show();
    // The frame is made active and waited on until exposed, so focus changes and grabs in the
    // tests act on a shown window.
    QApplication::setActiveWindow(frame.get());
    (void)QTest::qWaitForWindowExposed(frame.get());
    if (input)
        input->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

SearchWindow::~SearchWindow() {
    // The frame is destroyed at the start of the destructor, while the server, portal and settings
    // it was built on still exist.
    frame.reset();
}

void SearchWindow::SearchFor(const QString& text) {
    input->setFocus(Qt::OtherFocusReason);
    input->clear();
    QTest::keyClicks(input, text);
    // keyClick sends both press and release, and the search runs on the release.
    QTest::keyClick(input, Qt::Key_Return);
    QApplication::processEvents();
}

std::vector<int> SearchWindow::EntryRows() const {
    // A fetch without an entryId is recorded as -1, so it still shows up and fails any comparison
    // with real rows.
    static const QRegularExpression entryId(QStringLiteral("[?&]entryId=(\\d+)"));
    std::vector<int> rows;
    for (const std::string& target : server.RequestsTo("/1.0/search/get-entry")) {
        const QRegularExpressionMatch match = entryId.match(QString::fromStdString(target));
        rows.push_back(match.hasMatch() ? match.captured(1).toInt() : -1);
    }
    return rows;
}

void SearchWindow::HoldKey(int key, int repeats) {
    const auto send = [this](QEvent::Type type, int k, bool autoRepeat) {
        QKeyEvent event(type, k, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(list, &event);
    };
    send(QEvent::KeyPress, key, false);
    for (int i = 0; i < repeats; ++i) {
        // Each repeat is a release followed by a press, both flagged as auto-repeat, as a held key
        // produces; the list thus gets repeats + 1 presses in all.
        send(QEvent::KeyRelease, key, true);
        send(QEvent::KeyPress, key, true);
    }
    send(QEvent::KeyRelease, key, false);
}
