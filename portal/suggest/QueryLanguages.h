#pragma once

#include "portal/suggest/SpellingDictionaries.h"
#include "portal/suggest/WordAnalysers.h"
#include "portal/text/DictionaryInfo.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// What the spelling dictionaries and the morphological analysers of the selected dictionaries'
// headword languages say of one query: whether it is a correct word there, and its stems and
// lemmas. A dictionary's headword language is the first of its languages.
class QueryLanguages {
public:
    // What the languages of a candidate's dictionaries say of the query, the most telling first.
    enum class Standing { Known, Unjudged, Unknown };

    // `selected[i]`: whether dictionary i is in the selection; `spelling` and `analysers` may be
    // null.
    QueryLanguages(const std::vector<DictionaryInfo>& dictionaries, const std::vector<char>& selected,
                   SpellingDictionaries* spelling, WordAnalysers* analysers, std::string_view folded);

    Standing StandingIn(size_t dictionary) const;
    // Whether some selected language knows the query as a correct word.
    bool KnownSomewhere() const { return m_knownSomewhere; }
    // Whether the language of the dictionary gives `text` as a stem or a lemma of the query.
    bool IsStem(size_t dictionary, std::string_view text) const;
    // Whether the morphological analyser of the dictionary's language gives `text` as a lemma of
    // the query.
    bool IsLemma(size_t dictionary, std::string_view text) const;
    // Whether the spelling dictionary of the dictionary's language gives the query as a root
    // of `text`: the Slovene dictionary lists verbs under their first person, and their
    // infinitives' root is that first person.
    bool RootOf(size_t dictionary, std::string_view text) const;
    // Every stem or lemma that some selected language gives, once.
    std::vector<std::string> Stems() const;

private:
    struct View {
        std::string code;
        bool present = false;            // the language has a dictionary
        SpellingDictionaries::Word word; // its stems, and then the analyser's lemmas
        std::vector<std::string> lemmas; // the analyser's alone
    };

    // Null also for a position past the last dictionary.
    const View* ViewOf(size_t dictionary) const;

    SpellingDictionaries* m_spelling;
    std::string m_folded;
    std::map<std::string, View> m_views;
    std::vector<const View*> m_viewOf; // per dictionary; null when not selected or without languages
    bool m_knownSomewhere = false;
};
