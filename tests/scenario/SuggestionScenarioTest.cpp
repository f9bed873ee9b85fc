// A word that no headword is, in the real program on the real portal: the entry view offers what
// the reader meant, and a click on it looks that up.
#include "tests/scenario/RealPortalScenario.h"

namespace {

// A pixel of a cross-reference (#2d5f9a) or of its edge on the paper; the ink (#1f2933) and
// its edges are nearly grey.
bool IsLinkPixel(QRgb pixel) {
    return qBlue(pixel) - qRed(pixel) >= 45;
}

class SuggestionScenarioTest : public RealPortalScenario {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartPortal());
        ASSERT_TRUE(StartProgram(false));
        // Start-up ends with the portal's welcome page in the entry view.
        ASSERT_TRUE(WaitFor([this] { return !front.RequestsTo("/").empty(); }))
            << "start-up showed no welcome page; requests: " << ::testing::PrintToString(front.Requests());
        startUp = SettledEntry({});
        ASSERT_FALSE(startUp.isNull()) << "the welcome page was never painted";
    }

    std::vector<std::string> SuggestionWords() const {
        std::vector<std::string> words;
        for (const std::string& target : front.RequestsTo("/1.0/search/suggestions"))
            words.push_back(Param(target, "query"));
        return words;
    }
    std::string LastSuggestionAnswer() {
        const std::vector<std::string> given = AnswersTo("/1.0/search/suggestions");
        return given.empty() ? std::string() : given.back();
    }

    // The middle of the first cross-reference of a page in reading order: on the first line that
    // has link pixels, the leftmost run of them whose gaps are narrower than a space.
    static QPoint FirstLink(const QImage& picture) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        int top = -1;
        for (int y = 0; y < rgb.height() && top < 0; ++y)
            for (int x = 0; x < rgb.width() && top < 0; ++x)
                if (IsLinkPixel(rgb.pixel(x, y)))
                    top = y;
        if (top < 0)
            return {-1, -1};
        // The line: from its first link pixel down to the underline, a line's height at most.
        const int bottom = std::min(rgb.height() - 1, top + 20);
        std::vector<bool> column(size_t(rgb.width()), false);
        int lowest = top;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < rgb.width(); ++x)
                if (IsLinkPixel(rgb.pixel(x, y))) {
                    column[size_t(x)] = true;
                    lowest = std::max(lowest, y);
                }
        int left = 0;
        while (!column[size_t(left)])
            ++left;
        int right = left;
        for (int x = left; x < rgb.width() && x - right <= 4; ++x)
            if (column[size_t(x)])
                right = x;
        return {(left + right) / 2, (top + lowest) / 2};
    }

    QImage startUp;
};

} // namespace

TEST_F(SuggestionScenarioTest, AnInflectedWordOffersItsHeadwordAndAClickLooksItUp) {
    front.ClearRequests();
    ASSERT_TRUE(xdo.Type(QStringLiteral("mizo")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    // A request is recorded as it comes, its answer once the portal has given it.
    ASSERT_TRUE(WaitFor([this] { return !LastSuggestionAnswer().empty(); })) << "no suggestions were asked for";
    EXPECT_EQ(SuggestionWords(), std::vector<std::string>{"mizo"});
    EXPECT_EQ(FrontSearchedWords(), std::vector<std::string>{"mizo"});
    // In the first start's filter, and the portal's best answer is the headword.
    const std::string asked = front.RequestsTo("/1.0/search/suggestions").front();
    EXPECT_NE(asked.find("dictionaryId=70"), std::string::npos) << asked;
    EXPECT_NE(asked.find("dictionaryId=58"), std::string::npos) << asked;
    const std::string answer = LastSuggestionAnswer();
    const size_t first = answer.find("<headword>");
    ASSERT_NE(first, std::string::npos) << answer;
    const std::string best = "<headword>miza</headword>";
    EXPECT_EQ(answer.substr(first, best.size()), best) << answer;

    // The page in place of the welcome page, and its first link is the first suggestion.
    const QImage page = SettledEntry(startUp);
    ASSERT_FALSE(page.isNull()) << "the suggestions page was never painted";
    const QPoint link = FirstLink(page);
    ASSERT_GE(link.x(), 0) << "the page shows no link";

    front.ClearRequests();
    const QPoint onScreen = WindowRect().topLeft() + EntryPart().topLeft() + link;
    ASSERT_TRUE(xdo.Click(onScreen.x(), onScreen.y()));
    ASSERT_TRUE(WaitFor([this] { return !FrontSearchedWords().empty(); })) << "the click looked nothing up";
    EXPECT_EQ(FrontSearchedWords(), std::vector<std::string>{"miza"});
    // The headword is found, so its entry takes the page's place and nothing more is suggested.
    ASSERT_FALSE(SettledEntry(page).isNull()) << "the looked-up word's entry was never painted";
    EXPECT_FALSE(front.RequestsTo("/1.0/search/get-entry").empty());
    EXPECT_TRUE(SuggestionWords().empty());
}

TEST_F(SuggestionScenarioTest, TheKeyboardReachesASuggestionAndEnterLooksItUp) {
    ASSERT_TRUE(xdo.Type(QStringLiteral("mizo")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    const QImage page = SettledEntry(startUp);
    ASSERT_FALSE(page.isNull()) << "the suggestions page was never painted";
    ASSERT_GE(FirstLink(page).x(), 0) << "the page shows no link";

    // F6 twice: from the input box through the list to the entry; Tab marks its first link.
    front.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("F6")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("F6")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Tab")));
    const QImage marked = SettledEntry(page);
    ASSERT_FALSE(marked.isNull()) << "Tab in the entry marked no link";
    EXPECT_TRUE(FrontSearchedWords().empty()) << "moving the focus looked something up";
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([this] { return !FrontSearchedWords().empty(); })) << "Enter on the link looked nothing up";
    EXPECT_EQ(FrontSearchedWords(), std::vector<std::string>{"miza"});
}
