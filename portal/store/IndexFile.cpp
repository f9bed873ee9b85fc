/*
 * Maps a store's index file read-only and checks it before use. The constructor tests the header
 * in order: magic, byte order, version, header CRC, exact size and store identity. It then calls
 * CheckSections for each section's place and size, and CheckTables for the contents of the small
 * tables. Every fault goes through Fail, which unmaps and throws. VerifyChecksums and Touch read
 * the whole mapping later, on demand.
 */
#include "portal/store/IndexFile.h"

#include "portal/store/LetterKeys.h"
#include "portal/store/StoreFormat.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

IndexFile::IndexFile(const std::string& dbPath, uint64_t identity)
    : m_dbPath(dbPath), m_path(StoreFormat::IndexPath(dbPath)) {
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // m_data is still null here, so Fail throws without unmapping.
        Fail(errno == ENOENT ? std::string("is missing") : std::string("cannot be read: ") + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail("is not a file");
    }
    m_size = static_cast<size_t>(st.st_size);
    // A file shorter than the header is refused before mapping, so the header fields read below
    // lie inside the mapping.
    if (m_size < sizeof(IndexLayout::Header)) {
        ::close(fd);
        Fail("is cut short: it holds " + std::to_string(m_size) + " bytes, less than its header");
    }
    void* mapped = ::mmap(nullptr, m_size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) {
        Fail(std::string("cannot be mapped: ") + std::strerror(errno));
    }
    m_data = static_cast<const unsigned char*>(mapped);
    m_header = reinterpret_cast<const IndexLayout::Header*>(m_data);

    // The magic, byte order and version stand first in every format, so they are read first.
    const IndexLayout::Header& h = *m_header;
    // Testing these before the CRC gives a file of another format its own message, not a checksum
    // mismatch.
    if (std::memcmp(h.magic, IndexLayout::kMagic, sizeof h.magic) != 0) {
        Fail("is no index file of besedko-portal");
    }
    if (h.byteOrder != IndexLayout::kByteOrder) {
        Fail("was made on a machine of another byte order");
    }
    if (h.version != StoreFormat::kVersion) {
        Fail("is of format " + std::to_string(h.version) + ", and this besedko-portal serves format " +
             std::to_string(StoreFormat::kVersion));
    }
    // The copy is needed because the mapping is read-only and the CRC must be taken with headerCrc
    // as zero.
    IndexLayout::Header copy = h;
    copy.headerCrc = 0;
    if (static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(&copy), sizeof copy)) != h.headerCrc) {
        Fail("is damaged: its header does not match its checksum");
    }
    if (h.fileBytes > m_size) {
        Fail("is cut short: it holds " + std::to_string(m_size) + " bytes of the " + std::to_string(h.fileBytes) +
             " its header names (an interrupted copy?)");
    }
    if (h.fileBytes < m_size) {
        Fail("is damaged: it holds " + std::to_string(m_size) + " bytes, more than the " + std::to_string(h.fileBytes) +
             " its header names");
    }
    if (h.identity != identity) {
        Fail("belongs to another store: it was not made by the import that made " + m_dbPath);
    }
    // CheckSections must come first, because CheckTables reads through Array and Bytes, which use
    // each section's offset and size as they stand.
    CheckSections();
    CheckTables();
}

void IndexFile::Touch(const std::atomic<bool>& stop) const {
    // Linux 5.14 fills a range of page tables at once; before it, one read a page does it.
#ifndef MADV_POPULATE_READ
    constexpr int MADV_POPULATE_READ = 22;
#endif
    // Work is done in 1 MiB steps so that `stop` is polled between them.
    constexpr size_t kStep = size_t{1} << 20;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    bool populate = true;
    for (size_t at = 0; at < m_size && !stop.load(std::memory_order_relaxed); at += kStep) {
        const size_t length = std::min(kStep, m_size - at);
        // Once madvise refuses, populate stays false, and every later step reads one byte per page
        // instead.
        if (populate && ::madvise(const_cast<unsigned char*>(m_data) + at, length, MADV_POPULATE_READ) == 0) {
            continue;
        }
        populate = false;
        unsigned sum = 0;
        for (size_t i = at; i < at + length; i += page) {
            sum += static_cast<const volatile unsigned char*>(m_data)[i];
        }
        static_cast<void>(sum);
    }
}

