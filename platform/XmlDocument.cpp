#include "platform/XmlDocument.h"

#include <QByteArrayView>

#include <climits>
#include <cstring>
#include <sstream>

namespace {

// Comments and processing instructions are kept, so that an entry's markup is handed on whole.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

// A walk in document order without recursion: an answer may nest elements a million deep.
void CollectText(pugi::xml_node node, std::string& out) {
    pugi::xml_node child = node.first_child();
    while (child && child != node) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata)
            out += child.value();
        if (type == pugi::node_element && child.first_child()) {
            child = child.first_child();
            continue;
        }
        while (child != node && !child.next_sibling())
            child = child.parent();
        if (child != node)
            child = child.next_sibling();
    }
}

bool IsUtf8(const char* text) {
    return QByteArrayView(text).isValidUtf8();
}

// Every name, text and attribute is valid UTF-8. pugixml converts other encodings to UTF-8 but
// passes UTF-8 input through unchecked, and an answer with broken UTF-8 is not well-formed.
bool NodesHoldOnlyUtf8(pugi::xml_node root) {
    struct Walker : pugi::xml_tree_walker {
        bool valid = true;
        bool for_each(pugi::xml_node& n) override {
            valid = IsUtf8(n.name()) && IsUtf8(n.value());
            for (pugi::xml_attribute a = n.first_attribute(); valid && a; a = a.next_attribute())
                valid = IsUtf8(a.name()) && IsUtf8(a.value());
            return valid;
        }
    } walker;
    root.traverse(walker);
    return walker.valid;
}

// The same answer for the whole parsed body, in one pass over its bytes where that suffices:
// pugixml keeps UTF-8 text as it stands, apart from character references, which may name code
// points that UTF-8 cannot hold (surrogates, beyond U+10FFFF). A valid body without them can
// only give valid nodes; any other body (or one converted from another encoding) is walked.
bool HoldsOnlyUtf8(std::string_view xml, pugi::xml_encoding encoding, pugi::xml_node root) {
    if (encoding == pugi::encoding_utf8 && xml.find("&#") == std::string_view::npos &&
        QByteArrayView(xml.data(), qsizetype(xml.size())).isValidUtf8())
        return true;
    return NodesHoldOnlyUtf8(root);
}

} // namespace

bool XmlDocument::LoadString(std::string_view xml) {
    // pugixml neither reads DTDs nor resolves external entities.
    const pugi::xml_parse_result result = m_doc.load_buffer(xml.data(), xml.size(), kParseOptions, pugi::encoding_auto);
    if (!result || !HoldsOnlyUtf8(xml, result.encoding, m_doc)) {
        m_doc.reset();
        return false;
    }
    return true;
}

pugi::xml_node XmlDocument::First(pugi::xml_node node, const char* name) {
    if (!node)
        return {};
    return node.find_node(
        [name](pugi::xml_node n) { return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0; });
}

std::vector<pugi::xml_node> XmlDocument::All(pugi::xml_node node, const char* name) {
    std::vector<pugi::xml_node> found;
    if (!node)
        return found;
    struct Walker : pugi::xml_tree_walker {
        const char* name;
        std::vector<pugi::xml_node>* out;
        bool for_each(pugi::xml_node& n) override {
            if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0)
                out->push_back(n);
            return true;
        }
    } walker;
    walker.name = name;
    walker.out = &found;
    node.traverse(walker);
    return found;
}

QString XmlDocument::Text(pugi::xml_node node) {
    if (!node)
        return {};
    std::string text;
    CollectText(node, text);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

int XmlDocument::Number(pugi::xml_node node) {
    const QString text = Text(node);
    return ParseNumber(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

int XmlDocument::ParseNumber(std::u16string_view text) {
    size_t i = 0;
    auto isSpace = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
    };
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1; // keep it bounded; only the saturation matters now
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

QString XmlDocument::InnerXml(pugi::xml_node node) {
    if (!node)
        return {};
    std::ostringstream out;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        child.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string xml = out.str();
    return QString::fromUtf8(xml.data(), qsizetype(xml.size()));
}
