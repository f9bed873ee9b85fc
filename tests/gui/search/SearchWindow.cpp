#include "tests/gui/search/SearchWindow.h"

#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>

SearchWindow::SearchWindow(int rows, int locatedRow, const QString& welcomeUrl) : portal(server, rows)
{
    portal.SetLocatedRow(locatedRow);
    // A welcome page whose script shows that it ran.
    TestServer::Reply welcome{200, "<html><head><script>document.title='dobrodoslica-js';</script></head>"
                                   "<body>Dobrodosli</body></html>"};
    welcome.contentType = "text/html; charset=utf-8";
    server.Route("/dobrodoslica", welcome);
    if (!welcomeUrl.isEmpty()) {
        PortalFixtures::Messages messages;
        const QString url = welcomeUrl.startsWith(QLatin1Char('/')) ? server.BaseUrl() + welcomeUrl : welcomeUrl;
        messages.welcome = url.toStdString();
        portal.SetMessages(messages);
    }
    settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("besedko.ini")));
    CMainFrame::Environment environment;
    environment.settings = settings.get();
    environment.baseUrl = server.BaseUrl();
    environment.serviceKey = QStringLiteral("test-key");
    environment.openUrl = [](const QUrl&) { return true; };
    environment.programFolder = dir.path();
    environment.showSplash = false;
    frame = std::make_unique<CMainFrame>(environment);
    created = frame->OnCreate();
    pane = frame->m_wndSearchPane;
    list = pane ? pane->m_pList : nullptr;
    input = pane ? pane->m_pInput : nullptr;
    frame->resize(900, 600);
    frame->show();
    QApplication::setActiveWindow(frame.get());
    (void)QTest::qWaitForWindowExposed(frame.get());
    if (input)
        input->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

SearchWindow::~SearchWindow() = default;

void SearchWindow::SearchFor(const QString& text)
{
    input->setFocus(Qt::OtherFocusReason);
    input->clear();
    QTest::keyClicks(input, text);
    QTest::keyClick(input, Qt::Key_Return);
    QApplication::processEvents();
}

std::vector<int> SearchWindow::EntryRows() const
{
    static const QRegularExpression entryId(QStringLiteral("[?&]entryId=(\\d+)"));
    std::vector<int> rows;
    for (const std::string& target : server.RequestsTo("/1.0/search/get-entry")) {
        const QRegularExpressionMatch match = entryId.match(QString::fromStdString(target));
        rows.push_back(match.hasMatch() ? match.captured(1).toInt() : -1);
    }
    return rows;
}

void SearchWindow::HoldKey(int key, int repeats)
{
    const auto send = [this](QEvent::Type type, int k, bool autoRepeat) {
        QKeyEvent event(type, k, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(list, &event);
    };
    send(QEvent::KeyPress, key, false);
    for (int i = 0; i < repeats; ++i) {
        send(QEvent::KeyRelease, key, true);
        send(QEvent::KeyPress, key, true);
    }
    send(QEvent::KeyRelease, key, false);
}
