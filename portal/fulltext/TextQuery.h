#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A search inside entries as it was typed: words that must all occur, and phrases in double
// quotes whose words must occur one after another. The words are what the index's own
// tokenizer makes of the text, so punctuation, case and diacritics count as they do in the
// index, and a query of nothing but punctuation has no words at all. Nothing of the typed text
// reaches the index's query language but these words, each quoted: "NEAR", "-", "*", ":" and
// parentheses are searched as text (and, not being words, fall away).
class TextQuery {
public:
    // The index's tokenizer: the folded words of a text.
    using Tokenize = std::function<std::vector<std::string>(std::string_view)>;

    static TextQuery Parse(std::string_view text, const Tokenize& tokenize);

    bool Empty() const { return m_phrases.empty(); }
    // Each phrase is one or more words; a phrase that is given twice is kept once.
    const std::vector<std::vector<std::string>>& Phrases() const { return m_phrases; }
    // The index's query for all phrases, or for the phrase at `index` alone.
    std::string Expression() const;
    std::string PhraseExpression(size_t index) const;
    // The same text for the same phrases in the same order: the key of a cached result.
    std::string Key() const;

private:
    void Add(std::vector<std::string> phrase);

    std::vector<std::vector<std::string>> m_phrases;
};
