/*
 * Tests CPortalApi's window of hits over a fake portal of 1234 rows. A new search loads rows
 * 0–199. Reading the row just past the window continues with entries-after from the portal order
 * of the last row held, growing the window to at most 2200 rows; the next continuation replaces
 * it. A row farther away is a jump: a search starting at that row, which replaces the window. A
 * failed request keeps the window and holds back further requests until BeginAction or until the
 * back-off time passes on the injected clock. The redraw callback counts how often the count is
 * shown again.
 */
#include "ServiceTestSupport.h"

#include "service/RequestBackOff.h"
#include "tests/support/PortalFixtures.h"

#include <gtest/gtest.h>

namespace {

class HitWindowTest : public ::testing::Test {
protected:
    ClientOnServer c;
    FakePortal portal{c.server, 1234};
    int redraws = 0;

    void SetUp() override {
        // Counts every redraw of the count that the client asks for.
        c.api.SetCountRedraw([this] { ++redraws; });
    }

    size_t Requests() const { return c.server.Requests().size(); }
    // Checks both ends and that the hits are consecutive rows from first. An empty window is one
    // whose last is first - 1.
    void ExpectWindow(int first, int last) {
        EXPECT_EQ(c.api.m_nWindowFirst, first);
        EXPECT_EQ(c.api.m_nWindowLast, last);
        ASSERT_EQ(c.api.m_hits.size(), size_t(last - first + 1));
        for (size_t i = 0; i < c.api.m_hits.size(); ++i)
            ASSERT_EQ(c.api.m_hits[i].m_nRow, first + int(i));
    }
};

TEST_F(HitWindowTest, NewSearchFillsTheFirstPage) {
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("b")), 1234);
    ExpectWindow(0, 199);
    EXPECT_EQ(c.api.m_hits[17].m_strHeadword.toStdString(), FakePortal::HeadwordOf(17));
    EXPECT_EQ(redraws, 0); // the caller of a new search shows the count itself
    EXPECT_EQ(c.api.m_nTimerState, 0);
}

TEST_F(HitWindowTest, ContinuationGrowsTheWindowUpToTheLimitThenStartsANewOne) {
    // 100000 rows let the window reach its 2200-row limit.
    portal.SetRowsFor([](const std::string&) { return 100000; });
    c.api.NewSearch(QStringLiteral("b"));
    for (int row = 200; row <= 2000; row += 200) {
        EXPECT_EQ(c.api.GetHitHeadword(row, QStringLiteral("b")).toStdString(), FakePortal::HeadwordOf(row));
        const std::string last = c.server.Requests().back();
        // Each continuation starts from the portal order of the last row held (row - 1) and asks
        // for 200 rows. Ten of them grow the window to 0–2199 and redraw the count ten times.
        EXPECT_EQ(last, "/1.0/search/entries-after?licenceKey=KEY&query=b&start=" +
                            std::to_string(FakePortal::OrderOf(row - 1)) + "&rows=200");
    }
    ExpectWindow(0, 2199);
    EXPECT_EQ(redraws, 10);
    EXPECT_EQ(c.api.GetHitHeadword(2200, QStringLiteral("b")).toStdString(), FakePortal::HeadwordOf(2200));
    EXPECT_EQ(c.server.Requests().back(), "/1.0/search/entries-after?licenceKey=KEY&query=b&start=" +
                                              std::to_string(FakePortal::OrderOf(2199)) + "&rows=200");
    ExpectWindow(2200, 2399);
}

TEST_F(HitWindowTest, RowsInsideTheWindowNeedNoRequest) {
    c.api.NewSearch(QStringLiteral("b"));
    const size_t before = Requests();
    // A row already in the window makes FetchRows return -1 and sends nothing.
    EXPECT_EQ(c.api.FetchRows(150, QStringLiteral("b")), -1);
    EXPECT_EQ(c.api.GetHitDictionaryId(199, QStringLiteral("b")), 58);
    EXPECT_EQ(Requests(), before);
}

