// Every text of an entry stands out from what it is drawn on by at least 4.5:1 (WCAG AA), with
// the light stylesheet and with the dark and high-contrast ones as the program composes them
// (appended to the light one; the high-contrast one also inverted for a dark desktop).
// The colours are the ones litehtml resolved for each word it drew: the text's colour, and the
// background of the nearest box around it that has one (the page is white without one).
#include "search/EntryStylesheet.h"
#include "tests/gui/htmlview/HtmlViewFixture.h"
#include "tests/support/HtmlSamples.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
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
// for a failure and for suggestions.
const QString Fragment =
    QStringLiteral("<div class=\"entry\"><p class=\"headword\"><b>miza</b> [mi:za] samostalnik</p>"
                   "<p><b>1.</b> desk, table; glej <span href=\"/Search.aspx/stol\">stol</span></p>"
                   "<ol><li>pisalna <i>miza</i></li></ol><blockquote><p>citat iz vira</p></blockquote>"
                   "<pre>stol  miza</pre><p class=\"src\">[FreeDict]</p></div>"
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
