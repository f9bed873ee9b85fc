// How the program reads the desktop: which palettes are high contrast, and that on those every
// text the program paints itself stands out from its background by at least 4.5:1.
#include "search/DesktopColours.h"

#include <QPalette>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct PaletteCase {
    const char* name;
    QColor window;
    QColor windowText;
    QColor base;
    QColor text;
    bool highContrast;
};

QPalette PaletteOf(const PaletteCase& c) {
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.windowText);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::Text, c.text);
    return palette;
}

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
    EXPECT_GE(DesktopColours::ContrastRatio(DesktopColours::RowText(palette), c.base), 4.5);
}

INSTANTIATE_TEST_SUITE_P(Desktops, PaletteRule, ::testing::ValuesIn(Palettes),
                         [](const ::testing::TestParamInfo<PaletteCase>& c) {
                             std::string name;
                             for (const char* p = c.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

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
    EXPECT_NEAR(DesktopColours::ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    // The caption bar's orange name on its grey, which is why a high-contrast desktop replaces it.
    EXPECT_NEAR(DesktopColours::ContrastRatio(QColor(249, 104, 30), QColor(222, 222, 222)), 2.2, 0.05);
}

} // namespace
