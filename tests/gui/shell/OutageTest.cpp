// The window when the portal gives no answer: it says so instead of "Najdenih: 0", and once the
// portal answers again everything comes back without a restart.
#include "platform/HttpClient.h"
#include "search/CBesedkoView.h"
#include "search/CInfiniteListModel.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CMainFrame.h"
#include "shell/MyToolbar.h"
#include "tests/gui/shell/ShellTestSupport.h"
#include "tests/gui/shell/TestPictures.h"
#include "tests/support/QtWait.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ShellTestSupport;

namespace {

// Each test builds a ShellStart, points some or all portal routes at failing replies, and checks
// the count label and the entry view's page.
class OutageTest : public ::testing::Test {
protected:
    void Show(CMainFrame& frame) {
        frame.resize(900, 600);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    // The count label is where a failure is named, in place of the usual "Najdenih: N".
    static QString Label(CMainFrame& frame) { return frame.SearchPane()->m_pCountLabel->Text(); }

    // The window started and shown, with a search for "beseda" done.
    void StartAndSearch(ShellStart& start) {
        ASSERT_TRUE(start.Start());
        Show(*start.frame);
        start.frame->SearchPane()->m_pInput->setText(QStringLiteral("beseda"));
        start.frame->Search(QStringLiteral("beseda"));
    }
    // The HTML the entry view last showed, which explains the failure in more detail than the
    // label.
    static QString Page(CMainFrame& frame) { return frame.FindEntryView()->m_strPage; }
};

struct FailureCase {
    const char* name;
    // Set on every route before the search, so each request made for the search, the entry index
    // or the entry fails the same way.
    TestServer::Reply reply; // what every request gets from now on
    QString label;
    QString page; // a part of the entry page
};

} // namespace

TEST_F(OutageTest, EachFailureIsNamedInTheLabelAndExplainedInTheEntryView) {
    const FailureCase cases[] = {
        {"error status",
         {503, "<error>busy</error>"},
         QStringLiteral("Napaka portala (HTTP 503)"),
         QStringLiteral("z napako HTTP 503")},
        {"not XML",
         {200, "<html><body>a router's page", "text/html"},
         QStringLiteral("Neveljaven odgovor portala"),
         QStringLiteral("ne govori kot portal")},
        {"time-out",
         {200, "<search_result/>", "application/xml", false, 3000},
         QStringLiteral("Portal se ne odziva"),
         QStringLiteral("ni odgovoril v dovoljenem času")},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start for each case, so one case's failure cannot leak into the next.
        ShellStart start(5000);
        ASSERT_TRUE(start.Start());
        CMainFrame& frame = *start.frame;
        Show(frame);
        // Shortens the client's timeouts so that the time-out case, whose reply carries 3000,
        // fails quickly.
        frame.m_api.Http().SetTimeouts(1000, 1000);
        // All three search paths fail, so whichever request the search makes first meets the
        // failure.
        for (const char* path : {"/1.0/search", "/1.0/search/entry-index", "/1.0/search/get-entry"})
            start.server.Route(path, c.reply);

        frame.SearchPane()->m_pInput->setText(QStringLiteral("miza"));
        frame.Search(QStringLiteral("miza"));
        EXPECT_EQ(Label(frame), c.label);
        EXPECT_TRUE(Page(frame).contains(c.page)) << Page(frame).toStdString();
        // The address, never the key.
        EXPECT_TRUE(Page(frame).contains(start.server.BaseUrl().toHtmlEscaped()));
        EXPECT_FALSE(Page(frame).contains(QStringLiteral("kljuc")));
        // A failed search leaves the list empty rather than keeping stale rows.
        EXPECT_EQ(frame.SearchPane()->m_pList->ItemCount(), 0);
        // The API's busy counter is back at zero after the failure.
        EXPECT_EQ(frame.m_api.m_nBusy, 0);
    }
}

TEST_F(OutageTest, AFailedEntryIsNamedAndTheNextGoodOneClearsIt) {
    ShellStart start(5000);
    StartAndSearch(start);
    CMainFrame& frame = *start.frame;
    CInfiniteListView* list = frame.SearchPane()->m_pList;
    // The 5000 given to ShellStart comes back as the result count in the label and the list.
    ASSERT_TRUE(Label(frame).startsWith(QStringLiteral("Najdenih: 5000")));

    const TestServer::Reply good = {200, PortalFixtures::EntryXml("<p>vnos</p>")};
    // Only entries fail from here on, so the list and its count stay while each entry fetch fails.
    start.server.Route("/1.0/search/get-entry", TestServer::Reply{500, "<error/>"});
    list->setFocus();
    // Moving the selection down asks for that row's entry, which hits the failing route.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Label(frame), QStringLiteral("Napaka portala (HTTP 500)"));
    EXPECT_TRUE(Page(frame).contains(QStringLiteral("HTTP 500")));
    // An entry failure names itself in the label but leaves the list as it was.
    EXPECT_EQ(list->ItemCount(), 5000) << "a failed entry keeps the list";

    // Once entries succeed again, the next move restores the count label: the error label is not
    // sticky.
    start.server.Route("/1.0/search/get-entry", good);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(Label(frame).startsWith(QStringLiteral("Najdenih: 5000")));
    EXPECT_TRUE(Page(frame).contains(QStringLiteral("<p>vnos</p>")));
}

TEST_F(OutageTest, AStartWithoutThePortalShowsWhyAndTheFirstSearchAfterItRecoversAll) {
    ShellStart start(5000);
    // The portal answers nothing useful until it comes back.
    const TestServer::Reply down = {503, "<error>down</error>"};
    // Every route used at start-up fails, including the catalogue and icons, so the window starts
    // with no dictionaries at all.
    for (const char* path : {"/1.0/messages", "/1.0/dictionary/list", "/1.0/dictionary/icon", "/1.0/search",
                             "/1.0/search/entry-index", "/1.0/search/get-entry"})
        start.server.Route(path, down);
    // The user had chosen the preset filter (",70,58,") before.
    start.settings->WriteProfileInt(QStringLiteral("FirstRun"), 0);
    // With the filter index stored beforehand, the test can check that the choice survives a start
    // in which the catalogue could not be loaded.
    start.settings->WriteProfileInt(QStringLiteral("TrenutniFilter"), 2);
    ASSERT_TRUE(start.Start());
    CMainFrame& frame = *start.frame;
    Show(frame);
    EXPECT_EQ(Label(frame), QStringLiteral("Napaka portala (HTTP 503)"));
    EXPECT_TRUE(Page(frame).contains(QStringLiteral("HTTP 503")));
    EXPECT_TRUE(frame.m_api.m_dictionaries.empty());

    // The portal is back.
    FakePortal portal(start.server, 5000);
    // This route is set after the fixture portal is made, so icon requests get a real PNG.
    start.server.Route("/1.0/dictionary/icon", TestServer::Reply{200, Encoded(Sample(), "PNG"), "image/png"});
    // Clearing the log makes the counts below cover only the search that recovers.
    start.server.ClearRequests();
    frame.SearchPane()->m_pInput->setText(QStringLiteral("beseda"));
    frame.Search(QStringLiteral("beseda"));

    EXPECT_EQ(start.server.RequestsTo("/1.0/dictionary/list").size(), 1u);
    // One list request and three icon requests, one for each of the three dictionaries the
    // catalogue now reports.
    EXPECT_EQ(start.server.RequestsTo("/1.0/dictionary/icon").size(), 3u);
    EXPECT_EQ(frame.m_api.m_dictionaries.size(), 3u);
    EXPECT_EQ(frame.SearchPane()->m_pList->ImageCount(), 3);
    // The stored filter is current again, in the selector and in the search.
    EXPECT_EQ(frame.ToolBar()->FilterCombo()->currentIndex(), 2);
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("TrenutniFilter"), -1), 2);
    ASSERT_FALSE(start.server.RequestsTo("/1.0/search").empty());
    // The search after recovery uses the stored filter's dictionaries, 70 and 58, rather than
    // falling back to all of them.
    EXPECT_EQ(DictionaryIdsOf(start.server.RequestsTo("/1.0/search").back()), (std::vector<int>{70, 58}));
    EXPECT_TRUE(Label(frame).startsWith(QStringLiteral("Najdenih: 5000")));
    // Rows have their names and pictures.
    EXPECT_EQ(frame.GetRowText(0), QString::fromStdString(FakePortal::HeadwordOf(0)));
    EXPECT_GE(frame.GetRowImage(0), 0);
}

