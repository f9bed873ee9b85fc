/*
 * Turns headwords, added one by one in their final global order, into the sections of an index
 * file and writes them. Add stores each headword both raw and folded in flat strings with
 * end-offset tables, and collects its word starts; a headword's rank is the order it was added in.
 * Build sorts the word starts and groups the ranks by dictionary while a second thread builds the
 * letter index. It then points each section at the member holding it and fills the header with
 * offsets, sizes, checksums and the identity. Write must follow Build with no Add in between,
 * since each section points into the writer's own vectors.
 */
#include "portal/store/IndexWriter.h"

#include "portal/store/StoreFormat.h"
#include "portal/text/TextFolding.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

// zlib's CRC-32 is started from 0 and narrowed to 32 bits, because crc32_z returns an unsigned
// long.
uint32_t Crc(const void* data, size_t bytes) {
    return static_cast<uint32_t>(crc32_z(0, static_cast<const Bytef*>(data), bytes));
}

// FNV-1a over the header, which holds every section's size and checksum.
uint64_t Fingerprint(const IndexLayout::Header& header) {
    uint64_t hash = 0xcbf29ce484222325ull;
    // Every byte of the struct is hashed, including any padding, so Build zeroes the header before
    // it sets the fields.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&header);
    for (size_t i = 0; i < sizeof header; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return hash;
}

// write may take fewer bytes than asked, so the loop advances until all bytes are written. It
// retries on EINTR, and throws with errno's text on any other failure or on a zero return. A
// zero-byte call returns at once, which the padding in Write relies on.
void WriteAll(int fd, const void* data, size_t bytes, const std::string& path) {
    const auto* at = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t written = ::write(fd, at, bytes);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
        }
        at += written;
        bytes -= static_cast<size_t>(written);
    }
}

} // namespace

// Maps each id to its position in the given list. Ids must lie in 0..65535 because the map is
// sized by the largest id. Example: ids {3, 7} give m_positionOfId = {-1,-1,-1,0,-1,-1,-1,1}. A
// repeated id keeps only its last position in the map, while both copies stay in m_dictionaryIds.
IndexWriter::IndexWriter(const std::vector<int>& dictionaryIds) {
    for (const int id : dictionaryIds) {
        if (id < 0 || id > 65535) {
            throw std::runtime_error("dictionary id out of range");
        }
        if (static_cast<size_t>(id) >= m_positionOfId.size()) {
            m_positionOfId.resize(static_cast<size_t>(id) + 1, -1);
        }
        m_positionOfId[static_cast<size_t>(id)] = static_cast<int>(m_dictionaryIds.size());
        m_dictionaryIds.push_back(static_cast<uint32_t>(id));
    }
}

void IndexWriter::Add(int dictionaryId, uint32_t entryId, std::string_view headword) {
    const int position = dictionaryId >= 0 && static_cast<size_t>(dictionaryId) < m_positionOfId.size()
                             ? m_positionOfId[static_cast<size_t>(dictionaryId)]
                             : -1;
    if (position < 0) {
        throw std::runtime_error("a headword names an unknown dictionary");
    }
    // The rank is the count of headwords before this one. Because the offset tables start with
    // {0}, rank r spans [offsets[r], offsets[r+1]) after the push below.
    const auto rank = static_cast<uint32_t>(m_entryIds.size());
    m_dictionaryOfRank.push_back(static_cast<uint16_t>(position));
    m_entryIds.push_back(entryId);
    m_headwords.append(headword);
    const std::string folded = TextFolding::Lower(std::string(headword));
    m_folded.append(folded);
    // The check follows the append, so every offset pushed below fits in uint32.
    if (m_headwords.size() > UINT32_MAX || m_folded.size() > UINT32_MAX) {
        throw std::runtime_error("the headwords take more than 4 GB");
    }
    m_headwordOffsets.push_back(static_cast<uint32_t>(m_headwords.size()));
    m_foldedOffsets.push_back(static_cast<uint32_t>(m_folded.size()));
    // Each word start records the headword's rank, the byte offset of the word inside the folded
    // text, and the dictionary's position, so SortWordStarts can find the suffix without a lookup.
    for (const uint16_t offset : TextFolding::WordStarts(folded)) {
        m_wordStarts.push_back(IndexLayout::WordStart{rank, offset, static_cast<uint16_t>(position)});
    }
}

