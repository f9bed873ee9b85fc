// Pages nested far deeper than any entry: litehtml builds, styles and lays out its tree by
// recursion, so without a bound such a page overflows the stack. The view, the printer and the
// picture of the page take it, and the reader still gets every word of it.
#include "htmlview/HtmlNestingLimit.h"
#include "htmlview/HtmlPrinter.h"
#include "tests/gui/htmlview/HtmlViewFixture.h"
#include "tests/support/PdfText.h"

#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Nesting {
    const char* open;
    const char* close;
    int depth;
};

// `depth` times `open` with a word after each, then a last word and every `close`: about the
// answer that crashed the client (25,000 <b> in 175 KB).
QString Nested(const Nesting& nesting) {
    QString html;
    html.reserve(nesting.depth * 16);
    for (int i = 0; i < nesting.depth; ++i) {
        html += QLatin1String(nesting.open);
        if (i % 1000 == 0)
            html += QStringLiteral("w%1 ").arg(i);
    }
    html += QStringLiteral("dno");
    for (int i = 0; i < nesting.depth; ++i)
        html += QLatin1String(nesting.close);
    return QStringLiteral("<p>vrh</p>") + html + QStringLiteral("<p>konec</p>");
}

class DeepNesting : public HtmlViewFixture, public ::testing::WithParamInterface<Nesting> {
protected:
    // Dark pixels of a word's glyphs in an area of a picture.
    static int Ink(const QImage& image, const QRect& area) {
        return Pixels::Count(image, area, [](const QColor& c) { return c.lightness() < 110; });
    }
};

TEST_P(DeepNesting, TheViewShowsEveryWord) {
    const QString fragment = Nested(GetParam());
    ShowEntry(fragment);
    const QString& text = view.TextMap().Text();
    ASSERT_TRUE(text.contains(QStringLiteral("vrh"))) << text.left(200).toStdString();
    for (int i = 0; i < GetParam().depth; i += 1000)
        EXPECT_TRUE(text.contains(QStringLiteral("w%1").arg(i))) << i;
    EXPECT_TRUE(text.contains(QStringLiteral("dno")));
    EXPECT_TRUE(text.contains(QStringLiteral("konec")));
    // In order, as written.
    EXPECT_LT(text.indexOf(QStringLiteral("vrh")), text.indexOf(QStringLiteral("w0")));
    EXPECT_LT(text.indexOf(QStringLiteral("w0")), text.indexOf(QStringLiteral("dno")));
    EXPECT_LT(text.indexOf(QStringLiteral("dno")), text.indexOf(QStringLiteral("konec")));
    // Drawn: each word has ink in its box, on the whole picture and in the view.
    const QImage image = view.RenderImage();
    ASSERT_FALSE(image.isNull());
    for (const QString& word :
         {QStringLiteral("vrh"), QStringLiteral("w0"), QStringLiteral("dno"), QStringLiteral("konec")})
        EXPECT_GT(Ink(image, WordBox(word)), 3) << word.toStdString() << " is not drawn";
    EXPECT_GT(Ink(view.viewport()->grab().toImage(),
                  QRect(InViewport(WordBox(QStringLiteral("vrh")).topLeft()), WordBox(QStringLiteral("vrh")).size())),
              3);
    // And drawn again at another width and zoom, where the words move.
    view.resize(500, 400);
    view.SetZoom(2.0);
    EXPECT_TRUE(view.TextMap().Text().contains(QStringLiteral("dno")));
    view.ScrollToOffset(int(view.TextMap().Text().indexOf(QStringLiteral("dno"))));
    const QRect dno = WordBox(QStringLiteral("dno"));
    const QRect shown(InViewport(dno.topLeft()), dno.size() * 2);
    ASSERT_TRUE(view.viewport()->rect().contains(shown));
    EXPECT_GT(Ink(view.viewport()->grab().toImage(), shown), 3) << "dno is not drawn at twice the size";
}

TEST_P(DeepNesting, ThePrinterPrintsIt) {
    HtmlPrinter printer(Nested(GetParam()), QUrl(), {});
    printer.Layout(600, 900);
    EXPECT_TRUE(printer.TextMap().Text().contains(QStringLiteral("dno")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("globoko.pdf"));
    {
        QPdfWriter writer(path);
        ASSERT_TRUE(printer.Print(writer));
    }
    // What is on the paper, read back: every word once, in order.
    const QString printed = PdfText::Pages(path).join(QLatin1Char(' ')).simplified();
    QStringList words{QStringLiteral("vrh")};
    for (int i = 0; i < GetParam().depth; i += 1000)
        words << QStringLiteral("w%1").arg(i);
    words << QStringLiteral("dno") << QStringLiteral("konec");
    qsizetype from = 0;
    for (const QString& word : words) {
        const qsizetype at = printed.indexOf(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word)), from);
        ASSERT_GE(at, from) << word.toStdString()
                            << " is missing or out of order in: " << printed.left(300).toStdString();
        from = at + word.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, DeepNesting,
                         ::testing::Values(Nesting{"<b>", "</b>", 25000}, Nesting{"<span>", "</span>", 30000},
                                           Nesting{"<div>", "</div>", 20000}, Nesting{"<ul><li>", "</li></ul>", 10000},
                                           // Never closed: the parser closes them all at the end.
                                           Nesting{"<i>", "", 25000}));

TEST(NestingLimit, APageWithinTheLimitIsLeftAsItIs) {
    const QByteArray page = "<html><head><style>p > b { color: red }</style></head><body><div><p>a &amp; "
                            "<b title=\"x&quot;y\">b</b><br>c<!-- note --></p></div></body></html>";
    EXPECT_EQ(HtmlNestingLimit::Depth(page), 5);
    EXPECT_EQ(HtmlNestingLimit::Bounded(page), page);
}

TEST(NestingLimit, BelowTheLimitElementsGiveWayToTheirText) {
    QByteArray page = "<html><body>";
    for (int i = 0; i < 12; ++i)
        page += "<div class=\"k\">" + QByteArray::number(i) + " ";
    page += "a&lt;b &amp; c<br><img src=\"x.png\" alt=\"&quot;\"><style>p { color: red }</style>"
            "<script>if (a < b) x();</script><span>konec</span>";
    const QByteArray bounded = HtmlNestingLimit::Bounded(page, 6);
    // <html>, <body> and four <div>; the <br> and the picture stay as empty elements.
    EXPECT_EQ(HtmlNestingLimit::Depth(bounded), 7) << bounded.constData();
    EXPECT_TRUE(bounded.contains("<div class=\"k\">3 4 5 6 7 8 9 10 11 a&lt;b &amp; c<br><img src=\"x.png\" "
                                 "alt=\"&quot;\">konec</div>"))
        << bounded.constData();
    EXPECT_FALSE(bounded.contains("color")) << "a stylesheet's text must not turn into words";
    EXPECT_FALSE(bounded.contains("x()"));
}

TEST(NestingLimit, RawTextAboveTheLimitStaysRaw) {
    QByteArray page = "<html><head><style>p > b { color: red }</style></head><body>";
    for (int i = 0; i < 300; ++i)
        page += "<b>";
    const QByteArray bounded = HtmlNestingLimit::Bounded(page);
    EXPECT_TRUE(bounded.contains("<style>p > b { color: red }</style>")) << bounded.left(200).constData();
    EXPECT_EQ(HtmlNestingLimit::Depth(bounded), HtmlNestingLimit::MaxDepth);
}

} // namespace