TEST_F(OutageTest, RowsDrawnEmptyDuringAnOutageAreDrawnWhenTheirPageArrives) {
    // 100000 rows, so row 60000 lies far from any page that has already been fetched.
    ShellStart start(100000);
    StartAndSearch(start);
    CMainFrame& frame = *start.frame;
    CInfiniteListView* list = frame.SearchPane()->m_pList;

    // The portal stops answering, and the list is scrolled far away: its rows come out empty.
    start.server.Route("/1.0/search", TestServer::Reply{503, "<error/>"});
    // The scroll happens while the search route fails, so the page holding rows from 60000 cannot
    // be fetched.
    list->scrollTo(list->Model()->index(60000), QAbstractItemView::PositionAtTop);
    WAIT_EQ(list->TopRow(), 60000);
    WAIT_EQ(Label(frame), QStringLiteral("Napaka portala (HTTP 503)"));
    // Row 60000 is drawn empty, not with stale or wrong text.
    EXPECT_TRUE(frame.GetRowText(60000).isEmpty());

    // It answers again; the next action fetches one of those rows, and every shown row is drawn
    // again with it, without a resize or a scroll.
    FakePortal portal(start.server, 100000);
    // Clears the model's log so RequestedRows shows only rows asked for after the portal is back.
    list->Model()->ClearRequestLog();
    frame.m_api.BeginAction();
    // A row on the page that failed before now has text, fetched again after the action began.
    EXPECT_FALSE(frame.GetRowText(60005).isEmpty());
    // Row 60000 is asked for again without any scroll or resize.
    WAIT_TRUE(std::count(list->Model()->RequestedRows().begin(), list->Model()->RequestedRows().end(), 60000) > 0);
}

