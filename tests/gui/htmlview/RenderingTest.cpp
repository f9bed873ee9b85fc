// What the view draws, looked for in a picture of the document: colours, rules, markers,
// line patterns, images and clipping, with the program's own stylesheet where it matters.
#include "tests/gui/htmlview/HtmlViewFixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>

namespace {

// Expected pixel colours, taken from the program's stylesheet and compared with a tolerance
// wherever they are used.
const QColor Accent(0x1f, 0x51, 0x96); // the headword colour of besedko.css
const QColor Rule(0xd9, 0xe2, 0xec);   // its rules
const QColor Xref(0x2d, 0x5f, 0x9a);   // its cross-references

// Returns the first family in `families` that the font database has, or an empty string if none is
// installed. The expected family therefore depends on the fonts of the machine running the test.
QString FirstInstalled(const QStringList& families) {
    for (const QString& family : families) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return {};
}

// The rows of `area` in which at least `minimum` pixels have exactly `colour`.
QList<int> RowsOf(const QImage& image, const QRect& area, const QColor& colour, int minimum) {
    QList<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Each row is checked as a strip one pixel high with tolerance 6, and it counts when at
        // least `minimum` of its pixels are near `colour`.
        if (Pixels::CountNear(image, QRect(area.left(), y, area.width(), 1), colour, 6) >= minimum)
            rows << y;
    }
    return rows;
}

// The longest stretch of neighbouring pixels of `colour` along a row.
int LongestStretch(const QImage& image, int y, int left, int right, const QColor& colour) {
    // `current` is the length of the run ending at x and drops to 0 at any pixel not near the
    // colour; `right` is exclusive. For the pixels near, near, other, near, the result is 2.
    int longest = 0, current = 0;
    for (int x = left; x < right; ++x) {
        current = Pixels::Near(image.pixelColor(x, y), colour, 6) ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    return longest;
}

class Rendering : public HtmlViewFixture {};

TEST_F(Rendering, EntryHeadingIsBoldAccentSansOverARule) {
    ShowEntry(QStringLiteral("<div class=\"entry\"><p class=\"headword\"><b>mama</b> [máma] ž</p>"
                             "<p>prva vrstica razlage</p></div>"));
    // WordRun returns null when the word is not in the text map, so both runs are asserted before
    // they are used.
    const HtmlTextMap::Run* headword = WordRun(QStringLiteral("mama"));
    const HtmlTextMap::Run* body = WordRun(QStringLiteral("prva"));
    ASSERT_NE(headword, nullptr);
    ASSERT_NE(body, nullptr);
    // The stylesheet says 700, which litehtml alone would draw as normal.
    EXPECT_EQ(headword->font->Font().weight(), QFont::Bold);
    // Its family lists are taken in order: the first one installed is the one drawn.
    EXPECT_EQ(QFontInfo(headword->font->Font()).family(),
              FirstInstalled({"Noto Sans", "DejaVu Sans", "Liberation Sans", "Arial"}));
    EXPECT_EQ(QFontInfo(body->font->Font()).family(),
              FirstInstalled({"Noto Serif", "DejaVu Serif", "Georgia", "Liberation Serif", "Times New Roman"}));
    EXPECT_GT(headword->box.height(), body->box.height());

    const QImage image = view.RenderImage();
    // A wide tolerance of 60 lets the anti-aliased edges of the accent-coloured letters count. The
    // body text must have no such pixels at all.
    EXPECT_GT(Pixels::CountNear(image, headword->box, Accent, 60), 30);
    EXPECT_EQ(Pixels::CountNear(image, body->box, Accent, 60), 0);
    // One 1-pixel rule between the heading and the sense, across the column.
    const QRect between(0, headword->box.bottom(), image.width(), body->box.top() - headword->box.bottom());
    EXPECT_EQ(RowsOf(image, between, Rule, 300).size(), 1);
}

// The rule scales with the pixel ratio: at 2.0 the image is twice as large, and the rule must be
// two rows that touch.
TEST_F(Rendering, RuleIsOneCssPixelThickAtEveryPixelRatio) {
    ShowEntry(QStringLiteral("<div class=\"entry\"><p class=\"headword\"><b>mama</b></p><p>razlaga</p></div>"));
    const QRect headword = WordBox(QStringLiteral("mama"));
    const QRect body = WordBox(QStringLiteral("razlaga"));
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = view.RenderImage(ratio);
        ASSERT_EQ(image.size(), view.DocumentSize() * ratio);
        // Box coordinates are in CSS pixels, so they are multiplied by the ratio to find the same
        // strip. For example, a heading bottom of 40 becomes row 80 at 2.0.
        const QRect between(0, int(headword.bottom() * ratio), image.width(),
                            int((body.top() - headword.bottom()) * ratio));
        const QList<int> rows = RowsOf(image, between, Rule, int(300 * ratio));
        ASSERT_EQ(rows.size(), int(ratio)) << "pixel ratio " << ratio;
        // If the last row minus the first equals the count minus one, the rows are next to each
        // other, with no gap.
        EXPECT_EQ(rows.last() - rows.first(), int(ratio) - 1);
    }
}

