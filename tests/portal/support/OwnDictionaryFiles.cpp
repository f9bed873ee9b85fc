/*
 * Builds dictionary files byte by byte for the tests: StarDict's .ifo, .idx, .dict and .syn, gzip
 * streams, and UTF-16 text. WriteStarDict is the main entry point. It lays out the articles and
 * the index records, then uses Gzip for the compressed variants and WriteFile to put each file on
 * disk. BigEndian32 supplies the four-byte numbers that the index, the synonyms and Field use.
 */
#include "tests/portal/support/OwnDictionaryFiles.h"

#include <zlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace OwnDictionaryFiles {

// Writes the most significant byte first: 0x01020304 becomes the bytes 01 02 03 04.
std::string BigEndian32(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    }
    return bytes;
}

std::string Field(char type, std::string_view data) {
    std::string field(1, type);
    // Only 'a' to 'z' take the NUL-terminated form; every other type byte, upper-case or not, gets
    // the size-prefixed form.
    if (type >= 'a' && type <= 'z') {
        field += data;
        field.push_back('\0');
    } else {
        field += BigEndian32(static_cast<uint32_t>(data.size()));
        field += data;
    }
    return field;
}

std::string Gzip(std::string_view bytes) {
    z_stream stream{};
    // A window-bits value of 16 + MAX_WBITS makes deflate wrap its output in a gzip header and
    // trailer rather than a zlib one.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // The buffer is sized to deflateBound plus some slack, so a single Z_FINISH call can write the
    // whole stream; it is then cut to total_out.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string Utf16(std::string_view utf8, bool bigEndian, bool byteOrderMark) {
    std::string out;
    const auto unit = [&](uint32_t u) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    if (byteOrderMark) {
        unit(0xFEFF);
    }
    // Decodes UTF-8 by its lead byte. For example, č (C4 8D) gives (0x04 << 6) | 0x0D = 0x10D,
    // written as 01 0D big-endian or 0D 01 little-endian. A sequence cut short at the end of the
    // input keeps only the bits it has.
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        uint32_t code = c;
        size_t length = 1;
        if (c >= 0xF0) {
            code = c & 0x07, length = 4;
        } else if (c >= 0xE0) {
            code = c & 0x0F, length = 3;
        } else if (c >= 0xC0) {
            code = c & 0x1F, length = 2;
        }
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += length;
        // Code points above the BMP become a surrogate pair: for U+1F600, 0xF600 >> 10 = 0x3D
        // gives D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
        if (code >= 0x10000) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
    }
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WriteStarDict(const std::string& base, const std::string& name, const std::vector<StarDictEntry>& entries,
                          const StarDictOptions& options) {
    std::string dict, idx;
    std::vector<std::pair<uint64_t, uint32_t>> places;
    // Each entry adds one index record: the word, a NUL, the offset (eight bytes, high half first,
    // when offsets64 is set) and the size. For example, the entries "xx", "=0", "yyy" give the
    // places (0,2), (0,2), (2,3) and the .dict "xxyyy". With "=K", K must name an earlier entry or
    // places.at throws.
    for (const StarDictEntry& entry : entries) {
        std::pair<uint64_t, uint32_t> place;
        if (entry.article.size() > 1 && entry.article[0] == '=') {
            place = places.at(std::stoul(entry.article.substr(1)));
        } else {
            place = {dict.size(), static_cast<uint32_t>(entry.article.size())};
            dict += entry.article;
        }
        places.push_back(place);
        idx += entry.word;
        idx.push_back('\0');
        if (options.offsets64) {
            idx += BigEndian32(static_cast<uint32_t>(place.first >> 32));
        }
        idx += BigEndian32(static_cast<uint32_t>(place.first));
        idx += BigEndian32(place.second);
    }
    // idxfilesize is always the size of the uncompressed index, even when the .idx.gz is written.
    std::string ifo = "StarDict's dict ifo file\nversion=" + std::string(options.offsets64 ? "3.0.0" : "2.4.2") +
                      "\nbookname=" + name + "\nwordcount=" + std::to_string(entries.size()) +
                      "\nidxfilesize=" + std::to_string(idx.size()) + "\n";
    if (options.offsets64) {
        ifo += "idxoffsetbits=64\n";
    }
    if (!options.sameTypeSequence.empty()) {
        ifo += "sametypesequence=" + options.sameTypeSequence + "\n";
    }
    if (!options.synonyms.empty()) {
        ifo += "synwordcount=" + std::to_string(options.synonyms.size()) + "\n";
        std::string syn;
        for (const auto& [word, index] : options.synonyms) {
            syn += word;
            syn.push_back('\0');
            syn += BigEndian32(index);
        }
        WriteFile(base + ".syn", syn);
    }
    // extraHeader is appended last, after every generated line.
    ifo += options.extraHeader;
    WriteFile(base + ".ifo", ifo);
    WriteFile(base + (options.gzipIndex ? ".idx.gz" : ".idx"), options.gzipIndex ? Gzip(idx) : idx);
    // The .dict.dz is the whole .dict passed once through Gzip, as a single gzip stream.
    WriteFile(base + (options.dictzip ? ".dict.dz" : ".dict"), options.dictzip ? Gzip(dict) : dict);
    return base + ".ifo";
}

} // namespace OwnDictionaryFiles
