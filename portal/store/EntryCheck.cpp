/*
 * Parses each entry fragment with pugixml and collects the kinds of problem it shows in a set of
 * strings, so each kind is named once per text however often it occurs. Inspect first checks the
 * fragment as a whole: parse, entities, one root div of class "entry". Only a failure there ends
 * the check early; otherwise the heading is checked and Walk visits every node below the document,
 * checking elements, attributes, links and text. Problems returns one fragment's set, Add folds it
 * and the element counts into a Report, and CheckStore runs Add over every stored text before
 * Describe renders the Report.
 */
#include "portal/store/EntryCheck.h"

#include "portal/format/GcideCharacters.h"
#include "portal/store/SqliteDb.h"
#include "portal/store/TextCompression.h"

#include <pugixml.hpp>

#include <algorithm>
#include <set>

namespace {

// Elements allowed anywhere, except that Walk still refuses a "div" below the top level.
const std::set<std::string_view> kElements = {"div", "p", "b", "i", "a", "br", "ol", "li", "blockquote", "pre"};
// Values allowed for a p's class; a div's class is not checked against any list here.
const std::set<std::string_view> kParagraphClasses = {"headword", "sub", "src"};
constexpr std::string_view kLinkPrefix = "/Search.aspx/";

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A word as a path segment: unreserved characters and %XX escapes only.
bool IsEncodedWord(std::string_view word) {
    // An empty word is refused, so a bare "/Search.aspx/" link fails.
    if (word.empty()) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c == '%') {
            // A '%' needs two hex digits after it. In "%4" (size 2), i + 2 is 2, not below the
            // size, so the word is refused; in "%41" the check passes and i then skips the two
            // digits.
            if (i + 2 >= word.size() || !IsHex(word[i + 1]) || !IsHex(word[i + 2])) {
                return false;
            }
            i += 2;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                     std::string_view("-._~").find(c) != std::string_view::npos)) {
            return false;
        }
    }
    return true;
}

