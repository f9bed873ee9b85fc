// Every text of an entry stands out from what it is drawn on by at least 4.5:1 (WCAG AA), with
// the light stylesheet and with the dark and high-contrast ones as the program composes them
// (appended to the light one; the high-contrast one also inverted for a dark desktop). So do
// the focus mark and the selection, which come from the desktop's palette.
// The colours are the ones litehtml resolved for each word it drew: the text's colour, and the
// background of the nearest box around it that has one (the page is white without one).
#include "htmlview/HtmlMarkColours.h"
#include "search/EntryStylesheet.h"
#include "tests/gui/htmlview/HtmlViewFixture.h"
#include "tests/support/HtmlSamples.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

double Luminance(const QColor& colour) {
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Ratio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TextColour(const litehtml::element* el) {
    return QColor(QString::fromUtf8(el->get_style_property("color", true, "black")));
}

QColor BackgroundColour(const litehtml::element* el) {
    for (auto box = el->parent(); box; box = box->parent()) {
        const char* colour = box->get_style_property("background-color", false, nullptr);
        if (colour && std::string(colour) != "transparent")
            return QColor(QString::fromUtf8(colour));
    }
    return Qt::white;
}

// Every part of an entry the stylesheets colour: the headword line and its word, senses with a
// cross-reference, a quotation, a preformatted block, the source, and the lines of the pages
// for a failure and for suggestions, the line over a headword shown for a form with its link, and
// the part of an article that a row names, marked.
const QString Fragment =
    QStringLiteral("<p class=\"prikazano vrstica\">Prikazano za »<b>delati</b>«. <span href=\"besedko:samo/delam\">"
                   "Išči samo »delam«</span></p>"
                   "<div class=\"entry\"><p class=\"headword\"><b>miza</b> [mi:za] samostalnik</p>"
                   "<p><b>1.</b> desk, table; glej <span href=\"/Search.aspx/stol\">stol</span></p>"
                   "<ol><li>pisalna <i>miza</i></li></ol><blockquote><p>citat iz vira</p></blockquote>"
                   "<pre>stol  miza</pre><div id=\"podgeslo\"><p><b>pisalna miza</b> desk, glej "
                   "<span href=\"/Search.aspx/pult\">pult</span></p><p class=\"src\">[GCIDE]</p></div>"
                   "<p class=\"src\">[FreeDict]</p></div>"
                   "<p class=\"napaka\">Napaka pri iskanju</p><p class=\"predlogi vrstica\">Ste mislili: "
                   "<span href=\"/Search.aspx/mize\">mize</span></p>");

struct Sheets {
    const char* name;
    EntryStylesheet::Look look;
    // The least contrast of any text: AA everywhere, and far more on a high-contrast desktop.
    double least;
};

class EntryContrast : public HtmlViewFixture, public ::testing::WithParamInterface<Sheets> {};

TEST_P(EntryContrast, EveryTextOfAnEntryReachesAA) {
    const QString lightPath = HtmlSamples::StylesheetPath();
    const QDir resources = QFileInfo(lightPath).dir();
    const QByteArray light = HtmlSamples::ReadFile(lightPath);
    const QByteArray dark = HtmlSamples::ReadFile(resources.filePath(QStringLiteral("besedko-dark.css")));
    const QByteArray contrast = HtmlSamples::ReadFile(resources.filePath(QStringLiteral("besedko-contrast.css")));
    ASSERT_FALSE(light.isEmpty() || dark.isEmpty() || contrast.isEmpty());
    const QByteArray css = EntryStylesheet::Compose(light, dark, contrast, GetParam().look);
    QTemporaryDir dir;
    const QString cssPath = dir.filePath(QStringLiteral("entry.css"));
    view.SetResourceLoader(
        [cssPath, css](const QUrl& url) { return url == QUrl::fromLocalFile(cssPath) ? css : QByteArray(); });
    view.SetHtml(HtmlSamples::EntryPage(Fragment + HtmlSamples::TypicalEntry(), cssPath));

    std::string failures;
    int measured = 0;
    for (const HtmlTextMap::Run& run : view.TextMap().Runs()) {
        if (run.element->is_white_space())
            continue;
        const QColor text = TextColour(run.element);
        const QColor background = BackgroundColour(run.element);
        ASSERT_TRUE(text.isValid() && background.isValid());
        ++measured;
        const double ratio = Ratio(text, background);
        if (ratio < GetParam().least)
            failures += view.TextMap().DrawnText(run).toStdString() + ": " + text.name().toStdString() + " on " +
                        background.name().toStdString() + " is " + std::to_string(ratio) + ":1\n";
    }
    EXPECT_EQ(failures, "");
    EXPECT_GT(measured, 100);
    // The dark page is dark: the stylesheet was read, and the test measured its colours.
    EXPECT_EQ(Luminance(BackgroundColour(view.TextMap().Runs().front().element)) < 0.2, GetParam().look.dark);
}

INSTANTIATE_TEST_SUITE_P(Stylesheets, EntryContrast,
                         ::testing::Values(Sheets{"Light", {false, false}, 4.5}, Sheets{"Dark", {true, false}, 4.5},
                                           Sheets{"HighContrast", {false, true}, 15.0},
                                           Sheets{"HighContrastDark", {true, true}, 15.0}),
                         [](const ::testing::TestParamInfo<Sheets>& sheets) { return sheets.param.name; });

// What the view paints over the page from the desktop's palette: the focus mark (the frame F6
// leaves and the ring around a marked link) and the selection. Each desktop's highlight as its
// theme ships it, on the page of the look the program picks for that desktop; the mark must reach
// 3:1 on the page (the least for a part of the interface) and the selected text 4.5:1 on the
// selection. Measured on the painted pixels.
struct Desktop {
    const char* name;
    QColor highlight;
    QColor highlightedText;
    EntryStylesheet::Look look;
};

const Desktop Desktops[] = {
    {"Fusion", QColor(0x30, 0x8c, 0xc6), Qt::white, {false, false}},
    {"Adwaita", QColor(0x35, 0x84, 0xe4), Qt::white, {false, false}},
    {"Breeze", QColor(0x3d, 0xae, 0xe9), QColor(0xff, 0xff, 0xff), {false, false}},
    {"BreezeDark", QColor(0x3d, 0xae, 0xe9), QColor(0xfc, 0xfc, 0xfc), {true, false}},
    {"AdwaitaDark", QColor(0x35, 0x84, 0xe4), Qt::white, {true, false}},
    {"HighContrastBlack", QColor(0x1a, 0xeb, 0xff), Qt::black, {true, true}},
    {"HighContrastWhite", QColor(0x37, 0x00, 0x6e), Qt::white, {false, true}},
    {"GnomeHighContrast", Qt::black, Qt::white, {false, true}},
};

class MarkContrast : public HtmlViewFixture, public ::testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override {
        HtmlViewFixture::SetUp();
        QPalette palette = view.palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, GetParam().highlight);
            palette.setColor(group, QPalette::HighlightedText, GetParam().highlightedText);
        }
        view.setPalette(palette);
        const QString lightPath = HtmlSamples::StylesheetPath();
        const QDir resources = QFileInfo(lightPath).dir();
        css = EntryStylesheet::Compose(
            HtmlSamples::ReadFile(lightPath),
            HtmlSamples::ReadFile(resources.filePath(QStringLiteral("besedko-dark.css"))),
            HtmlSamples::ReadFile(resources.filePath(QStringLiteral("besedko-contrast.css"))), GetParam().look);
        const QString cssPath = dir.filePath(QStringLiteral("entry.css"));
        view.SetResourceLoader(
            [this, cssPath](const QUrl& url) { return url == QUrl::fromLocalFile(cssPath) ? css : QByteArray(); });
        view.SetHtml(HtmlSamples::EntryPage(Fragment, cssPath));
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return view.isActiveWindow(); }));
    }

    QImage Painted() { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The colour most pixels of `area` have.
    static QColor Commonest(const QImage& image, const QRect& area) {
        std::map<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[image.pixel(x, y)];
        return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first);
    }

    QTemporaryDir dir;
    QByteArray css;
};

