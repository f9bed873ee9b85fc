#pragma once

#include <string>
#include <string_view>

// Text as it goes into the portal's XML answers, its XHTML entries and its pages: escaped, and
// words as links to their word pages.
class MarkupText {
public:
    // `text` with &, <, > and " as entities, fit for element text and quoted attributes.
    static void AppendEscaped(std::string& out, std::string_view text);
    static std::string PercentEncode(std::string_view bytes);
    // Link to the word page of `word`, its UTF-8 percent-encoded with lower-case hex digits.
    static std::string WordLink(std::string_view word);
};
