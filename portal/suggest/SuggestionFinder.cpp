#include "portal/suggest/SuggestionFinder.h"

#include "portal/index/SearchIndex.h"
#include "portal/suggest/QueryLanguages.h"
#include "portal/suggest/SuggestionWalk.h"
#include "portal/text/BaseLetters.h"
#include "portal/text/TextFolding.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

namespace {

using Standing = QueryLanguages::Standing;
using Reason = SuggestionFinder::Reason;

constexpr double kUnreachable = std::numeric_limits<double>::infinity();
// A lemma that a morphological analyser gives: the surest form.
constexpr double kLemmaCost = 0.4;
// A stem of the query that the spelling dictionary gives, or a word from its root.
constexpr double kRootCost = 0.5;

// The candidates whose roots are looked up: the spelling dictionary is asked once for each,
// so only for the likeliest.
constexpr size_t kRootChecks = 40;

struct Candidate {
    std::string_view text;
    size_t dictionary = 0; // of `rank`
    Standing standing = Standing::Unknown;
    uint32_t rank = std::numeric_limits<uint32_t>::max();
    Reason reason = Reason::Spelling;
    double cost = kUnreachable;
    int shared = 0;
    int lengthDifference = 0;
    int dictionaries = 0;

    void Offer(double value, Reason why) {
        if (value < cost) {
            cost = value;
            reason = why;
        }
    }
};

// The cheapest way a text explains the query, in edits. `standing`: what the languages of the
// text's dictionaries say of the query. A word its language knows is a form of something, not
// a misspelling; a word that only another language knows is neither here.
void Weigh(const SuggestionWalk::Match& match, Standing standing, bool knownSomewhere, bool stem, int maxTypo,
           Candidate& candidate) {
    if (stem) {
        candidate.Offer(kRootCost, Reason::Form);
    }
    if (match.typo == 0 && match.changed == 0 && match.dropped > 0) {
        candidate.Offer(0.1 * match.dropped, Reason::Accents);
    }
    const double formPenalty = standing != Standing::Unknown ? 0 : (knownSomewhere ? 1 : 0.5);
    if (match.form) {
        candidate.Offer(0.5 + 0.25 * (match.queryEnding + match.ending) + formPenalty, Reason::Form);
    }
    // Marks that change inside the word, as German plurals turn a vowel into its umlaut.
    if (match.typo == 0 && match.changed > 0) {
        candidate.Offer(0.5 + 0.25 * match.changed + 0.1 * match.dropped + formPenalty, Reason::Form);
    }
    const double edits =
        match.typo == 0 ? match.changed + 0.1 * match.dropped : static_cast<double>(match.typo) / SuggestionWalk::kEdit;
    if (edits > 0 && match.typo <= maxTypo) {
        const bool unlikely = standing == Standing::Known || (standing == Standing::Unknown && knownSomewhere);
        candidate.Offer(edits + (unlikely ? 1 : 0), Reason::Spelling);
    }
}

// Likeliest first; among equals the longer shared beginning, the word more dictionaries have
// (the commoner word), the closer length, and last the global order.
bool Better(const Candidate& a, const Candidate& b) {
    if (a.cost != b.cost) {
        return a.cost < b.cost;
    }
    if (a.shared != b.shared) {
        return a.shared > b.shared;
    }
    if (a.dictionaries != b.dictionaries) {
        return a.dictionaries > b.dictionaries;
    }
    if (a.lengthDifference != b.lengthDifference) {
        return a.lengthDifference < b.lengthDifference;
    }
    return a.rank < b.rank;
}

} // namespace

SuggestionFinder::SuggestionFinder(const SearchIndex& index, SpellingDictionaries* spelling, WordAnalysers* analysers)
    : m_index(index), m_spelling(spelling), m_analysers(analysers) {}

const char* SuggestionFinder::ReasonName(Reason reason) {
    switch (reason) {
    case Reason::Form:
        return "form";
    case Reason::Accents:
        return "accents";
    case Reason::Spelling:
        break;
    }
    return "spelling";
}

