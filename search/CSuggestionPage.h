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

    // What a link of the program's own lines asks for, beside the cross-references of entries.
    enum class Command {
        None,
        WordOnly,    // the word's own result, even where a headword would be shown in its place
        InHeadwords, // the word in the headwords, whatever the next searches look in
    };

    // In place of the empty view when the search found nothing: the word not found, then the
    // suggestions, each with its dictionary.
    static QString NotFound(const QString& word, const std::vector<CPredlog>& suggestions,
                            const DictionaryName& dictionaryName);
    // Above the entry when the search found hits, none of them the word: the suggestions alone.
    static QString Line(const std::vector<CPredlog>& suggestions, const DictionaryName& dictionaryName);
    // Above the entry of `headword` shown for the typed `word`: "Prikazano za »delati«. Išči samo
    // »delam«", the second part a link to the word's own result.
    static QString ShownFor(const QString& headword, const QString& word);
    // In place of the empty view when a search inside entries found nothing: that, and the same
    // word in the headwords as a link.
    static QString NotInText(const QString& word);

    // The command of a link's address and its word; Command::None for any other address.
    static Command LinkCommand(const QString& href, QString& word);
    static QString CommandLink(Command command, const QString& word);
};