// A span carrying href, which is not a link element, is compared with a real link coloured the
// same. The dotted line must show gaps; the solid one must run the word's width.
TEST_F(Rendering, FormerLinkHasADottedUnderlineAndALinkASolidOne) {
    ShowEntry(QStringLiteral("<div class=\"entry\"><p>glej "
                             "<span href=\"http://127.0.0.1:8765/Search.aspx/mama\">mama</span></p></div>"));
    const HtmlTextMap::Run* run = WordRun(QStringLiteral("mama"));
    ASSERT_NE(run, nullptr);
    const QRect xref = run->box;
    QImage image = view.RenderImage();
    // Below the letters (no descenders in "mama"): a row of dots one pixel apart, 0.18em under
    // the baseline as the stylesheet says.
    const QRect under(xref.left(), xref.top() + xref.height() / 2, xref.width(), xref.height());
    QList<int> rows = RowsOf(image, under, Xref, xref.width() / 3);
    ASSERT_EQ(rows.size(), 1);
    // For text 16px high, 0.18em is 2.88 pixels, and the font's offset must be within 1 pixel of
    // that.
    EXPECT_NEAR(run->font->UnderlineOffset(), 0.18 * 16, 1);
    // The dotted row must lie exactly at the baseline (top plus ascent) plus the underline offset.
    EXPECT_EQ(rows.first(), xref.top() + run->font->Ascent() + run->font->UnderlineOffset());
    // A longest stretch of 1 means no two dots touch. Together with the count of at least half the
    // width less one, this means the dots alternate with gaps: a word 40 wide needs at least 19
    // dots.
    EXPECT_LE(LongestStretch(image, rows.first(), xref.left(), xref.right(), Xref), 1);
    EXPECT_GE(Pixels::CountNear(image, QRect(xref.left(), rows.first(), xref.width(), 1), Xref, 6),
              xref.width() / 2 - 1);

    // A real link with the same colour as the cross-reference, so the same search finds its
    // underline. A solid line must have a stretch within one pixel of the word's width.
    ShowBody(QStringLiteral("<p>glej <a href=\"/Search.aspx/mama\">mama</a></p>"),
             QStringLiteral("a { color: #2d5f9a; }"));
    const QRect link = WordBox(QStringLiteral("mama"));
    image = view.RenderImage();
    rows = RowsOf(image, QRect(link.left(), link.top() + link.height() / 2, link.width(), link.height()), Xref,
                  link.width() - 1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_GE(LongestStretch(image, rows.first(), link.left(), link.right(), Xref), link.width() - 1);
}

TEST_F(Rendering, ListMarkersDiscCircleSquareAndNumber) {
    ShowBody(QStringLiteral("<ul style=\"list-style-type: disc\"><li>disk</li></ul>"
                            "<ul style=\"list-style-type: circle\"><li>krog</li></ul>"
                            "<ul style=\"list-style-type: square\"><li>kvadrat</li></ul>"
                            "<ol><li>prvi</li><li>drugi</li></ol>"),
             QStringLiteral("body { color: #ff0000; }"));
    const QImage image = view.RenderImage();
    const QColor red(0xff, 0, 0);
    // The marker area runs from the left edge to one pixel before the word, over the word's rows.
    const auto marker = [&](const QString& word) {
        const QRect box = WordBox(word);
        EXPECT_FALSE(box.isEmpty()) << word.toStdString();
        return QRect(0, box.top(), box.left() - 1, box.height());
    };
    // The disc and the circle are counted with tolerance 120, the square with 6, and the numbers
    // below with 200.
    const int disc = Pixels::CountNear(image, marker(QStringLiteral("disk")), red, 120);
    const int circle = Pixels::CountNear(image, marker(QStringLiteral("krog")), red, 120);
    const int square = Pixels::CountNear(image, marker(QStringLiteral("kvadrat")), red, 6);
    EXPECT_GT(disc, 10);
    EXPECT_GT(circle, 6);
    // A ring covers fewer pixels than a filled dot of the same size.
    EXPECT_LT(circle, disc); // a ring, not a filled dot
    EXPECT_GT(square, disc / 2);
    // Numbers are text in the marker's place.
    EXPECT_GT(Pixels::CountNear(image, marker(QStringLiteral("prvi")), red, 200), 5);
    EXPECT_GT(Pixels::CountNear(image, marker(QStringLiteral("drugi")), red, 200), 5);
}

TEST_F(Rendering, OrderedListsCountTheirItemsFromTheirStart) {
    // Each item's marker alone on a line of its own; a number drawn as "0." for each would
    // make them all alike.
    ShowBody(QStringLiteral("<ol><li>a</li><li>a</li><li>a</li></ol><ol start=\"2\"><li>b</li></ol>"));
    const QImage image = view.RenderImage();
    // Copies the marker area of the nth occurrence of `word`, so the images can be compared pixel
    // for pixel.
    const auto markerOf = [&](const QString& word, int occurrence) {
        const QRect box = WordBox(word, occurrence);
        return image.copy(QRect(0, box.top(), box.left() - 1, box.height()));
    };
    const QImage first = markerOf(QStringLiteral("a"), 0), second = markerOf(QStringLiteral("a"), 1);
    const QImage third = markerOf(QStringLiteral("a"), 2), started = markerOf(QStringLiteral("b"), 0);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first, third);
    // The second item of the first list and the first item of the list that starts at 2 both draw
    // "2.", so their images must be identical.
    EXPECT_EQ(second, started) << "a list that starts at 2 begins with the marker \"2.\"";
}

