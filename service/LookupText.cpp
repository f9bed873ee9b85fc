#include "service/LookupText.h"

namespace {

QString Comparable(const QString& text) {
    QString word = LookupText::Clean(text).simplified().normalized(QString::NormalizationForm_C).toCaseFolded();
    word.replace(QChar(0x00DF), QLatin1String("ss")); // ß
    word.replace(QChar(0x1E9E), QLatin1String("ss")); // capital ẞ, which toLower may leave
    return word;
}

} // namespace

bool LookupText::IsSurrounding(QChar c) {
    // The wildcards are punctuation to Unicode, and a word to the portal.
    if (c == QLatin1Char('*') || c == QLatin1Char('?'))
        return false;
    // A hyphen at the edge is part of a prefix or a suffix, which dictionaries list as
    // headwords ("-ancy", "anti-"); dashes are not.
    if (c == QLatin1Char('-') || c == QChar(0x2010))
        return false;
    if (c.isSpace() || c.isPunct())
        return true;
    switch (c.category()) {
    case QChar::Other_Control: // line breaks and tabs are spaces already; the rest is never a word
    case QChar::Other_Format:  // soft hyphen, zero-width space and joiner, direction marks
        return true;
    default:
        break;
    }
    // Brackets and quotes that Unicode counts as symbols.
    return c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('`') || c == QChar(0x00B4);
}

QString LookupText::Clean(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsSurrounding(text[first]))
        ++first;
    while (last > first && IsSurrounding(text[last - 1]))
        --last;
    if (first == last)
        return text.trimmed();
    return text.mid(first, last - first);
}

bool LookupText::SameWord(const QString& headword, const QString& word) {
    return Comparable(headword) == Comparable(word);
}

bool LookupText::IsWord(const QString& text) {
    const QString word = text.simplified();
    return !word.isEmpty() && !word.contains(QLatin1Char('*')) && !word.contains(QLatin1Char('?'));
}