std::vector<SuggestionFinder::Suggestion>
SuggestionFinder::Find(std::string_view query, const QueryEngine::Selection& selection, size_t limit) const {
    const std::string folded = TextFolding::Fold(query);
    if (folded.find_first_of("*?") != std::string::npos) {
        return {};
    }
    const std::vector<int32_t> letters = BaseLetters::CodePoints(folded);
    const auto n = static_cast<int>(letters.size());
    if (n < 2 || letters.size() > MaxLetters) {
        return {};
    }
    std::vector<char> member(m_index.Dictionaries().size(), selection.all ? 1 : 0);
    for (size_t i : selection.indexes) {
        member[i] = 1;
    }
    const QueryLanguages languages(m_index.Dictionaries(), member, m_spelling, m_analysers, folded);

    SuggestionWalk::Limits limits;
    limits.maxTypo = (n <= 2 ? 0 : (n <= 4 ? 1 : 2)) * SuggestionWalk::kEdit;
    limits.minStem = n >= 3 ? std::max(2, (n + 1) / 2) : 0;

    std::unordered_map<std::string_view, Candidate> candidates;
    // One text: its first rank among the selected dictionaries' headwords, how many of them
    // have it, and what their languages say of the query.
    const auto consider = [&](const SuggestionWalk::Match& match) {
        if (match.folded == folded) {
            return;
        }
        Candidate candidate;
        Standing standing = Standing::Unknown;
        bool stem = false; // a stem that the language of one of the text's dictionaries gives
        for (auto w = match.first; w != match.last; ++w) {
            // A damaged index file may name a dictionary past the last.
            if (w->offset != 0 || w->dictionary >= member.size() || !member[w->dictionary]) {
                continue;
            }
            // The suggestion names the first dictionary whose language says the most of the
            // query: a Slovene form names the Slovene dictionary, not an English one that happens to
            // hold the same letters.
            const Standing here = languages.StandingIn(w->dictionary);
            if (here < standing || candidate.rank == std::numeric_limits<uint32_t>::max()) {
                candidate.rank = w->rank;
                candidate.dictionary = w->dictionary;
            }
            standing = std::min(standing, here);
            ++candidate.dictionaries;
            stem = stem || languages.IsStem(w->dictionary, match.folded);
        }
        if (candidate.dictionaries == 0) {
            return;
        }
        Weigh(match, standing, languages.KnownSomewhere(), stem, limits.maxTypo, candidate);
        if (candidate.cost == kUnreachable) {
            return;
        }
        candidate.text = match.folded;
        candidate.standing = standing;
        candidate.shared = match.shared;
        candidate.lengthDifference = std::abs(match.length - n);
        auto [slot, added] = candidates.emplace(match.folded, candidate);
        if (!added && Better(candidate, slot->second)) {
            slot->second = candidate;
        }
    };

    SuggestionWalk walk(m_index, letters, limits);
    walk.Run(consider);
    // Stems that the walk does not reach, such as "mice" → "mouse"; each counts only in the
    // dictionaries of the language that gave it.
    for (const std::string& stem : languages.Stems()) {
        const auto [first, last] = m_index.WordStartRange(stem);
        auto end = first;
        while (end != last && m_index.Suffix(*end) == stem) {
            ++end;
        }
        if (first == end) {
            continue;
        }
        SuggestionWalk::Match match{};
        match.folded = m_index.Suffix(*first);
        match.first = first;
        match.last = end;
        const std::vector<int32_t> stemLetters = BaseLetters::CodePoints(stem);
        match.length = static_cast<int>(stemLetters.size());
        match.typo = limits.maxTypo + 1;
        while (match.shared < std::min(match.length, n) &&
               BaseLetters::Of(stemLetters[static_cast<size_t>(match.shared)]) ==
                   BaseLetters::Of(letters[static_cast<size_t>(match.shared)])) {
            ++match.shared;
        }
        consider(match);
    }

    std::vector<Candidate> ranked;
    ranked.reserve(candidates.size());
    for (const auto& [text, candidate] : candidates) {
        ranked.push_back(candidate);
    }
    // Of the likeliest, a word whose root is the query, in a language that knows the query, is
    // a form of it whatever its letters: the Slovene dictionary lists verbs under their first
    // person, whose root is the infinitive.
    const auto checked = static_cast<std::ptrdiff_t>(std::min(std::max(kRootChecks, limit), ranked.size()));
    std::partial_sort(ranked.begin(), ranked.begin() + checked, ranked.end(), Better);
    for (auto c = ranked.begin(); c != ranked.begin() + checked; ++c) {
        if (c->standing == Standing::Known && c->cost > kRootCost && languages.RootOf(c->dictionary, c->text)) {
            c->cost = kRootCost;
            c->reason = Reason::Form;
        }
    }
    // The analysers are trusted before the spelling dictionary's stems, which follow the letters
    // of its affix rules and not the words' grammar.
    for (auto c = ranked.begin(); c != ranked.begin() + checked; ++c) {
        if (c->cost > kLemmaCost && languages.IsLemma(c->dictionary, c->text)) {
            c->cost = kLemmaCost;
            c->reason = Reason::Form;
        }
    }
    const size_t count = std::min(limit, ranked.size());
    std::sort(ranked.begin(), ranked.begin() + checked, Better);
    std::vector<Suggestion> result;
    result.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        result.push_back(Suggestion{ranked[i].rank, ranked[i].reason, ranked[i].cost});
    }
    return result;
}
