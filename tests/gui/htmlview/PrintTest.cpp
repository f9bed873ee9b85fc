// A page laid out again for paper: its own width, the print rules, and page ends between lines.
#include "htmlview/HtmlPrinter.h"
#include "tests/support/PdfText.h"

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a document of `count` paragraphs, each long enough to wrap onto several lines at the
// widths used here. The style gives 15px text with a 7px gap below each paragraph, plus a
// screen-only rule asking for 40px, so a test can tell which rules the printer applied.
QString Paragraphs(int count) {
    QString body;
    for (int i = 0; i < count; ++i)
        body += QStringLiteral("<p>Odstavek %1 z nekaj besedami, ki se prelomijo v več vrstic, ko je stran ozka "
                               "dovolj, da se besedilo ne zvrsti v eno samo vrstico.</p>")
                    .arg(i);
    return QStringLiteral("<html><head><style>p { margin: 0 0 7px 0; font-size: 15px; }"
                          "@media screen { p { font-size: 40px; } }</style></head><body>") +
           body + QStringLiteral("</body></html>");
}

} // namespace

// For each page height, Pages must cut the laid-out height into pieces that start at 0 and end at
// the document's bottom. The pieces must meet end to start, with no gap or overlap, and none may
// be empty or taller than a page.
TEST(PrintTest, PagesEndBetweenLinesAndCoverTheWholeDocument) {
    HtmlPrinter printer(Paragraphs(60), QUrl(), {});
    for (const int pageHeight : {97, 250, 1000}) {
        SCOPED_TRACE(pageHeight);
        // Layout comes before Pages, TextMap and DocumentSize. It is redone for each height, so
        // each pass checks the breaks against its own layout.
        printer.Layout(400, pageHeight);
        const std::vector<std::pair<int, int>> pages = printer.Pages(pageHeight);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.front().first, 0);
        EXPECT_EQ(pages.back().second, printer.DocumentSize().height());
        for (size_t i = 0; i < pages.size(); ++i) {
            // A piece may be shorter than the page, because it ends before any line that would not
            // fit whole.
            EXPECT_LE(pages[i].second - pages[i].first, pageHeight);
            EXPECT_GT(pages[i].second, pages[i].first);
            if (i > 0) {
                EXPECT_EQ(pages[i].first, pages[i - 1].second);
            }
        }
        // No line of text is cut by a page's end.
        for (const HtmlTextMap::Run& run : printer.TextMap().Runs())
            for (const auto& [top, bottom] : pages)
                EXPECT_FALSE(run.box.top() < bottom && run.box.top() + run.box.height() > bottom &&
                             bottom != printer.DocumentSize().height())
                    << "a line at " << run.box.top() << " is cut at " << bottom;
    }
}

// One paragraph laid out 300 wide. A document no wider than 300 shows that the width given to
// Layout was used, not a screen width.
TEST(PrintTest, PaperTakesThePrintRulesAndItsOwnWidth) {
    HtmlPrinter printer(Paragraphs(1), QUrl(), {});
    printer.Layout(300, 1000);
    ASSERT_FALSE(printer.TextMap().Runs().empty());
    // 15px text, not the screen's 40px.
    EXPECT_LT(printer.TextMap().Runs().front().box.height(), 30);
    EXPECT_LE(printer.DocumentSize().width(), 300);
}

// Prints 200 paragraphs to a PDF, reads the text of each page back, and checks that the paragraphs
// come in order with none repeated. Then an empty document must report failure.
TEST(PrintTest, LongDocumentPrintsOnSeveralPdfPages) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.pdf"));
    {
        // The writer and printer live in an inner scope, so both are destroyed, closing the
        // writer, before the file is opened below.
        QPdfWriter writer(path);
        HtmlPrinter printer(Paragraphs(200), QUrl(), {});
        ASSERT_TRUE(printer.Print(writer));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    // What was printed, read back: every paragraph once, in order, each page holding some, so
    // that no page is blank and no line is lost or printed twice where a page ends.
    const QStringList pages = PdfText::Pages(path);
    ASSERT_GT(pages.size(), 1);
    // simplified() collapses newlines and runs of spaces to single spaces, so a phrase still
    // matches when its words were split across lines or pages.
    const QString all = pages.join(QLatin1Char('\n')).simplified();
    qsizetype from = 0;
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        // The words after the number keep one paragraph from matching another: "Odstavek 1 z
        // nekaj" cannot match inside "Odstavek 12 z nekaj".
        const QString start = QStringLiteral("Odstavek %1 z nekaj").arg(i);
        const qsizetype at = all.indexOf(start, from);
        ASSERT_GE(at, 0) << "missing or out of order";
        EXPECT_EQ(all.count(start), 1);
        // The next search starts after this match. If paragraph i came before paragraph i-1, it
        // would not be found and the assert above fails.
        from = at + start.size();
    }
    // Each paragraph ends with "vrstico.", so exactly 200 of them means no paragraph's last line
    // was dropped or printed twice.
    EXPECT_EQ(all.count(QStringLiteral("vrstico.")), 200);
    for (const QString& page : pages)
        EXPECT_TRUE(page.contains(QStringLiteral("Odstavek"))) << "a page without a paragraph";

    // A document with no content must make Print return false rather than write a blank page.
    HtmlPrinter nothing(QString(), QUrl(), {});
    QPdfWriter writer(dir.filePath(QStringLiteral("b.pdf")));
    EXPECT_FALSE(nothing.Print(writer)) << "an empty page printed";
}
