// The caption bar's split and drawing, and the splash screen's shape and life.
#include "search/CellHeightFont.h"
#include "search/DesktopColours.h"
#include "shell/CSplashScreenEx.h"
#include "shell/MyCMFCCaptionBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Split {
    const char* text;
    const char* name;
    const char* author;
};

// Columns that hold at least one pixel of the colour (give or take anti-aliasing).
std::pair<int, int> ColumnsOf(const QImage& image, QColor colour) {
    // Scans column by column, top to bottom, and counts a pixel when each channel is within 11 of
    // the colour. One match is enough to mark a column, so the inner loop stops there. first stays
    // -1 when no column matches, which the tests read as "the colour is absent".
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 12 && std::abs(pixel.green() - colour.green()) < 12 &&
                std::abs(pixel.blue() - colour.blue()) < 12) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// Format_RGB32 stores qRgb values with full alpha, so pixel() compares equal to a qRgb constant
// such as Clear.
QImage Picture(int width, int height, QRgb fill) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(fill);
    return picture;
}

// The colour every splash test passes as the see-through key, so pixels of exactly this value fall
// outside the shape.
constexpr QRgb Clear = qRgb(254, 254, 254);

} // namespace

// Only " - " with a space on each side splits, and only once. "Ime -Avtor" stays whole as the
// name, and " - Avtor" leaves an empty name.
TEST(CaptionBarTest, SplitsAtTheFirstSeparator) {
    const std::vector<Split> cases = {
        {"Slovar - Avtor", "Slovar", "Avtor"}, {"Ime - z - pomišljajem - Avtor", "Ime", "z - pomišljajem - Avtor"},
        {"Brez ločila", "Brez ločila", ""},    {"", "", ""},
        {"Ime -Avtor", "Ime -Avtor", ""},      {" - Avtor", "", "Avtor"},
    };
    for (const Split& split : cases) {
        SCOPED_TRACE(split.text);
        const auto [name, author] = MyCMFCCaptionBar::SplitNameAuthor(QString::fromUtf8(split.text));
        EXPECT_EQ(name, QString::fromUtf8(split.name));
        EXPECT_EQ(author, QString::fromUtf8(split.author));
    }
}

// Asked for 40 pixels, the bar still comes out at its own Height. The name starts at least 10
// pixels in, and the author starts in a later column than the name's last.
TEST(CaptionBarTest, NameOrangeOnTheLeftAuthorGreyAfterIt) {
    MyCMFCCaptionBar bar;
    bar.resize(600, 40);
    EXPECT_EQ(bar.height(), MyCMFCCaptionBar::Height);
    bar.SetText(QStringLiteral("Slovar - Avtor"));
    const QImage image = bar.grab().toImage();

    // The top-right pixel holds no text, so it shows the bar's plain background grey.
    EXPECT_EQ(image.pixelColor(image.width() - 1, 0), QColor(222, 222, 222));
    const auto [nameFirst, nameLast] = ColumnsOf(image, QColor(249, 104, 30));
    const auto [authorFirst, authorLast] = ColumnsOf(image, QColor(144, 144, 144));
    ASSERT_GE(nameFirst, 10);
    ASSERT_GT(authorFirst, nameLast);
    EXPECT_GT(authorFirst - nameLast, 10); // 20 pixels after the name's box, less the glyphs' bearings
    EXPECT_GT(authorLast, authorFirst);
}

// For example, a 22-pixel cell must give a font whose metrics height lies between 20 and 22
// inclusive.
TEST(CaptionBarTest, FontsAreAsHighAsTheirCellsAndTheBarShowsNoTooltip) {
    // The fixed texts were laid out for fonts of a given cell height, not em size.
    for (const int cell : {16, 18, 22}) {
        const QFont font = CellHeightFont::Make(QStringLiteral("Tahoma"), cell);
        const int height = QFontMetrics(font).height();
        EXPECT_LE(height, cell);
        EXPECT_GE(height, cell - 2) << "the " << cell << "-pixel cell font came out too small";
    }
    // The bar has no picture, so the picture's tip is never shown.
    MyCMFCCaptionBar bar;
    bar.SetImageToolTip(QStringLiteral("Slovar tooltip"), QString());
    EXPECT_TRUE(bar.toolTip().isEmpty());
}

