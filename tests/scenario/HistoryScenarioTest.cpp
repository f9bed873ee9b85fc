// Going back through the words looked up with the keyboard, in the real program.
#include "tests/scenario/BesedkoScenario.h"

class HistoryScenarioTest : public BesedkoScenario {
protected:
    void SetUp() override { ASSERT_TRUE(StartProgram()); }
};

TEST_F(HistoryScenarioTest, AltLeftTwiceAfterThreeLookupsShowsTheFirstAgain) {
    Look(QStringLiteral("miza"));
    Look(QStringLiteral("stol"));
    Look(QStringLiteral("okno"));
    server.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("alt+Left")));
    ASSERT_TRUE(WaitFor([this] { return SearchedFor("stol"); })) << "the first Alt+Left went nowhere";
    ASSERT_TRUE(xdo.Key(QStringLiteral("alt+Left")));
    ASSERT_TRUE(WaitFor([this] { return SearchedFor("miza"); })) << "the second Alt+Left went nowhere";
    EXPECT_EQ(SearchedWords(), (std::vector<std::string>{"stol", "miza"}));
    EXPECT_TRUE(WaitFor([this] { return EntryShown(LocatedRow); }));

    // Forward again, then a new word typed into the input box, which the way back left holding
    // the first word, selected whole.
    server.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("alt+Right")));
    ASSERT_TRUE(WaitFor([this] { return SearchedFor("stol"); })) << "Alt+Right went nowhere";
    Look(QStringLiteral("kolo"));
    EXPECT_EQ(SearchedWords(), std::vector<std::string>{"kolo"});
}
