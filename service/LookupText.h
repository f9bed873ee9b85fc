#pragma once

#include <QString>

// What is looked up for a text that was typed or copied, and when a headword is that word. A word
// copied from a sentence comes with its surroundings ("house,", "»miza«", "(table)"): the
// surrounding white space, punctuation, quotes and brackets are not part of it. Hyphens stay, inner
// ones and those of a prefix or suffix ("-ancy"), and so do inner apostrophes and the wildcards. The portal ignores the
// same surroundings, so the window, its comparisons and the portal agree on what the word is.
class LookupText {
public:
    // The word of `text`: its surroundings cut off. A text that is nothing but them (",", "…")
    // stays what it is, trimmed of white space, so that something the reader typed is never
    // turned into an empty search of everything.
    static QString Clean(const QString& text);
    // Whether `c` may stand around a word without being part of it.
    static bool IsSurrounding(QChar c);
    // Whether `headword` is `word`: both cleaned, ignoring case and runs of blanks, composed
    // alike, and ß as ss (a Slovene keyboard has no ß).
    static bool SameWord(const QString& headword, const QString& word);
    // Whether a cleaned text is a word to offer anything for: a pattern or nothing is not.
    static bool IsWord(const QString& text);
};
