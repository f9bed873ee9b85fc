#pragma once

#include <QString>

#include <pugixml.hpp>

#include <string_view>
#include <vector>

// An XML answer of the service and the reading steps that every endpoint uses. Elements are
// found by name anywhere below a node, in document order; the root element's name is never
// looked at. A failed load leaves the document empty, so the reading steps find nothing.
class XmlDocument {
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses an answer's body. White space in text is kept as sent, and so are comments and
    // processing instructions; no DTD is read and no external entity is resolved. A body
    // with text that is not valid UTF-8 fails, as any other body that is not well-formed.
    bool LoadString(std::string_view xml);

    pugi::xml_node Document() const { return m_doc; }

    // First element named `name` among all descendants of `node`, or an empty node.
    static pugi::xml_node First(pugi::xml_node node, const char* name);
    // All elements named `name` below `node`, in document order.
    static std::vector<pugi::xml_node> All(pugi::xml_node node, const char* name);
    // Every text and CDATA descendant of `node`, concatenated; empty for an empty node.
    static QString Text(pugi::xml_node node);
    // The text read as a decimal integer with saturation at the 32-bit limits; 0 without digits.
    static int Number(pugi::xml_node node);
    // Every child node of `node` written out as XML, joined without separators.
    static QString InnerXml(pugi::xml_node node);

    // The integer rule on its own, for texts that come from elsewhere.
    static int ParseNumber(std::u16string_view text);

private:
    pugi::xml_document m_doc;
};