TEST_F(OutageTest, HelpWithoutABrowserShowsThePageInTheEntryView) {
    // An opener that finds no browser, first on the path.
    QTemporaryDir bin;
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // The script always fails with exit status 3 and a message on stderr, like an opener that
    // finds no browser.
    opener.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Putting the temporary directory first on PATH makes this script the xdg-open that is found.
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);

    ShellStart start;
    start.server.Route("/besedko-pomoc",
                       TestServer::Reply{200, "<html><body><h1>Pomoč</h1></body></html>", "text/html; charset=utf-8"});
    // Points the help site at the test server, so a fetch of the help page shows up in its request
    // log.
    qputenv("BESEDKO_HELP_SITE", start.server.BaseUrl().toUtf8());
    CMainFrame::Environment environment;
    environment.settings = start.settings.get();
    environment.baseUrl = start.server.BaseUrl();
    environment.programFolder = start.dir.path();
    // The frame is built by hand rather than through ShellStart, with only the settings, portal
    // address and folder it needs.
    environment.showSplash = false;
    CMainFrame frame(environment);
    ASSERT_TRUE(frame.OnCreate());
    Show(frame);

    frame.ToolBar()->Action(MyToolbar::Help)->trigger();
    // The help page is fetched by the program itself, because the opener failed. Up to 20 seconds
    // are allowed.
    WAIT_TRUE_WITHIN(!start.server.RequestsTo("/besedko-pomoc").empty(), 20000);
    EXPECT_EQ(frame.m_nPageMode, 5);

    // PATH and the help variable apply to the whole process, so they are restored to keep later
    // tests unaffected.
    qputenv("PATH", path);
    qunsetenv("BESEDKO_HELP_SITE");
    // Removes the stylesheet file the frame wrote, if it wrote one.
    if (!frame.m_strCssPath.isEmpty())
        QFile::remove(frame.m_strCssPath);
}
