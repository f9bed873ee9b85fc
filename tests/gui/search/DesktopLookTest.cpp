// How the program reads the desktop: which palettes are high contrast, and that on those every
// text the program paints itself stands out from its background by at least 4.5:1; and that the
// desktop's larger text enlarges the list, the input box, the count, the caption and the entry.
#include "htmlview/HtmlTextMap.h"
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/DesktopColours.h"
#include "search/DesktopFontScale.h"
#include "search/EntryStylesheet.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/MyCMFCCaptionBar.h"
#include "tests/gui/search/SearchWindow.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// A palette of four roles, plus whether IsHighContrast must call it high contrast; the name also
// becomes the test's name.
struct PaletteCase {
    const char* name;
    QColor window;
    QColor windowText;
    QColor base;
    QColor text;
    bool highContrast;
};

// Only these four roles are set; every other role keeps the default QPalette value.
QPalette PaletteOf(const PaletteCase& c) {
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.windowText);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::Text, c.text);
    return palette;
}

// The ordinary list includes a black window with a grey base, so one extreme role alone must not
// count as high contrast. The environment test takes entries 0 and 6 by index, so reordering this
// table changes what it checks.
const PaletteCase Palettes[] = {
    // Ordinary themes: text on a grey window, however dark the text.
    {"light grey window", QColor(239, 239, 239), Qt::black, Qt::white, Qt::black, false},
    {"Adwaita-like", QColor(246, 245, 244), QColor(46, 52, 54), Qt::white, QColor(46, 52, 54), false},
    {"dark", QColor(32, 33, 36), QColor(230, 230, 230), QColor(24, 25, 28), QColor(230, 230, 230), false},
    {"white window, grey text", Qt::white, QColor(89, 89, 89), Qt::white, QColor(89, 89, 89), false},
    {"black window, grey base", Qt::black, Qt::white, QColor(60, 60, 60), Qt::white, false},
    // High-contrast themes: extremes, with the user's own ink allowed.
    {"black on white", Qt::white, Qt::black, Qt::white, Qt::black, true},
    {"white on black", Qt::black, Qt::white, Qt::black, Qt::white, true},
    {"yellow on black", Qt::black, Qt::white, Qt::black, QColor(255, 255, 0), true},
    {"near black", QColor(10, 10, 10), Qt::white, QColor(10, 10, 10), Qt::white, true},
};

class PaletteRule : public ::testing::TestWithParam<PaletteCase> {};

// Ordinary palettes only check the classification. The high-contrast ones also check each colour
// the program paints against the background it is painted on.
TEST_P(PaletteRule, HighContrastIsExtremesWithStrongText) {
    const PaletteCase& c = GetParam();
    const QPalette palette = PaletteOf(c);
    EXPECT_EQ(DesktopColours::IsHighContrast(palette), c.highContrast);
    if (!c.highContrast)
        return;
    // Every text the program paints with its own colours reaches AA on its background.
    const QColor pane = DesktopColours::PaneBackground(palette);
    const QColor caption = DesktopColours::CaptionBackground(palette);
    EXPECT_GE(DesktopColours::ContrastRatio(DesktopColours::CountText(palette), pane), 4.5);
    EXPECT_GE(DesktopColours::ContrastRatio(DesktopColours::CaptionName(palette), caption), 4.5);
    EXPECT_GE(DesktopColours::ContrastRatio(DesktopColours::CaptionAuthor(palette), caption), 4.5);
    // The row text is measured against the palette's own Base, since the list rows are drawn on
    // it.
    EXPECT_GE(DesktopColours::ContrastRatio(DesktopColours::RowText(palette), c.base), 4.5);
}

