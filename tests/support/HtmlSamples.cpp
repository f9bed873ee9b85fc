/*
 * Builds HTML for the view's tests and benchmarks. Entry writes one dictionary entry: a headword
 * paragraph followed by numbered senses, each with two cross-reference spans. TypicalEntry and
 * LargeEntry repeat Entry to reach a size, and EntryPage wraps any fragment in the page shell that
 * links a stylesheet by file URL. StylesheetPath is fixed when the program is built, from
 * BESEDKO_SOURCE_DIR.
 */
#include "tests/support/HtmlSamples.h"

#include <QFile>

QString HtmlSamples::StylesheetPath() {
    return QStringLiteral(BESEDKO_SOURCE_DIR "/resources/besedko.css");
}

QByteArray HtmlSamples::ReadFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString HtmlSamples::EntryPage(const QString& fragment, const QString& cssPath) {
    return QStringLiteral("<HTML><head><link type=\"text/css\" rel=\"stylesheet\" href=\"file://") + cssPath +
           QStringLiteral("\" /></head><BODY><div id=\"page\"><div id=\"results\"><div class=\"center\">"
                          "<ul class=\"left\"><li>") +
           fragment + QStringLiteral("</li></ul></div></div></div></BODY></HTML>");
}

// number appears both in the headword and in the target of the first cross-reference of every
// sense; senses are numbered from 1.
QString HtmlSamples::Entry(int number, int senses) {
    const QString word = QStringLiteral("beseda%1").arg(number);
    QString html = QStringLiteral("<div class=\"entry\"><p class=\"headword\"><b>%1</b> [besę́da] ž, "
                                  "<i>rod.</i> besede</p>")
                       .arg(word);
    for (int sense = 1; sense <= senses; ++sense) {
        html += QStringLiteral(
                    "<p>%1. kar je izrečeno ali napisano kot enota pomena; <i>ekspr.</i> obljuba, zagotovilo<br/>"
                    "prim. <span href=\"http://127.0.0.1:8765/Search.aspx/izraz%2\">izraz</span>, "
                    "<span href=\"http://127.0.0.1:8765/Search.aspx/beseda\">beseda</span><br/>"
                    "<b>Zgledi:</b> dati besedo; držati besedo; <q>beseda ni konj</q>; to so samo lepe "
                    "besede; iskati prave besede za povedano</p>")
                    .arg(sense)
                    .arg(number);
    }
    return html + QStringLiteral("</div>");
}

QString HtmlSamples::TypicalEntry() {
    return Entry(1, 12);
}

QString HtmlSamples::LargeEntry(qsizetype bytes) {
    QString html;
    qsizetype size = 0;
    // The loop stops only after the entry that reaches the target size, so the result can
    // overshoot by up to one 20-sense entry. A bytes value of 0 or less gives an empty string.
    // Size is counted in UTF-8 bytes.
    for (int number = 1; size < bytes; ++number) {
        const QString entry = Entry(number, 20);
        size += entry.toUtf8().size();
        html += entry;
    }
    return html;
}
