/*
 * Reads a tab-separated catalogue of dictionaries, one per line, into items of dictionary info
 * with resolved source paths and an optional icon path. Blank and "#" lines are skipped. Any
 * malformed line throws runtime_error naming the file and line, so a catalogue loads whole or not
 * at all.
 */
#include "portal/dictd/Catalogue.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    // getline yields no empty part after a trailing separator, so one is added: "a\t" splits into
    // "a" and "". An empty text gives no parts.
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

std::string Trim(const std::string& s) {
    // Strips only blanks and carriage returns, the latter left by CRLF files; a text of nothing
    // but these gives an empty string.
    const size_t first = s.find_first_not_of(" \r");
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \r") - first + 1);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

int ParseInt(const std::string& text, int low, int high, const std::string& where) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Trailing characters fail the length check ("12x" uses 2 of 3), and stoi's own failures, for
    // text that is not a number or is beyond int, set used to 0, so every failure gives the same
    // message.
    if (used == 0 || used != text.size() || value < low || value > high) {
        throw std::runtime_error(where + ": \"" + text + "\" is not a number from " + std::to_string(low) + " to " +
                                 std::to_string(high));
    }
    return value;
}

} // namespace

std::vector<Catalogue::Item> Catalogue::Load(const std::string& path, const std::string& dictdDir) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot open the catalogue " + path);
    }
    const size_t slash = path.rfind('/');
    // Relative source and icon names are looked up beside the catalogue; a bare file name means
    // the current folder.
    const std::string baseDir = slash == std::string::npos ? "." : path.substr(0, slash);
    std::vector<Item> items;
    std::set<int> ids;
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        const std::string where = path + ":" + std::to_string(lineNumber);
        if (Trim(line).empty() || Trim(line)[0] == '#') {
            continue;
        }
        std::vector<std::string> fields = Split(line, '\t');
        for (std::string& field : fields) {
            field = Trim(field);
        }
        // Seven fields are required, and an eighth, the icon, is optional.
        if (fields.size() < 7 || fields.size() > 8) {
            throw std::runtime_error(where + ": expected 7 or 8 tab-separated fields");
        }
        Item item;
        // 60000 and above are the ids of the reader's own dictionaries.
        item.info.id = ParseInt(fields[0], 1, 59999, where);
        if (!ids.insert(item.info.id).second) {
            throw std::runtime_error(where + ": dictionary id " + fields[0] + " is used twice");
        }
        item.info.name = fields[1];
        item.info.author = fields[2];
        // Empty language codes, as in "en,,sl" or after a trailing comma, are dropped.
        for (const std::string& code : Split(fields[3], ',')) {
            if (!Trim(code).empty()) {
                item.info.languages.push_back(Trim(code));
            }
        }
        item.info.type = ParseInt(fields[4], 1, 2, where);
        item.info.lingualism = ParseInt(fields[5], 1, 2, where);
        for (const std::string& source : Split(fields[6], ',')) {
            const std::string name = Trim(source);
            if (name.empty()) {
                continue;
            }
            // An absolute source is taken as written. A relative one is used from beside the
            // catalogue when its ".index" file is there, and from dictdDir otherwise. The stored
            // path has no extension.
            if (name[0] == '/') {
                item.sources.push_back(name);
            } else if (Exists(baseDir + "/" + name + ".index")) {
                item.sources.push_back(baseDir + "/" + name);
            } else {
                item.sources.push_back(dictdDir + "/" + name);
            }
        }
        if (item.sources.empty()) {
            throw std::runtime_error(where + ": no source");
        }
        if (fields.size() == 8 && !fields[7].empty()) {
            item.iconPath = fields[7][0] == '/' ? fields[7] : baseDir + "/" + fields[7];
        }
        items.push_back(std::move(item));
    }
    return items;
}
