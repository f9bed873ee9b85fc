#pragma once

#include <string>
#include <string_view>

// The text a reader sees in an entry's XHTML, for searching inside entries: the markup dropped
// and the entities read. A block (paragraph, list item, line break) ends a word; inline markup
// (bold, italics, links) does not, so "<b>Ta</b>ble" stays one word.
class EntryText {
public:
    static std::string Visible(std::string_view xhtml);
    // The visible text of the entry's first paragraph: the heading with the headword.
    static std::string Heading(std::string_view xhtml);
};