uint64_t IndexWriter::Build() {
    const auto count = static_cast<uint32_t>(m_entryIds.size());
    // Reads only m_folded and m_foldedOffsets, which nothing in Build changes while the thread
    // runs; the sort and the rank grouping write other members.
    const auto folded = [this](uint32_t rank) {
        return std::string_view(m_folded).substr(m_foldedOffsets[rank],
                                                 m_foldedOffsets[rank + 1] - m_foldedOffsets[rank]);
    };
    // The two indexes read only the folded headwords: the letter index is built beside the sort.
    std::exception_ptr failed;
    // Exceptions cannot cross a thread boundary, so the thread stores any exception in `failed`;
    // it is rethrown only after join.
    std::thread letters([&] {
        try {
            m_letters = LetterSetsBuilder::Build(count, folded);
        } catch (...) {
            failed = std::current_exception();
        }
    });
    SortWordStarts();
    // A counting sort of ranks by dictionary position. Slot p+1 counts the ranks of position p,
    // and the prefix sum below turns the counts into each dictionary's start. Example: positions
    // [1,0,1] over 2 dictionaries give counts {0,1,2}, then starts {0,1,3}.
    m_rankStarts.assign(m_dictionaryIds.size() + 1, 0);
    for (const uint16_t position : m_dictionaryOfRank) {
        ++m_rankStarts[position + 1u];
    }
    for (size_t i = 1; i < m_rankStarts.size(); ++i) {
        m_rankStarts[i] += m_rankStarts[i - 1];
    }
    m_ranks.resize(count);
    // `next` is each dictionary's write cursor. Ranks are visited in increasing order, so each
    // dictionary's ranks come out ascending; in the example m_ranks becomes {1,0,2}.
    std::vector<uint32_t> next(m_rankStarts.begin(), m_rankStarts.end() - 1);
    for (uint32_t rank = 0; rank < count; ++rank) {
        m_ranks[next[m_dictionaryOfRank[rank]]++] = rank;
    }
    // The join must come before m_letters is read or the exception is rethrown.
    letters.join();
    if (failed) {
        std::rethrow_exception(failed);
    }

    Set(IndexLayout::HeadwordOffsets, m_headwordOffsets);
    // The two strings are not vectors, so their pieces are set directly instead of through Set.
    m_pieces[IndexLayout::Headwords] = Piece{m_headwords.data(), m_headwords.size()};
    Set(IndexLayout::FoldedOffsets, m_foldedOffsets);
    m_pieces[IndexLayout::Folded] = Piece{m_folded.data(), m_folded.size()};
    Set(IndexLayout::DictionaryOfRank, m_dictionaryOfRank);
    Set(IndexLayout::EntryIds, m_entryIds);
    Set(IndexLayout::DictionaryIds, m_dictionaryIds);
    Set(IndexLayout::DictionaryRankStarts, m_rankStarts);
    Set(IndexLayout::DictionaryRanks, m_ranks);
    Set(IndexLayout::WordStarts, m_wordStarts);
    Set(IndexLayout::LowLetters, m_letters.lowLetters);
    Set(IndexLayout::HighLetters, m_letters.highLetters);
    Set(IndexLayout::SetKeys, m_letters.keys);
    Set(IndexLayout::Sets, m_letters.sets);
    Set(IndexLayout::SetBits, m_letters.bits);
    Set(IndexLayout::SetLists, m_letters.lists);

    m_header = IndexLayout::Header{};
    std::memcpy(m_header.magic, IndexLayout::kMagic, sizeof m_header.magic);
    m_header.byteOrder = IndexLayout::kByteOrder;
    m_header.version = StoreFormat::kVersion;
    m_header.headwords = count;
    m_header.dictionaries = static_cast<uint32_t>(m_dictionaryIds.size());
    m_header.flags = m_letters.overflow ? IndexLayout::kLettersOverflow : 0;
    // Sections follow the header in section order. Each start is rounded up to a multiple A of
    // kAlignment by (offset + A - 1) / A * A; with A = 8, 13 becomes 16 and 16 stays 16.
    uint64_t offset = sizeof(IndexLayout::Header);
    for (uint32_t s = 0; s < IndexLayout::SectionCount; ++s) {
        offset = (offset + IndexLayout::kAlignment - 1) / IndexLayout::kAlignment * IndexLayout::kAlignment;
        m_header.sections[s].offset = offset;
        m_header.sections[s].bytes = m_pieces[s].bytes;
        m_header.sections[s].crc = Crc(m_pieces[s].data, m_pieces[s].bytes);
        offset += m_pieces[s].bytes;
    }
    // The file ends right after the last section, with no trailing padding.
    m_header.fileBytes = offset;
    // The identity is hashed while the identity and headerCrc fields still hold the zero from the
    // reset above. Every section's size and CRC is in the header, so the identity depends on all
    // the contents.
    m_header.identity = Fingerprint(m_header);
    // The header CRC covers the identity but is computed while headerCrc itself is zero.
    m_header.headerCrc = Crc(&m_header, sizeof m_header);
    return m_header.identity;
}

