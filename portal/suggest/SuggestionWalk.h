#pragma once

#include "portal/index/SearchIndex.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Walks the word-start index as a tree of letters, the way a spelling checker walks its word
// list: the index is sorted by text, so the word starts that share a beginning are one stretch
// of it, and a beginning that leads nowhere is skipped with a search. Letters are compared by
// their base letters (see BaseLetters). A beginning leads somewhere while it is within
// `maxTypo` of a beginning of the query (a misspelling), or while it keeps at least `minStem`
// letters of the query's beginning and has changed at most the last `maxQueryEnding` of them
// and added at most `maxEnding` (an inflected form). Every whole text reached is handed on
// with what tells the two apart; only word starts are walked, never every headword.
//
// Edits are weighed as people mistype: a doubled or undoubled letter costs 6 tenths, two
// neighbours swapped 7, a vowel for a vowel 8, any other edit 10.
class SuggestionWalk {
public:
    static constexpr int kEdit = 10; // tenths of an edit

    struct Limits {
        int maxTypo = 2 * kEdit;
        int minStem = 2; // 0: no ending rule
        int maxQueryEnding = 4;
        int maxEnding = 3;
    };

    struct Match {
        std::string_view folded;             // the text of the word starts below
        const SearchIndex::WordStart* first; // the word starts with this text,
        const SearchIndex::WordStart* last;  // whole headwords or words inside them
        int length;                          // letters of `folded`
        int typo;                            // weighed edits between the base letters, in tenths
        int shared;                          // letters of the beginning whose base letters agree
        bool form;                           // the ending rule applies: the endings after `shared` differ at the end
        int queryEnding;                     // letters of the query after `shared`
        int ending;                          // letters of `folded` after `shared`
        int dropped;                         // when typo is 0: letters that the query has without their marks
        int changed;                         // when typo is 0: letters whose marks differ otherwise
    };

    // `query`: the code points of the folded query.
    SuggestionWalk(const SearchIndex& index, std::vector<int32_t> query, Limits limits);

    // Calls `visit` for every text within reach, in the index's order.
    void Run(const std::function<void(const Match&)>& visit);
    // Letters stepped through so far, for benchmarks.
    size_t Steps() const { return m_steps; }

private:
    using Iterator = const SearchIndex::WordStart*;

    void WalkRange(Iterator first, Iterator last, const std::function<void(const Match&)>& visit);
    // Steps one letter deeper along the current path, the letter ending at `byteEnd` of the
    // text; false when nothing below can be in reach.
    bool Push(int32_t codePoint, size_t byteEnd);
    Match Leaf(std::string_view text) const;
    // The first position from `from` whose text is not below `key`.
    Iterator Gallop(Iterator from, Iterator last, std::string_view key) const;
    std::string_view Suffix(const SearchIndex::WordStart& w) const { return m_index.Suffix(w); }

    const SearchIndex& m_index;
    std::vector<int32_t> m_query;
    std::vector<int32_t> m_base; // base letters of the query
    Limits m_limits;
    int m_n;
    int m_maxDepth;
    // The path: its letters and base letters, where each ends in the text, the shared beginning
    // and one row of the distance table per letter.
    int m_depth = 0;
    std::vector<int32_t> m_path;
    std::vector<int32_t> m_basePath;
    std::vector<size_t> m_byteEnd;
    std::vector<int> m_shared;
    std::vector<int> m_rows; // (maxDepth + 1) rows of n + 1
    size_t m_steps = 0;
};