TEST_F(HitWindowTest, JumpsUseSearchWithTheRowAndAreNotTimed) {
    portal.SetRowsFor([](const std::string&) { return 1000000; });
    c.api.NewSearch(QStringLiteral("b"));
    EXPECT_EQ(c.api.GetHitHeadword(5000, QStringLiteral("b")).toStdString(), FakePortal::HeadwordOf(5000));
    // 5000 is far from the window, so it is a jump. The row 4999 just before the new window is
    // fetched by a jump too, which moves the window back by one. Jumps never redraw the count.
    EXPECT_EQ(c.server.Requests().back(), "/1.0/search?licenceKey=KEY&query=b&start=5000&rows=200");
    ExpectWindow(5000, 5199);
    EXPECT_EQ(c.api.GetHitHeadword(4999, QStringLiteral("b")).toStdString(), FakePortal::HeadwordOf(4999));
    EXPECT_EQ(c.server.Requests().back(), "/1.0/search?licenceKey=KEY&query=b&start=4999&rows=200");
    ExpectWindow(4999, 5198);
    EXPECT_EQ(redraws, 0);
}

TEST_F(HitWindowTest, EmptyResultLeavesAnEmptyWindowAtRowZero) {
    portal.SetRowsFor([](const std::string&) { return 0; });
    // No hits leaves first at 0 and last at -1. Any row then reads as an empty headword and
    // dictionary -1.
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("nič")), 0);
    EXPECT_EQ(c.api.m_nWindowFirst, 0);
    EXPECT_EQ(c.api.m_nWindowLast, -1);
    EXPECT_TRUE(c.api.m_hits.empty());
    EXPECT_EQ(c.api.GetHitHeadword(0, QStringLiteral("nič")).toStdString(), "");
    EXPECT_EQ(c.api.GetHitDictionaryId(0, QStringLiteral("nič")), -1);
}

TEST_F(HitWindowTest, BusyClientFetchesNothing) {
    c.api.NewSearch(QStringLiteral("b"));
    const size_t before = Requests();
    // While m_nBusy is set, FetchRows returns 0 and sends nothing, and rows outside the window
    // read empty. Rows inside are still answered.
    c.api.m_nBusy = 1;
    EXPECT_EQ(c.api.FetchRows(900, QStringLiteral("b")), 0);
    EXPECT_EQ(c.api.GetHitHeadword(900, QStringLiteral("b")).toStdString(), "");
    EXPECT_EQ(c.api.GetHitHeadword(10, QStringLiteral("b")).toStdString(), FakePortal::HeadwordOf(10));
    EXPECT_EQ(Requests(), before);
    ExpectWindow(0, 199);
    // A new search while busy empties the window and returns 0.
    EXPECT_EQ(c.api.NewSearch(QStringLiteral("b")), 0);
    EXPECT_EQ(c.api.m_nWindowFirst, -1);
    EXPECT_TRUE(c.api.m_hits.empty());
    c.api.m_nBusy = 0;
}

TEST_F(HitWindowTest, CountIsRedrawnAfterARowRequestIntoAnEmptyWindow) {
    // With the window forced empty, fetching row 400 returns the total of 1234 and redraws the
    // count exactly once.
    c.api.m_nWindowFirst = c.api.m_nWindowLast = -1;
    EXPECT_EQ(c.api.FetchRows(400, QStringLiteral("b")), 1234);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(c.api.m_nTimerState, 0);
    ExpectWindow(400, 599);
}