// The name generator keeps only letters and digits, so "yellow on black" becomes "yellowonblack",
// a name Google Test accepts.
INSTANTIATE_TEST_SUITE_P(Desktops, PaletteRule, ::testing::ValuesIn(Palettes),
                         [](const ::testing::TestParamInfo<PaletteCase>& c) {
                             std::string name;
                             for (const char* p = c.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// "1" forces high contrast even on the light grey palette, which also turns the caption name
// black, and "0" forces ordinary on white-on-black. Unsetting the variable brings back the
// judgement from the palette. The checks are all EXPECT so that qunsetenv always runs and later
// tests in the process see no override.
TEST(PaletteRule, TheEnvironmentForcesEitherAnswer) {
    const QPalette ordinary = PaletteOf(Palettes[0]);
    const QPalette extreme = PaletteOf(Palettes[6]);
    qputenv("BESEDKO_HIGH_CONTRAST", "1");
    EXPECT_TRUE(DesktopColours::IsHighContrast(ordinary));
    EXPECT_EQ(DesktopColours::CaptionName(ordinary), QColor(Qt::black));
    qputenv("BESEDKO_HIGH_CONTRAST", "0");
    EXPECT_FALSE(DesktopColours::IsHighContrast(extreme));
    qunsetenv("BESEDKO_HIGH_CONTRAST");
    EXPECT_TRUE(DesktopColours::IsHighContrast(extreme));
}

TEST(ContrastRatio, FollowsWcag) {
    EXPECT_NEAR(DesktopColours::ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    // 0x76 grey on white is about 4.54:1, just above the 4.5 threshold the palette tests require.
    EXPECT_NEAR(DesktopColours::ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    // The caption bar's orange name on its grey, which is why a high-contrast desktop replaces it.
    EXPECT_NEAR(DesktopColours::ContrastRatio(QColor(249, 104, 30), QColor(222, 222, 222)), 2.2, 0.05);
}

// What the window makes of the desktop's text size, measured on the real window.
struct Sizes {
    // The list's default row height, the input box's point size, the count label's line height,
    // the caption bar's height, the bytes of the stylesheet the frame links, and the drawn height
    // of the word "miza" in the entry.
    int rowHeight = 0;
    double boxPoints = 0;
    int countCell = 0;
    int captionHeight = 0;
    QByteArray entryCss;
    int entryWordHeight = 0;
};

// A fresh window is built on each call, so the sizes follow the application font in force at that
// moment; if creation fails, all fields stay zero. qWaitFor processes events and polls until the
// word has a drawn run, giving up after its default time-out.
Sizes Measure() {
    Sizes sizes;
    SearchWindow window(10);
    EXPECT_TRUE(window.created);
    if (!window.created)
        return sizes;
    sizes.rowHeight = window.list->verticalHeader()->defaultSectionSize();
    sizes.boxPoints = window.input->font().pointSizeF();
    sizes.countCell = QFontMetrics(window.pane->m_pCountLabel->TextFont()).height();
    sizes.captionHeight = window.frame->CaptionBar()->height();
    QFile css(window.frame->CssPath());
    EXPECT_TRUE(css.open(QIODevice::ReadOnly));
    sizes.entryCss = css.readAll();
    window.SearchFor(QStringLiteral("miza"));
    CBesedkoView* view = window.frame->FindEntryView();
    view->ShowHtml(QStringLiteral("<p>miza</p>"));
    // The lambda returns the height of the first run whose drawn text is exactly "miza", or 0
    // while there is none.
    const auto wordHeight = [view] {
        for (const HtmlTextMap::Run& run : view->TextMap().Runs())
            if (view->TextMap().DrawnText(run) == QStringLiteral("miza"))
                return run.box.height();
        return 0;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return wordHeight() > 0; }));
    sizes.entryWordHeight = wordHeight();
    return sizes;
}

// An empty array if the resource cannot be opened, which would then fail the comparisons that use
// it.
QByteArray LightStylesheet() {
    QFile file(QStringLiteral(":/css/besedko.css"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tests change the application font with setFont; restoring it in TearDown keeps later tests
// measuring from the desktop's own size, even after a failed assertion.
class DesktopTextSize : public ::testing::Test {
protected:
    void TearDown() override { QApplication::setFont(m_usual); }
    QFont m_usual = QApplication::font();
};

// At factor 1 the row is the larger of a 10-point Arial line and 16, plus 2. The box is 10 points,
// the caption keeps the bar's fixed Height, and the linked stylesheet is the resource byte for
// byte.
TEST_F(DesktopTextSize, TheUsualSizeKeepsTheProgramsOwnSizes) {
    ASSERT_LE(QApplication::font().pointSizeF(), DesktopFontScale::UsualPointSize);
    EXPECT_EQ(DesktopFontScale::Factor(), 1.0);
    const Sizes sizes = Measure();
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    EXPECT_EQ(sizes.rowHeight, std::max(QFontMetrics(arial).height(), 16) + 2);
    EXPECT_EQ(sizes.boxPoints, 10.0);
    EXPECT_LE(sizes.countCell, 16);
    EXPECT_GE(sizes.countCell, 14);
    EXPECT_EQ(sizes.captionHeight, MyCMFCCaptionBar::Height);
    // Entries link the light stylesheet as it is.
    EXPECT_EQ(sizes.entryCss, LightStylesheet());
}

// With the font at 1.5 times the usual size, the box goes from 10 to 15 points. The list, count
// and entry grow by more than 1.3 times but stay bounded above, and the light stylesheet is kept
// whole, with the size rules after it.
TEST_F(DesktopTextSize, ALargerDesktopFontEnlargesTheListTheBoxAndTheEntry) {
    const Sizes usual = Measure();
    QFont larger = QApplication::font();
    larger.setPointSizeF(DesktopFontScale::UsualPointSize * 1.5);
    QApplication::setFont(larger);
    EXPECT_DOUBLE_EQ(DesktopFontScale::Factor(), 1.5);
    const Sizes sizes = Measure();

    EXPECT_EQ(sizes.boxPoints, 15.0);
    EXPECT_GT(sizes.rowHeight, usual.rowHeight * 1.3);
    EXPECT_GT(sizes.countCell, usual.countCell * 1.3);
    EXPECT_LE(sizes.countCell, 24);
    EXPECT_EQ(sizes.captionHeight, 45);
    EXPECT_TRUE(sizes.entryCss.startsWith(LightStylesheet()));
    EXPECT_TRUE(sizes.entryCss.contains("font-size: 24px;")) << "the entry's 16-pixel base, half as large again";
    EXPECT_GT(sizes.entryWordHeight, usual.entryWordHeight * 1.3);
    EXPECT_LT(sizes.entryWordHeight, usual.entryWordHeight * 1.7);
}

TEST(EntryBaseSize, ComesAfterTheColours) {
    struct Case {
        EntryStylesheet::Look look;
        const char* sheet;
    };
    // At base 16 no size rule is added. Otherwise a body font-size follows the colour sheets, with
    // a narrow-screen rule two pixels smaller: 24 gives 22, and 20 gives 18.
    const Case cases[] = {
        {{false, false, 16}, "L"},
        {{true, false, 16}, "L\nD"},
        {{false, false, 24},
         "L\nbody {\n    font-size: 24px;\n}\n\n@media (max-width: 34em) {\n    body {\n"
         "        font-size: 22px;\n    }\n}\n"},
        {{true, true, 20},
         "L\n#ffffff\nbody {\n    font-size: 20px;\n}\n\n@media (max-width: 34em) {\n    body {\n"
         "        font-size: 18px;\n    }\n}\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryStylesheet::Compose("L", "D", "#000000", c.look).toStdString(), c.sheet);
}

// Desktop fonts up to 11 points leave the factor at 1 and 16 pixels as 16. A font set in pixels
// counts as well: 32 pixels gives a factor above 1.5. The font is restored at the end, since this
// test has no fixture.
TEST(FontScale, SmallerDesktopFontsKeepTheUsualSizes) {
    const QFont usual = QApplication::font();
    for (const double points : {7.0, 9.0, 10.0, 11.0}) {
        QFont font = usual;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        EXPECT_EQ(DesktopFontScale::Factor(), 1.0) << points;
        EXPECT_EQ(DesktopFontScale::Pixels(16), 16) << points;
    }
    QFont pixels = usual;
    pixels.setPixelSize(32); // 24 points at 96 dots per inch
    QApplication::setFont(pixels);
    EXPECT_GT(DesktopFontScale::Factor(), 1.5);
    QApplication::setFont(usual);
}

} // namespace
