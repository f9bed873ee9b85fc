#pragma once

#include "portal/store/FullTextWriter.h"
#include "portal/store/SqliteDb.h"
#include "portal/text/DictionaryInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Writes a new store: dictionaries with their icons, entries with their XHTML, and at the end
// the fixed global order of all headwords (Slovene collation, case-insensitive, ties by
// dictionary id and entry id) whose ranks are the `order` keys the service hands out, and the
// store's index file (IndexWriter), and the index of the text inside entries (FullTextTable). A
// text that several entries share is indexed once, under the entry whose headword its heading
// begins with (a GCIDE article under its own headword, not under one of the phrases it also
// explains), else under the first of them in the global order. Everything is written in one
// transaction; the files appear under their final names only when Finish has succeeded, so an
// interrupted run leaves the previous store untouched.
//
// A reader wants the article of the word first. So among the rows of one dictionary whose
// headwords are equal ignoring case, those whose entry's heading is written under the headword
// (EntryNames) come before those whose entry only lists it, each group in the order above; where
// an entry's heading cannot be read it counts as the headword's own. A row whose entry text
// (its XHTML) an earlier row of the same headword in the same dictionary already shows is left
// out. A row that only lists its headword and stands for a phrase in bold inside the article
// ("Table linen" in "Table") keeps that phrase's place, so that the entry reader can mark it.
class StoreWriter {
public:
    using Progress = std::function<void(const std::string& stage, uint64_t done, uint64_t total)>;

    explicit StoreWriter(std::string path, Progress progress = {});
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    void AddDictionary(const DictionaryInfo& info, const std::string& iconPng);
    // Stores an entry text (XHTML) and returns its id; several entries may share one text, as
    // dictd index lines often point to the same article.
    int64_t AddText(const std::string& html);
    // Entry ids are per dictionary and must be added in ascending order within a dictionary.
    void AddEntry(int dictionaryId, uint32_t entryId, const std::string& headword, int64_t textId);
    void Finish();
    // The rows of the store: the entries added, less those left out as repeats (after Finish).
    uint64_t Rows() const { return m_rows; }

    static int64_t EntryKey(int dictionaryId, uint32_t entryId) {
        return (static_cast<int64_t>(dictionaryId) << 32) | entryId;
    }

private:
    struct Pending {
        std::string headword;
        int dictionaryId;
        uint32_t entryId;
        uint32_t textId;
        bool listed; // the entry's heading does not name the headword
    };
    // Of each text: the entry (index in m_pending) whose headword its heading begins with, the
    // longest such headword.
    struct Shown {
        uint32_t pending = UINT32_MAX;
        uint32_t length = 0;
    };

    void WriteFullText(const std::vector<uint32_t>& order);
    // The global order with the rows of each dictionary that tie in it (equal sort keys) put
    // into the order a reader wants, without the repeats.
    std::vector<uint32_t> ArrangeTies(const std::vector<uint32_t>& order, const std::vector<std::string>& keys);
    // One such run of ties: appends what stays of it to `order`.
    void Arrange(std::vector<uint32_t>& run, std::vector<uint32_t>& order);
    bool SameText(uint32_t a, uint32_t b);
    void Drop(uint32_t pending);

    std::string m_path;
    std::string m_partPath;
    std::string m_indexPartPath;
    Progress m_progress;
    std::unique_ptr<SqliteDb> m_db;
    std::unique_ptr<SqliteDb::Statement> m_insertEntry;
    std::unique_ptr<SqliteDb::Statement> m_insertText;
    std::unique_ptr<FullTextWriter> m_fullText;
    int64_t m_texts = 0;
    std::vector<Pending> m_pending;
    std::vector<int> m_dictionaryIds;
    // The heading keys of the texts (HeadingKey), one after another; m_headingEnds[t] is where
    // the key of text t + 1 ends.
    std::string m_headings;
    std::vector<uint32_t> m_headingEnds;
    std::vector<Shown> m_shown;
    // Of each text: its names (EntryNames::Pack) one after another, m_nameEnds[t] where those of
    // text t + 1 end; a hash of its XHTML; how many rows show it.
    std::string m_names;
    std::vector<uint32_t> m_nameEnds;
    std::vector<uint64_t> m_textHashes;
    std::vector<uint32_t> m_textRows;
    uint64_t m_rows = 0;
    bool m_finished = false;
};