TEST_P(MarkContrast, TheFocusFrameStandsOutFromThePage) {
    // The page the stylesheet gave: the paper the view paints its marks on.
    const QImage before = Painted();
    const QColor paper = view.Paper();
    EXPECT_EQ(before.pixelColor(view.viewport()->width() - 20, view.viewport()->height() - 20), paper);
    EXPECT_EQ(paper.lightness() < 128, GetParam().look.dark);

    view.setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return view.hasFocus(); }));
    const QImage focused = Painted();
    const QColor frame = focused.pixelColor(0, view.viewport()->height() / 2);
    EXPECT_EQ(frame, view.FocusMarkColour());
    EXPECT_EQ(focused.pixelColor(view.viewport()->width() / 2, 1), frame);
    EXPECT_GE(Ratio(frame, paper), 3.0) << frame.name().toStdString() << " on " << paper.name().toStdString();
}

TEST_P(MarkContrast, TheRingAroundAMarkedLinkStandsOutFromItsBackground) {
    view.setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return view.hasFocus(); }));
    ASSERT_TRUE(view.FocusNextLink());
    const HtmlLinks::Link& link = view.Links().Links()[size_t(view.FocusedLink())];
    const QRect box = link.Bounds();
    const QRect around(InViewport(box.topLeft()) - QPoint(4, 4), box.size() + QSize(8, 8));
    const QColor ring = view.FocusMarkColour();
    EXPECT_GT(Pixels::CountNear(Painted(), around, ring, 0), box.width()) << "the ring is not drawn in its colour";
    const QColor background = BackgroundColour(WordRun(QStringLiteral("stol"))->element);
    EXPECT_GE(Ratio(ring, background), 3.0) << ring.name().toStdString() << " on " << background.name().toStdString();
}

