/*
 * Looks up one folded query once per distinct headword language among the selected dictionaries.
 * Each selected dictionary's position then points at the View of its language, and every
 * per-dictionary question is answered from that shared View. Spelling stems and analyser lemmas
 * are merged into one stem list, and the lemmas are also kept apart so that IsLemma can tell them
 * from stems.
 */
#include "portal/suggest/QueryLanguages.h"

#include <algorithm>

// `selected` must have an entry for every dictionary. Dictionaries sharing a first language share
// one View, so the spelling dictionary and analyser run only once per language code.
QueryLanguages::QueryLanguages(const std::vector<DictionaryInfo>& dictionaries, const std::vector<char>& selected,
                               SpellingDictionaries* spelling, WordAnalysers* analysers, std::string_view folded)
    : m_spelling(spelling), m_folded(folded), m_viewOf(dictionaries.size(), nullptr) {
    for (size_t i = 0; i < dictionaries.size(); ++i) {
        if (!selected[i] || dictionaries[i].languages.empty()) {
            continue;
        }
        const std::string& code = dictionaries[i].languages.front();
        auto found = m_views.find(code);
        if (found == m_views.end()) {
            View view;
            view.code = code;
            // `present` needs a non-null `spelling`, so RootOf can use m_spelling whenever a view
            // is present.
            view.present = spelling && spelling->Look(code, folded, view.word);
            m_knownSomewhere = m_knownSomewhere || (view.present && view.word.known);
            if (analysers) {
                view.lemmas = analysers->Lemmas(code, folded);
                std::vector<std::string>& stems = view.word.stems;
                // Lemmas go after the spelling stems, skipping any the spelling dictionary already
                // gave.
                for (const std::string& lemma : view.lemmas) {
                    if (std::find(stems.begin(), stems.end(), lemma) == stems.end()) {
                        stems.push_back(lemma);
                    }
                }
            }
            found = m_views.emplace(code, std::move(view)).first;
        }
        // Pointers into std::map stay valid as more views are added, since map nodes never move.
        m_viewOf[i] = &found->second;
    }
}

const QueryLanguages::View* QueryLanguages::ViewOf(size_t dictionary) const {
    return dictionary < m_viewOf.size() ? m_viewOf[dictionary] : nullptr;
}

QueryLanguages::Standing QueryLanguages::StandingIn(size_t dictionary) const {
    const View* view = ViewOf(dictionary);
    // Unjudged covers dictionaries that are unselected, without languages, or whose language has
    // no spelling dictionary.
    if (!view || !view->present) {
        return Standing::Unjudged;
    }
    return view->word.known ? Standing::Known : Standing::Unknown;
}

bool QueryLanguages::IsStem(size_t dictionary, std::string_view text) const {
    const View* view = ViewOf(dictionary);
    return view && std::find(view->word.stems.begin(), view->word.stems.end(), text) != view->word.stems.end();
}

bool QueryLanguages::IsLemma(size_t dictionary, std::string_view text) const {
    const View* view = m_viewOf[dictionary];
    return view && std::find(view->lemmas.begin(), view->lemmas.end(), text) != view->lemmas.end();
}

bool QueryLanguages::RootOf(size_t dictionary, std::string_view text) const {
    const View* view = ViewOf(dictionary);
    SpellingDictionaries::Word other;
    // Looks `text` up in the same language and checks whether the query is among its stems. For
    // example, an infinitive whose stem is the first-person form the query names.
    if (!view || !view->present || !m_spelling->Look(view->code, text, other)) {
        return false;
    }
    return std::find(other.stems.begin(), other.stems.end(), m_folded) != other.stems.end();
}

std::vector<std::string> QueryLanguages::Stems() const {
    std::vector<std::string> stems;
    // Languages are visited in code order, so stems from an earlier code come first in the result.
    for (const auto& [code, view] : m_views) {
        for (const std::string& stem : view.word.stems) {
            if (std::find(stems.begin(), stems.end(), stem) == stems.end()) {
                stems.push_back(stem);
            }
        }
    }
    return stems;
}
