/*
 * Reads a StarDict dictionary named by its .ifo file. It parses the header, loads the index, the
 * optional synonyms and the article text into memory, and then gives out articles one at a time
 * through Next. Index items point into the text by offset and size. Synonyms are sorted by item
 * number, so Next finds each article's extra headwords by binary search. Damage does not stop
 * reading: truncated files, articles past the text's end or inside holes, and fields cut short are
 * counted, and Problems reports them as messages while keeping what could be read.
 */
#include "portal/stardict/StarDictSource.h"

#include "portal/text/SourceFile.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::string_view kMagic = "StarDict's dict ifo file";

// Reads up to 8 bytes, most significant first: bytes 00 00 01 02 give 258.
uint64_t BigEndian(std::string_view bytes) {
    uint64_t value = 0;
    for (char c : bytes) {
        value = (value << 8) | static_cast<unsigned char>(c);
    }
    return value;
}

// At most 19 digits, so the value stays below 10^19 and cannot overflow uint64. Empty text, longer
// text or a non-digit gives false.
bool ParseCount(std::string_view text, uint64_t& value) {
    if (text.empty() || text.size() > 19) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// Trims spaces, tabs and carriage returns, so lines with CRLF endings compare cleanly; an
// all-blank string becomes empty.
std::string Trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(s.substr(first, s.find_last_not_of(" \t\r") - first + 1));
}

// The first of the files that exists, or empty.
std::string FirstExisting(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) {
        if (SourceFile::Exists(path)) {
            return path;
        }
    }
    return {};
}

} // namespace

// Lowercase letters other than 'r' are text fields; uppercase letters and 'r' are counted as
// resources.
bool StarDictSource::IsTextType(char type) {
    return type >= 'a' && type <= 'z' && type != 'r';
}

StarDictSource::Header StarDictSource::ReadHeader(std::string_view text, const std::string& ifoPath) {
    // A leading UTF-8 byte order mark is skipped before the magic line is compared.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    // Without any newline, the whole text is the first line, the loop below reads no keys, and the
    // header fails for lacking a wordcount.
    const size_t firstEnd = text.find('\n');
    if (Trimmed(text.substr(0, firstEnd)) != kMagic) {
        throw std::runtime_error(ifoPath + ": not a StarDict header (its first line is not \"" + std::string(kMagic) +
                                 "\")");
    }
    Header header;
    bool hasCount = false;
    size_t at = firstEnd;
    // `at` points at the newline before each line, and the line runs from there to the next
    // newline or to the end of the text.
    while (at != std::string_view::npos && at < text.size()) {
        const size_t end = text.find('\n', at + 1);
        const std::string_view line = text.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
        at = end;
        const size_t equals = line.find('=');
        // Lines without '=' and unknown keys are skipped.
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (key == "version") {
            header.version = value;
        } else if (key == "bookname") {
            header.name = value;
        } else if (key == "author") {
            header.author = value;
        } else if (key == "description") {
            header.description = value;
        } else if (key == "sametypesequence") {
            header.sameTypeSequence = value;
        } else if (key == "wordcount") {
            // The last wordcount line decides: a later one that does not parse clears hasCount
            // again.
            hasCount = ParseCount(value, header.wordCount);
        } else if (key == "synwordcount") {
            ParseCount(value, header.synonymCount);
        } else if (key == "idxfilesize") {
            ParseCount(value, header.indexFileSize);
        } else if (key == "idxoffsetbits") {
            if (value != "32" && value != "64") {
                throw std::runtime_error(ifoPath + ": idxoffsetbits=" + value + " is neither 32 nor 64");
            }
            header.offsetBits = value == "64" ? 64 : 32;
        }
    }
    if (!hasCount) {
        throw std::runtime_error(ifoPath + ": the header names no wordcount");
    }
    // Every type letter is checked here, so SplitFields only ever meets letters from the header.
    for (char type : header.sameTypeSequence) {
        if (!((type >= 'a' && type <= 'z') || (type >= 'A' && type <= 'Z'))) {
            throw std::runtime_error(ifoPath + ": sametypesequence=" + header.sameTypeSequence +
                                     " holds a type that is no letter");
        }
    }
    return header;
}

