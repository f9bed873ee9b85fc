/*
 * Spools the visible text of each entry text to a file during the import, recording where each one
 * ends and how many words it has. Keep must be called once per text, in text-id order, before
 * Build. Build reads the texts back in the caller's rank order and inserts each one under a row id
 * that packs its rank and length code. It then merges the index and writes the totals to the info
 * table. The destructor closes and deletes the spool.
 */
#include "portal/store/FullTextWriter.h"

#include "portal/store/FullTextTable.h"
#include "portal/store/SqliteDb.h"

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

FullTextWriter::FullTextWriter(std::string spoolPath) : m_spoolPath(std::move(spoolPath)) {
    // O_TRUNC empties any file already at that path, since offsets are counted from zero.
    m_fd = open(m_spoolPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        throw std::runtime_error("cannot write " + m_spoolPath);
    }
}

FullTextWriter::~FullTextWriter() {
    close(m_fd);
    std::remove(m_spoolPath.c_str());
}

void FullTextWriter::Keep(std::string_view visible) {
    // Writes go to explicit offsets, and the loop carries on after a short write until the whole
    // text is down.
    const uint64_t at = m_ends.empty() ? 0 : m_ends.back();
    for (size_t written = 0; written < visible.size();) {
        const ssize_t n =
            pwrite(m_fd, visible.data() + written, visible.size() - written, static_cast<off_t>(at + written));
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (n <= 0) {
            throw std::runtime_error("cannot write " + m_spoolPath + " (is the disk full?)");
        }
        written += static_cast<size_t>(n);
    }
    m_ends.push_back(at + visible.size());
    m_words.push_back(FullTextTable::CountWords(visible));
}

void FullTextWriter::Build(SqliteDb& db, const Texts& texts, const Progress& progress) {
    const std::string table = FullTextTable::Name;
    auto insert = db.Prepare("INSERT INTO " + table + "(rowid, body) VALUES(?1, ?2)");
    const uint64_t total = texts.size();
    uint64_t words = 0;
    uint64_t done = 0;
    std::string visible;
    for (const auto& [rank, textId] : texts) {
        // An id never passed to Keep throws, rather than reading some other text's bytes.
        if (textId < 1 || static_cast<uint64_t>(textId) > m_ends.size()) {
            throw std::logic_error("no visible text kept for text " + std::to_string(textId));
        }
        const auto index = static_cast<size_t>(textId - 1);
        // For example, with ends {5, 12}, text id 2 reads the 7 bytes from offset 5 to 12.
        const uint64_t begin = index == 0 ? 0 : m_ends[index - 1];
        visible.resize(m_ends[index] - begin);
        for (size_t read = 0; read < visible.size();) {
            const ssize_t n =
                pread(m_fd, visible.data() + read, visible.size() - read, static_cast<off_t>(begin + read));
            if (n <= 0) {
                throw std::runtime_error("cannot read " + m_spoolPath);
            }
            read += static_cast<size_t>(n);
        }
        words += m_words[index];
        insert.Bind(1, FullTextTable::RowId(rank, m_words[index])).Bind(2, visible);
        insert.Run();
        ++done;
        // Progress is reported every 20,000 texts, and once more at the last.
        if (progress && (done % 20000 == 0 || done == total)) {
            progress("indexing the text of entries", done, total);
        }
    }
    if (progress) {
        progress("merging the text index", 0, 1);
    }
    // The FTS5 'optimize' command merges all index segments into one.
    db.Exec(("INSERT INTO " + table + "(" + table + ") VALUES('optimize')").c_str());
    if (progress) {
        progress("merging the text index", 1, 1);
    }
    auto info = db.Prepare(std::string("INSERT INTO ") + FullTextTable::InfoName + "(texts, words) VALUES(?1, ?2)");
    info.Bind(1, static_cast<int64_t>(total)).Bind(2, static_cast<int64_t>(words));
    info.Run();
}