TEST_F(Rendering, BackgroundsRoundedCornersAndClipping) {
    ShowBody(QStringLiteral("<div style=\"background-color: #00ff00; height: 40px\"></div>"
                            "<div style=\"background: #0000ff; width: 100px; height: 60px; border-radius: 20px\"></div>"
                            "<div style=\"overflow: hidden; height: 20px\">"
                            "<div style=\"height: 100px; background: #ff0000\"></div></div>"),
             QStringLiteral("body { margin: 0; }"));
    const QImage image = view.RenderImage();
    EXPECT_EQ(image.pixelColor(400, 20), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(50, 70), QColor(0, 0, 255));
    // (50,41) is one pixel into the blue block, in the middle of its width. (1,41) sits in the
    // corner, outside the 20px curve, so it must stay the white background.
    EXPECT_EQ(image.pixelColor(50, 41), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(1, 41), QColor(Qt::white)); // outside the rounded corner
    // (10,110) lies inside the 20 pixels of the red child that the clipping box lets through.
    EXPECT_EQ(image.pixelColor(10, 110), QColor(255, 0, 0));
    EXPECT_GE(image.height(), 120);
    // Without the clip, the 100px child would run on to y 200. From row 121 down there must be no
    // red at all.
    EXPECT_EQ(Pixels::CountNear(image, QRect(0, 121, 800, image.height() - 121), QColor(255, 0, 0), 6), 0);
}

