/*
 * Parses article markup into a pugixml tree and walks that tree into an InlineFlow. Read tries XML
 * first when the dialect is not HTML and the markup uses only XML's own entities. Otherwise it
 * builds the same kind of tree from gumbo's HTML parse, keeping only element names, href
 * attributes and text. Walk and Element then map each element, by its name and the dialect, to a
 * role that opens spans, ends paragraphs, emits links or is dropped. Pictures and sounds add to
 * m_media, and nested XDXF definitions are tracked in m_definitionDepth.
 */
#include "portal/format/MarkupReader.h"

#include <gumbo.h>
#include <pugixml.hpp>

#include <string>
#include <unordered_map>

namespace {

enum class Role { Inline, Skip, Media, Bold, Italic, Break, Block, Link, Transcription, Definition };

// Element names not listed here read as Role::Inline: their children are walked and the element
// itself leaves no trace. Element can still override a role by dialect.
const std::unordered_map<std::string_view, Role>& Roles() {
    static const std::unordered_map<std::string_view, Role> roles = {
        {"script", Role::Skip},      {"style", Role::Skip},    {"head", Role::Skip},      {"title", Role::Skip},
        {"template", Role::Skip},    {"img", Role::Media},     {"audio", Role::Media},    {"video", Role::Media},
        {"object", Role::Media},     {"embed", Role::Media},   {"svg", Role::Media},      {"rref", Role::Media},
        {"b", Role::Bold},           {"strong", Role::Bold},   {"dt", Role::Bold},        {"i", Role::Italic},
        {"em", Role::Italic},        {"cite", Role::Italic},   {"var", Role::Italic},     {"dfn", Role::Italic},
        {"abr", Role::Italic},       {"ex", Role::Italic},     {"co", Role::Italic},      {"gr", Role::Italic},
        {"br", Role::Break},         {"a", Role::Link},        {"kref", Role::Link},      {"p", Role::Block},
        {"div", Role::Block},        {"li", Role::Block},      {"dd", Role::Block},       {"tr", Role::Block},
        {"blockquote", Role::Block}, {"pre", Role::Block},     {"ul", Role::Block},       {"ol", Role::Block},
        {"table", Role::Block},      {"section", Role::Block}, {"article", Role::Block},  {"h1", Role::Block},
        {"h2", Role::Block},         {"h3", Role::Block},      {"h4", Role::Block},       {"h5", Role::Block},
        {"h6", Role::Block},         {"hr", Role::Block},      {"def", Role::Definition},
    };
    return roles;
}

bool IsHeading(std::string_view name) {
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

void AllText(pugi::xml_node node, std::string& out) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else {
            AllText(child, out);
        }
    }
}

// The word a link looks up, or empty for a link to anything else (a web page, a sound).
std::string LinkTarget(pugi::xml_node node, bool xdxf) {
    // In XDXF every link element names its word in the "k" attribute, falling back to the
    // element's text. A tree built from gumbo keeps no "k" attribute, so a kref read as HTML
    // always takes its text.
    if (xdxf || std::string_view(node.name()) == "kref") {
        std::string key = node.attribute("k").value();
        if (key.empty()) {
            AllText(node, key);
        }
        return key;
    }
    std::string_view href = node.attribute("href").value();
    for (std::string_view scheme : {"bword://", "bword:", "entry://", "dict://"}) {
        if (href.substr(0, scheme.size()) == scheme) {
            return std::string(href.substr(scheme.size()));
        }
    }
    return {};
}

void FromGumbo(const GumboNode* node, pugi::xml_node parent) {
    // Whitespace-only text is kept as text so blanks between elements survive; nodes that are
    // neither text nor elements are dropped.
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
        parent.append_child(pugi::node_pcdata).set_value(node->v.text.text);
        return;
    }
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) {
        return;
    }
    const GumboElement& element = node->v.element;
    std::string name;
    if (element.tag == GUMBO_TAG_UNKNOWN) {
        // A tag gumbo does not know, such as "kref", takes its name from the source text,
        // lowercased in ASCII.
        GumboStringPiece original = element.original_tag;
        gumbo_tag_from_original_text(&original);
        name.assign(original.data, original.length);
        for (char& c : name) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    } else {
        name = gumbo_normalized_tagname(element.tag);
    }
    // A name that is empty or holds a space, slash, angle bracket, quote or equals sign becomes
    // "span", which Roles does not list, so its children read inline.
    if (name.empty() || name.find_first_of(" \t\r\n/<>\"'=") != std::string::npos) {
        name = "span";
    }
    pugi::xml_node child = parent.append_child(name.c_str());
    if (const GumboAttribute* href = gumbo_get_attribute(&element.attributes, "href")) {
        child.append_attribute("href").set_value(href->value);
    }
    for (unsigned i = 0; i < element.children.length; ++i) {
        FromGumbo(static_cast<const GumboNode*>(element.children.data[i]), child);
    }
}

} // namespace

bool MarkupReader::XmlEntitiesOnly(std::string_view markup) {
    // Any '&' that does not begin one of these makes the markup HTML: "&nbsp;" or "AT&T" sends it
    // to gumbo. "&#" accepts every numeric reference without checking it.
    for (size_t at = markup.find('&'); at != std::string_view::npos; at = markup.find('&', at + 1)) {
        const std::string_view rest = markup.substr(at);
        bool known = false;
        for (std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#"}) {
            known = known || rest.substr(0, entity.size()) == entity;
        }
        if (!known) {
            return false;
        }
    }
    return true;
}

