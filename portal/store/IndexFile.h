#pragma once

#include "portal/store/IndexLayout.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A store's index file mapped read-only: nothing of it is read until it is used, and the pages
// that are read stay in the page cache, shared by every portal that serves the same store. The
// constructor checks what can be checked without reading the sections: that the file is whole,
// of this program's format and made by the same import as its store, that its sections fit, and
// the small tables (the dictionaries' rank ranges and the letter index's directory) in full. It
// cannot check the large arrays without reading them all; their users keep every access inside
// the file whatever they hold, so a damaged file gives wrong answers but never a crash, and
// VerifyChecksums finds the damage.
class IndexFile {
public:
    // Throws std::runtime_error naming the file, the fault and the command that makes it again.
    // `identity`: the store's (StoreCheck::Identity).
    IndexFile(const std::string& dbPath, uint64_t identity);
    ~IndexFile();
    IndexFile(const IndexFile&) = delete;
    IndexFile& operator=(const IndexFile&) = delete;

    const IndexLayout::Header& Header() const { return *m_header; }
    uint32_t Count() const { return m_header->headwords; }
    template <typename T> std::span<const T> Array(IndexLayout::Section section) const {
        const IndexLayout::SectionEntry& entry = m_header->sections[section];
        return {reinterpret_cast<const T*>(m_data + entry.offset), entry.bytes / sizeof(T)};
    }
    std::string_view Bytes(IndexLayout::Section section) const {
        const IndexLayout::SectionEntry& entry = m_header->sections[section];
        return {reinterpret_cast<const char*>(m_data + entry.offset), entry.bytes};
    }
    // Reads every section and compares it with its checksum; throws naming the first that
    // differs. Reads the whole file.
    void VerifyChecksums() const;
    // Maps every page of the file into the process, reading from the disk what the system does
    // not hold, a megabyte at a time until done or until `stop` is set; the first request that
    // reads a page then finds it in place.
    void Touch(const std::atomic<bool>& stop) const;
    size_t Size() const { return m_size; }

private:
    [[noreturn]] void Fail(const std::string& fault) const;
    void CheckSections() const;
    void CheckTables() const;

    std::string m_dbPath;
    std::string m_path;
    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
    const IndexLayout::Header* m_header = nullptr;
};