// pugixml keeps an unknown entity ("&nbsp;") as text; an XML parser must refuse it.
bool EntitiesAreXml(std::string_view html) {
    // Every '&' must open one of the five XML entities or "&#". The digits after "&#" are not
    // looked at, while a lone "&" or "&nbsp;" fails the whole fragment.
    for (size_t at = html.find('&'); at != std::string_view::npos; at = html.find('&', at + 1)) {
        const std::string_view rest = html.substr(at);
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

// GCIDE's accent codes ("[=a]", "['e]"); codes of letters only ("[ae]", "[Sun]") may be words
// in brackets in other dictionaries.
bool HasCode(std::string_view text) {
    for (size_t at = text.find('['); at != std::string_view::npos; at = text.find('[', at + 1)) {
        // CodeAt gives the length of a code starting at this bracket, 0 when none. The inside is
        // the code less its first and last character, so a length of 2 or less leaves an empty
        // inside, which counts as all letters and is not reported.
        const size_t length = GcideCharacters::CodeAt(text, at);
        const std::string_view code = text.substr(at + 1, length > 2 ? length - 2 : 0);
        const bool letters = std::all_of(code.begin(), code.end(),
                                         [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
        if (length > 0 && !letters) {
            return true;
        }
    }
    return false;
}

bool HasText(pugi::xml_node node) {
    // True when a text node at any depth holds a character other than space or tab; a newline
    // alone counts as text, while an element with no text inside does not.
    for (pugi::xml_node child : node.children()) {
        const std::string_view text = child.value();
        if ((child.type() == pugi::node_pcdata && text.find_first_not_of(" \t") != std::string_view::npos) ||
            HasText(child)) {
            return true;
        }
    }
    return false;
}

void Walk(pugi::xml_node node, bool inPre, std::set<std::string>& problems, std::map<std::string, uint64_t>* counts) {
    for (pugi::xml_node child : node.children()) {
        // Text and CDATA are checked alike. A line break outside pre is reported even when the
        // node is only whitespace between elements.
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            const std::string_view text = child.value();
            if (!inPre && text.find_first_of("\r\n") != std::string_view::npos) {
                problems.insert("line break inside a paragraph");
            }
            if (!inPre && HasCode(text)) {
                problems.insert("character code left as text");
            }
            continue;
        }
        // Comments, processing instructions and other node kinds are reported, not walked.
        if (child.type() != pugi::node_element) {
            problems.insert("markup other than elements and text");
            continue;
        }
        const std::string name = child.name();
        if (counts) {
            ++(*counts)[name];
        }
        // `node` is the child's parent, and it has a parent of its own only below the document, so
        // a div is allowed only as the top element.
        if (!kElements.count(name) || (name == "div" && node.parent())) {
            problems.insert("element <" + name + ">");
        }
        // Only these attributes pass: class on p with a listed value, href on a, and class on div
        // with any value (the root's value is checked in Inspect). Each unknown attribute is its
        // own problem with its value, so different values count separately in a report.
        for (pugi::xml_attribute attribute : child.attributes()) {
            const std::string_view attr = attribute.name();
            const bool known = (name == "p" && attr == "class" && kParagraphClasses.count(attribute.value())) ||
                               (name == "a" && attr == "href") || (name == "div" && attr == "class");
            if (!known) {
                problems.insert("attribute " + name + " " + std::string(attr) + "=\"" + attribute.value() + "\"");
            }
        }
        // A missing href reads as empty and fails the prefix test.
        if (name == "a") {
            const std::string_view href = child.attribute("href").value();
            if (href.substr(0, kLinkPrefix.size()) != kLinkPrefix || !IsEncodedWord(href.substr(kLinkPrefix.size())) ||
                !HasText(child)) {
                problems.insert("link that is not a word page with a text");
            }
        }
        // Once inside a pre, every descendant keeps inPre, so line breaks and codes anywhere
        // within it pass.
        Walk(child, inPre || name == "pre", problems, counts);
    }
}

void Inspect(std::string_view html, std::set<std::string>& problems, std::map<std::string, uint64_t>* counts) {
    pugi::xml_document doc;
    // parse_ws_pcdata keeps whitespace-only text nodes, so line breaks between elements reach
    // Walk.
    const auto parsed = doc.load_buffer(html.data(), html.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    const pugi::xml_node root = doc.first_child();
    // Any failure here is a single problem and Walk is skipped, so such a text adds no element
    // counts.
    if (!parsed || !EntitiesAreXml(html) || root.next_sibling() || std::string_view(root.name()) != "div" ||
        std::string_view(root.attribute("class").value()) != "entry") {
        problems.insert("not one well-formed <div class=\"entry\">");
        return;
    }
    const pugi::xml_node heading = root.first_child();
    // The root's very first child must be the heading; whitespace before it would be a text node
    // with an empty name and fail.
    if (std::string_view(heading.name()) != "p" || std::string_view(heading.attribute("class").value()) != "headword" ||
        std::string_view(heading.first_child().name()) != "b" || !HasText(heading.first_child())) {
        problems.insert("no heading with a bold headword");
    }
    // Walk starts at the document so that the root div itself is checked and counted.
    Walk(doc, false, problems, counts);
}

} // namespace

std::vector<std::string> EntryCheck::Problems(std::string_view html) {
    std::set<std::string> problems;
    Inspect(html, problems, nullptr);
    // The set makes the result sorted and free of duplicates.
    return {problems.begin(), problems.end()};
}

void EntryCheck::Add(Report& report, std::string_view html, const std::string& name, size_t maxExamples) {
    std::set<std::string> problems;
    Inspect(html, problems, &report.counts);
    ++report.texts;
    if (problems.empty()) {
        return;
    }
    ++report.failed;
    // report.problems counts texts rather than occurrences, since each kind is in the set once.
    // Examples are capped across all texts, so once maxExamples lines exist, later texts add none.
    for (const std::string& problem : problems) {
        ++report.problems[problem];
        if (report.examples.size() < maxExamples) {
            report.examples.push_back(name + ": " + problem);
        }
    }
}

EntryCheck::Report EntryCheck::CheckStore(const std::string& dbPath, size_t maxExamples) {
    SqliteDb db(dbPath, SqliteDb::Mode::ReadOnly);
    // Ordering by id makes the examples those of the lowest ids; the html column is stored
    // compressed and is inflated before the check.
    SqliteDb::Statement select = db.Prepare("SELECT id, html FROM texts ORDER BY id");
    Report report;
    while (select.Step()) {
        Add(report, TextCompression::Decompress(select.Text(1)), "text " + std::to_string(select.Int(0)), maxExamples);
    }
    return report;
}

std::string EntryCheck::Describe(const Report& report) {
    // For 3 texts with one failing: "3 entry texts, 1 failed", then a line per problem kind with
    // its count, one "elements:" line of names and counts in name order, and the examples.
    std::string out = std::to_string(report.texts) + " entry texts, " + std::to_string(report.failed) + " failed\n";
    for (const auto& [problem, n] : report.problems) {
        out += "  " + std::to_string(n) + " with " + problem + "\n";
    }
    out += "elements:";
    for (const auto& [name, n] : report.counts) {
        out += " " + name + " " + std::to_string(n);
    }
    out += "\n";
    for (const std::string& example : report.examples) {
        out += "  " + example + "\n";
    }
    return out;
}
