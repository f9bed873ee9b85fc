#pragma once

#include <string>
#include <string_view>
#include <vector>

// The language codes of the dictionary list, told from how dictionary files name languages: a
// two-letter code ("cs"), a three-letter one of either kind ("ces", "cze"), an English name as
// DSL headers write them ("Czech", "GermanNewSpelling"). The codes are the ones the desktop
// program names in Slovene, so a few differ from ISO 639-1 (Chinese "zhs", Montenegrin "mno").
class LanguageCodes {
public:
    // The code for `name`, or empty when it names no language we know.
    static std::string Code(std::string_view name);
    // The languages a file name names: two neighbouring words that both are languages
    // ("english-czech", "cs_en", "eng-ces.ifo"), else the first that is an English language
    // name ("czech-cizi"); a short code alone is too often some other word.
    static std::vector<std::string> FromFileName(std::string_view path);
};