// A '\b' in the text makes the bar draw neither the orange nor the grey, so ColumnsOf finds no
// column of either.
TEST(CaptionBarTest, TextOfSeveralPartsIsNotDrawn) {
    MyCMFCCaptionBar bar;
    bar.resize(400, 30);
    bar.SetText(QStringLiteral("Slovar - Avtor\bdrugi del"));
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(ColumnsOf(image, QColor(249, 104, 30)).first, -1);
    EXPECT_EQ(ColumnsOf(image, QColor(144, 144, 144)).first, -1);
}

namespace {

// Paper goes on three background roles and ink on three text roles, so the palette is extreme
// whichever role the bar reads.
QPalette ExtremePalette(QColor paper, QColor ink) {
    QPalette palette;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, paper);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, ink);
    return palette;
}

// The most any pixel in the columns stands out from the bar's background.
double MostContrast(const QImage& image, int first, int last, QColor background) {
    // Starts at 1.0, the lowest contrast ratio there is. A negative first is raised to 0, and the
    // scan stops at the image's right edge.
    double most = 1.0;
    for (int x = std::max(first, 0); x <= last && x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            most = std::max(most, DesktopColours::ContrastRatio(image.pixelColor(x, y), background));
    return most;
}

} // namespace

// Only the paper's lightness decides the expected background: black paper gives black, and
// anything else gives white.
TEST(CaptionBarTest, OnAHighContrastDesktopNameAndAuthorReachAA) {
    // The orange name on the grey bar is 2.2:1; a reader who set high contrast gets ink on paper.
    struct Desktop {
        const char* name;
        QColor paper;
        QColor ink;
    };
    for (const Desktop& desktop :
         {Desktop{"white on black", Qt::black, Qt::white}, Desktop{"black on white", Qt::white, Qt::black},
          Desktop{"yellow on black", Qt::black, QColor(255, 255, 0)}}) {
        SCOPED_TRACE(desktop.name);
        MyCMFCCaptionBar bar;
        bar.setPalette(ExtremePalette(desktop.paper, desktop.ink));
        bar.resize(600, MyCMFCCaptionBar::Height);
        bar.SetText(QStringLiteral("Slovar - Avtor"));
        const QImage image = bar.grab().toImage();
        const QColor background = image.pixelColor(image.width() - 1, 0);
        EXPECT_EQ(background, desktop.paper == Qt::black ? QColor(Qt::black) : QColor(Qt::white));
        // 4.5:1 is the WCAG AA level for normal text, checked here on the palette colours
        // themselves.
        EXPECT_GE(DesktopColours::ContrastRatio(DesktopColours::CaptionName(bar.palette()), background), 4.5);
        EXPECT_GE(DesktopColours::ContrastRatio(DesktopColours::CaptionAuthor(bar.palette()), background), 4.5);

        // What is drawn: the name's glyphs and the author's, each solid in a colour far from the paper.
        const QFontMetrics nameMetrics(CellHeightFont::Make(QStringLiteral("Tahoma"), 22));
        // The name starts at the 10-pixel margin and ends after the advance of "Slovar" in the
        // 22-pixel cell font. The author is looked for from 20 pixels past that. Anti-aliased
        // edges fall short of 15:1, but the maximum picks up a solid glyph pixel; white on black
        // is 21:1.
        const int nameEnd = 10 + nameMetrics.horizontalAdvance(QStringLiteral("Slovar"));
        EXPECT_GE(MostContrast(image, 10, nameEnd, background), 15.0);
        EXPECT_GE(MostContrast(image, nameEnd + 20, image.width() - 1, background), 15.0);
        // The high-contrast palette must replace the orange entirely, not only add ink beside it.
        EXPECT_EQ(ColumnsOf(image, QColor(249, 104, 30)).first, -1) << "no orange left";
    }
}

