/*
 * Finds and opens Hunspell dictionaries per language code, under one folder. Find maps a code to
 * its file pair on first request and caches the result, including a null when no pair exists. Each
 * Language builds its Hunspell object only on its first Look, and converts between UTF-8 and the
 * dictionary's own character set through ICU when that set is not UTF-8. The collection's mutex
 * guards the map, and each Language's mutex guards its Hunspell object, so lookups in different
 * languages do not wait for each other. Opened takes the outer mutex before any Language's.
 */
#include "portal/suggest/SpellingDictionaries.h"

#include "portal/text/TextFolding.h"

#include <hunspell.hxx>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The dictionary files Debian installs for a language, the most common region first; any other
// language is looked for as ll_LL and ll.
std::vector<std::string> FileNames(const std::string& language) {
    // The candidates are tried in this order, and the first with both .aff and .dic wins.
    static const std::map<std::string, std::vector<std::string>> known = {
        {"en", {"en_US", "en_GB"}},
        {"de", {"de_DE", "de_AT", "de_CH"}},
        {"fr", {"fr_FR", "fr"}},
        {"sl", {"sl_SI"}},
        {"sr", {"sr_RS", "sr_Latn_RS"}},
        {"hr", {"hr_HR"}},
        {"it", {"it_IT"}},
        {"es", {"es_ES"}},
    };
    const auto found = known.find(language);
    if (found != known.end()) {
        return found->second;
    }
    // An unlisted code gets its upper-cased self as region, e.g. "pt" gives "pt_PT", then "pt".
    std::string region = language;
    std::transform(region.begin(), region.end(), region.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return {language + "_" + region, language};
}

// The word with its first letter in upper case: German nouns and names are only known so.
std::string Capitalized(std::string_view folded) {
    int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(folded.data()), i, static_cast<int32_t>(folded.size()), c);
    // An invalid first UTF-8 sequence leaves the word unchanged.
    if (c < 0) {
        return std::string(folded);
    }
    // Only the first code point is upper-cased; the rest of the bytes are appended as they are.
    const icu::UnicodeString upper(static_cast<UChar32>(u_toupper(c)));
    std::string out;
    upper.toUTF8String(out);
    out.append(folded.substr(static_cast<size_t>(i)));
    return out;
}

} // namespace

// One language: its file names, and its Hunspell object once something asked.
class SpellingDictionaries::Language {
public:
    Language(std::string aff, std::string dic) : m_aff(std::move(aff)), m_dic(std::move(dic)) {}
    ~Language() {
        if (m_converter) {
            ucnv_close(m_converter);
        }
    }

    bool Look(std::string_view folded, Word& word) {
        // Holding the lock across Open and every Hunspell call keeps the lazily built object and
        // the converter from being used by two threads at once.
        std::lock_guard lock(m_mutex);
        if (!Open()) {
            return false;
        }
        std::string encoded;
        if (!Encode(folded, encoded)) {
            return false;
        }
        // `word` is reset only once the dictionary is open and the query could be encoded; on a
        // false return it is left as the caller had it.
        word = Word();
        std::vector<std::string> stems = m_hunspell->stem(encoded);
        word.known = m_hunspell->spell(encoded);
        // The capitalized form is tried only when the folded form is not known, and its stems are
        // added to those of the folded form.
        if (!word.known) {
            std::string capital;
            if (Encode(Capitalized(folded), capital) && m_hunspell->spell(capital)) {
                word.known = true;
                const std::vector<std::string> more = m_hunspell->stem(capital);
                stems.insert(stems.end(), more.begin(), more.end());
            }
        }
        for (const std::string& stem : stems) {
            // Each stem is decoded and folded. A stem that fails to decode becomes empty and is
            // dropped, as are the query itself and repeats.
            const std::string text = TextFolding::Fold(Decode(stem));
            if (!text.empty() && text != folded &&
                std::find(word.stems.begin(), word.stems.end(), text) == word.stems.end()) {
                word.stems.push_back(text);
            }
        }
        return true;
    }

