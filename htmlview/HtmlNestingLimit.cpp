/*
 * Measures how deeply elements nest in an HTML text. When they nest deeper than a given limit, it
 * writes the gumbo parse back out with the elements below the limit unwrapped: their tags go and
 * their text stays. Depth and Bounded each parse once through GumboTree. DeepestElement and
 * WriteBounded walk the tree with explicit stacks, so a very deep input cannot exhaust the call
 * stack. The rewrite drops comments, attributes with malformed names, and the content of style,
 * script and template elements below the limit.
 */
#include "htmlview/HtmlNestingLimit.h"

#include <gumbo.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

GumboOptions ParseOptions() {
    GumboOptions options = kGumboDefaultOptions;
    // Every parse error keeps a copy of the open elements: thousands of unclosed elements would
    // take gigabytes of errors nobody reads.
    options.max_errors = 0;
    return options;
}

// Built once and passed to both the parse and the destroy call of every tree.
const GumboOptions Options = ParseOptions();

// One gumbo parse, freed with the object.
class GumboTree {
public:
    // Parses the whole byte array by its length. The output is freed once in the destructor, and
    // copying is deleted so no copy frees it a second time.
    explicit GumboTree(const QByteArray& utf8)
        : m_pOutput(gumbo_parse_with_options(&Options, utf8.constData(), size_t(utf8.size()))) {}
    ~GumboTree() { gumbo_destroy_output(&Options, m_pOutput); }
    GumboTree(const GumboTree&) = delete;
    GumboTree& operator=(const GumboTree&) = delete;

    const GumboNode* Document() const { return m_pOutput->document; }

private:
    GumboOutput* m_pOutput;
};

// Template nodes carry element data too, so they count as elements and are written as elements.
bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// Any node that is neither the document nor an element gives nullptr.
const GumboVector* Children(const GumboNode* node) {
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    return IsElement(node) ? &node->v.element.children : nullptr;
}

const GumboNode* Child(const GumboVector& children, unsigned int i) {
    return static_cast<const GumboNode*>(children.data[i]);
}

// The document node is depth 0, and each element is one more than its nearest element ancestor.
// Example: gumbo turns <p>x</p> into html, body and p, so the answer is 3.
int DeepestElement(const GumboNode* document) {
    int deepest = 0;
    std::vector<std::pair<const GumboNode*, int>> pending{{document, 0}};
    while (!pending.empty()) {
        // Copied out, since pop_back would leave a reference dangling.
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (IsElement(node))
            deepest = std::max(deepest, ++depth);
        if (const GumboVector* children = Children(node)) {
            for (unsigned int i = 0; i < children->length; ++i)
                pending.emplace_back(Child(*children, i), depth);
        }
    }
    return deepest;
}

// Void elements get a start tag only, and no children are visited for them.
bool IsVoid(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMAGE:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_MENUITEM:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
        return true;
    default:
        return false;
    }
}

// Elements whose text is written as it stands, without character references.
bool HoldsRawText(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_PLAINTEXT:
        return true;
    default:
        return false;
    }
}

// Elements that stand apart from the text around them; unwrapped, their words would run into it.
bool IsBlock(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_UL:
        return true;
    default:
        return false;
    }
}

// Elements whose content is no text for the reader: unwrapped, it would show as text.
bool HidesContent(GumboTag tag) {
    return tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_TEMPLATE;
}

// Known tags use gumbo's normalized name. Unknown ones take the source text cut down to the tag
// name and lower-cased in ASCII. An empty result makes the writer unwrap the element.
std::string TagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    std::string name = piece.data ? std::string(piece.data, piece.length) : std::string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return name;
}

// Attribute names the parser took in spite of an error, which would read differently written out.
bool IsPlainName(const char* name) {
    if (!name || !*name)
        return false;
    for (const char* c = name; *c; ++c) {
        if (*c == '"' || *c == '\'' || *c == '<' || *c == '>' || *c == '=' || *c == '/' ||
            static_cast<unsigned char>(*c) <= ' ')
            return false;
    }
    return true;
}

// Text escapes &, < and >. Attribute values, written inside double quotes, escape only & and the
// double quote, so the value a"b<c becomes a&quot;b<c.
void AppendEscaped(std::string& out, const char* text, bool attribute) {
    for (const char* c = text; *c; ++c) {
        switch (*c) {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        case '<':
            out += attribute ? "<" : "&lt;";
            break;
        case '>':
            out += attribute ? ">" : "&gt;";
            break;
        default:
            out += *c;
        }
    }
}

