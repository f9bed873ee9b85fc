// The count texts, the pane's layout arithmetic, the cutting of long headwords and the page
// that the entry view composes around an entry.
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "tests/gui/search/SearchWindow.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

struct CountCase {
    int count;
    double elapsedUs;
    const char* text;
    bool inEntryText = false;
};

class CountTextTest : public ::testing::TestWithParam<CountCase> {};

// CountText takes the count, the elapsed time in microseconds and whether the search ran inside
// entries. The time is written as milliseconds with two decimals and a comma: 12340 µs becomes
// "12,34 ms", and 999 µs rounds to "1,00 ms".
TEST_P(CountTextTest, GroupsThousandsFromTenThousandAndWritesADecimalComma) {
    const CountCase& c = GetParam();
    EXPECT_EQ(IskalnoOknoInSeznam::CountText(c.count, c.elapsedUs, c.inEntryText).toStdString(), c.text);
}

// The cases sit on both sides of the grouping threshold. 9999 stays plain while 10000 becomes
// "10.000", and 5 µs still shows as "0,01 ms" rather than zero.
INSTANTIATE_TEST_SUITE_P(Counts, CountTextTest,
                         ::testing::Values(CountCase{0, 0, "Najdenih: 0 (0,00 ms)"},
                                           CountCase{9999, 12340, "Najdenih: 9999 (12,34 ms)"},
                                           CountCase{10000, 12340, "Najdenih: 10.000 (12,34 ms)"},
                                           CountCase{12345, 999, "Najdenih: 12.345 (1,00 ms)"},
                                           CountCase{999999, 5, "Najdenih: 999.999 (0,01 ms)"},
                                           CountCase{1000000, 12340, "Najdenih: 1.000.000 (12,34 ms)"},
                                           CountCase{1002003, 0, "Najdenih: 1.002.003 (0,00 ms)"},
                                           // milliseconds are never grouped
                                           CountCase{5, 1234567, "Najdenih: 5 (1234,57 ms)"},
                                           // a search inside entries says so, counted alike
                                           CountCase{37, 1500, "V besedilu: 37 (1,50 ms)", true},
                                           CountCase{0, 0, "V besedilu: 0 (0,00 ms)", true},
                                           CountCase{12345, 999, "V besedilu: 12.345 (1,00 ms)", true},
                                           CountCase{1002003, 0, "V besedilu: 1.002.003 (0,00 ms)", true}));

// The expected rectangles add up as follows: the input is 16 + 6 = 22 high at y 2, the count label
// starts at 2 + 22 + 4 = 28 and is 26 high, and the list starts at 28 + 26 + 6 = 60 and stops 6
// short of the bottom, 100 − 60 − 6 = 34. The input is 244 wide, six pixels less than the pane;
// the label and list are 246, four less.
TEST(PaneLayout, StacksTheChildrenFromTheTextHeight) {
    // A pane 100 pixels high with a 16-pixel text height leaves the list 34 pixels from y = 60.
    const auto layout = IskalnoOknoInSeznam::LayoutFor(250, 100, 16);
    EXPECT_EQ(layout.input, QRect(2, 2, 244, 22));
    EXPECT_EQ(layout.countLabel, QRect(2, 28, 246, 26));
    EXPECT_EQ(layout.list, QRect(2, 60, 246, 34));
}

// Comparing against LayoutFor with the pane's own measured height keeps the test true for whatever
// font the machine resolves; the check above 8 rejects a degenerate measurement.
TEST(PaneLayout, TheRealPanePlacesItsChildrenByItsMeasuredFont) {
    SearchWindow window(10);
    ASSERT_TRUE(window.created);
    const int h = window.pane->MeasuredTextHeight();
    EXPECT_GT(h, 8);
    const auto expected = IskalnoOknoInSeznam::LayoutFor(window.pane->width(), window.pane->height(), h);
    EXPECT_EQ(window.input->geometry(), expected.input);
    EXPECT_EQ(window.pane->m_pCountLabel->geometry(), expected.countLabel);
    EXPECT_EQ(window.list->geometry(), expected.list);
}

