#pragma once

#include <QByteArray>
#include <QString>

// Entry pages as the program shows them, for the HTML view's tests and benchmarks: the
// service's fragment (cross-references already turned into inert spans) in the fixed page
// that links the program's stylesheet.
class HtmlSamples {
public:
    // resources/besedko.css of the source tree.
    static QString StylesheetPath();
    static QByteArray ReadFile(const QString& path);
    static QString EntryPage(const QString& fragment, const QString& cssPath);
    // One dictionary entry of about 5 KB: a headword line, numbered senses with examples and
    // cross-references, as the portal formats dictionary text.
    static QString TypicalEntry();
    // Entries one after another until the fragment holds about `bytes` bytes.
    static QString LargeEntry(qsizetype bytes);

private:
    static QString Entry(int number, int senses);
};
