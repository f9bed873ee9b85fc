#pragma once

#include <cstdint>
#include <map>
#include <string>

// The messages the portal announces, read from a small text file:
//   welcome = http://…            (optional; else the portal's own welcome page)
//   [news]     id, title, body, log
//   [version]  id, title, body, log
//   [upgrade]  id, url, title, body, log, required, below
// one "key = value" a line, "\n" in a value for a line break, "#" starts a comment line.
// News is sent only while the client's last message id is below its id; an upgrade with
// "below = X" only to clients whose version is below X.
class MessagesFile {
public:
    MessagesFile() = default;
    // Throws std::runtime_error naming the line of the first fault.
    static MessagesFile Load(const std::string& path);

    std::string Answer(const std::string& clientVersion, int64_t lastMessageId, const std::string& ownWelcome) const;

    // <0, 0, >0 comparing dotted version numbers part by part ("1.10" > "1.9").
    static int CompareVersions(const std::string& a, const std::string& b);

private:
    using Section = std::map<std::string, std::string>;

    std::string m_welcome;
    std::map<std::string, Section> m_sections;
};
