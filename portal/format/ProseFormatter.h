#pragma once

#include <string>
#include <string_view>

// Articles of plain wrapped prose, whose families differ only in their heading and layout:
// - FOLDOC: the lines before the first blank line name the term (the first in bold, its other
//   names after it); a date "(1998-09-17)" is a paragraph of class "src"; a reference that
//   holds a web address ("{FTP uunet (ftp://ftp.uu.net/)}") is shown as text, not looked up.
// - Jargon File: the headword, then its pronunciation and part of speech on the lines just
//   below it, form the heading.
// - VERA: the acronym is the heading and its expansion one paragraph.
// - Any other database: the first line is the heading.
// The body is ProseBody's.
class ProseFormatter {
public:
    static std::string Foldoc(std::string_view text);
    static std::string Jargon(std::string_view text);
    static std::string Vera(std::string_view text);
    static std::string Plain(std::string_view text);
};