TEST_F(Rendering, TextOutsideItsBlocksBoxIsDrawnWhereverDrawingStarts) {
    // Drawing skips blocks outside the area asked for; content that overflows a short block
    // still counts as inside it.
    QString paragraphs;
    for (int i = 0; i < 40; ++i)
        paragraphs += QStringLiteral("<p>vrstica</p>");
    // A block only 10px high holding 40 paragraphs, so most of its text lies far below its own
    // box.
    ShowBody(QStringLiteral("<div style=\"height: 10px\">") + paragraphs + QStringLiteral("</div>"),
             QStringLiteral("body { margin: 0; color: #000000; }"));
    const QRect word = WordBox(QStringLiteral("vrstica"), 30);
    ASSERT_GT(word.top(), 500);
    // Only a band 60 pixels high is drawn. The painter is translated so the word lands 20 pixels
    // down the image, and the rectangle passed to Render covers the same part of the document.
    QImage image(800, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, 20 - word.top());
    view.Render(&painter, QRect(0, word.top() - 20, 800, 60));
    painter.end();
    EXPECT_GT(Pixels::CountNear(image, QRect(word.left(), 20, word.width(), word.height()), Qt::black, 200), 20);
}

TEST_F(Rendering, EmptyAndBrokenDocumentsAreShownAsWellAsTheyCanBe) {
    // Three documents: an empty one, one of only spaces, and one with an empty body. None may give
    // a selection or a find, and painting and rendering must still finish.
    for (const QString& html : {QString(), QStringLiteral("   "), QStringLiteral("<html><body></body></html>")}) {
        view.SetHtml(html);
        view.SelectAll();
        EXPECT_FALSE(view.HasSelection());
        EXPECT_FALSE(view.FindText(QStringLiteral("x")));
        view.viewport()->repaint();
        view.RenderImage();
    }
    // Markup with an unclosed tag, stray closing tags, table cells and rows with no table, an
    // unknown entity and a bare "<". The text must still come out: the unknown entity stays as
    // written while &amp; becomes "&".
    view.SetHtml(QStringLiteral("<p><b>odprto <i>poševno</p></div></span><td>celica<tr>&bogus; &amp; <"));
    view.SelectAll();
    for (const char* word : {"odprto poševno", "celica", "&bogus; & <"})
        EXPECT_TRUE(view.SelectedText().contains(QString::fromUtf8(word))) << word;
    view.viewport()->repaint();
}

// A border style, the range of blue pixels allowed in each of the two rows, and the range allowed
// for their longest unbroken stretch.
struct BorderCase {
    const char* style;
    int minCount, maxCount; // blue pixels along the 200-pixel top edge
    int minStretch, maxStretch;
};

class Borders : public HtmlViewFixture, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(Borders, TopEdgeHasTheStylesPattern) {
    const BorderCase& c = GetParam();
    // A 2px top border, so rows 0 and 1 must show the pattern and row 2 must have no blue.
    ShowBody(QStringLiteral("<div style=\"border-top: 2px %1 #0000ff; width: 200px; height: 20px\"></div>")
                 .arg(QLatin1String(c.style)),
             QStringLiteral("body { margin: 0; }"));
    const QImage image = view.RenderImage();
    const QColor blue(0, 0, 255);
    for (const int y : {0, 1}) {
        const int count = Pixels::CountNear(image, QRect(0, y, 200, 1), blue, 6);
        EXPECT_GE(count, c.minCount) << c.style;
        EXPECT_LE(count, c.maxCount) << c.style;
        const int stretch = LongestStretch(image, y, 0, 200, blue);
        EXPECT_GE(stretch, c.minStretch) << c.style;
        EXPECT_LE(stretch, c.maxStretch) << c.style;
    }
    EXPECT_EQ(Pixels::CountNear(image, QRect(0, 2, 200, 1), blue, 6), 0) << c.style;
}

// Solid must fill all 200 pixels in one stretch. Dashed must cover 90 to 110 pixels in dashes
// exactly 6 long, and dotted the same count in dots exactly 2 long.
INSTANTIATE_TEST_SUITE_P(Styles, Borders,
                         ::testing::Values(BorderCase{"solid", 200, 200, 200, 200}, BorderCase{"dashed", 90, 110, 6, 6},
                                           BorderCase{"dotted", 90, 110, 2, 2}));

