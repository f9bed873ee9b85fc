/*
 * Computes a BM25-style score for an entry text from each phrase's count and first position, folds
 * a score and a rank into one integer sort key, and spells the searched phrases the way headwords
 * are spelt. The constructor fixes one weight per phrase, in the order of `textsWith`, so Score
 * must be given its phrases in that same order.
 */
#include "portal/fulltext/TextRelevance.h"

#include "portal/text/BaseLetters.h"
#include "portal/text/TextFolding.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <cmath>

TextRelevance::TextRelevance(uint64_t texts, double averageWords, const std::vector<uint64_t>& textsWith)
    : m_averageWords(averageWords > 0 ? averageWords : 1) {
    for (uint64_t n : textsWith) {
        // Clamping to `texts` keeps `texts - with` from going below zero when a count is larger
        // than the index's total.
        const double with = static_cast<double>(std::min(n, texts));
        // Never negative, however common the phrase.
        m_idf.push_back(n == 0 ? 1.0 : std::log((static_cast<double>(texts) - with + 0.5) / (with + 0.5) + 1.0));
    }
}

double TextRelevance::Score(double words, const PhraseInText* phrases, size_t count) const {
    // A text of average length gives K1 = 1.2. One twice as long gives 1.2 × (0.25 + 1.5) = 2.1,
    // so the same count weighs less.
    const double lengthNorm = K1 * (1 - B + B * words / m_averageWords);
    double score = 0;
    for (size_t i = 0; i < count; ++i) {
        const double tf = phrases[i].count;
        if (tf == 0) {
            continue;
        }
        // Phrases beyond the counted ones weigh 1, as unknown counts do.
        const double idf = i < m_idf.size() ? m_idf[i] : 1.0;
        // A first occurrence at word 0 gives 2, at word 3 gives 1.25, and far in gives close to 1.
        const double early = 1.0 + 1.0 / (1.0 + phrases[i].firstWord);
        score += idf * tf * (K1 + 1) / (tf + lengthNorm) * early;
    }
    return score;
}

uint64_t TextRelevance::SortKey(double score, uint32_t rank, bool named) {
    // The bits of a non-negative float grow with its value, and stay below 0x7F800001 (infinity),
    // so the top bit of their complement is free to put the named entries first.
    const auto bits = std::bit_cast<uint32_t>(static_cast<float>(std::max(score, 0.0)));
    // A score of 0 gives order 0xFFFFFFFF, or 0x7FFFFFFF when named, so every named key sorts
    // below every unnamed one. The rank in the low half breaks ties in ascending order.
    const uint32_t order = (UINT32_MAX - bits) & (named ? 0x7FFFFFFFu : UINT32_MAX);
    return (static_cast<uint64_t>(order) << 32) | rank;
}

std::vector<std::u32string> TextRelevance::Names(const std::vector<std::vector<std::string>>& phrases) {
    std::vector<std::u32string> names;
    for (const auto& phrase : phrases) {
        std::string text;
        for (const std::string& word : phrase) {
            text += (text.empty() ? "" : " ") + word;
        }
        std::u32string name;
        for (const int32_t c : BaseLetters::CodePoints(TextFolding::Lower(text))) {
            name.push_back(static_cast<char32_t>(BaseLetters::Of(c)));
        }
        names.push_back(std::move(name));
    }
    return names;
}