TEST_F(HitWindowTest, FailedContinuationKeepsTheWindowAndTriesAgainInTheNextAction) {
    c.api.NewSearch(QStringLiteral("b"));
    c.server.Route("/1.0/search/entries-after", TestServer::Reply{500, "oops"});
    EXPECT_EQ(c.api.GetHitHeadword(200, QStringLiteral("b")).toStdString(), "");
    ExpectWindow(0, 199);
    EXPECT_EQ(c.api.ActionFailure().m_kind, LoadFailure::Kind::HttpStatus);
    EXPECT_EQ(c.api.ActionFailure().m_nHttpStatus, 500);
    const size_t before = Requests();
    // Within the same failed action, the same row sends no second request, and FetchRows returns
    // 0.
    EXPECT_EQ(c.api.FetchRows(200, QStringLiteral("b")), 0);
    EXPECT_EQ(Requests(), before);
    EXPECT_EQ(redraws, 1); // only the request that was sent redrew the count
    // BeginAction clears the failure, so the next read tries the portal again.
    c.api.BeginAction();
    EXPECT_FALSE(c.api.ActionFailure().Failed());
    c.api.GetHitHeadword(200, QStringLiteral("b"));
    EXPECT_EQ(Requests(), before + 1);
}

TEST_F(HitWindowTest, FailedJumpKeepsTheWindowItHeld) {
    portal.SetRowsFor([](const std::string&) { return 100000; });
    c.api.NewSearch(QStringLiteral("b"));
    // A failed jump leaves rows 0–199 in place and still readable.
    c.server.Route("/1.0/search", TestServer::Reply{503, "<error/>"});
    EXPECT_EQ(c.api.GetHitHeadword(5000, QStringLiteral("b")).toStdString(), "");
    ExpectWindow(0, 199);
    EXPECT_EQ(c.api.GetHitHeadword(10, QStringLiteral("b")).toStdString(), FakePortal::HeadwordOf(10));
}

// A portal that takes the connection but does not answer in time: one screen of rows, each
// asked for its text and its icon as the list draws it, costs one request, not one per call.
TEST_F(HitWindowTest, ARepaintAfterAFailureSendsOneRequest) {
    portal.SetRowsFor([](const std::string&) { return 100000; });
    c.api.NewSearch(QStringLiteral("b"));
    c.http->SetTimeouts(2000, 300);
    c.server.Route("/1.0/search",
                   TestServer::Reply{200, PortalFixtures::SearchXml(100000, {}), "application/xml", false, 1500});
    c.server.ClearRequests();
    // 28 rows, each read for headword and dictionary, make 56 calls. Only the first one sends a
    // request.
    for (int row = 5000; row < 5028; ++row) {
        EXPECT_EQ(c.api.GetHitHeadword(row, QStringLiteral("b")).toStdString(), "");
        EXPECT_EQ(c.api.GetHitDictionaryId(row, QStringLiteral("b")), -1);
    }
    EXPECT_EQ(Requests(), 1u);
    ExpectWindow(0, 199);
    EXPECT_EQ(c.api.m_nBusy, 0);
    EXPECT_EQ(c.api.ActionFailure().m_kind, LoadFailure::Kind::TimedOut);
    // Rows the window holds are still answered, the entry of a row it lacks is not asked for.
    EXPECT_EQ(c.api.GetHitHeadword(10, QStringLiteral("b")).toStdString(), FakePortal::HeadwordOf(10));
    EXPECT_EQ(c.api.GetHitEntry(5000, QStringLiteral("b")).toStdString(), "");
    EXPECT_EQ(Requests(), 1u);

    // The next action asks once more, and that failure holds back the rest of it again.
    c.api.BeginAction();
    for (int row = 5000; row < 5028; ++row)
        c.api.GetHitHeadword(row, QStringLiteral("b"));
    EXPECT_EQ(Requests(), 2u);
    ExpectWindow(0, 199);

    // The service is back: the next action gets its rows.
    c.http->SetTimeouts(10000, 60000);
    FakePortal back{c.server, 100000}; // answers every path again
    c.api.BeginAction();
    EXPECT_EQ(c.api.GetHitHeadword(5000, QStringLiteral("b")).toStdString(), FakePortal::HeadwordOf(5000));
    EXPECT_FALSE(c.api.ActionFailure().Failed());
}