TEST_F(Rendering, DataImageIsDrawnAtItsSizeAndSharpAtTwiceThePixels) {
    // A 20 by 10 magenta PNG, embedded in the page as a base64 data address.
    const QByteArray png = PngBytes(QSize(20, 10), QColor(255, 0, 255));
    ShowBody(QStringLiteral("<p><img src=\"data:image/png;base64,%1\"></p>").arg(QString::fromLatin1(png.toBase64())),
             QStringLiteral("body, p { margin: 0; }"));
    const QColor magenta(255, 0, 255);
    QImage image = view.RenderImage();
    const QRect bounds = Pixels::Bounds(image, magenta);
    EXPECT_EQ(bounds.size(), QSize(20, 10));
    // Tolerance 0: all 200 pixels in the bounds are exactly magenta, so none were blended with the
    // background.
    EXPECT_EQ(Pixels::CountNear(image, bounds, magenta, 0), 200);
    // Every source pixel becomes four, none blurred into its neighbours.
    image = view.RenderImage(2.0);
    // At ratio 2, the top-left corner doubles and the image covers 40 by 20, that is 800 pixels,
    // all of them exact.
    EXPECT_EQ(Pixels::Bounds(image, magenta), QRect(bounds.topLeft() * 2, QSize(40, 20)));
    EXPECT_EQ(Pixels::CountNear(image, Pixels::Bounds(image, magenta), magenta, 0), 800);
}

TEST_F(Rendering, BackgroundImageIsPlacedAndRepeatedInsideItsBox) {
    const QString png = QString::fromLatin1(PngBytes(QSize(20, 10), QColor(255, 0, 255)).toBase64());
    const QColor magenta(255, 0, 255);
    // The address unquoted, as CSS allows, though it holds a semicolon.
    const QString css = QStringLiteral("body { margin: 0; } div { width: 100px; height: 40px; margin-top: 16px; "
                                       "background: url(data:image/png;base64,%1) %2; }")
                            .arg(png);
    ShowBody(QStringLiteral("<div></div>"), css.arg(QStringLiteral("no-repeat 30px 10px")));
    // The div starts at y 16 because of its top margin. With the 30px 10px offset, one tile sits
    // at (30, 26).
    EXPECT_EQ(Pixels::Bounds(view.RenderImage(), magenta), QRect(30, 26, 20, 10));
    ShowBody(QStringLiteral("<div></div>"), css.arg(QStringLiteral("repeat-x 30px 10px")));
    // repeat-x tiles the image across the div's full 100px width, in the same 10 rows.
    EXPECT_EQ(Pixels::Bounds(view.RenderImage(), magenta), QRect(0, 26, 100, 10));
    ShowBody(QStringLiteral("<div></div>"), css.arg(QStringLiteral("repeat")));
    // repeat fills the whole 100 by 40 box: 4000 magenta pixels, and none outside it.
    EXPECT_EQ(Pixels::CountNear(view.RenderImage(), QRect(0, 0, 800, 100), magenta, 0), 100 * 40);
}

struct WeightCase {
    const char* css;
    int weight;
};

class Weights : public HtmlViewFixture, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(Weights, EveryWeightReachesTheFont) {
    ShowBody(QStringLiteral("<p class=\"w\">utež</p>"), QStringLiteral(".w { font-weight: %1; }").arg(GetParam().css));
    const HtmlTextMap::Run* run = WordRun(QStringLiteral("utež"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->font->Font().weight(), GetParam().weight) << GetParam().css;
}

// Keywords and numbers must both arrive as the same numeric weight: normal as 400 and bold as 700.
INSTANTIATE_TEST_SUITE_P(Css, Weights,
                         ::testing::Values(WeightCase{"normal", 400}, WeightCase{"bold", 700}, WeightCase{"100", 100},
                                           WeightCase{"300", 300}, WeightCase{"600", 600}, WeightCase{"700", 700},
                                           WeightCase{"900", 900}));

TEST_F(Rendering, TextTransformIsDrawnAndSelectedTextKeepsTheWords) {
    // The run is found by its drawn, upper-case form.
    ShowBody(QStringLiteral("<p style=\"text-transform: uppercase\">mala beseda</p>"));
    EXPECT_NE(WordRun(QStringLiteral("MALA")), nullptr);
    view.SelectAll();
    // Compared in lower case, so this checks the words and the space between them, whichever case
    // the copy uses.
    EXPECT_EQ(view.SelectedText().toLower(), QStringLiteral("mala beseda"));
}

} // namespace
