// The window while the portal prepares its dictionaries: the entry view shows how far it is and
// follows it, and once they are ready the word in the box is looked up without a key pressed.
#include "search/CBesedkoView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CMainFrame.h"
#include "tests/gui/shell/ShellTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace ShellTestSupport;

namespace {

// What the portal answers while it prepares: the same progress in its status and in the 503 it
// gives every request that needs the dictionaries.
std::string Progress(const char* root, int done, const char* state = "preparing", const char* reason = "") {
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><") + root + ">";
    if (std::string(root) == "error")
        xml += "<status>503</status><message>the portal is preparing its dictionaries</message>";
    xml += std::string("<state>") + state + "</state><stage>dictionaries</stage><done>" + std::to_string(done) +
           "</done><total>22</total><dictionary>GCIDE – angleški slovar</dictionary><stage_done>0</stage_done>"
           "<stage_total>0</stage_total>";
    if (*reason)
        xml += std::string("<reason>") + reason + "</reason>";
    return xml + "</" + root + ">";
}

class PreparingTest : public ::testing::Test {
protected:
    // Every request that needs the dictionaries gets 503 and the progress; the status follows
    // `done`.
    void Preparing(ShellStart& start) {
        for (const char* path : {"/1.0/dictionary/list", "/1.0/dictionary/icon", "/1.0/search",
                                 "/1.0/search/entry-index", "/1.0/search/get-entry"})
            start.server.Route(path, [this](const TestServer::Request&) {
                return TestServer::Reply{503, Progress("error", done)};
            });
        start.server.Route("/1.0/status", [this](const TestServer::Request&) {
            return TestServer::Reply{200, Progress("status", done, failed ? "failed" : "preparing",
                                                   failed ? "cannot open /usr/share/dictd/gcide.index" : "")};
        });
    }

    static QString Page(CMainFrame& frame) { return frame.FindEntryView()->m_strPage; }
    static QString Label(CMainFrame& frame) { return frame.SearchPane()->m_pCountLabel->Text(); }

    std::atomic<int> done{11};
    std::atomic<bool> failed{false};
};

} // namespace

TEST_F(PreparingTest, TheProgressIsShownFollowedAndTheWordLookedUpWhenReady) {
    ShellStart start(5000);
    Preparing(start);
    ASSERT_TRUE(start.Start());
    CMainFrame& frame = *start.frame;
    frame.resize(900, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_TRUE(Page(frame).contains(QStringLiteral("Pripravljam slovarje: 12 od 22 (GCIDE – angleški slovar) …")))
        << Page(frame).toStdString();
    EXPECT_TRUE(Page(frame).contains(QStringLiteral("width: 33%"))) << Page(frame).toStdString();
    EXPECT_EQ(Label(frame), QStringLiteral("Portal pripravlja slovarje"));

    // A word typed meanwhile waits with the page; the page follows the portal.
    frame.SearchPane()->m_pInput->setText(QStringLiteral("beseda"));
    frame.Search(QStringLiteral("beseda"));
    EXPECT_TRUE(Page(frame).contains(QStringLiteral("12 od 22"))) << Page(frame).toStdString();
    done = 20;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Page(frame).contains(QStringLiteral("21 od 22")); }, 5000))
        << Page(frame).toStdString();

    // Ready: the catalogue and the word come without a key.
    start.server.ClearRequests();
    FakePortal portal(start.server, 5000);
    start.server.Route("/1.0/status", TestServer::Reply{200, "<status><state>ready</state></status>"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Label(frame).startsWith(QStringLiteral("Najdenih: 5000")); }, 5000))
        << Label(frame).toStdString();
    EXPECT_EQ(start.server.RequestsTo("/1.0/dictionary/list").size(), 1u);
    ASSERT_FALSE(start.server.RequestsTo("/1.0/search").empty());
    EXPECT_NE(start.server.RequestsTo("/1.0/search").front().find("query=beseda"), std::string::npos);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !start.server.RequestsTo("/1.0/search/get-entry").empty(); }, 5000));
    EXPECT_FALSE(Page(frame).contains(QStringLiteral("Pripravljam"))) << Page(frame).toStdString();
    // It asks no more once they are ready.
    const size_t asked = start.server.RequestsTo("/1.0/status").size();
    QTest::qWait(3 * CMainFrame::PreparationPollMs);
    EXPECT_EQ(start.server.RequestsTo("/1.0/status").size(), asked);
}

TEST_F(PreparingTest, APreparationThatFailedSaysWhyAndStopsAsking) {
    ShellStart start(5000);
    Preparing(start);
    ASSERT_TRUE(start.Start());
    CMainFrame& frame = *start.frame;
    failed = true;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Page(frame).contains(QStringLiteral("cannot open /usr/share/dictd/gcide.index")); }, 5000))
        << Page(frame).toStdString();
    EXPECT_TRUE(Page(frame).contains(QStringLiteral("Portal slovarjev ni mogel pripraviti")));
    const size_t asked = start.server.RequestsTo("/1.0/status").size();
    QTest::qWait(3 * CMainFrame::PreparationPollMs);
    EXPECT_EQ(start.server.RequestsTo("/1.0/status").size(), asked);
}
