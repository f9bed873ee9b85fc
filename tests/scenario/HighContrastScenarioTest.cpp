// A high-contrast desktop in the real program: the caption bar's orange name gives way to ink on
// paper, while an ordinary desktop keeps it. The desktop says so through its palette, as a Qt
// program reads it from the platform theme (a KDE desktop's colours here, as its colour schemes
// write them), or the user forces either answer.
#include "tests/scenario/BesedkoScenario.h"

#include <QDir>
#include <QFile>

namespace {

const QColor CaptionOrange(249, 104, 30);

// A desktop's colour scheme as KDE keeps it for every program: the window's, the views', the
// buttons' and the selection's background and text.
struct Scheme {
    const char* window;
    const char* windowText;
    const char* view;
    const char* viewText;
    const char* selection;
    const char* selectionText;
};
// White on black with a cyan selection, as the high-contrast schemes make it.
const Scheme HighContrast{"0,0,0", "255,255,255", "0,0,0", "255,255,255", "26,235,255", "0,0,0"};
// Breeze, the ordinary light scheme.
const Scheme Breeze{"239,240,241", "35,38,39", "252,252,252", "35,38,39", "61,174,233", "255,255,255"};

class HighContrastScenarioTest : public BesedkoScenario {
protected:
    // Right of the pane: the caption bar and the entry.
    bool OrangeShown() const {
        const QRect inside = WindowRect();
        return HasColour(Grab(QRect(260, 0, inside.width() - 260, inside.height())), CaptionOrange);
    }
    QImage LookUpMiza() {
        EXPECT_TRUE(xdo.Type(QStringLiteral("miza")));
        EXPECT_TRUE(xdo.Key(QStringLiteral("Return")));
        EXPECT_TRUE(WaitFor([this] { return EntryShown(LocatedRow); }));
        return SettledEntry({});
    }
    // The desktop's palette from its platform theme, with these colours.
    void UseDesktopPalette(const Scheme& scheme) {
        QDir().mkpath(home.filePath(QStringLiteral("config")));
        QFile globals(home.filePath(QStringLiteral("config/kdeglobals")));
        ASSERT_TRUE(globals.open(QIODevice::WriteOnly));
        globals.write(QStringLiteral("[Colors:Window]\nBackgroundNormal=%1\nForegroundNormal=%2\n\n"
                                     "[Colors:View]\nBackgroundNormal=%3\nForegroundNormal=%4\n\n"
                                     "[Colors:Button]\nBackgroundNormal=%1\nForegroundNormal=%2\n\n"
                                     "[Colors:Selection]\nBackgroundNormal=%5\nForegroundNormal=%6\n")
                          .arg(QLatin1String(scheme.window), QLatin1String(scheme.windowText),
                               QLatin1String(scheme.view), QLatin1String(scheme.viewText),
                               QLatin1String(scheme.selection), QLatin1String(scheme.selectionText))
                          .toUtf8());
        extraEnvironment.emplace_back(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("kde"));
        extraEnvironment.emplace_back(QStringLiteral("KDE_FULL_SESSION"), QStringLiteral("true"));
        extraEnvironment.emplace_back(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
    }
    // The share of a picture's pixels that are darker than mid grey.
    static double DarkShare(const QImage& picture) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        qint64 dark = 0;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                dark += qGray(rgb.pixel(x, y)) < 128;
        return double(dark) / double(std::max<qint64>(1, qint64(rgb.width()) * rgb.height()));
    }
};

class ForcedHighContrastScenarioTest : public HighContrastScenarioTest, public ::testing::WithParamInterface<bool> {};

} // namespace

TEST_P(ForcedHighContrastScenarioTest, TheCaptionBarNamesTheDictionaryInOrangeOnlyOnAnOrdinaryDesktop) {
    const bool high = GetParam();
    extraEnvironment.emplace_back(QStringLiteral("BESEDKO_HIGH_CONTRAST"), high ? QStringLiteral("1") : "0");
    ASSERT_TRUE(StartProgram());
    const QImage entry = LookUpMiza();
    ASSERT_FALSE(entry.isNull()) << "the entry was never painted";
    EXPECT_EQ(OrangeShown(), !high);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ForcedHighContrastScenarioTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& desktop) {
                             return desktop.param ? "HighContrast" : "Ordinary";
                         });

TEST_F(HighContrastScenarioTest, AHighContrastPaletteOfTheDesktopGivesInkOnPaper) {
    UseDesktopPalette(HighContrast);
    ASSERT_TRUE(StartProgram());
    const QImage entry = LookUpMiza();
    ASSERT_FALSE(entry.isNull()) << "the entry was never painted";
    EXPECT_FALSE(OrangeShown()) << "the caption kept its orange on a high-contrast desktop";
    // White on black, as the desktop is: the page of the entry is black.
    EXPECT_GT(DarkShare(entry), 0.8);
}

TEST_F(HighContrastScenarioTest, AnOrdinaryPaletteOfTheDesktopKeepsTheOrange) {
    UseDesktopPalette(Breeze);
    ASSERT_TRUE(StartProgram());
    const QImage entry = LookUpMiza();
    ASSERT_FALSE(entry.isNull()) << "the entry was never painted";
    EXPECT_TRUE(OrangeShown());
    EXPECT_LT(DarkShare(entry), 0.2);
}
