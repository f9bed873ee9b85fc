#include "portal/format/EntryFormatter.h"

#include "portal/format/EntryMarkup.h"
#include "portal/format/FreeDictFormatter.h"
#include "portal/format/GcideFormatter.h"
#include "portal/format/ProseFormatter.h"
#include "portal/format/WordNetFormatter.h"
#include "portal/text/TextFolding.h"

#include <algorithm>

EntryFormatter::Family EntryFormatter::FamilyOf(std::string_view databasePath) {
    const size_t slash = databasePath.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? databasePath : databasePath.substr(slash + 1);
    if (name.starts_with("gcide")) {
        return Family::Gcide;
    }
    if (name == "wn" || name.starts_with("wn.") || name.starts_with("wordnet")) {
        return Family::WordNet;
    }
    if (name.starts_with("foldoc")) {
        return Family::Foldoc;
    }
    if (name.starts_with("jargon")) {
        return Family::Jargon;
    }
    if (name.starts_with("vera")) {
        return Family::Vera;
    }
    if (name.starts_with("freedict-")) {
        return Family::FreeDict;
    }
    return Family::Plain;
}

namespace {

std::string FormatFamily(std::string_view rawText, EntryFormatter::Family family) {
    using Family = EntryFormatter::Family;
    std::string text = TextFolding::ToValidUtf8(rawText);
    // A carriage return would reach the client as a line break; at a line's end it is dropped
    // with the line's trailing blanks, anywhere else it is a blank.
    std::replace(text.begin(), text.end(), '\r', ' ');
    switch (family) {
    case Family::Gcide:
        return GcideFormatter::Format(text);
    case Family::WordNet:
        return WordNetFormatter::Format(text);
    case Family::Foldoc:
        return ProseFormatter::Foldoc(text);
    case Family::Jargon:
        return ProseFormatter::Jargon(text);
    case Family::Vera:
        return ProseFormatter::Vera(text);
    case Family::FreeDict:
        return FreeDictFormatter::Format(text);
    case Family::Plain:
        break;
    }
    return ProseFormatter::Plain(text);
}

} // namespace

std::string EntryFormatter::Format(std::string_view rawText, Family family, std::string_view headword) {
    std::string html = FormatFamily(rawText, family);
    // Every family opens the entry with a heading whose bold text is the headword as the article
    // spells it. An article with nothing to show (only blanks, control characters or references
    // to nothing) gives no such text, and then the headword it was indexed under takes its place.
    static constexpr std::string_view kOpen = "<div class=\"entry\">";
    static constexpr std::string_view kHeading = "<p class=\"headword\">";
    static constexpr std::string_view kEmptyBold = "<b></b>";
    if (headword.empty() || !html.starts_with(kOpen)) {
        return html;
    }
    const std::string bold = EntryMarkup::Tagged("b", EntryMarkup::Escaped(headword));
    const std::string_view rest = std::string_view(html).substr(kOpen.size());
    const size_t at = kOpen.size() + kHeading.size();
    if (!rest.starts_with(kHeading)) {
        html.insert(kOpen.size(), EntryMarkup::HeadingParagraph(bold));
    } else if (rest.substr(kHeading.size()).starts_with(kEmptyBold)) {
        html.replace(at, kEmptyBold.size(), bold);
    } else if (!rest.substr(kHeading.size()).starts_with("<b>")) {
        html.insert(at, rest.substr(kHeading.size()).starts_with("</p>") ? bold : bold + " ");
    }
    return html;
}