TEST_P(MarkContrast, SelectedTextStandsOutFromTheSelection) {
    const HtmlTextMap::Run* run = WordRun(QStringLiteral("samostalnik"));
    ASSERT_NE(run, nullptr);
    view.Select(run->start, run->start + run->length);
    const QRect box(InViewport(run->box.topLeft()), run->box.size());
    const QImage painted = Painted();
    // The selection fills the word's box; its text is drawn in the selection's text colour.
    const QColor back = Commonest(painted, box);
    const QColor text = QColor(GetParam().highlightedText.rgb());
    EXPECT_GT(Pixels::CountNear(painted, box, text, 24), 5) << "no selected text in " << text.name().toStdString();
    EXPECT_GE(Ratio(text, back), 4.5) << text.name().toStdString() << " on " << back.name().toStdString();
    // Still the desktop's colour wherever that reaches it.
    if (Ratio(GetParam().highlight, text) >= 4.5) {
        EXPECT_EQ(back, QColor(GetParam().highlight.rgb()));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, MarkContrast, ::testing::ValuesIn(Desktops),
                         [](const ::testing::TestParamInfo<Desktop>& desktop) { return desktop.param.name; });

TEST(MarkColours, AColourTooFaintIsMovedAwayFromWhatItIsOnUntilItStandsOut) {
    struct Case {
        QColor colour, on;
        double ratio;
    };
    const Case cases[] = {
        {QColor(0x3d, 0xae, 0xe9), Qt::white, 4.5},                // a light blue under white text: darker
        {QColor(0x3d, 0xae, 0xe9), QColor(0x1c, 0x1f, 0x24), 3.0}, // on dark paper already enough: kept
        {QColor(0x30, 0x30, 0x30), QColor(0x1c, 0x1f, 0x24), 3.0}, // dark grey on dark paper: lighter
        {QColor(0xf0, 0xf0, 0x00), Qt::white, 3.0},                // yellow on white: darker
        {Qt::white, Qt::white, 4.5},                               // nothing to keep: as far as it goes
        {QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), 4.5}, // the middle grey on itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour.name().toStdString() + " on " + c.on.name().toStdString());
        const QColor moved = HtmlMarkColours::StandingOut(c.colour, c.on, c.ratio);
        EXPECT_GE(Ratio(moved, c.on), c.ratio);
        if (Ratio(c.colour, c.on) >= c.ratio) {
            EXPECT_EQ(moved, c.colour);
        } else if (c.colour.hslSaturation() > 0) {
            EXPECT_NEAR(moved.hslHue(), c.colour.hslHue(), 2) << moved.name().toStdString();
        }
    }
}

TEST(HighContrastSheet, InvertingExchangesInkAndPaperOnce) {
    EXPECT_EQ(EntryStylesheet::Inverted("a { color: #000000; background: #FFFFFF; } b { color: #ffffff }"),
              "a { color: #ffffff; background: #000000; } b { color: #000000 }");
    EXPECT_EQ(EntryStylesheet::Inverted(EntryStylesheet::Inverted("x { color: #000000 }")), "x { color: #000000 }");
}

TEST(ContrastRatio, IsWcags) {
    EXPECT_NEAR(Ratio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(Ratio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(Ratio(Qt::white, Qt::white), 1.0, 1e-9);
}

} // namespace
