#pragma once

#include <string>
#include <string_view>

// The text a reader sees in an entry's XHTML, for searching inside entries: the markup dropped
// and the entities read. A block (paragraph, list item, line break) ends a line; inline markup
// (bold, italics, links) does not part words, so "<b>Ta</b>ble" stays one word. The first line
// is the entry's heading.
class EntryText {
public:
    static std::string Visible(std::string_view xhtml);
};
