#pragma once

#include "service/CPredlog.h"

#include <QString>

#include <functional>
#include <vector>

// The text of what the entry view offers for a word that no headword equals: a fragment for the
// entry page template, whose suggestions are word links as in an entry, so that following one
// looks it up as a cross-reference does. Plain text functions, free of any widget.
class CSuggestionPage {
public:
    using DictionaryName = std::function<QString(int dictionaryId)>;

    // In place of the empty view when the search found nothing: the word not found, then the
    // suggestions, each with its dictionary.
    static QString NotFound(const QString& word, const std::vector<CPredlog>& suggestions,
                            const DictionaryName& dictionaryName);
    // Above the entry when the search found hits, none of them the word: the suggestions alone.
    static QString Line(const std::vector<CPredlog>& suggestions, const DictionaryName& dictionaryName);
};
