#pragma once

#include <string>
#include <string_view>

// FreeDict articles, one statement a line ("Lauf /laʊ̯f/ <masc, n, sg>" / "run, race <n>" /
// "   Synonyms: {run}" / " see: {laufen}"): the headword in bold with its pronunciation and its
// grammar tags (in italics) as the heading; every further line a paragraph, grammar tags in
// italics, a sense number in bold, and "see:", "Synonym(s):", "Antonym(s):" and "Note:" as
// labelled lines.
class FreeDictFormatter {
public:
    static std::string Format(std::string_view text);

private:
    // A line's text with "<masc>"-style grammar tags in italics and references as links.
    static std::string Tagged(std::string_view text);
};