IndexFile::~IndexFile() {
    if (m_data) {
        ::munmap(const_cast<unsigned char*>(m_data), m_size);
    }
}

// Unmapping here frees the mapping when the constructor throws, since the destructor does not run
// then.
void IndexFile::Fail(const std::string& fault) const {
    if (m_data) {
        ::munmap(const_cast<unsigned char*>(m_data), m_size);
    }
    throw std::runtime_error("the index file " + m_path + " " + fault + " (" + StoreFormat::Remake(m_dbPath) + ")");
}

void IndexFile::CheckSections() const {
    const uint64_t n = m_header->headwords;
    const uint64_t d = m_header->dictionaries;
    const auto& sections = m_header->sections;
    // Gives the element count of a section for a record size; the Sets entry uses it to require
    // one 16-byte LetterSet per 4-byte key in SetKeys.
    const auto elements = [&](IndexLayout::Section s, uint64_t size) { return sections[s].bytes / size; };
    // The size each section must have, or 0 where only the record size is fixed.
    struct Expected {
        uint64_t record;
        uint64_t bytes;
    };
    // For example, with n = 1000 and D = 3, HeadwordOffsets must be 4004 bytes, DictionaryOfRank
    // 2000 and DictionaryRankStarts 16.
    const Expected expected[IndexLayout::SectionCount] = {
        {4, (n + 1) * 4},                             // HeadwordOffsets
        {1, 0},                                       // Headwords
        {4, (n + 1) * 4},                             // FoldedOffsets
        {1, 0},                                       // Folded
        {2, n * 2},                                   // DictionaryOfRank
        {4, n * 4},                                   // EntryIds
        {4, d * 4},                                   // DictionaryIds
        {4, (d + 1) * 4},                             // DictionaryRankStarts
        {4, n * 4},                                   // DictionaryRanks
        {sizeof(IndexLayout::WordStart), 0},          // WordStarts
        {2, LetterKeys::kLowLimit * 2},               // LowLetters
        {sizeof(IndexLayout::HighLetter), 0},         // HighLetters
        {4, 0},                                       // SetKeys
        {16, elements(IndexLayout::SetKeys, 4) * 16}, // Sets
        {8, 0},                                       // SetBits
        {4, 0},                                       // SetLists
    };
    for (uint32_t s = 0; s < IndexLayout::SectionCount; ++s) {
        const IndexLayout::SectionEntry& entry = sections[s];
        // Offsets must lie past the header and be 8-aligned, so that arrays of up to uint64 are
        // read aligned. The size test subtracts because offset + bytes could overflow 64 bits.
        const bool fits = entry.offset >= sizeof(IndexLayout::Header) && entry.offset % 8 == 0 &&
                          entry.offset <= m_size && entry.bytes <= m_size - entry.offset;
        const bool sized =
            entry.bytes % expected[s].record == 0 && (expected[s].bytes == 0 || entry.bytes == expected[s].bytes);
        if (!fits || !sized) {
            Fail("is damaged: its section " + std::to_string(s) + " does not fit the file");
        }
    }
    // Keeping n below UINT32_MAX keeps n + 1 offsets and every rank inside uint32. Allowing at
    // most 65536 dictionaries keeps positions 0 to 65535 inside the uint16 fields.
    if (n >= UINT32_MAX || d > 65536) {
        Fail("is damaged: it names too many headwords or dictionaries");
    }
}

