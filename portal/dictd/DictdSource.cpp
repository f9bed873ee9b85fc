/*
 * Loads one dictd database into memory. The constructor parses the ".index" lines into offset and
 * length pairs, dropping malformed and meta lines, and then inflates the whole ".dict.dz" or
 * ".dict" text. Next walks the parsed index with a cursor and cuts each article out of that text.
 */
#include "portal/dictd/DictdSource.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace {

bool FileExists(const std::string& path) {
    struct stat st {};
    // Only a regular file counts, so a directory with the expected name does not block the
    // fallback to ".dict".
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// gzread passes files that are not gzip-compressed through unchanged, so plain ".dict" files
// and dictzip files (gzip with an extra field) are read the same way.
std::string ReadMaybeCompressed(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) {
        throw std::runtime_error("cannot open " + path);
    }
    // A 128 KiB internal buffer and 64 KiB reads keep the number of zlib calls low on large texts.
    gzbuffer(file, 1 << 17);
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const int n = gzread(file, buffer, sizeof buffer);
        if (n < 0) {
            int code = 0;
            // The message is copied before gzclose, which frees the state that the error string
            // belongs to.
            const std::string message = gzerror(file, &code);
            gzclose(file);
            throw std::runtime_error("cannot read " + path + ": " + message);
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    gzclose(file);
    return text;
}

} // namespace

bool DictdSource::DecodeNumber(const std::string& digits, uint64_t& value) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // At most ten digits are accepted, so the value stays below 64 to the tenth power (2^60).
    // Example: "Bc" is 1 × 64 + 28 = 92.
    if (digits.empty() || digits.size() > 10) {
        return false;
    }
    value = 0;
    for (char c : digits) {
        const size_t d = alphabet.find(c);
        if (d == std::string::npos) {
            return false;
        }
        value = value * 64 + d;
    }
    return true;
}

bool DictdSource::IsMetaHeadword(const std::string& headword) {
    // rfind from position 0 can only match at the start, so these are prefix tests.
    return headword.rfind("00-database-", 0) == 0 || headword.rfind("00database", 0) == 0;
}

DictdSource::DictdSource(const std::string& basePath) {
    std::ifstream index(basePath + ".index", std::ios::binary);
    if (!index) {
        throw std::runtime_error("cannot open " + basePath + ".index");
    }
    std::string line;
    while (std::getline(index, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t tab1 = line.find('\t');
        // A line needs at least two tabs, or it is skipped before any decoding.
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) {
            continue;
        }
        IndexLine entry;
        entry.headword = line.substr(0, tab1);
        const size_t tab3 = line.find('\t', tab2 + 1); // some indexes carry a fourth column
        // The length stops at a third tab when there is one. Lines with bad digits, meta headwords
        // or an empty headword are dropped.
        if (!DecodeNumber(line.substr(tab1 + 1, tab2 - tab1 - 1), entry.offset) ||
            !DecodeNumber(line.substr(tab2 + 1, tab3 == std::string::npos ? std::string::npos : tab3 - tab2 - 1),
                          entry.length) ||
            IsMetaHeadword(entry.headword) || entry.headword.empty()) {
            continue;
        }
        m_index.push_back(std::move(entry));
    }
    // The index is read first, so a missing index fails before any text is inflated. The dictzip
    // file wins when both files exist.
    const std::string dz = basePath + ".dict.dz";
    const std::string plain = basePath + ".dict";
    if (FileExists(dz)) {
        m_text = ReadMaybeCompressed(dz);
    } else if (FileExists(plain)) {
        m_text = ReadMaybeCompressed(plain);
    } else {
        throw std::runtime_error("neither " + dz + " nor " + plain + " exists");
    }
}

bool DictdSource::Next(Entry& entry) {
    while (m_next < m_index.size()) {
        const IndexLine& line = m_index[m_next++];
        if (line.offset >= m_text.size()) {
            continue; // an index line that points past the text is skipped, not trusted
        }
        entry.headword = line.headword;
        entry.offset = line.offset;
        entry.length = line.length;
        // The length is clipped to the end of the text: with 100 bytes of text, offset 90 and
        // length 20 give 10 bytes.
        entry.text = m_text.substr(line.offset, std::min<uint64_t>(line.length, m_text.size() - line.offset));
        return true;
    }
    return false;
}
