#pragma once

#include "portal/format/EntryMarkup.h"
#include "portal/format/TextBlocks.h"

#include <string>
#include <string_view>

// The body of a plain-text article (FOLDOC, the Jargon File, VERA and any dictd database of
// no known family): each block of TextBlocks a paragraph, its sense number in bold (a lettered
// one in a paragraph of class "sub"); an indented block a blockquote when it is prose or verse,
// preformatted text when columns or code need its spacing.
class ProseBody {
public:
    struct Style {
        TextBlocks::Style blocks;
        // Width the source was wrapped at: a line that would still have taken the next word
        // was broken on purpose.
        size_t wrapWidth = 72;
        // A paragraph that opens with "<category, category>" shows the categories in italics.
        bool categories = false;
        EntryMarkup::InlineRules rules;
        // A paragraph that is a note about the article (a date) rather than its text: class "src".
        bool (*isNote)(std::string_view) = nullptr;
    };

    static void Add(EntryMarkup& markup, const std::vector<DictdLines::Line>& lines, size_t first, const Style& style);
    static void Paragraph(EntryMarkup& markup, const TextBlocks::Block& block, const Style& style);
    static void Indented(EntryMarkup& markup, const TextBlocks::Block& block, const Style& style);

private:
    static bool IsPreformatted(const TextBlocks::Block& block);
};
