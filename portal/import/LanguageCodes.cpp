/*
 * Maps the many ways dictionary files name a language to one short code of the dictionary list.
 * Names builds a single lookup table from each code and each of its other spellings to that code.
 * Code squeezes a name down to lower-case letters before looking it up. FromFileName splits a
 * file's base name into runs of letters and tries them through Code, first as neighbouring pairs
 * and then as single long words.
 */
#include "portal/import/LanguageCodes.h"

#include <cctype>
#include <unordered_map>

namespace {

// Each of our codes with the other ways files name its language.
const std::unordered_map<std::string, std::string>& Names() {
    // The lambda runs on the first call only and its map is kept in a function-local static, so
    // every later call shares one table; C++ makes that first initialisation happen once even when
    // threads race to it.
    static const std::unordered_map<std::string, std::string> names = [] {
        const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
            {"sl", {"slv", "slovenian", "slovene"}},
            {"de", {"deu", "ger", "german", "germannewspelling", "germanoldspelling", "austrian", "swissgerman"}},
            {"en", {"eng", "english"}},
            {"it", {"ita", "italian"}},
            {"fr", {"fra", "fre", "french"}},
            {"hr", {"hrv", "scr", "croatian"}},
            {"es", {"spa", "spanish", "spanishmodernsort", "spanishtraditionalsort"}},
            {"pt", {"por", "portuguese", "portuguesestandard", "portuguesebrazilian"}},
            {"cs", {"ces", "cze", "czech"}},
            {"lv", {"lav", "latvian"}},
            {"lt", {"lit", "lithuanian"}},
            {"nl", {"nld", "dut", "dutch"}},
            {"mt", {"mlt", "maltese"}},
            {"hu", {"hun", "hungarian"}},
            {"sk", {"slk", "slo", "slovak"}},
            {"sv", {"swe", "swedish"}},
            {"fi", {"fin", "finnish"}},
            {"ro", {"ron", "rum", "romanian"}},
            {"el", {"ell", "gre", "greek", "moderngreek"}},
            {"et", {"est", "estonian"}},
            {"da", {"dan", "danish"}},
            {"pl", {"pol", "polish"}},
            {"bg", {"bul", "bulgarian"}},
            {"la", {"lat", "latin"}},
            {"sq", {"sqi", "alb", "albanian"}},
            {"nb", {"nob", "nor", "no", "norwegian", "norwegianbokmal"}},
            {"mk", {"mkd", "mac", "macedonian"}},
            {"mo", {"mol", "moldavian"}},
            {"uk", {"ukr", "ukrainian"}},
            {"tr", {"tur", "turkish"}},
            {"is", {"isl", "ice", "icelandic"}},
            {"sh", {"hbs", "serbocroatian"}},
            {"sr", {"srp", "scc", "serbian", "serbiancyrillic", "serbianlatin"}},
            {"ga", {"gle", "irish"}},
            {"ru", {"rus", "russian"}},
            {"ar", {"ara", "arabic"}},
            {"be", {"bel", "belarusian", "belarussian"}},
            {"bs", {"bos", "bosnian"}},
            {"mno", {"cnr", "montenegrin"}},
            {"ja", {"jpn", "japanese"}},
            {"eo", {"epo", "esperanto"}},
            {"zhs", {"zh", "zho", "chi", "chinese", "chineseprc", "chinesesimplified"}},
            {"he", {"heb", "hebrew"}},
            {"hi", {"hin", "hindi"}},
            {"sa", {"san", "sanskrit"}},
            {"pi", {"pli", "pali"}},
            {"cu", {"chu", "churchslavonic", "oldchurchslavonic"}},
            {"bo", {"bod", "tib", "tibetan"}},
            {"gd", {"gla", "gaelic", "scottishgaelic"}},
            {"rm", {"roh", "romansh"}},
            {"eu", {"eus", "baq", "basque"}},
            {"ca", {"cat", "catalan"}},
            {"co", {"cos", "corsican"}},
            {"cy", {"cym", "wel", "welsh"}},
            {"br", {"bre", "breton"}},
            {"gl", {"glg", "galician"}},
            {"fy", {"fry", "frisian", "westernfrisian"}},
            {"grc", {"ancientgreek"}},
            {"nn", {"nno", "norwegiannynorsk", "nynorsk"}},
            {"zht", {"chinesetaiwan", "chinesetraditional"}},
            {"fo", {"fao", "faroese"}},
            {"wa", {"wln", "walloon"}},
            {"fp", {"pro", "provencal", "oldprovencal"}},
            {"sm", {"sme", "smi", "sami", "northernsami"}},
            {"rom", {"romani", "romany"}},
            {"as", {"ast", "asturian"}},
            {"fu", {"fur", "friulian"}},
            {"oc", {"oci", "occitan"}},
            {"lu", {"ltz", "luxembourgish"}},
            {"sc", {"sco", "scots"}},
            {"so", {"wen", "hsb", "dsb", "sorbian", "uppersorbian", "lowersorbian"}},
            {"heo", {"hbo", "ancienthebrew"}},
        };
        std::unordered_map<std::string, std::string> map;
        for (const auto& [code, others] : table) {
            // Each code also maps to itself, so "cs" finds "cs". emplace keeps the first mapping
            // of a key, so a spelling listed under two codes would go to the earlier row.
            map.emplace(code, code);
            for (const char* other : others) {
                map.emplace(other, code);
            }
        }
        return map;
    }();
    return names;
}

