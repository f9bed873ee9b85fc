/*
 * Formats an XDXF article. When the text parses as XML and uses only XML entities, the <k> texts
 * become the heading keys, a <tr> standing first after the keys is removed into the transcription,
 * and the root's remaining children go to a MarkupReader. Otherwise the reader takes the raw text.
 * Keys fall back to the given headword; the InlineFlow's paragraphs follow the heading.
 */
#include "portal/format/XdxfFormatter.h"

#include "portal/format/EntryMarkup.h"
#include "portal/format/InlineFlow.h"
#include "portal/format/MarkupReader.h"
#include "portal/text/TextFolding.h"

#include <pugixml.hpp>

namespace {

// Concatenates every text and CDATA node below node, depth first, whatever element holds it.
void AllText(pugi::xml_node node, std::string& out) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else {
            AllText(child, out);
        }
    }
}

// The text of every <k> below `node`, in order, joined by commas.
void CollectKeys(pugi::xml_node node, std::string& keys) {
    // Descends only through elements that are not <k>, so a <k>'s whole text, nested parts
    // included, is one key; keys that normalize empty are dropped.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (std::string_view(child.name()) != "k") {
            CollectKeys(child, keys);
            continue;
        }
        std::string shown;
        AllText(child, shown);
        shown = TextFolding::NormalizeHeadword(shown);
        if (!shown.empty()) {
            keys += (keys.empty() ? "" : ", ") + shown;
        }
    }
}

// Whitespace-only text survives parsing because of parse_ws_pcdata, so it has to be skipped
// explicitly.
bool IsBlankText(pugi::xml_node node) {
    return (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) &&
           std::string_view(node.value()).find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

std::string XdxfFormatter::Format(std::string_view article, bool logical, std::string_view headword, uint32_t* media) {
    const auto dialect = logical ? MarkupReader::Dialect::XdxfLogical : MarkupReader::Dialect::XdxfVisual;
    MarkupReader reader(dialect);
    InlineFlow flow;
    std::string keys;
    std::string transcription;
    pugi::xml_document doc;
    const std::string text = TextFolding::ToValidUtf8(article);
    // parse_ws_pcdata keeps whitespace-only text between elements, so words on either side of
    // inline tags stay apart; failing either test falls back to reading the raw text.
    if (doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata) &&
        MarkupReader::XmlEntitiesOnly(text)) {
        pugi::xml_node root = doc.first_child();
        CollectKeys(root, keys);
        // A transcription right after the keys belongs to the heading.
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            if (IsBlankText(child) || std::string_view(child.name()) == "k") {
                continue;
            }
            if (std::string_view(child.name()) == "tr") {
                AllText(child, transcription);
                transcription = TextFolding::NormalizeHeadword(transcription);
                root.remove_child(child);
            }
            break;
        }
        reader.ReadChildren(root, flow);
    } else {
        reader.Read(text, flow);
    }
    // If the article has no key and headword is empty too, the heading is an empty bold element.
    if (keys.empty()) {
        keys = TextFolding::NormalizeHeadword(headword);
    }
    std::string heading = EntryMarkup::Tagged("b", InlineFlow::Plain(keys));
    if (!transcription.empty()) {
        heading += " [" + InlineFlow::Plain(transcription) + "]";
    }
    EntryMarkup markup;
    markup.Heading(heading);
    for (const InlineFlow::Paragraph& paragraph : flow.Finish()) {
        markup.Paragraph(paragraph.html, paragraph.cssClass);
    }
    if (media) {
        *media += reader.Media();
    }
    return markup.Finish();
}
