#include "portal/fulltext/TextQuery.h"

#include <algorithm>

TextQuery TextQuery::Parse(std::string_view text, const Tokenize& tokenize) {
    TextQuery query;
    bool quoted = false;
    size_t start = 0;
    // Text between quotes is one phrase; outside them every word is one. A quote left open
    // runs to the end.
    while (start <= text.size()) {
        size_t end = text.find('"', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::vector<std::string> words = tokenize(text.substr(start, end - start));
        if (quoted) {
            query.Add(std::move(words));
        } else {
            for (std::string& word : words) {
                query.Add({std::move(word)});
            }
        }
        quoted = !quoted;
        start = end + 1;
    }
    return query;
}

void TextQuery::Add(std::vector<std::string> phrase) {
    if (!phrase.empty() && std::find(m_phrases.begin(), m_phrases.end(), phrase) == m_phrases.end()) {
        m_phrases.push_back(std::move(phrase));
    }
}

std::string TextQuery::PhraseExpression(size_t index) const {
    // A string in double quotes is a phrase of the words the tokenizer finds in it; a quote
    // inside is written twice.
    std::string out = "\"";
    for (size_t i = 0; i < m_phrases[index].size(); ++i) {
        if (i > 0) {
            out += ' ';
        }
        for (char c : m_phrases[index][i]) {
            out += c;
            if (c == '"') {
                out += '"';
            }
        }
    }
    return out + "\"";
}

std::string TextQuery::Expression() const {
    std::string out;
    for (size_t i = 0; i < m_phrases.size(); ++i) {
        out += (i > 0 ? " " : "") + PhraseExpression(i); // phrases side by side: all must occur
    }
    return out;
}

std::string TextQuery::Key() const {
    std::string key;
    for (const auto& phrase : m_phrases) {
        for (const std::string& word : phrase) {
            key += word + ' ';
        }
        key += '\x1e';
    }
    return key;
}
