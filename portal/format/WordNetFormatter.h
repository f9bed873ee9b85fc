#pragma once

#include <string>
#include <string_view>

// WordNet articles ("dog" / "    n 1: a member of the genus Canis ..." / "    2: ..."): the
// headword as the heading; for each part of speech its name in italics and its senses as an
// ordered list; a sense's "[syn: ...]" and "[ant: ...]" become labelled lines in its item.
class WordNetFormatter {
public:
    static std::string Format(std::string_view text);

private:
    static std::string Item(const std::string& definition);
    // Length of "n 1: " / "adj 2: " / "3: " at the start of `text`; 0 when it opens no sense.
    static size_t SenseMarker(std::string_view text, std::string& partOfSpeech);
};