StarDictSource::StarDictSource(const std::string& ifoPath) {
    // ".ifo" is stripped only at the very end: "a.ifo" gives "a", while "a.ifo.bak" is kept whole.
    const size_t dot = ifoPath.rfind(".ifo");
    m_base = dot != std::string::npos && dot + 4 == ifoPath.size() ? ifoPath.substr(0, dot) : ifoPath;
    m_header = ReadHeader(SourceFile::Read(ifoPath).bytes, ifoPath);

    // The plain .idx is preferred over .idx.gz, .dict.dz over .dict, and .syn over .syn.dz.
    const std::string indexPath = FirstExisting({m_base + ".idx", m_base + ".idx.gz"});
    if (indexPath.empty()) {
        throw std::runtime_error(ifoPath + ": neither " + m_base + ".idx nor " + m_base + ".idx.gz exists");
    }
    m_textPath = FirstExisting({m_base + ".dict.dz", m_base + ".dict"});
    if (m_textPath.empty()) {
        throw std::runtime_error(ifoPath + ": neither " + m_base + ".dict.dz nor " + m_base + ".dict exists");
    }
    SourceFile::Content index = SourceFile::Read(indexPath);
    if (!index.damage.empty()) {
        m_problems.push_back(indexPath + ": " + index.damage + "; the headwords before it are read");
    }
    // The index must be read before the synonyms, because synonyms are checked against its size.
    ReadIndex(indexPath, index.bytes);
    const std::string synonymPath = FirstExisting({m_base + ".syn", m_base + ".syn.dz"});
    if (!synonymPath.empty()) {
        SourceFile::Content synonyms = SourceFile::Read(synonymPath);
        if (!synonyms.damage.empty()) {
            m_problems.push_back(synonymPath + ": " + synonyms.damage + "; the synonyms before it are read");
        }
        ReadSynonyms(synonymPath, synonyms.bytes);
    }
    SourceFile::Content text = SourceFile::Read(m_textPath);
    m_text = std::move(text.bytes);
    // With holes, only the articles overlapping them are lost; without holes, the damage ends the
    // readable text.
    m_holes = std::move(text.holes);
    if (!text.damage.empty()) {
        m_problems.push_back(m_textPath + ": " + text.damage +
                             (m_holes.empty() ? "; the articles before it are read" : "; the others are read"));
    }
}

void StarDictSource::ReadIndex(const std::string& path, const std::string& bytes) {
    // Each item is a headword with its NUL, an offset of 4 or 8 bytes, and a 4-byte size, so it is
    // at least offsetBytes + 5 bytes. The reservation takes the smaller of the header's count and
    // what the bytes could hold, so an inflated wordcount allocates nothing extra.
    const size_t offsetBytes = m_header.offsetBits / 8;
    size_t at = 0;
    m_index.reserve(std::min<uint64_t>(m_header.wordCount, bytes.size() / (offsetBytes + 5) + 1));
    m_words.reserve(bytes.size());
    while (at < bytes.size()) {
        const size_t nul = bytes.find('\0', at);
        // A missing NUL, or an offset and size running past the end, stops reading; the items
        // before stay.
        if (nul == std::string::npos || nul + 1 + offsetBytes + 4 > bytes.size()) {
            m_problems.push_back(path + ": ends inside headword " + std::to_string(m_index.size() + 1) + " of " +
                                 std::to_string(m_header.wordCount) + " (" + std::to_string(bytes.size()) +
                                 " bytes); the " + std::to_string(m_index.size()) + " before it are read");
            return;
        }
        IndexItem item{};
        // Headwords are stored with their NUL, so m_words.c_str() + word reads exactly one of
        // them.
        item.word = static_cast<uint32_t>(m_words.size());
        m_words.append(bytes, at, nul + 1 - at);
        item.offset = BigEndian(std::string_view(bytes).substr(nul + 1, offsetBytes));
        item.size = BigEndian(std::string_view(bytes).substr(nul + 1 + offsetBytes, 4));
        m_index.push_back(item);
        at = nul + 1 + offsetBytes + 4;
    }
    // A count that differs from the header is reported but does not fail.
    if (m_index.size() != m_header.wordCount) {
        m_problems.push_back(path + ": holds " + std::to_string(m_index.size()) + " headwords where the header names " +
                             std::to_string(m_header.wordCount));
    }
}