// Checks the palette functions directly: an ordinary palette is not high contrast and keeps the
// fixed colours the drawing tests look for.
TEST(CaptionBarTest, AnOrdinaryDesktopKeepsTheOrangeName) {
    QPalette ordinary;
    ordinary.setColor(QPalette::Window, QColor(239, 239, 239));
    ordinary.setColor(QPalette::WindowText, Qt::black);
    ordinary.setColor(QPalette::Base, Qt::white);
    ordinary.setColor(QPalette::Text, Qt::black);
    EXPECT_FALSE(DesktopColours::IsHighContrast(ordinary));
    EXPECT_EQ(DesktopColours::CaptionName(ordinary), QColor(249, 104, 30));
    EXPECT_EQ(DesktopColours::CaptionBackground(ordinary), QColor(222, 222, 222));
    EXPECT_EQ(DesktopColours::CaptionAuthor(ordinary), QColor(144, 144, 144));
}

// An all-key picture gives an empty shape. Next, a run at x 15 to 19 on row 3 reaches the last
// column, and (19, 7) differs from the key by one in blue. Only an exact match is see-through, so
// that pixel is in, and the bounds are QRect(15, 3, 5, 5).
TEST(SplashScreenTest, ShapeIsThePicturesOpaqueRuns) {
    EXPECT_TRUE(CSplashScreenEx::RegionFromImage(Picture(20, 10, Clear), QColor(254, 254, 254)).isEmpty());

    QImage lastColumn = Picture(20, 10, Clear);
    for (int x = 15; x < 20; ++x)
        lastColumn.setPixel(x, 3, qRgb(0, 0, 0));    // a run that reaches the last column
    lastColumn.setPixel(19, 7, qRgb(254, 254, 253)); // one pixel in the last column, nearly clear
    const QRegion region = CSplashScreenEx::RegionFromImage(lastColumn, QColor(254, 254, 254));
    EXPECT_TRUE(region.contains(QPoint(19, 3)));
    EXPECT_TRUE(region.contains(QPoint(15, 3)));
    EXPECT_FALSE(region.contains(QPoint(14, 3)));
    EXPECT_TRUE(region.contains(QPoint(19, 7)));
    EXPECT_FALSE(region.contains(QPoint(18, 7)));
    EXPECT_EQ(region.boundingRect(), QRect(15, 3, 5, 5));

    // Every opaque pixel is in, every clear one out: two runs in one row, one in another.
    QImage runs = Picture(8, 3, Clear);
    // Row 1 gets two runs, x 0 to 1 and x 4 to 6, and row 2 gets one pixel at x 7. The loop then
    // checks every pixel of the 8 by 3 picture.
    for (int x : {0, 1, 4, 5, 6})
        runs.setPixel(x, 1, qRgb(10, 20, 30));
    runs.setPixel(7, 2, qRgb(10, 20, 30));
    const QRegion shape = CSplashScreenEx::RegionFromImage(runs, QColor(254, 254, 254));
    for (int y = 0; y < runs.height(); ++y)
        for (int x = 0; x < runs.width(); ++x)
            EXPECT_EQ(shape.contains(QPoint(x, y)), runs.pixel(x, y) != Clear) << x << "," << y;
}

// Only the mapped alignments are checked; format 0 gives plain left and top.
TEST(SplashScreenTest, TextFormatsBecomeAlignments) {
    EXPECT_EQ(CSplashScreenEx::QtAlignment(37), int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine));
    EXPECT_EQ(CSplashScreenEx::QtAlignment(21), int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap));
    EXPECT_EQ(CSplashScreenEx::QtAlignment(0), int(Qt::AlignLeft | Qt::AlignTop));
}

