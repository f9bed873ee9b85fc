// A word that no headword is, in the real program on the real portal: a form shows its headword's
// entry with a line above it, whose link shows the form's own page, which offers what the reader
// meant; a click on that looks it up. The portal is `besedko-portal serve` over a
// store of two small dictionaries with the ids of the first start's filter (Slovene-English and
// GCIDE); a recording server in front of it keeps every request the program makes.
#include "tests/scenario/RealPortalScenario.h"

namespace {

class SuggestionScenarioTest : public RealPortalScenario {
protected:
    void SetUp() override {
        const QString db = ImportFixtures();
        ASSERT_FALSE(db.isEmpty());
        ASSERT_TRUE(StartPortal(db));
        startUp = StartAtWelcome();
        ASSERT_FALSE(startUp.isNull());
    }

    QImage startUp;
};

} // namespace

TEST_F(SuggestionScenarioTest, AFormShowsItsHeadwordAndItsOwnPageOffersTheHeadwordAsALink) {
    front.ClearRequests();
    ASSERT_TRUE(xdo.Type(QStringLiteral("mizo")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    // A request is recorded as it comes, its answer once the portal has given it.
    ASSERT_TRUE(WaitFor([this] { return !LastSuggestionAnswer().empty(); })) << "no suggestions were asked for";
    EXPECT_EQ(SuggestionWords(), std::vector<std::string>{"mizo"});
    // In the first start's filter, and the portal's best answer is the headword.
    const std::string asked = front.RequestsTo("/1.0/search/suggestions").front();
    EXPECT_NE(asked.find("dictionaryId=70"), std::string::npos) << asked;
    EXPECT_NE(asked.find("dictionaryId=58"), std::string::npos) << asked;
    const std::string answer = LastSuggestionAnswer();
    const size_t first = answer.find("<headword>");
    ASSERT_NE(first, std::string::npos) << answer;
    const std::string best = "<headword>miza</headword>";
    EXPECT_EQ(answer.substr(first, best.size()), best) << answer;

    // The form shows the headword's entry in place of the welcome page, with the line above it
    // whose link is the page's first.
    ASSERT_TRUE(WaitFor([this] { return FrontSearchedWords().size() >= 2; })) << "the headword was not searched";
    EXPECT_EQ(FrontSearchedWords(), (std::vector<std::string>{"mizo", "miza"}));
    const QImage entry = SettledEntry(startUp);
    ASSERT_FALSE(entry.isNull()) << "the headword's entry was never painted";
    EXPECT_EQ(front.RequestsTo("/1.0/search/get-entry").size(), 1u);
    const QPoint line = FirstLink(entry);
    ASSERT_GE(line.x(), 0) << "the entry shows no link";

    // "Išči samo »mizo«": the form's own result, which has no hits: the page of suggestions.
    front.ClearRequests();
    QPoint onScreen = WindowRect().topLeft() + EntryPart().topLeft() + line;
    ASSERT_TRUE(xdo.Click(onScreen.x(), onScreen.y()));
    ASSERT_TRUE(WaitFor([this] { return !FrontSearchedWords().empty(); })) << "the click looked nothing up";
    const QImage page = SettledEntry(entry);
    ASSERT_FALSE(page.isNull()) << "the suggestions page was never painted";
    EXPECT_EQ(FrontSearchedWords(), std::vector<std::string>{"mizo"});
    EXPECT_EQ(SuggestionWords(), std::vector<std::string>{"mizo"});
    const QPoint link = FirstLink(page);
    ASSERT_GE(link.x(), 0) << "the page shows no link";

    // Its first link is the first suggestion, looked up as typed.
    front.ClearRequests();
    onScreen = WindowRect().topLeft() + EntryPart().topLeft() + link;
    ASSERT_TRUE(xdo.Click(onScreen.x(), onScreen.y()));
    ASSERT_TRUE(WaitFor([this] { return !FrontSearchedWords().empty(); })) << "the click looked nothing up";
    EXPECT_EQ(FrontSearchedWords(), std::vector<std::string>{"miza"});
    // The headword is found, so its entry takes the page's place and nothing more is suggested.
    ASSERT_FALSE(SettledEntry(page).isNull()) << "the looked-up word's entry was never painted";
    EXPECT_FALSE(front.RequestsTo("/1.0/search/get-entry").empty());
    EXPECT_TRUE(SuggestionWords().empty());
}

TEST_F(SuggestionScenarioTest, TheKeyboardReachesTheLinkAboveTheEntryAndEnterFollowsIt) {
    ASSERT_TRUE(xdo.Type(QStringLiteral("mizo")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([this] { return FrontSearchedWords().size() >= 2; })) << "the headword was not searched";
    const QImage entry = SettledEntry(startUp);
    ASSERT_FALSE(entry.isNull()) << "the headword's entry was never painted";
    ASSERT_GE(FirstLink(entry).x(), 0) << "the entry shows no link";

    // F6 twice: from the input box through the list to the entry; Tab marks its first link.
    front.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("F6")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("F6")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Tab")));
    const QImage marked = SettledEntry(entry);
    ASSERT_FALSE(marked.isNull()) << "Tab in the entry marked no link";
    EXPECT_TRUE(FrontSearchedWords().empty()) << "moving the focus looked something up";
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([this] { return !FrontSearchedWords().empty(); })) << "Enter on the link looked nothing up";
    EXPECT_EQ(FrontSearchedWords(), std::vector<std::string>{"mizo"});
}
