// The portal going away and coming back while the program runs, and a start without it.
#include "tests/scenario/BesedkoScenario.h"

namespace {

class OutageScenarioTest : public BesedkoScenario {
protected:
    // The entry page that says the portal gave no answer has a heading of this colour.
    bool FailurePageShown() const {
        const QRect inside = WindowRect();
        return HasColour(Grab(QRect(260, 0, inside.width() - 260, inside.height())), QColor(0x9b, 0x2c, 0x2c));
    }

    void Look(const QString& word) {
        ASSERT_TRUE(xdo.Type(word));
        ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    }
};

} // namespace

TEST_F(OutageScenarioTest, APortalThatGoesAwayIsNamedAndWorksAgainWhenBack) {
    ASSERT_TRUE(StartProgram());
    server.Stop();
    Look(QStringLiteral("miza"));
    EXPECT_TRUE(WaitFor([this] { return FailurePageShown(); })) << "the entry view does not say the portal is away";

    server.Restart();
    server.ClearRequests();
    // The word is still in the box, all of it selected: Enter looks it up again.
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    EXPECT_TRUE(WaitFor([this] { return SearchedFor("miza") && EntryShown(LocatedRow); }));
    EXPECT_TRUE(WaitFor([this] { return !FailurePageShown(); }));
}

TEST_F(OutageScenarioTest, AStartWithoutThePortalRecoversWithTheFirstSearchAfterItIsBack) {
    server.Stop();
    ASSERT_TRUE(StartProgram(false));
    EXPECT_TRUE(WaitFor([this] { return FailurePageShown(); })) << "the window opened without saying why it is empty";

    server.Restart();
    server.ClearRequests();
    Look(QStringLiteral("miza"));
    // The catalogue and its icons come with that search.
    EXPECT_TRUE(WaitFor([this] { return server.RequestsTo("/1.0/dictionary/list").size() == 1; }));
    EXPECT_TRUE(WaitFor([this] { return server.RequestsTo("/1.0/dictionary/icon").size() == 3; }));
    EXPECT_TRUE(WaitFor([this] { return EntryShown(LocatedRow); }));
}
