#pragma once

#include "portal/format/InlineFlow.h"

#include <cstdint>
#include <string_view>

namespace pugi {
class xml_node;
}

// Reads the markup of dictionary articles into an InlineFlow, keeping only what an entry may
// hold: paragraphs, bold, italics, line breaks and word links. Markup that is well-formed XML
// is read as XML; anything else as HTML, the way a browser would (gumbo), so no input is
// refused. Scripts, styles, pictures and sounds are left out (and counted).
class MarkupReader {
public:
    enum class Dialect {
        Html,        // HTML: white space is blank, blocks are paragraphs
        Pango,       // Pango markup: a line break starts a paragraph
        XdxfVisual,  // XDXF as its author laid it out: a line break starts a paragraph
        XdxfLogical, // XDXF by meaning: each <def> is a paragraph, nested ones indented
        KingSoft,    // KingSoft's XML: each element a paragraph
    };

    explicit MarkupReader(Dialect dialect) : m_dialect(dialect) {}

    void Read(std::string_view markup, InlineFlow& flow);
    // Reads the children of an element of an XML tree the caller parsed.
    void ReadChildren(pugi::xml_node node, InlineFlow& flow);
    uint32_t Media() const { return m_media; }

    // Whether `markup` holds only the five entities of XML besides numeric ones.
    static bool XmlEntitiesOnly(std::string_view markup);

private:
    void Walk(pugi::xml_node node, InlineFlow& flow, int depth);
    void Element(pugi::xml_node node, InlineFlow& flow, int depth);
    void TextNode(std::string_view text, InlineFlow& flow);

    Dialect m_dialect;
    uint32_t m_media = 0;
    int m_definitionDepth = 0;
};