void MarkupReader::Read(std::string_view markup, InlineFlow& flow) {
    pugi::xml_document doc;
    if (m_dialect != Dialect::Html && XmlEntitiesOnly(markup)) {
        std::string wrapped;
        wrapped.reserve(markup.size() + 7);
        // The <r> root lets the markup hold several top-level elements or bare text; 7 is the
        // length of "<r>" and "</r>" together. parse_ws_pcdata keeps text that is only white
        // space, such as the blank in "<b>a</b> <i>b</i>".
        wrapped += "<r>";
        wrapped += markup;
        wrapped += "</r>";
        if (doc.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default | pugi::parse_ws_pcdata)) {
            ReadChildren(doc.first_child(), flow);
            return;
        }
        doc.reset();
    }
    const std::string text(markup);
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
    pugi::xml_node root = doc.append_child("r");
    const GumboNode* html = output->root;
    // Only the children of gumbo's body are copied; what it placed in head, such as a title, is
    // left out.
    for (unsigned i = 0; i < html->v.element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(html->v.element.children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY) {
            for (unsigned j = 0; j < child->v.element.children.length; ++j) {
                FromGumbo(static_cast<const GumboNode*>(child->v.element.children.data[j]), root);
            }
        }
    }
    // pugixml holds its own copies of names and text, so the gumbo output can be freed before the
    // walk.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    ReadChildren(root, flow);
}

void MarkupReader::ReadChildren(pugi::xml_node node, InlineFlow& flow) {
    for (pugi::xml_node child : node.children()) {
        Walk(child, flow, 0);
    }
}

void MarkupReader::TextNode(std::string_view text, InlineFlow& flow) {
    // Example: "a\nb" gives Text("a"), EndParagraph, Text("b"). The last piece does not end its
    // paragraph, so it runs on into the text of the following siblings.
    const bool linesAreParagraphs = m_dialect == Dialect::Pango || m_dialect == Dialect::XdxfVisual;
    if (!linesAreParagraphs) {
        flow.Text(text);
        return;
    }
    size_t at = 0;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', at)) {
        flow.Text(text.substr(at, end - at));
        flow.EndParagraph();
        at = end + 1;
    }
    flow.Text(text.substr(at));
}

void MarkupReader::Walk(pugi::xml_node node, InlineFlow& flow, int depth) {
    if (depth > 200) {
        return; // deeper than any article; the text there is not worth a stack
    }
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        TextNode(node.value(), flow);
    } else if (node.type() == pugi::node_element) {
        Element(node, flow, depth);
    }
}

void MarkupReader::Element(pugi::xml_node node, InlineFlow& flow, int depth) {
    const std::string_view name = node.name();
    const bool xdxf = m_dialect == Dialect::XdxfVisual || m_dialect == Dialect::XdxfLogical;
    if (xdxf && name == "k") {
        return; // the keys are the heading
    }
    const auto found = Roles().find(name);
    Role role = found == Roles().end() ? Role::Inline : found->second;
    // KingSoft turns every element into a paragraph, overriding even Skip and Media. In XDXF "tr"
    // is a transcription rather than a table row, and outside XDXF its own tags read inline.
    if (m_dialect == Dialect::KingSoft) {
        role = Role::Block;
    } else if (xdxf && name == "tr") {
        role = Role::Transcription;
    } else if (!xdxf && (name == "ex" || name == "co" || name == "gr" || name == "abr" || name == "def")) {
        role = Role::Inline;
    }
    const auto children = [&] {
        for (pugi::xml_node child : node.children()) {
            Walk(child, flow, depth + 1);
        }
    };
    switch (role) {
    case Role::Skip:
        return;
    case Role::Media:
        ++m_media;
        return;
    case Role::Bold:
    case Role::Italic: {
        const auto style = role == Role::Bold ? InlineFlow::Style::Bold : InlineFlow::Style::Italic;
        flow.Open(style);
        children();
        flow.Close(style);
        return;
    }
    case Role::Break:
        if (m_dialect == Dialect::Html) {
            flow.LineBreak();
        } else {
            flow.EndParagraph();
        }
        return;
    case Role::Link: {
        // A link with a word shows only the element's plain text, so bold or italics inside it are
        // dropped; a link to anything else is walked as ordinary content.
        const std::string target = LinkTarget(node, xdxf);
        std::string shown;
        AllText(node, shown);
        if (target.empty()) {
            children();
        } else {
            flow.Link(target, shown);
        }
        return;
    }
    case Role::Transcription:
        // The spaces around the brackets keep the transcription apart from neighbouring words;
        // InlineFlow folds any extra blank.
        flow.Text(" [");
        children();
        flow.Text("] ");
        return;
    case Role::Definition:
        if (m_dialect == Dialect::XdxfLogical) {
            // The paragraph ends before and after, so each def stands alone. One inside another
            // gets class "sub", and the counter is restored when its children are done.
            flow.EndParagraph();
            flow.SetClass(m_definitionDepth > 0 ? "sub" : "");
            ++m_definitionDepth;
            children();
            --m_definitionDepth;
            flow.EndParagraph();
        } else {
            children();
        }
        return;
    case Role::Block:
        flow.EndParagraph();
        if (IsHeading(name)) {
            flow.Open(InlineFlow::Style::Bold);
            children();
            flow.Close(InlineFlow::Style::Bold);
        } else {
            children();
        }
        flow.EndParagraph();
        return;
    case Role::Inline:
        children();
        return;
    }
}
