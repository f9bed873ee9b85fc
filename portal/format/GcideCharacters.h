#pragma once

#include <string>
#include <string_view>

// GCIDE writes letters outside ASCII as bracketed codes: "[=a]" a macron, "[e^]" e breve,
// "['e]" e acute, "[ae]" the ligature, "[th]" the voiced th of the pronunciations, "[root]"
// the root sign. This table turns them into Unicode for reading and into the nearest ASCII,
// which is how the index spells headwords, for the targets of references. Brackets that are
// not in the table ("[Obs.]", "[?]", an editor's "[the]") stay as they are.
class GcideCharacters {
public:
    // Length of the code at `pos` ("[=a]" is 4), 0 when no known code starts there.
    static size_t CodeAt(std::string_view text, size_t pos);
    static std::string ToUnicode(std::string_view text);
    static std::string ToAscii(std::string_view text);

private:
    static std::string Replace(std::string_view text, bool unicode);
};
