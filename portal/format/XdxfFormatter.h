#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An XDXF article (<ar>…</ar>) as entry XHTML: its keys, with the parts in <opt>, joined in
// bold as the heading, followed by a transcription that stands right after them; then the
// rest. In the visual format the author's line breaks are the paragraphs; in the logical
// format each <def> is one, nested ones indented. <kref> becomes a link to its word, <ex>,
// <abr>, <co> and <gr> italics, <tr> a transcription in brackets.
class XdxfFormatter {
public:
    // `headword` heads an article that names no key of its own.
    static std::string Format(std::string_view article, bool logical, std::string_view headword = {},
                              uint32_t* media = nullptr);
};
