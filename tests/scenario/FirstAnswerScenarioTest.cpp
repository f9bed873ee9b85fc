// The first answer on the default catalogue, in the real program on the real portal: a Slovene
// verb form that no headword is ("delam", whose nearest row is GCIDE's "Delamination") shows the
// entry of the verb it is a form of, with the line that says so above it, and the line's link
// asks the portal for the form itself.
#include "tests/scenario/RealPortalScenario.h"

#include <QFileInfo>

namespace {

class FirstAnswerScenarioTest : public RealPortalScenario {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(QStringLiteral(BESEDKO_CATALOGUE_STORE)))
            << "no store of the default catalogue: run the test portal_catalogue_store";
        ASSERT_TRUE(StartPortal(QStringLiteral(BESEDKO_CATALOGUE_STORE)));
        startUp = StartAtWelcome();
        ASSERT_FALSE(startUp.isNull());
    }

    QImage startUp;
};

} // namespace

TEST_F(FirstAnswerScenarioTest, AVerbFormShowsTheVerbsEntryWithTheLineAndItsLinkSearchesTheForm) {
    front.ClearRequests();
    ASSERT_TRUE(xdo.Type(QStringLiteral("delam")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([this] { return FrontSearchedWords().size() >= 2; }))
        << "the headword was not searched; requests: " << ::testing::PrintToString(front.Requests());
    EXPECT_EQ(FrontSearchedWords(), (std::vector<std::string>{"delam", "delati"}));
    EXPECT_EQ(SuggestionWords(), std::vector<std::string>{"delam"});
    const QImage entry = SettledEntry(startUp);
    ASSERT_FALSE(entry.isNull()) << "the verb's entry was never painted";
    // One entry, the verb's: the nearest row of the form was never fetched.
    const std::vector<std::string> entries = front.RequestsTo("/1.0/search/get-entry");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Param(entries[0], "dictionaryId"), "70");
    // The line is the page's first: its link stands at the top, above the entry.
    const QPoint link = FirstLink(entry);
    ASSERT_GE(link.x(), 0) << "the page shows no link";
    EXPECT_LT(link.y(), EntryPart().height() / 6) << "the link is not on the page's first line";

    front.ClearRequests();
    const QPoint onScreen = WindowRect().topLeft() + EntryPart().topLeft() + link;
    ASSERT_TRUE(xdo.Click(onScreen.x(), onScreen.y()));
    ASSERT_TRUE(WaitFor([this] { return !FrontSearchedWords().empty(); })) << "the click looked nothing up";
    EXPECT_EQ(FrontSearchedWords(), std::vector<std::string>{"delam"});
    ASSERT_FALSE(SettledEntry(entry).isNull()) << "the form's own result was never painted";
    EXPECT_EQ(FrontSearchedWords(), std::vector<std::string>{"delam"}) << "the form was shown as its verb again";
}
