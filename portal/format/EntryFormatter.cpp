#include "portal/format/EntryFormatter.h"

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

std::string EntryFormatter::Format(std::string_view rawText, Family family) {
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