void StarDictSource::ReadSynonyms(const std::string& path, const std::string& bytes) {
    size_t at = 0;
    uint64_t strays = 0;
    while (at < bytes.size()) {
        const size_t nul = bytes.find('\0', at);
        // Each synonym record is a word, a NUL, and a 4-byte item number.
        if (nul == std::string::npos || nul + 5 > bytes.size()) {
            m_problems.push_back(path + ": ends inside synonym " + std::to_string(m_synonyms.size() + strays + 1) +
                                 "; the ones before it are read");
            break;
        }
        const uint64_t item = BigEndian(std::string_view(bytes).substr(nul + 1, 4));
        // Numbers beyond the index are dropped as strays; they still count in the position a
        // truncation message gives.
        if (item < m_index.size()) {
            m_synonyms.emplace_back(static_cast<uint32_t>(item), static_cast<uint32_t>(m_synonymWords.size()));
            m_synonymWords.append(bytes, at, nul + 1 - at);
        } else {
            ++strays;
        }
        at = nul + 5;
    }
    if (strays > 0) {
        m_problems.push_back(path + ": " + std::to_string(strays) +
                             " synonyms name headwords the index does not hold; left out");
    }
    // A stable sort keeps the file order among synonyms of the same item.
    std::stable_sort(m_synonyms.begin(), m_synonyms.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

bool StarDictSource::Next(Entry& entry) {
    while (m_next < m_index.size()) {
        const size_t number = m_next++;
        const IndexItem& item = m_index[number];
        // Written so nothing can overflow: the offset is checked first, then the size against the
        // bytes that remain after it.
        if (item.offset > m_text.size() || item.size > m_text.size() - item.offset) {
            ++m_pastEnd;
            continue;
        }
        // Overlap of [offset, offset+max(size,1)) with each hole [first, first+length): for the
        // hole (100, 50), an article at 140 of size 20 is dropped, one at 150 is kept, and a
        // zero-size article at 100 counts as inside.
        if (std::any_of(m_holes.begin(), m_holes.end(), [&](const auto& hole) {
                return item.offset < hole.first + hole.second &&
                       hole.first < item.offset + std::max<uint64_t>(item.size, 1);
            })) {
            ++m_inHoles;
            continue;
        }
        entry.headwords.clear();
        // The index headword comes first, followed by its synonyms in file order.
        entry.headwords.emplace_back(m_words.c_str() + item.word);
        // lower_bound finds the first synonym of this item in the sorted list.
        const auto first = std::lower_bound(m_synonyms.begin(), m_synonyms.end(), number,
                                            [](const auto& synonym, size_t n) { return synonym.first < n; });
        for (auto synonym = first; synonym != m_synonyms.end() && synonym->first == number; ++synonym) {
            entry.headwords.emplace_back(m_synonymWords.c_str() + synonym->second);
        }
        entry.offset = item.offset;
        entry.size = item.size;
        // Resources are reset for each article; SplitFields adds to the count.
        entry.resources = 0;
        bool damaged = false;
        entry.fields = SplitFields(std::string_view(m_text).substr(item.offset, item.size), m_header.sameTypeSequence,
                                   entry.resources, damaged);
        m_damagedArticles += damaged ? 1 : 0;
        return true;
    }
    return false;
}

// The counters become messages at call time, so the list is complete only after Next has given out
// every article.
std::vector<std::string> StarDictSource::Problems() const {
    std::vector<std::string> problems = m_problems;
    if (m_pastEnd > 0) {
        problems.push_back(m_textPath + ": " + std::to_string(m_pastEnd) + " articles lie past the end of its " +
                           std::to_string(m_text.size()) + " bytes; left out");
    }
    if (m_inHoles > 0) {
        problems.push_back(m_textPath + ": " + std::to_string(m_inHoles) +
                           " articles lie in its damaged blocks; left out");
    }
    if (m_damagedArticles > 0) {
        problems.push_back(m_textPath + ": " + std::to_string(m_damagedArticles) +
                           " articles end inside a field; kept as far as they go");
    }
    return problems;
}

std::vector<StarDictSource::Field> StarDictSource::SplitFields(std::string_view article,
                                                               std::string_view sameTypeSequence, uint32_t& resources,
                                                               bool& damaged) {
    std::vector<Field> fields;
    // Text types are kept as fields; every other type only adds to the resource count.
    const auto keep = [&](char type, std::string_view data) {
        if (IsTextType(type)) {
            fields.push_back(Field{type, std::string(data)});
        } else {
            ++resources;
        }
    };
    // One field of `type` from the start of `article`; `last` fields run to the article's end.
    const auto take = [&](char type, bool last) {
        // The last type of sametypesequence carries neither a NUL nor a size and runs to the
        // article's end.
        if (last) {
            keep(type, article);
            article = {};
            return true;
        }
        // A lowercase field ends at a NUL; without one, it takes the rest of the article.
        if (type >= 'a' && type <= 'z') {
            const size_t nul = article.find('\0');
            keep(type, article.substr(0, nul));
            article = nul == std::string_view::npos ? std::string_view() : article.substr(nul + 1);
            return true;
        }
        // An uppercase field starts with a 4-byte big-endian size; fewer than 4 bytes left marks
        // the article damaged and stops.
        if (article.size() < 4) {
            damaged = true;
            return false;
        }
        const uint64_t size = BigEndian(article.substr(0, 4));
        article.remove_prefix(4);
        // An overlong size keeps what is there: a size of 100 with 40 bytes left keeps 40 and
        // marks the article damaged.
        if (size > article.size()) {
            damaged = true;
        }
        keep(type, article.substr(0, size));
        article.remove_prefix(std::min<uint64_t>(size, article.size()));
        return true;
    };
    // With a sametypesequence, the types are not written in the article; one field is read per
    // letter, in order.
    if (!sameTypeSequence.empty()) {
        for (size_t i = 0; i < sameTypeSequence.size(); ++i) {
            // The article running out before a later type is damage; i > 0 lets an empty article
            // still give its first field.
            if (article.empty() && i > 0) {
                damaged = true;
                break;
            }
            if (!take(sameTypeSequence[i], i + 1 == sameTypeSequence.size())) {
                break;
            }
        }
        return fields;
    }
    // Without a sequence, each field starts with its own type letter; a non-letter marks damage
    // and stops.
    while (!article.empty()) {
        const char type = article.front();
        article.remove_prefix(1);
        if (!((type >= 'a' && type <= 'z') || (type >= 'A' && type <= 'Z'))) {
            damaged = true;
            break;
        }
        if (!take(type, false)) {
            break;
        }
    }
    return fields;
}
