#include "portal/suggest/SuggestionWalk.h"

#include "portal/text/BaseLetters.h"

#include <unicode/utf8.h>

#include <algorithm>

namespace {

constexpr int kEarlyLetters = 3;
// Weights of the edits, in tenths (kEdit is a whole edit).
constexpr int kDoubled = 6;
constexpr int kSwapped = 7;
constexpr int kVowel = 8;

bool IsVowel(int32_t base) {
    return base == 'a' || base == 'e' || base == 'i' || base == 'o' || base == 'u' || base == 'y';
}

std::string Utf8(int32_t codePoint) {
    char buffer[4];
    int32_t n = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(buffer), n, 4, codePoint, error);
    return error ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

size_t CommonPrefix(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

} // namespace

SuggestionWalk::SuggestionWalk(const SearchIndex& index, std::vector<int32_t> query, Limits limits)
    : m_index(index), m_query(std::move(query)), m_limits(limits), m_n(static_cast<int>(m_query.size())) {
    for (int32_t c : m_query) {
        m_base.push_back(BaseLetters::Of(c));
    }
    // A path can outgrow the query by one letter per edit within reach, at most.
    m_maxDepth = m_n + std::max(m_limits.maxTypo / kDoubled, m_limits.minStem > 0 ? m_limits.maxEnding : 0);
    const auto depths = static_cast<size_t>(m_maxDepth) + 1;
    m_path.resize(depths);
    m_basePath.resize(depths);
    m_byteEnd.assign(depths, 0);
    m_shared.assign(depths, 0);
    m_rows.assign(depths * static_cast<size_t>(m_n + 1), 0);
    for (size_t j = 1; j <= m_base.size(); ++j) {
        m_rows[j] = m_rows[j - 1] + (j > 1 && m_base[j - 1] == m_base[j - 2] ? kDoubled : kEdit);
    }
}

void SuggestionWalk::Run(const std::function<void(const Match&)>& visit) {
    if (m_n == 0) {
        return;
    }
    // The first letter is taken as typed, up to its marks: misspellings seldom start there,
    // and it keeps the walk to one part of the index.
    for (int32_t letter : BaseLetters::Variants(m_base[0])) {
        const auto [first, last] = m_index.WordStartRange(Utf8(letter));
        if (first != last) {
            WalkRange(first, last, visit);
        }
    }
}

void SuggestionWalk::WalkRange(Iterator it, Iterator last, const std::function<void(const Match&)>& visit) {
    m_depth = 0;
    std::string_view path; // the text the current path was read from
    while (it < last) {
        const std::string_view text = Suffix(*it);
        // Keep the letters the previous text shares with this one.
        const size_t common = CommonPrefix(text, path.substr(0, m_byteEnd[static_cast<size_t>(m_depth)]));
        while (m_depth > 0 && m_byteEnd[static_cast<size_t>(m_depth)] > common) {
            --m_depth;
        }
        path = text;
        bool skipped = false;
        auto at = static_cast<int32_t>(m_byteEnd[static_cast<size_t>(m_depth)]);
        const auto length = static_cast<int32_t>(text.size());
        while (at < length) {
            UChar32 c = 0;
            U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), at, length, c);
            if (m_depth >= m_maxDepth || !Push(c, static_cast<size_t>(at))) {
                // Nothing that begins so is in reach: on to the first text that begins otherwise.
                const std::string bound = std::string(text.substr(0, static_cast<size_t>(at))) + '\xFF';
                it = Gallop(it + 1, last, bound);
                skipped = true;
                break;
            }
        }
        if (skipped) {
            continue;
        }
        Iterator end = it + 1;
        while (end < last && Suffix(*end) == text) {
            ++end;
        }
        Match match = Leaf(text);
        match.first = it;
        match.last = end;
        visit(match);
        it = end;
    }
}

SuggestionWalk::Iterator SuggestionWalk::Gallop(Iterator from, Iterator last, std::string_view key) const {
    const auto below = [this](const SearchIndex::WordStart& w, std::string_view k) { return Suffix(w) < k; };
    // Most skipped stretches are short: probe 1, 2, 4, … ahead before the binary search.
    Iterator low = from;
    Iterator high = from;
    std::ptrdiff_t step = 1;
    while (high < last && below(*high, key)) {
        low = high + 1;
        high = low + std::min(step, last - low);
        step *= 2;
    }
    return std::lower_bound(low, high, key, below);
}

