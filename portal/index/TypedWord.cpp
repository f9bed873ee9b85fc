#include "portal/index/TypedWord.h"

#include "portal/index/SearchIndex.h"
#include "portal/text/TextFolding.h"

namespace {

// Whether a headword of the selection is `folded` as a whole. The word starts whose text from
// there is `folded` come first in its range, so only those are read.
bool IsHeadword(const std::string& folded, const SearchIndex& index, const QueryEngine::Selection& selection) {
    std::vector<char> member;
    if (!selection.all) {
        member.assign(index.Dictionaries().size(), 0);
        for (size_t i : selection.indexes) {
            member[i] = 1;
        }
    }
    const auto [first, last] = index.WordStartRange(folded);
    for (auto w = first; w != last; ++w) {
        const std::string_view text = index.Folded(w->rank);
        if (w->offset >= text.size() || text.substr(w->offset) != folded) {
            break;
        }
        if (w->offset == 0 && (selection.all || (w->dictionary < member.size() && member[w->dictionary]))) {
            return true;
        }
    }
    return false;
}

std::string_view Trimmed(std::string_view text, const SearchIndex& index, const QueryEngine::Selection& selection) {
    const std::string_view trimmed = TextFolding::Trim(text);
    if (trimmed.size() == text.size()) {
        return text;
    }
    // Blanks alone are never part of a headword; other marks may be ("C#").
    const std::string folded = TextFolding::Fold(text);
    if (!folded.empty() && TextFolding::Trim(folded) != folded && IsHeadword(folded, index, selection)) {
        return text;
    }
    return trimmed;
}

} // namespace

std::string TypedWord::Of(std::string_view text, const SearchIndex& index, const QueryEngine::Selection& selection) {
    const std::string_view trimmed = Trimmed(text, index, selection);
    const size_t word = trimmed.find_last_not_of('*');
    if (word == std::string_view::npos || word + 1 == trimmed.size()) {
        return std::string(trimmed);
    }
    return std::string(Trimmed(trimmed.substr(0, word + 1), index, selection)) + std::string(trimmed.substr(word + 1));
}
