/*
 * Reads a PDF back by running poppler's pdftotext as a child process. Pages splits its plain-text
 * output into pages at form feeds. Words asks for -bbox XHTML and picks out page and word elements
 * with one regular expression, giving each word its page index, box and page size. Both wait up to
 * 30 seconds and return an empty result when the program does not start, does not finish in time,
 * crashes or exits non-zero.
 */
#include "tests/support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

QStringList PdfText::Pages(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    // A form feed ends every page.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    // Text after the last form feed is an empty tail piece; it is dropped only when it is blank,
    // so real text there is kept as a page.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

std::vector<PdfText::Word> PdfText::Words(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    // XHTML: <page width=".." height=".."> holding <word xMin=".." yMin=".." xMax=".." yMax="..">text</word>.
    const QString xhtml = QString::fromUtf8(process.readAllStandardOutput());
    // Built once for all calls. The expression is one alternation: groups 1 and 2 match a page
    // element, groups 3 to 7 match a word element.
    static const QRegularExpression element(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" "
                       "yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    // The first page element moves page from -1 to 0, so pages count from 0.
    int page = -1;
    QSizeF size;
    for (auto it = element.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Only a page match captures group 1; it updates the page index and size used for the
        // words that follow.
        if (!match.captured(1).isEmpty()) {
            ++page;
            size = QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
            continue;
        }
        QString text = match.captured(7);
        // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(match.captured(3).toDouble(), match.captured(4).toDouble());
        const QPointF bottomRight(match.captured(5).toDouble(), match.captured(6).toDouble());
        // A word found before any page element would have page -1; it is counted as page 0
        // instead.
        words.push_back({std::max(page, 0), text, QRectF(topLeft, bottomRight), size});
    }
    return words;
}