// Every attribute value is written double-quoted, and an attribute without a value gets an empty
// one.
void AppendStartTag(std::string& out, const std::string& name, const GumboElement& element) {
    out += '<';
    out += name;
    for (unsigned int i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        if (!IsPlainName(attribute->name))
            continue;
        out += ' ';
        out += attribute->name;
        out += "=\"";
        AppendEscaped(out, attribute->value ? attribute->value : "", true);
        out += '"';
    }
    out += '>';
}

// The tree written out again, without recursion, with the elements below `maxDepth` unwrapped.
std::string WriteBounded(const GumboNode* document, int maxDepth, size_t sizeHint) {
    // One entry for each node whose children are being written; next is the index of the child to
    // enter next.
    struct Open {
        const GumboNode* node;
        unsigned int next;
        std::string name; // empty when the element's tags are left out
    };
    std::string out;
    out.reserve(sizeHint);
    std::vector<Open> open;
    // Counts only elements whose tags were written, so unwrapped ones, including those with no
    // name, add no level.
    int writtenDepth = 0;
    // Where a block is unwrapped, a blank keeps its words apart from those before and after it:
    // one, before the next text, however many blocks end or begin there.
    bool blankDue = false;
    const auto separate = [&blankDue] { blankDue = true; };
    const auto enter = [&](const GumboNode* node) {
        switch (node->type) {
        case GUMBO_NODE_DOCUMENT:
            // The doctype decides the parser's quirks, and with them where some elements end.
            if (node->v.document.has_doctype && IsPlainName(node->v.document.name)) {
                out += "<!DOCTYPE ";
                out += node->v.document.name;
                out += '>';
            }
            open.push_back({node, 0, {}});
            return;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA: {
            const Open& parent = open.back();
            // A pending blank is used up by the next text even when the output already ends in
            // white space and needs none. Example: <p>a</p><p>b</p> with both p unwrapped gives "a
            // b".
            if (std::exchange(blankDue, false) && !out.empty() && out.back() != ' ' && out.back() != '\n')
                out += ' ';
            // Raw text is copied as it stands only under a written raw-text element. Under an
            // unwrapped one it is escaped, so it still reads as text.
            if (!parent.name.empty() && HoldsRawText(parent.node->v.element.tag))
                out += node->v.text.text;
            else
                AppendEscaped(out, node->v.text.text, false);
            return;
        }
        case GUMBO_NODE_COMMENT:
            return;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            break;
        }
        const GumboElement& element = node->v.element;
        const bool deeper = writtenDepth >= maxDepth;
        // Style, script and template elements below the limit are skipped with all they contain;
        // above it they are written.
        if (deeper && HidesContent(element.tag))
            return;
        std::string name = TagName(element);
        // An empty element adds no level below it, so a <br> or a picture keeps its place.
        if (!name.empty() && IsVoid(element.tag)) {
            AppendStartTag(out, name, element);
            return;
        }
        // Unwrapped: the element is stacked with no name, so its children are still walked and no
        // end tag follows.
        if (deeper || name.empty()) {
            if (IsBlock(element.tag))
                separate();
            open.push_back({node, 0, {}});
            return;
        }
        AppendStartTag(out, name, element);
        open.push_back({node, 0, std::move(name)});
        ++writtenDepth;
    };
    enter(document);
    while (!open.empty()) {
        // top is not used after enter, whose push_back may move the stack's entries.
        Open& top = open.back();
        // Only document and element nodes are stacked, so Children never gives nullptr here.
        const GumboVector& children = *Children(top.node);
        if (top.next < children.length) {
            const GumboNode* child = Child(children, top.next++);
            enter(child);
            continue;
        }
        if (!top.name.empty()) {
            out += "</";
            out += top.name;
            out += '>';
            --writtenDepth;
        } else if (IsElement(top.node) && IsBlock(top.node->v.element.tag)) {
            separate();
        }
        open.pop_back();
    }
    return out;
}

} // namespace

int HtmlNestingLimit::Depth(const QByteArray& utf8) {
    const GumboTree tree(utf8);
    return DeepestElement(tree.Document());
}

// Input within the limit comes back as the same bytes. A maxDepth under 1 is written as 1, and the
// output reserves the input's size.
QByteArray HtmlNestingLimit::Bounded(const QByteArray& utf8, int maxDepth) {
    const GumboTree tree(utf8);
    if (DeepestElement(tree.Document()) <= maxDepth)
        return utf8;
    return QByteArray::fromStdString(WriteBounded(tree.Document(), std::max(1, maxDepth), size_t(utf8.size())));
}
