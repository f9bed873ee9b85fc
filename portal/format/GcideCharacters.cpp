/*
 * Translates GCIDE's bracketed character codes ("[=a]", "[frac12]") into text. A fixed table lists
 * each code with its Unicode and ASCII forms; Table() indexes it by code on first use, and
 * fraction codes are parsed rather than listed. CodeAt() only tells whether a known code starts at
 * a position and how long it is, and Replace(), behind ToUnicode() and ToAscii(), walks the text,
 * copying each byte that starts no code and replacing each code it finds. Brackets holding
 * anything else are copied byte by byte.
 */
#include "portal/format/GcideCharacters.h"

#include <unordered_map>

namespace {

// One code: `code` is the text between the brackets, `unicode` what it reads as, `ascii` its
// nearest plain spelling; an empty `ascii` drops the sign from ASCII text, as for the zodiac and
// planet signs.
struct Character {
    const char* code;
    const char* unicode;
    const char* ascii;
};

// The codes of the GCIDE text. Webster's semilong vowels (a macron with a short upright stroke
// on it) have no letter of their own and are written with combining marks; so are "oo" under
// one macron or breve and the voiced "th" of the pronunciations (tied with a line below).
// clang-format off
constexpr Character kCharacters[] = {
    // Macron.
    {"=a", "ā", "a"}, {"=e", "ē", "e"}, {"=i", "ī", "i"}, {"imac", "ī", "i"}, {"=o", "ō", "o"}, {"=u", "ū", "u"},
    {"=y", "ȳ", "y"}, {"=A", "Ā", "A"}, {"=E", "Ē", "E"}, {"=I", "Ī", "I"}, {"=O", "Ō", "O"}, {"=U", "Ū", "U"},
    {"=ae", "ǣ", "ae"}, {"=AE", "Ǣ", "AE"}, {"=oe", "œ\u0304", "oe"}, {"=oo", "o\u035Eo", "oo"},
    // Breve.
    {"a^", "ă", "a"}, {"e^", "ĕ", "e"}, {"i^", "ĭ", "i"}, {"o^", "ŏ", "o"}, {"u^", "ŭ", "u"}, {"y^", "y\u0306", "y"},
    {"oo^", "o\u035Do", "oo"}, {"A^", "Ă", "A"}, {"E^", "Ĕ", "E"}, {"I^", "Ĭ", "I"}, {"O^", "Ŏ", "O"},
    {"U^", "Ŭ", "U"},
    // Circumflex.
    {"^a", "â", "a"}, {"^e", "ê", "e"}, {"^i", "î", "i"}, {"^o", "ô", "o"}, {"^u", "û", "u"}, {"^A", "Â", "A"},
    {"^E", "Ê", "E"}, {"^I", "Î", "I"}, {"^O", "Ô", "O"}, {"^U", "Û", "U"},
    // Acute and grave.
    {"'a", "á", "a"}, {"'e", "é", "e"}, {"'i", "í", "i"}, {"'o", "ó", "o"}, {"'u", "ú", "u"}, {"'y", "ý", "y"},
    {"'A", "Á", "A"}, {"'E", "É", "E"}, {"'I", "Í", "I"}, {"'O", "Ó", "O"}, {"'U", "Ú", "U"}, {"`a", "à", "a"},
    {"`e", "è", "e"}, {"`i", "ì", "i"}, {"`o", "ò", "o"}, {"`u", "ù", "u"}, {"`A", "À", "A"}, {"`E", "È", "E"},
    {"`O", "Ò", "O"}, {"`U", "Ù", "U"},
    // Diaeresis ("aum" is Webster's a of "arm"), tilde, ring, cedilla, caron.
    {"\"a", "ä", "a"}, {"\"e", "ë", "e"}, {"\"i", "ï", "i"}, {"\"o", "ö", "o"}, {"\"u", "ü", "u"},
    {"\"y", "ÿ", "y"}, {"\"A", "Ä", "A"}, {"\"E", "Ë", "E"}, {"\"I", "Ï", "I"}, {"\"O", "Ö", "O"},
    {"\"U", "Ü", "U"}, {"aum", "ä", "a"}, {"~a", "ã", "a"}, {"~e", "ẽ", "e"}, {"~n", "ñ", "n"}, {"~o", "õ", "o"},
    {"~A", "Ã", "A"}, {"~N", "Ñ", "N"}, {"~O", "Õ", "O"}, {"~l", "l\u0303", "l"}, {"*a", "å", "a"}, {"*A", "Å", "A"},
    {"*u", "ů", "u"}, {",c", "ç", "c"}, {",C", "Ç", "C"}, {"!o", "ǒ", "o"}, {"ccaron", "č", "c"},
    {"cacute", "ć", "c"},
    // Dot above, dot below, two dots below ("add" is Webster's a of "all").
    {".a", "ȧ", "a"}, {"mdot", "ṁ", "m"}, {"zdot", "ż", "z"}, {".u", "ụ", "u"}, {".r", "ṛ", "r"}, {".t", "ṭ", "t"},
    {"tsdo", "ṭ", "t"}, {".d", "ḍ", "d"}, {"dsdot", "ḍ", "d"}, {".h", "ḥ", "h"}, {".m", "ṃ", "m"}, {".n", "ṇ", "n"},
    {".s", "ṣ", "s"}, {".z", "ẓ", "z"}, {".c", "c\u0323", "c"}, {"lsdot", "ḷ", "l"}, {"add", "a\u0324", "a"},
    {"udd", "ṳ", "u"},
    // Semilong vowels, the "ng" of "ink" (n with a line below), the voiced th.
    {"asl", "a\u0304\u030D", "a"}, {"-e", "e\u0304\u030D", "e"}, {"-i", "i\u0304\u030D", "i"},
    {"-o", "o\u0304\u030D", "o"}, {"-u", "u\u0304\u030D", "u"}, {"ng", "ṉ", "n"}, {"th", "t\u035Fh", "th"},
    // Ligatures and old letters.
    {"ae", "æ", "ae"}, {"AE", "Æ", "AE"}, {"oe", "œ", "oe"}, {"OE", "Œ", "OE"}, {"eth", "ð", "th"},
    {"Edh", "Ð", "Th"}, {"thorn", "þ", "th"}, {"yogh", "ȝ", "y"}, {"schwa", "ə", "e"}, {"filig", "fi", "fi"},
    {"fllig", "fl", "fl"}, {"ffllig", "ffl", "ffl"},
    // Greek.
    {"alpha", "α", "alpha"}, {"beta", "β", "beta"}, {"gamma", "γ", "gamma"}, {"delta", "δ", "delta"},
    {"epsilon", "ε", "epsilon"}, {"zeta", "ζ", "zeta"}, {"eta", "η", "eta"}, {"theta", "θ", "theta"},
    {"iota", "ι", "iota"}, {"kappa", "κ", "kappa"}, {"lambda", "λ", "lambda"}, {"mu", "μ", "mu"}, {"nu", "ν", "nu"},
    {"xi", "ξ", "xi"}, {"omicron", "ο", "omicron"}, {"pi", "π", "pi"}, {"rho", "ρ", "rho"}, {"sigma", "σ", "sigma"},
    {"sigmat", "ς", "sigma"}, {"tau", "τ", "tau"}, {"upsilon", "υ", "upsilon"}, {"phi", "φ", "phi"},
    {"chi", "χ", "chi"}, {"psi", "ψ", "psi"}, {"omega", "ω", "omega"}, {"digamma", "ϝ", "digamma"},
    {"Gamma", "Γ", "Gamma"}, {"Delta", "Δ", "Delta"}, {"Theta", "Θ", "Theta"}, {"Lambda", "Λ", "Lambda"},
    {"Xi", "Ξ", "Xi"}, {"Pi", "Π", "Pi"}, {"Sigma", "Σ", "Sigma"}, {"Upsilon", "Υ", "Upsilon"}, {"Phi", "Φ", "Phi"},
    {"Psi", "Ψ", "Psi"}, {"Omega", "Ω", "Omega"}, {"Chi", "Χ", "Chi"}, {"Omicron", "Ο", "Omicron"},
    {"Tau", "Τ", "Tau"}, {"RHO", "Ρ", "Rho"}, {"MU", "Μ", "Mu"}, {"asper", "ʽ", "'"}, {"spasp", "ʽ", "'"},
    // Signs.
    {"sect", "§", "S"}, {"deg", "°", "deg"}, {"root", "√", "root"}, {"cuberoot", "∛", "root"}, {"hand", "☞", ""},
    {"pounds", "£", "L"}, {"sharp", "♯", "#"}, {"flat", "♭", "b"}, {"natural", "♮", ""}, {"dag", "†", ""},
    {"dagger", "†", ""}, {"ddag", "‡", ""}, {"para", "¶", ""}, {"middot", "·", "."}, {"times", "×", "x"},
    {"divide", "÷", "/"}, {"div", "÷", "/"}, {"divby", "÷", "/"}, {"rarr", "→", "->"}, {"nbsp", "\u00A0", " "},
    {"prime", "′", "'"}, {"bprime", "″", "\""}, {"sec", "″", "\""}, {"min", "′", "'"}, {"crescent", "˘", ""},
    {"breve", "˘", ""}, {"umlaut", "¨", ""}, {"asterism", "⁂", ""}, {"ounceap", "℥", "oz"}, {"male", "♂", ""},
    {"female", "♀", ""}, {"mercury", "☿", ""}, {"ldqo", "“", "\""}, {"rdqo", "”", "\""}, {"lsquo", "‘", "'"},
    {"rsquo", "’", "'"}, {"mdash", "—", "--"}, {"approx", "≈", "~"},
    // Signs of the zodiac and the planets, as the almanacs print them.
    {"Aries", "♈", ""}, {"Taurus", "♉", ""}, {"taurus", "♉", ""}, {"Gemini", "♊", ""}, {"Cancer", "♋", ""},
    {"Leo", "♌", ""}, {"Virgo", "♍", ""}, {"Libra", "♎", ""}, {"libra", "♎", ""}, {"Scorpio", "♏", ""},
    {"scorpio", "♏", ""}, {"Sagittarius", "♐", ""}, {"Capricorn", "♑", ""}, {"Aquarius", "♒", ""},
    {"Pisces", "♓", ""}, {"pisces", "♓", ""}, {"Sun", "☉", ""}, {"Jupiter", "♃", ""},
};
// clang-format on

const std::unordered_map<std::string_view, const Character*>& Table() {
    // Built once, on the first call; the keys view the table's string literals, which live for the
    // whole program. If a code were listed twice, emplace would keep its first entry.
    static const auto table = [] {
        std::unordered_map<std::string_view, const Character*> map;
        for (const Character& c : kCharacters) {
            map.emplace(c.code, &c);
        }
        return map;
    }();
    return table;
}

bool IsDigits(std::string_view s) {
    // At most six digits, so an overlong digit run is not accepted as part of a fraction.
    return !s.empty() && s.size() <= 6 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "frac12" is 1/2, "frac1x10" is 1/10.
bool Fraction(std::string_view code, std::string_view& numerator, std::string_view& denominator) {
    // Without an "x" only two digits can be split, one for each part: "frac12" is 1 over 2, while
    // "frac123" is rejected rather than read as 1/23 or 12/3.
    if (code.substr(0, 4) != "frac") {
        return false;
    }
    const std::string_view digits = code.substr(4);
    const size_t x = digits.find('x');
    if (x != std::string_view::npos) {
        numerator = digits.substr(0, x);
        denominator = digits.substr(x + 1);
    } else if (digits.size() == 2) {
        numerator = digits.substr(0, 1);
        denominator = digits.substr(1);
    } else {
        return false;
    }
    return IsDigits(numerator) && IsDigits(denominator);
}

} // namespace

size_t GcideCharacters::CodeAt(std::string_view text, size_t pos) {
    if (pos >= text.size() || text[pos] != '[') {
        return 0;
    }
    const size_t close = text.find(']', pos + 1);
    // The code may hold at most 15 bytes between its brackets; a longer bracket, such as an
    // editor's remark, is never looked up. Example: "[=a]" at pos 0 has its ']' at 3, so the
    // length is 3 - 0 + 1 = 4.
    if (close == std::string_view::npos || close - pos > 16) {
        return 0;
    }
    const std::string_view code = text.substr(pos + 1, close - pos - 1);
    std::string_view numerator;
    std::string_view denominator;
    // Fractions are not in the table, so they need the separate parse; the split parts are
    // discarded here.
    return Table().count(code) || Fraction(code, numerator, denominator) ? close - pos + 1 : 0;
}

std::string GcideCharacters::ToUnicode(std::string_view text) {
    return Replace(text, true);
}

std::string GcideCharacters::ToAscii(std::string_view text) {
    return Replace(text, false);
}

std::string GcideCharacters::Replace(std::string_view text, bool unicode) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Checking for '[' first skips the lookup for every other byte.
        const size_t length = text[i] == '[' ? CodeAt(text, i) : 0;
        if (length == 0) {
            out.push_back(text[i++]);
            continue;
        }
        const std::string_view code = text.substr(i + 1, length - 2);
        // `i` moves past the code before the checks below, so text[i] there is the byte after the
        // closing bracket.
        i += length;
        std::string_view numerator;
        std::string_view denominator;
        if (Fraction(code, numerator, denominator)) {
            // Unicode writes the fraction slash U+2044 between the digits, ASCII a plain '/':
            // "[frac1x10]" gives "1⁄10" or "1/10".
            out.append(numerator).append(unicode ? "\u2044" : "/").append(denominator);
        } else if (unicode && code == ".n" && i < text.size() && (text[i] == 'k' || text[i] == 'g')) {
            out += "ṅ"; // Sanskrit's n before k and g has its dot above
        } else {
            // at() cannot fail here: CodeAt returned a length only for a table code or a fraction,
            // and fractions were handled above.
            const Character* c = Table().at(code);
            out += unicode ? c->unicode : c->ascii;
        }
    }
    return out;
}