// Only the opaque block, x 30 to 289 and y 20 to 119, forms the mask, giving QRect(30, 20, 260,
// 100). The window and the text area still take the full picture size. QPointer turns null once
// the object is deleted, which is how the self-deletion is seen.
TEST(SplashScreenTest, PictureSetsTheSizeAndTheCloseTimerEndsIt) {
    QPointer<CSplashScreenEx> splash = new CSplashScreenEx;
    ASSERT_TRUE(splash->Create(nullptr, QString(), 50, CSplashScreenEx::CenterScreen));
    QImage picture = Picture(320, 140, Clear);
    for (int y = 20; y < 120; ++y)
        for (int x = 30; x < 290; ++x)
            picture.setPixel(x, y, qRgb(40, 90, 180));
    ASSERT_TRUE(splash->SetBitmap(picture, QColor(254, 254, 254)));
    EXPECT_EQ(splash->size(), QSize(320, 140));
    EXPECT_EQ(splash->TextRect(), QRect(0, 0, 320, 140));
    splash->Show();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->mask().boundingRect(), QRect(30, 20, 260, 100));
    // Without fading the timer closes the window at once, and the splash deletes itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 2000));
}

// Closing() is already true straight after Hide, before the fade has ended and the object is gone.
TEST(SplashScreenTest, HideFadesOutThenDeletesItself) {
    QPointer<CSplashScreenEx> splash = new CSplashScreenEx;
    splash->Create(nullptr, QString(), 0, CSplashScreenEx::FadeOut);
    QImage picture = Picture(40, 20, qRgb(0, 0, 0));
    splash->SetBitmap(picture, QColor(254, 254, 254));
    splash->Show();
    splash->Hide();
    EXPECT_TRUE(splash->Closing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 2000));
}

// A null image fails and leaves the size at 0x0. An all-key picture is accepted, but Show then
// leaves the window hidden. The splash never deletes itself here, so the test deletes it.
TEST(SplashScreenTest, MissingPictureFailsAndAnEmptyShapeShowsNothing) {
    auto* splash = new CSplashScreenEx;
    splash->Create(nullptr, QString(), 0, 0);
    EXPECT_FALSE(splash->SetBitmap(QImage(), QColor(254, 254, 254)));
    EXPECT_EQ(splash->size(), QSize(0, 0));
    ASSERT_TRUE(splash->SetBitmap(Picture(30, 30, Clear), QColor(254, 254, 254)));
    splash->Show();
    EXPECT_FALSE(splash->isVisible());
    delete splash;
}

// Runs once without CloseOnClick and once with it, each centred on the screen.
TEST(SplashScreenTest, ClickClosesOnlyWhenAskedTo) {
    for (int style : {0, int(CSplashScreenEx::CloseOnClick)}) {
        SCOPED_TRACE(style);
        QPointer<CSplashScreenEx> splash = new CSplashScreenEx;
        splash->Create(nullptr, QString(), 0, style | CSplashScreenEx::CenterScreen);
        splash->SetBitmap(Picture(60, 40, qRgb(0, 0, 0)), QColor(254, 254, 254));
        splash->Show();
        // primaryScreen() can be null when no screen exists, and then the centring check is
        // skipped.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            EXPECT_LE((splash->geometry().center() - screen->availableGeometry().center()).manhattanLength(), 2);
        }
        // (30, 20) is the middle of the 60 by 40 picture, so the click lands inside the shape.
        QTest::mouseClick(splash.data(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
        if (style & CSplashScreenEx::CloseOnClick) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 10000));
        } else {
            // The click is handled at once; a splash that took it as a close would be closing now.
            ASSERT_FALSE(splash.isNull());
            EXPECT_FALSE(splash->Closing());
        }
        // If the splash has already deleted itself, data() is null, and deleting null does
        // nothing.
        delete splash.data();
    }
}