void IndexFile::CheckTables() const {
    const uint32_t n = m_header->headwords;
    // Each offsets section holds n + 1 >= 1 entries, so front and back exist; only these two are
    // read here, not the offsets between.
    for (const auto& [offsets, pool] : {std::pair{IndexLayout::HeadwordOffsets, IndexLayout::Headwords},
                                        std::pair{IndexLayout::FoldedOffsets, IndexLayout::Folded}}) {
        const auto ends = Array<uint32_t>(offsets);
        if (ends.front() != 0 || ends.back() > Bytes(pool).size()) {
            Fail("is damaged: its headword offsets leave the headwords");
        }
    }
    const auto starts = Array<uint32_t>(IndexLayout::DictionaryRankStarts);
    // Starts must not decrease and must run from 0 to n, so dictionary i owns
    // DictionaryRanks[starts[i], starts[i + 1]]; for example, {0, 600, 1000} with n = 1000.
    for (size_t i = 1; i < starts.size(); ++i) {
        if (starts[i] < starts[i - 1]) {
            Fail("is damaged: its dictionaries' rank ranges are out of order");
        }
    }
    if (starts.front() != 0 || starts.back() != n) {
        Fail("is damaged: its dictionaries' rank ranges do not cover the headwords");
    }
    for (const uint16_t id : Array<uint16_t>(IndexLayout::LowLetters)) {
        if (id >= LetterKeys::kLetters) {
            Fail("is damaged: a letter id is out of range");
        }
    }
    const auto high = Array<IndexLayout::HighLetter>(IndexLayout::HighLetters);
    for (size_t i = 0; i < high.size(); ++i) {
        // Every id must be nonzero and below kLetters, and every code point must be at least
        // kLowLimit and strictly above the one before, so no code point appears twice.
        if (high[i].id == 0 || high[i].id >= LetterKeys::kLetters || high[i].codePoint < LetterKeys::kLowLimit ||
            (i > 0 && high[i].codePoint <= high[i - 1].codePoint)) {
            Fail("is damaged: its letter table is out of order");
        }
    }
    const auto keys = Array<uint32_t>(IndexLayout::SetKeys);
    const auto sets = Array<IndexLayout::LetterSet>(IndexLayout::Sets);
    // This is the number of 64-bit words in one dense bitmap; n = 1000 gives 16.
    const uint64_t words = (uint64_t{n} + 63) / 64;
    const uint64_t bitWords = Array<uint64_t>(IndexLayout::SetBits).size();
    const uint64_t listRanks = Array<uint32_t>(IndexLayout::SetLists).size();
    // CheckSections made Sets hold one record per key, so sets[i] lies inside it.
    for (size_t i = 0; i < keys.size(); ++i) {
        const IndexLayout::LetterSet& set = sets[i];
        const bool ordered = keys[i] < LetterKeys::kKeys && (i == 0 || keys[i] > keys[i - 1]);
        // A dense set needs a whole bitmap from its offset, and a sparse one needs `count` ranks.
        // Any other `dense` value is refused, and the subtractions cannot overflow.
        const bool inside = set.dense == 1   ? set.offset <= bitWords && words <= bitWords - set.offset
                            : set.dense == 0 ? set.offset <= listRanks && set.count <= listRanks - set.offset
                                             : false;
        // A set is a bitmap exactly when it holds one headword in 32: the search relies on it
        // (when the rarest set is a bitmap, so are the others).
        const bool form = set.dense == (uint64_t{set.count} * 32 >= n ? 1u : 0u);
        // With n = 1000, a set of 32 headwords must be dense (32 * 32 = 1024 >= 1000), and a set
        // of 31 must be a list.
        if (!ordered || !inside || !form || set.count > n) {
            Fail("is damaged: its letter index directory is out of range");
        }
    }
}

// This reads every page of the mapping. Unlike the constructor's faults, it throws without
// unmapping, since the object stays whole and its destructor unmaps.
void IndexFile::VerifyChecksums() const {
    for (uint32_t s = 0; s < IndexLayout::SectionCount; ++s) {
        const std::string_view bytes = Bytes(static_cast<IndexLayout::Section>(s));
        const auto crc = static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
        if (crc != m_header->sections[s].crc) {
            throw std::runtime_error("the index file " + m_path + " is damaged: its section " + std::to_string(s) +
                                     " does not match its checksum (" + StoreFormat::Remake(m_dbPath) + ")");
        }
    }
}