    bool IsOpen() {
        std::lock_guard lock(m_mutex);
        return m_hunspell != nullptr;
    }

private:
    bool Open() {
        // A failed open is remembered in m_failed, so a language whose character set ICU cannot
        // open is never retried and always returns false.
        if (m_hunspell || m_failed) {
            return !m_failed;
        }
        m_hunspell = std::make_unique<Hunspell>(m_aff.c_str(), m_dic.c_str());
        const std::string encoding = m_hunspell->get_dict_encoding();
        // Without a converter, Encode and Decode pass the UTF-8 bytes through unchanged.
        if (encoding != "UTF-8" && encoding != "utf-8") {
            UErrorCode status = U_ZERO_ERROR;
            m_converter = ucnv_open(encoding.c_str(), &status);
            if (U_FAILURE(status)) {
                m_failed = true;
                m_hunspell.reset();
                return false;
            }
            // A letter the dictionary's character set lacks makes the word unknown to it
            // rather than a word with a stand-in character.
            ucnv_setFromUCallBack(m_converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        }
        return true;
    }

    bool Encode(std::string_view utf8, std::string& out) const {
        if (!m_converter) {
            out.assign(utf8);
            return true;
        }
        const icu::UnicodeString text =
            icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
        // Four bytes per UTF-16 unit plus four is room enough for any character set's encoding of
        // the text.
        out.assign(static_cast<size_t>(text.length()) * 4 + 4, '\0');
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = ucnv_fromUChars(m_converter, out.data(), static_cast<int32_t>(out.size()), text.getBuffer(),
                                          text.length(), &status);
        // With the STOP callback set in Open, an unmappable letter lands here and makes Look
        // return false for that word.
        if (U_FAILURE(status)) {
            return false;
        }
        out.resize(static_cast<size_t>(n));
        return true;
    }

    std::string Decode(const std::string& encoded) const {
        if (!m_converter) {
            return encoded;
        }
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString text(encoded.data(), static_cast<int32_t>(encoded.size()), m_converter, status);
        std::string out;
        // On a decoding failure the result is empty, which Look then discards.
        if (U_SUCCESS(status)) {
            text.toUTF8String(out);
        }
        return out;
    }

    std::string m_aff;
    std::string m_dic;
    std::mutex m_mutex;
    std::unique_ptr<Hunspell> m_hunspell;
    UConverter* m_converter = nullptr;
    bool m_failed = false;
};

SpellingDictionaries::SpellingDictionaries(std::string folder) : m_folder(std::move(folder)) {}

SpellingDictionaries::~SpellingDictionaries() = default;

SpellingDictionaries::Language* SpellingDictionaries::Find(const std::string& language) {
    std::lock_guard lock(m_mutex);
    auto found = m_languages.find(language);
    if (found == m_languages.end()) {
        std::unique_ptr<Language> entry;
        for (const std::string& name : FileNames(language)) {
            const std::string base = m_folder + "/" + name;
            // Both files must be regular files; a folder holding only one of them moves on to the
            // next candidate name.
            if (IsFile(base + ".aff") && IsFile(base + ".dic")) {
                entry = std::make_unique<Language>(base + ".aff", base + ".dic");
                break;
            }
        }
        // A null entry is cached as well, so a missing language is checked on disk only once and
        // Has and Look keep returning false for it.
        found = m_languages.emplace(language, std::move(entry)).first;
    }
    return found->second.get();
}

bool SpellingDictionaries::Has(const std::string& language) {
    return Find(language) != nullptr;
}

bool SpellingDictionaries::Look(const std::string& language, std::string_view folded, Word& word) {
    Language* entry = Find(language);
    return entry && entry->Look(folded, word);
}

std::vector<std::string> SpellingDictionaries::Opened() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> opened;
    // Only languages whose Hunspell object has been built are listed; languages found but never
    // looked up are not.
    for (const auto& [code, entry] : m_languages) {
        if (entry && entry->IsOpen()) {
            opened.push_back(code);
        }
    }
    return opened;
}