// Without a new action, the rows are asked for again once the back-off has passed.
TEST(BackOffTest, EndsAfterItsTimeWithoutANewAction) {
    ClientOnServer c;
    FakePortal portal{c.server, 100000};
    ManualClock clock;
    // The API is built on a manual clock, so time passes only when the test moves it.
    CPortalApi api({c.server.BaseUrl(), QStringLiteral("KEY")}, c.settings, c.http, &clock);
    api.NewSearch(QStringLiteral("b"));
    c.server.Route("/1.0/search", TestServer::Reply{503, "<error/>"});
    c.server.ClearRequests();
    api.GetHitHeadword(5000, QStringLiteral("b"));
    // Clock ticks are nanoseconds, so this stops one millisecond short of the back-off and nothing
    // is sent. One more millisecond lets the next read go out.
    clock.m_now += (RequestBackOff::BackOffMs - 1) * 1'000'000;
    api.GetHitHeadword(5000, QStringLiteral("b"));
    EXPECT_EQ(c.server.Requests().size(), 1u);
    clock.m_now += 1'000'000;
    api.GetHitHeadword(5000, QStringLiteral("b"));
    EXPECT_EQ(c.server.Requests().size(), 2u);
    // The back-off runs from the latest failure; the action keeps its first one.
    clock.m_now += (RequestBackOff::BackOffMs - 1) * 1'000'000;
    api.GetHitHeadword(5000, QStringLiteral("b"));
    EXPECT_EQ(c.server.Requests().size(), 2u);
    EXPECT_EQ(api.ActionFailure().m_nHttpStatus, 503);
}

// LocateHeadword returns the portal's row as given, -1 included, but an HTTP 404 gives 0.
TEST_F(HitWindowTest, LocateHeadwordReturnsTheServiceRowEvenMinusOne) {
    portal.SetLocatedRow(-1);
    EXPECT_EQ(c.api.LocateHeadword(QStringLiteral("x"), QStringLiteral("x*")), -1);
    portal.SetLocatedRow(812);
    EXPECT_EQ(c.api.LocateHeadword(QStringLiteral("x"), QStringLiteral("x*")), 812);
    c.server.Route("/1.0/search/entry-index", TestServer::Reply{404, ""});
    EXPECT_EQ(c.api.LocateHeadword(QStringLiteral("x"), QStringLiteral("x*")), 0);
}

TEST_F(HitWindowTest, EntryOfARowUsesItsDictionaryAndEntry) {
    c.api.NewSearch(QStringLiteral("b"));
    // Row 4 of the fake portal is entry 4 of dictionary 58, and the request names both.
    const QString html = c.api.GetHitEntry(4, QStringLiteral("b"));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<p><b>beseda0000004</b> slovar 58")));
    EXPECT_EQ(c.server.Requests().back(), "/1.0/search/get-entry?licenceKey=KEY&dictionaryId=58&entryId=4");
}

// Ticks are nanoseconds: 12'340'000 ticks give 12340 µs. The lap runs from TimerStart, and
// TimerEnd reports 12341 µs from start and sets the state back to 0. TimerEnd before any start
// leaves the elapsed time at 0.
TEST(TimerTest, LapAndEndUseWholeTicksPerMicrosecond) {
    ClientOnServer c;
    ManualClock clock;
    CPortalApi api({c.server.BaseUrl(), QStringLiteral("K")}, c.settings, c.http, &clock);
    api.TimerEnd();
    EXPECT_EQ(api.m_dElapsedUs, 0.0); // never started
    clock.m_now = 5'000'000;
    api.TimerStart(1);
    clock.m_now += 12'340'000; // 12.34 ms
    api.TimerLap(QStringLiteral("lap"));
    EXPECT_DOUBLE_EQ(api.m_dLapUs, 12340.0);
    clock.m_now += 1'000;
    api.TimerEnd();
    EXPECT_DOUBLE_EQ(api.m_dElapsedUs, 12341.0);
    EXPECT_EQ(api.m_nTimerState, 0);
}

} // namespace