bool SuggestionWalk::Push(int32_t codePoint, size_t byteEnd) {
    ++m_steps;
    const auto d = static_cast<size_t>(++m_depth);
    m_byteEnd[d] = byteEnd;
    const auto width = static_cast<size_t>(m_n + 1);
    const int32_t base = BaseLetters::Of(codePoint);
    m_path[d - 1] = codePoint;
    m_basePath[d - 1] = base;
    const int previousShared = m_shared[d - 1];
    m_shared[d] = previousShared == m_depth - 1 && m_depth <= m_n && m_base[d - 1] == base ? m_depth : previousShared;

    // row[j]: the weighed edits between the path and the query's first j letters.
    int* row = &m_rows[d * width];
    const int* up = &m_rows[(d - 1) * width];
    const int32_t previous = d > 1 ? m_basePath[d - 2] : -1;
    const int added = base == previous ? kDoubled : kEdit; // the path has a letter the query lacks
    row[0] = up[0] + added;
    int best = row[0];
    for (size_t j = 1; j < width; ++j) {
        const int32_t letter = m_base[j - 1];
        const int lacking = j > 1 && letter == m_base[j - 2] ? kDoubled : kEdit; // the query has one more
        int value = std::min(up[j] + added, row[j - 1] + lacking);
        value = std::min(value, up[j - 1] + (letter == base ? 0 : (IsVowel(letter) && IsVowel(base) ? kVowel : kEdit)));
        if (d > 1 && j > 1 && letter == previous && m_base[j - 2] == base) {
            value = std::min(value, m_rows[(d - 2) * width + j - 2] + kSwapped);
        }
        row[j] = value;
        best = std::min(best, value);
    }
    // Misspellings seldom come two in the first few letters; allowing them there would keep
    // nearly every short beginning in reach.
    const int allowed = m_depth <= kEarlyLetters ? std::min(m_limits.maxTypo, kEdit) : m_limits.maxTypo;
    if (best <= allowed) {
        return true;
    }
    const int shared = m_shared[d];
    return m_limits.minStem > 0 && shared >= m_limits.minStem && m_n - shared <= m_limits.maxQueryEnding &&
           m_depth - shared <= m_limits.maxEnding;
}

SuggestionWalk::Match SuggestionWalk::Leaf(std::string_view text) const {
    const auto d = static_cast<size_t>(m_depth);
    Match match{};
    match.folded = text;
    match.length = m_depth;
    match.typo = m_rows[d * static_cast<size_t>(m_n + 1) + static_cast<size_t>(m_n)];
    match.shared = m_shared[d];
    match.queryEnding = m_n - match.shared;
    match.ending = m_depth - match.shared;
    // An inflection changes the end: two endings that end alike differ inside the word.
    const bool alike = match.queryEnding > 0 && match.ending > 0 && m_base.back() == m_basePath[d - 1];
    match.form = m_limits.minStem > 0 && match.shared >= m_limits.minStem &&
                 match.queryEnding <= m_limits.maxQueryEnding && match.ending <= m_limits.maxEnding &&
                 (match.queryEnding > 0 || match.ending > 0) && !alike;
    // Slovene, Croatian and Serbian drop the vowel before the last consonant of many words when
    // an ending follows (the fleeting vowel of masculine nouns and adjectives).
    if (d >= 3 && IsVowel(m_basePath[d - 2]) && !IsVowel(m_basePath[d - 1])) {
        const int stem = m_depth - 1;
        const int queryEnding = m_n - stem;
        bool same = queryEnding > 0 && queryEnding <= m_limits.maxQueryEnding && m_limits.minStem > 0 &&
                    stem >= m_limits.minStem && m_base[d - 2] == m_basePath[d - 1];
        for (size_t i = 0; same && i + 2 < d; ++i) {
            same = m_base[i] == m_basePath[i];
        }
        if (same && (!match.form || queryEnding + 1 < match.queryEnding + match.ending)) {
            match.form = true;
            match.shared = stem;
            match.queryEnding = queryEnding;
            match.ending = 1;
        }
    }
    if (match.typo == 0 && m_depth == m_n) {
        for (size_t i = 0; i < d; ++i) {
            if (m_path[i] != m_query[i]) {
                ++(m_query[i] == m_base[i] ? match.dropped : match.changed);
            }
        }
    }
    return match;
}
