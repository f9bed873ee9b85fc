#pragma once

#include <string>
#include <string_view>

// Turns the plain text of a dictd article into a small, well-formed XHTML fragment for the
// entry view: <div class="entry"> with a heading paragraph (class "headword": the headword in
// bold with its pronunciation and grammar) and the body as paragraphs, lists, quotations and
// preformatted blocks, whose wrapped source lines are joined. Each source family has its own
// reading of the text; "{word}" cross-references become links to the portal's word pages
// ("/Search.aspx/word"). Several headwords may share one article, so the heading comes from
// the text, not from the headword that was looked up.
class EntryFormatter {
public:
    enum class Family { Plain, Gcide, WordNet, Foldoc, Jargon, Vera, FreeDict };

    // The family of a dictd database, told by its file name ("gcide", "wn", "freedict-slv-eng");
    // Plain for a name of no known family.
    static Family FamilyOf(std::string_view databasePath);
    // `headword` heads an article that has nothing to show (only blanks or control characters),
    // so that every entry still names its word.
    static std::string Format(std::string_view text, Family family = Family::Plain, std::string_view headword = {});
};