// The fourth argument is added to the text's width before comparing, as the whole-word case shows.
// A width of whole + 4 is just enough, so the word comes back uncut and without dots.
TEST(FitText, KeepsWhatFitsAndAtLeastTheFirstCharacter) {
    const QFontMetrics metrics(CListViewEx::RowFont());
    const QString word = QStringLiteral("prekomerno");
    const int whole = metrics.horizontalAdvance(word);
    const int dots = metrics.horizontalAdvance(QStringLiteral("..."));

    EXPECT_EQ(CListViewEx::FitText(metrics, word, whole + 4, 4), word);
    // Empty text stays empty even in a zero-width column.
    EXPECT_EQ(CListViewEx::FitText(metrics, QString(), 0, 4), QString());
    // Just too narrow for the whole word: the longest prefix that fits with the dots.
    const QString cut = CListViewEx::FitText(metrics, word, whole + 3, 4);
    ASSERT_TRUE(cut.endsWith(QStringLiteral("...")));
    const QString kept = cut.chopped(3);
    EXPECT_TRUE(word.startsWith(kept));
    // Together with the next check, this proves the prefix is the longest: it fits with the dots
    // and the 4, and one more character would not.
    EXPECT_LE(metrics.horizontalAdvance(kept) + dots + 4, whole + 3);
    EXPECT_GT(metrics.horizontalAdvance(word.left(kept.size() + 1)) + dots + 4, whole + 3);
    // A column one pixel wide still shows the first character.
    EXPECT_EQ(CListViewEx::FitText(metrics, word, 1, 4), QStringLiteral("p..."));
    // Even a single character gets the dots when it does not fit, so a cut result always ends in
    // "...".
    EXPECT_EQ(CListViewEx::FitText(metrics, QStringLiteral("x"), 1, 4), QStringLiteral("x..."));
}

// The text is 300 characters and the width is effectively unlimited. Only the 259 leading 'a's
// come back, with no dots, so anything past 259 characters is dropped without marking.
TEST(FitText, MeasuresOnlyTheFirst259Characters) {
    const QFontMetrics metrics(CListViewEx::RowFont());
    const QString longText = QString(259, QLatin1Char('a')) + QString(41, QLatin1Char('b'));
    EXPECT_EQ(CListViewEx::FitText(metrics, longText, 1000000, 4), QString(259, QLatin1Char('a')));
}

// Each href that starts with /Search.aspx/ gets the given prefix in its place, in document order.
// The lower-case anchor turns into a span, while the upper-case A keeps its tag with only the href
// rewritten.
TEST(EntryPage, RewritesLinksInOrderAndKeepsUpperCaseAnchors) {
    const QString fragment =
        QStringLiteral("<a href=\"/Search.aspx/miza\">miza</a> <A href=\"/Search.aspx/stol\">stol</A>"
                       "<a\thref=\"x\">y</a>");
    EXPECT_EQ(CBesedkoView::RewriteFragment(fragment, QStringLiteral("http://splet.example/Search.aspx/")),
              QStringLiteral("<span href=\"http://splet.example/Search.aspx/miza\">miza</span> "
                             "<A href=\"http://splet.example/Search.aspx/stol\">stol</A><a\thref=\"x\">y</span>"));
}

TEST(EntryPage, WrapsTheFragmentInTheFixedTemplate) {
    EXPECT_EQ(
        CBesedkoView::ComposePage(QStringLiteral("<b>miza</b>"), QStringLiteral("/tmp/CSS_ab12")),
        QStringLiteral("<HTML><head><link type=\"text/css\" rel=\"stylesheet\" href=\"file:///tmp/CSS_ab12\" />"
                       "</head><BODY><div id=\"page\"><div id=\"results\"><div class=\"center\"><ul class=\"left\">"
                       "<li><b>miza</b></li></ul></div></div></div></BODY></HTML>"));
    EXPECT_EQ(CBesedkoView::ComposePage(QString(), QString()),
              QStringLiteral("<HTML><head><link type=\"text/css\" rel=\"stylesheet\" href=\"file://\" /></head><BODY>"
                             "<div id=\"page\"><div id=\"results\"><div class=\"center\"><ul class=\"left\"><li>"
                             "</li></ul></div></div></div></BODY></HTML>"));
}

} // namespace