// Upper-case ASCII is lowered, and spaces, hyphens, underscores and parentheses are dropped, so
// "German (New Spelling)" becomes "germannewspelling" and finds "de". Any other byte, such as a
// digit or a byte of a non-ASCII letter, makes the whole name unknown.
std::string Squeezed(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if (c >= 'a' && c <= 'z') {
            out.push_back(c);
        } else if (c != ' ' && c != '-' && c != '_' && c != '(' && c != ')') {
            return {}; // digits, marks of another script: no name of ours
        }
    }
    return out;
}

} // namespace

std::string LanguageCodes::Code(std::string_view name) {
    // Squeezed runs once here, so "Czech", "CZECH" and "cze" all meet the same table.
    const auto found = Names().find(Squeezed(name));
    return found == Names().end() ? std::string() : found->second;
}

std::vector<std::string> LanguageCodes::FromFileName(std::string_view path) {
    const size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the part before the first dot is kept: "eng-ces.ifo" becomes "eng-ces". A name without
    // a dot stays whole, because find returns npos and substr then keeps everything.
    name = name.substr(0, name.find('.'));
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < name.size()) {
        // Anything isalpha rejects (digits, hyphens, underscores) separates words, so "cs_en2"
        // gives "cs" and "en". The cast keeps bytes above 127 from reaching isalpha as negative
        // values.
        while (at < name.size() && !std::isalpha(static_cast<unsigned char>(name[at]))) {
            ++at;
        }
        size_t end = at;
        while (end < name.size() && std::isalpha(static_cast<unsigned char>(name[end]))) {
            ++end;
        }
        if (end > at) {
            words.push_back(name.substr(at, end - at));
        }
        at = end;
    }
    // The first neighbouring pair that are both languages decides: "english-czech" gives {"en",
    // "cs"}. A pair naming one language twice, such as "english-eng", gives it once.
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        const std::string first = Code(words[i]);
        const std::string second = Code(words[i + 1]);
        if (!first.empty() && !second.empty()) {
            return first == second ? std::vector<std::string>{first} : std::vector<std::string>{first, second};
        }
    }
    for (std::string_view word : words) {
        // A lone word counts only with four or more letters, so an English name like "czech" in
        // "czech-cizi" gives {"cs"}, while a short word such as "ces" or "it" standing alone gives
        // nothing.
        const std::string code = word.size() >= 4 ? Code(word) : std::string();
        if (!code.empty()) {
            return {code};
        }
    }
    // No pair and no long name: the file names no language, and the caller gets an empty list.
    return {};
}
