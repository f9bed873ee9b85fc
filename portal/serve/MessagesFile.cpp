/*
 * Parses the messages file into a welcome address and named sections of key and value pairs, then
 * builds the XML answer a client gets for its version and the last message id it remembers. Load
 * reads line by line: it trims each line, skips blank and "#" lines, switches section on a
 * bracketed line and stores each key = value under the current section. Answer only reads what
 * Load stored, so one loaded file can be answered from any number of times. CompareVersions
 * decides whether the upgrade section reaches a client.
 */
#include "portal/serve/MessagesFile.h"

#include "portal/serve/XmlAnswer.h"
#include "portal/text/TextFolding.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

// Strips spaces, tabs and carriage returns from both ends, so a line ending in "\r" still counts
// as blank or still ends in "]"; an all-blank line becomes empty.
std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Only a backslash before "n" or before another backslash is an escape, and each pair is consumed
// whole: backslash-n gives a line break, while two backslashes followed by n give a backslash and
// a plain n; a lone or trailing backslash stays as it is.
std::string Unescape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == 'n' || value[i + 1] == '\\')) {
            out += value[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

// A section without an id counts as 0; for a loaded file Load has already made every id a whole
// number from 1 to 2147483647, so stoll finds it whole.
int64_t IdOf(const std::map<std::string, std::string>& section) {
    const auto found = section.find("id");
    return found == section.end() ? 0 : std::stoll(found->second);
}

std::string ValueOf(const std::map<std::string, std::string>& section, const std::string& key) {
    const auto found = section.find(key);
    return found == section.end() ? std::string() : found->second;
}

} // namespace

MessagesFile MessagesFile::Load(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot open the messages file " + path);
    }
    MessagesFile messages;
    std::string section;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        const std::string where = path + ":" + std::to_string(number);
        line = Trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            if (section != "news" && section != "version" && section != "upgrade") {
                throw std::runtime_error(where + ": unknown section [" + section + "]");
            }
            // Indexing the map creates the section even if no key follows, so an empty section
            // still reaches the id check after the loop; a repeated header reopens the same
            // section and later keys overwrite earlier ones.
            messages.m_sections[section];
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            throw std::runtime_error(where + ": expected key = value");
        }
        const std::string key = Trim(line.substr(0, equals));
        // The value is trimmed before unescaping, so a "\n" at its very end survives as a line
        // break.
        const std::string value = TextFolding::ToValidUtf8(Unescape(Trim(line.substr(equals + 1))));
        // Lines before the first header may only set the welcome address.
        if (section.empty()) {
            if (key != "welcome") {
                throw std::runtime_error(where + ": unknown key " + key);
            }
            messages.m_welcome = value;
            continue;
        }
        // The whole value must be the number: "12x" stops stoll after 2 of 3 characters and is
        // refused, and a value with no digits or out of range makes stoll throw, which is turned
        // into the same error.
        if (key == "id") {
            size_t used = 0;
            long long id = -1;
            try {
                id = std::stoll(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != value.size() || id < 1 || id > 2147483647) {
                throw std::runtime_error(where + ": id must be a number from 1 to 2147483647");
            }
        }
        messages.m_sections[section][key] = value;
    }
    // Every section present needs an id, since Answer sends news by it and reports the highest id
    // sent.
    for (const auto& [name, values] : messages.m_sections) {
        if (!values.count("id")) {
            throw std::runtime_error(path + ": section [" + name + "] has no id");
        }
    }
    return messages;
}

// Compares one dotted part at a time; a character other than a digit adds a 0 digit, so "1a" reads
// as 10, each part is capped at 2^40 to stay inside long long, and a missing part counts as 0, so
// "1.2" equals "1.2.0".
int MessagesFile::CompareVersions(const std::string& a, const std::string& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        long long x = 0;
        long long y = 0;
        while (i < a.size() && a[i] != '.') {
            x = std::min(x * 10 + (std::isdigit(static_cast<unsigned char>(a[i])) ? a[i] - '0' : 0), 1LL << 40);
            ++i;
        }
        while (j < b.size() && b[j] != '.') {
            y = std::min(y * 10 + (std::isdigit(static_cast<unsigned char>(b[j])) ? b[j] - '0' : 0), 1LL << 40);
            ++j;
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
        // Steps over the dot; at an end the index passes the size, and the inner loops then read
        // that side's part as 0.
        ++i;
        ++j;
    }
    return 0;
}

std::string MessagesFile::Answer(const std::string& clientVersion, int64_t lastMessageId,
                                 const std::string& ownWelcome) const {
    XmlAnswer answer("messages");
    answer.Element("welcome", m_welcome.empty() ? ownWelcome : m_welcome);
    // Never lower the client's remembered id, or news it has seen would come back.
    int64_t highest = std::max<int64_t>(lastMessageId, 0);
    const auto upgrade = m_sections.find("upgrade");
    if (upgrade != m_sections.end()) {
        const std::string below = ValueOf(upgrade->second, "below");
        // Without "below" every client gets the upgrade; with below = 2.0 a client sending "1.9"
        // compares as -1 and gets it, and one sending no version reads as 0.
        if (below.empty() || CompareVersions(clientVersion, below) < 0) {
            answer.Open("upgrade");
            for (const char* key : {"url", "title", "body", "log", "required"}) {
                answer.Element(key, ValueOf(upgrade->second, key));
            }
            answer.Close();
            highest = std::max(highest, IdOf(upgrade->second));
        }
    }
    // The version section is sent whenever present, whatever id the client remembers.
    const auto version = m_sections.find("version");
    if (version != m_sections.end()) {
        answer.Open("version");
        for (const char* key : {"title", "body", "log"}) {
            answer.Element(key, ValueOf(version->second, key));
        }
        answer.Close();
        highest = std::max(highest, IdOf(version->second));
    }
    const auto news = m_sections.find("news");
    if (news != m_sections.end() && lastMessageId < IdOf(news->second)) {
        answer.Open("news");
        for (const char* key : {"title", "body", "log"}) {
            answer.Element(key, ValueOf(news->second, key));
        }
        answer.Close();
        highest = std::max(highest, IdOf(news->second));
    }
    // The largest of the client's id and every sent section's id: with lastMessageId 5, news id 7
    // and version id 3, news is sent and 7 is returned.
    answer.Element("last_message_id", highest);
    return answer.Finish();
}