void IndexWriter::SortWordStarts() {
    // Comparing texts means two cache misses per comparison; the first 8 bytes of each suffix,
    // packed into an integer, decide most comparisons without them.
    const auto suffix = [this](const IndexLayout::WordStart& w) {
        // The suffix runs from the word start to the end of that headword's folded text only, not
        // into the next headword.
        const uint32_t begin = m_foldedOffsets[w.rank] + w.offset;
        return std::string_view(m_folded).substr(begin, m_foldedOffsets[w.rank + 1] - begin);
    };
    struct Keyed {
        uint64_t key;
        uint32_t index;
    };
    // Sorting small key/index pairs and gathering the word starts once at the end moves less data
    // than sorting the word starts themselves.
    std::vector<Keyed> keyed(m_wordStarts.size());
    for (size_t i = 0; i < m_wordStarts.size(); ++i) {
        const std::string_view text = suffix(m_wordStarts[i]);
        uint64_t key = 0;
        // The first 8 bytes are packed big-endian, with zero bytes after a short suffix, so
        // integer order matches byte order. Example: "ab" becomes 0x6162000000000000.
        for (size_t b = 0; b < 8; ++b) {
            key = (key << 8) | (b < text.size() ? static_cast<unsigned char>(text[b]) : 0u);
        }
        keyed[i] = Keyed{key, static_cast<uint32_t>(i)};
    }
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& x, const Keyed& y) {
        if (x.key != y.key) {
            return x.key < y.key;
        }
        const IndexLayout::WordStart& a = m_wordStarts[x.index];
        const IndexLayout::WordStart& b = m_wordStarts[y.index];
        const int c = suffix(a).compare(suffix(b));
        // Equal suffixes are ordered by rank, then by offset. This gives a strict total order, so
        // the unstable std::sort still produces the same result on every import.
        return c != 0 ? c < 0 : (a.rank != b.rank ? a.rank < b.rank : a.offset < b.offset);
    });
    std::vector<IndexLayout::WordStart> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed& k : keyed) {
        sorted.push_back(m_wordStarts[k.index]);
    }
    m_wordStarts = std::move(sorted);
}

void IndexWriter::Write(const std::string& path) const {
    // The file is created with mode 0644, and truncated if it already exists. Write expects Build
    // to have filled m_header and m_pieces.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    }
    try {
        static const char zeros[IndexLayout::kAlignment] = {};
        WriteAll(fd, &m_header, sizeof m_header, path);
        uint64_t at = sizeof m_header;
        for (uint32_t s = 0; s < IndexLayout::SectionCount; ++s) {
            // `at` is the current file position. The gap to the next section's start is less than
            // kAlignment, so the zeros array always covers it.
            WriteAll(fd, zeros, m_header.sections[s].offset - at, path);
            WriteAll(fd, m_pieces[s].data, m_pieces[s].bytes, path);
            at = m_header.sections[s].offset + m_pieces[s].bytes;
        }
        // fsync runs before close so the data is on disk before the caller renames the file. On
        // any failure the descriptor is closed and the exception rethrown, and the partly written
        // file stays at `path`.
        if (::fsync(fd) != 0) {
            throw std::runtime_error("cannot write " + path + " to disk");
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}
