/*
 * Builds a new store as FILE.part next to the old store. The constructor creates the schema inside
 * one open transaction. AddDictionary, AddText and AddEntry fill the tables and keep per-text and
 * per-entry data in memory, and texts must be added before the entries that name them. Finish
 * orders the entries by collation, drops repeated rows, writes the headwords table and the
 * full-text index, then builds the index file from the same order. It then commits, syncs, and
 * renames both files into place. A writer destroyed before Finish completes removes both part
 * files.
 */
#include "portal/store/StoreWriter.h"

#include "portal/store/EntryNames.h"
#include "portal/store/EntryText.h"
#include "portal/store/FullTextTable.h"
#include "portal/store/IndexWriter.h"
#include "portal/store/StoreFormat.h"
#include "portal/store/TextCompression.h"
#include "portal/text/SlovenianCollator.h"
#include "portal/text/TextFolding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <unistd.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace {

// A heading or headword reduced to what tells them apart: its letters and digits in lower
// case, without the stress marks, blanks and punctuation between them, at most 64 bytes.
std::string HeadingKey(std::string_view text) {
    std::string key;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // The length is checked before each letter, so a key can end up to 3 bytes past 64. Example:
    // "Hiša, -e" gives "hišae". Invalid UTF-8 sequences are skipped.
    while (i < length && key.size() < 64) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && u_isalnum(c)) {
            char buffer[4];
            int32_t n = 0;
            UBool error = false;
            U8_APPEND(reinterpret_cast<uint8_t*>(buffer), n, 4, u_tolower(c), error);
            if (!error) {
                key.append(buffer, static_cast<size_t>(n));
            }
        }
    }
    return key;
}

void SyncToDisk(const std::string& path, bool folder) {
    // fsync on the file makes its data durable; on the folder, with O_DIRECTORY, it makes the
    // renames inside it durable.
    const int fd = open(path.c_str(), O_RDONLY | (folder ? O_DIRECTORY : 0));
    if (fd < 0 || fsync(fd) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        throw std::runtime_error("cannot write " + path + " to disk");
    }
    close(fd);
}

} // namespace

StoreWriter::StoreWriter(std::string path, Progress progress)
    : m_path(std::move(path)), m_partPath(m_path + ".part"), m_indexPartPath(StoreFormat::IndexPath(m_path) + ".part"),
      m_progress(std::move(progress)) {
    // Part files left by an interrupted run are removed so the import starts empty.
    std::remove(m_partPath.c_str());
    std::remove(m_indexPartPath.c_str());
    m_db = std::make_unique<SqliteDb>(m_partPath, SqliteDb::Mode::Create);
    // Journaling and syncing are off because only the part file is written. A crash leaves a part
    // file that the next run removes, and Finish syncs the file before renaming it. The page size
    // must be set before any table is created.
    m_db->Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA page_size=8192;");
    // The user version holds the format, which StoreCheck reads from the header.
    m_db->Exec(("PRAGMA user_version=" + std::to_string(StoreFormat::kVersion) + ";").c_str());
    // This BEGIN opens the transaction that Finish's COMMIT closes; every insert until then runs
    // inside it.
    m_db->Exec("BEGIN;"
               "CREATE TABLE dictionaries(id INTEGER PRIMARY KEY, name TEXT NOT NULL, author TEXT NOT NULL,"
               " languages TEXT NOT NULL, type INTEGER NOT NULL, lingualism INTEGER NOT NULL, icon BLOB);"
               "CREATE TABLE texts(id INTEGER PRIMARY KEY, html BLOB NOT NULL);"
               "CREATE TABLE entries(key INTEGER PRIMARY KEY, text_id INTEGER NOT NULL,"
               " sub_entry INTEGER NOT NULL DEFAULT 0);"
               "CREATE TABLE headwords(rank INTEGER PRIMARY KEY, dictionary_id INTEGER NOT NULL,"
               " entry_id INTEGER NOT NULL, headword TEXT NOT NULL);"
               "CREATE TABLE meta(key TEXT PRIMARY KEY, value);");
    FullTextTable::Create(*m_db);
    m_insertEntry = std::make_unique<SqliteDb::Statement>(m_db->Prepare("INSERT INTO entries(key, text_id, sub_entry)"
                                                                        " VALUES(?1, ?2, ?3)"));
    m_insertText = std::make_unique<SqliteDb::Statement>(m_db->Prepare("INSERT INTO texts(id, html) VALUES(?1, ?2)"));
    m_fullText = std::make_unique<FullTextWriter>(m_partPath + ".text");
}

StoreWriter::~StoreWriter() {
    // Statements are finalized before the connection is closed.
    m_fullText.reset();
    if (!m_finished) {
        m_insertEntry.reset();
        m_insertText.reset();
        m_db.reset();
        std::remove(m_partPath.c_str());
        std::remove(m_indexPartPath.c_str());
    }
}

// Languages are joined with commas; example: {"sl", "en"} gives "sl,en". The id is kept for the
// IndexWriter.
void StoreWriter::AddDictionary(const DictionaryInfo& info, const std::string& iconPng) {
    std::string languages;
    for (const std::string& code : info.languages) {
        languages += (languages.empty() ? "" : ",") + code;
    }
    auto insert = m_db->Prepare("INSERT INTO dictionaries(id, name, author, languages, type, lingualism, icon)"
                                " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.Bind(1, info.id).Bind(2, info.name).Bind(3, info.author).Bind(4, languages);
    insert.Bind(5, info.type).Bind(6, info.lingualism).BindBlob(7, iconPng);
    insert.Run();
    m_dictionaryIds.push_back(info.id);
}

int64_t StoreWriter::AddText(const std::string& html) {
    // Text ids are 1, 2, 3 in the order added. Every per-text vector below grows by one here, so
    // text id t lives at index t - 1.
    m_insertText->Bind(1, ++m_texts).BindBlob(2, TextCompression::Compress(html));
    m_insertText->Run();
    // The heading is the first paragraph, the first line of the visible text.
    const std::string visible = EntryText::Visible(html);
    m_headings += HeadingKey(std::string_view(visible).substr(0, visible.find('\n')));
    m_fullText->Keep(visible);
    m_headingEnds.push_back(static_cast<uint32_t>(m_headings.size()));
    m_shown.emplace_back();
    m_names += EntryNames::Pack(html);
    if (m_names.size() > UINT32_MAX) {
        throw std::runtime_error("the names of the entries take more than 4 GB");
    }
    m_nameEnds.push_back(static_cast<uint32_t>(m_names.size()));
    m_textHashes.push_back(std::hash<std::string>{}(html));
    // m_textRows counts each text's entry rows so Drop can delete a text when its last row goes.
    m_textRows.push_back(0);
    return m_texts;
}

void StoreWriter::AddEntry(int dictionaryId, uint32_t entryId, const std::string& headword, int64_t textId) {
    // The text must already be added, because its per-text data is read here.
    if (textId < 1 || textId > m_texts) {
        throw std::logic_error("an entry names a text that was not added");
    }
    const auto text = static_cast<size_t>(textId - 1);
    const size_t namesBegin = text == 0 ? 0 : m_nameEnds[text - 1];
    const std::string_view names = std::string_view(m_names).substr(namesBegin, m_nameEnds[text] - namesBegin);
    const std::string name = EntryNames::Key(headword);
    // A row counts as listed when the text has a heading that does not name this headword. Only
    // listed rows get a sub-entry number; others get 0.
    const bool listed = EntryNames::HasHeading(names) && !EntryNames::Heads(names, name);
    const uint32_t subEntry = listed ? EntryNames::Phrase(names, name) : 0;
    m_insertEntry->Bind(1, EntryKey(dictionaryId, entryId)).Bind(2, textId).Bind(3, subEntry);
    m_insertEntry->Run();
    ++m_textRows[text];
    const std::string key = HeadingKey(headword);
    const size_t begin = text == 0 ? 0 : m_headingEnds[text - 1];
    const std::string_view heading = std::string_view(m_headings).substr(begin, m_headingEnds[text] - begin);
    // The row whose heading key is the longest prefix of the text's heading becomes the text's
    // shown row. Example: for heading "hišae", headwords "hiš" (3 bytes) and "hiša" (4) match, and
    // "hiša" wins. A later key of equal length does not replace the earlier one.
    if (!key.empty() && key.size() > m_shown[text].length && heading.substr(0, key.size()) == key) {
        m_shown[text] = Shown{static_cast<uint32_t>(m_pending.size()), static_cast<uint32_t>(key.size())};
    }
    m_pending.push_back(Pending{TextFolding::NormalizeHeadword(headword), dictionaryId, entryId,
                                static_cast<uint32_t>(textId), listed});
}

bool StoreWriter::SameText(uint32_t a, uint32_t b) {
    const uint32_t textA = m_pending[a].textId;
    const uint32_t textB = m_pending[b].textId;
    // Rows of one text are the same. Texts with different hashes differ. Texts with equal hashes
    // are compared by their stored compressed bytes.
    if (textA == textB) {
        return true;
    }
    if (m_textHashes[textA - 1] != m_textHashes[textB - 1]) {
        return false;
    }
    // The same hash: compare the texts themselves (their compression is deterministic).
    auto select = m_db->Prepare("SELECT html FROM texts WHERE id = ?1");
    std::string stored[2];
    for (int i = 0; i < 2; ++i) {
        select.Bind(1, i == 0 ? textA : textB);
        if (select.Step()) {
            // The view is copied into a string before Reset invalidates it.
            stored[i] = select.Text(0);
        }
        select.Reset();
    }
    return stored[0] == stored[1];
}

void StoreWriter::Drop(uint32_t pending) {
    const Pending& p = m_pending[pending];
    // The entry row is deleted, and the text goes too once no row refers to it.
    auto entry = m_db->Prepare("DELETE FROM entries WHERE key = ?1");
    entry.Bind(1, EntryKey(p.dictionaryId, p.entryId)).Run();
    if (--m_textRows[p.textId - 1] == 0) {
        auto text = m_db->Prepare("DELETE FROM texts WHERE id = ?1");
        text.Bind(1, p.textId).Run();
    }
}

// `run` holds rows of one dictionary that share a collation key. Rows are compared case-folded, so
// a row is a repeat when an earlier kept row has the same folded headword and the same text.
// Repeats are deleted from the database and left out of `order`. The loop compares every pair, so
// its cost grows with the square of the run.
void StoreWriter::Arrange(std::vector<uint32_t>& run, std::vector<uint32_t>& order) {
    std::vector<std::string> lower;
    lower.reserve(run.size());
    for (const uint32_t p : run) {
        lower.push_back(TextFolding::Lower(m_pending[p].headword));
    }
    // Repeats: a row whose text an earlier row of its headword shows.
    std::vector<char> kept(run.size(), 1);
    for (size_t i = 1; i < run.size(); ++i) {
        for (size_t j = 0; j < i && kept[i]; ++j) {
            if (kept[j] && lower[j] == lower[i] && SameText(run[j], run[i])) {
                kept[i] = 0;
                Drop(run[i]);
            }
        }
    }
    // Each headword's rows keep the places they had; the article's own rows take the first.
    std::vector<char> done(run.size(), 0);
    for (size_t i = 0; i < run.size(); ++i) {
        if (!kept[i] || done[i]) {
            continue;
        }
        std::vector<size_t> places;
        for (size_t j = i; j < run.size(); ++j) {
            if (kept[j] && !done[j] && lower[j] == lower[i]) {
                places.push_back(j);
                done[j] = 1;
            }
        }
        std::vector<uint32_t> rows;
        for (const size_t j : places) {
            rows.push_back(run[j]);
        }
        // The positions that a folded headword's rows held are kept, and the rows are reordered
        // within them, with unlisted rows first. Example: folded headwords "a","b","a", where the
        // row at 0 is listed and the row at 2 is not; the two swap, and "b" stays at 1.
        std::stable_partition(rows.begin(), rows.end(), [&](uint32_t p) { return !m_pending[p].listed; });
        for (size_t k = 0; k < places.size(); ++k) {
            run[places[k]] = rows[k];
        }
    }
    for (size_t i = 0; i < run.size(); ++i) {
        if (kept[i]) {
            order.push_back(run[i]);
        }
    }
}

std::vector<uint32_t> StoreWriter::ArrangeTies(const std::vector<uint32_t>& order,
                                               const std::vector<std::string>& keys) {
    // Only the rows of one dictionary that tie are arranged: the order across dictionaries and
    // the collation stay.
    std::vector<uint32_t> arranged;
    arranged.reserve(order.size());
    std::vector<uint32_t> run;
    // The sort puts rows of one dictionary with an equal key next to each other, so each maximal
    // span of them is one run. A span of one row passes through unchanged.
    for (size_t i = 0; i < order.size();) {
        size_t end = i + 1;
        while (end < order.size() && m_pending[order[end]].dictionaryId == m_pending[order[i]].dictionaryId &&
               keys[order[end]] == keys[order[i]]) {
            ++end;
        }
        if (end - i == 1) {
            arranged.push_back(order[i]);
        } else {
            run.assign(order.begin() + static_cast<std::ptrdiff_t>(i),
                       order.begin() + static_cast<std::ptrdiff_t>(end));
            Arrange(run, arranged);
        }
        i = end;
    }
    return arranged;
}

void StoreWriter::WriteFullText(const std::vector<uint32_t>& order) {
    // The heading keys are no longer needed and are freed before the full-text build.
    m_headings.clear();
    m_headings.shrink_to_fit();
    // Rows dropped as repeats keep UINT32_MAX.
    std::vector<uint32_t> rankOf(m_pending.size(), UINT32_MAX); // a row left out has none
    for (size_t rank = 0; rank < order.size(); ++rank) {
        rankOf[order[rank]] = static_cast<uint32_t>(rank);
    }
    std::vector<uint32_t> shownRank(static_cast<size_t>(m_texts), UINT32_MAX);
    for (size_t text = 0; text < m_shown.size(); ++text) {
        if (m_shown[text].pending != UINT32_MAX) {
            // If a text's shown row was dropped, its rank is UINT32_MAX, and the loop below treats
            // it like a text without a heading match.
            shownRank[text] = rankOf[m_shown[text].pending];
        }
    }
    FullTextWriter::Texts texts;
    texts.reserve(static_cast<size_t>(m_texts));
    for (size_t rank = 0; rank < order.size(); ++rank) {
        uint32_t& shown = shownRank[m_pending[order[rank]].textId - 1];
        if (shown == UINT32_MAX) {
            shown = static_cast<uint32_t>(rank); // no heading match: the first entry in order
        }
        // Each text enters the full-text index once, at its shown rank, so `texts` is in rank
        // order. A text whose rows were all dropped never enters it.
        if (shown == rank) {
            texts.emplace_back(static_cast<uint32_t>(rank), static_cast<int64_t>(m_pending[order[rank]].textId));
        }
    }
    m_fullText->Build(*m_db, texts, m_progress);
    m_fullText.reset();
}

void StoreWriter::Finish() {
    const uint64_t total = m_pending.size();
    SlovenianCollator collator;
    std::vector<std::string> keys(m_pending.size());
    for (size_t i = 0; i < m_pending.size(); ++i) {
        keys[i] = collator.SortKey(m_pending[i].headword);
        if (m_progress && (i % 50000 == 0 || i + 1 == total)) {
            m_progress("ordering", i + 1, total);
        }
    }
    std::vector<uint32_t> order(m_pending.size());
    std::iota(order.begin(), order.end(), 0u);
    // Rows are ordered by sort key, then dictionary id, then entry id, so the order does not
    // depend on the order rows were added.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        if (c != 0) {
            return c < 0;
        }
        if (m_pending[a].dictionaryId != m_pending[b].dictionaryId) {
            return m_pending[a].dictionaryId < m_pending[b].dictionaryId;
        }
        return m_pending[a].entryId < m_pending[b].entryId;
    });
    order = ArrangeTies(order, keys);
    keys.clear();
    keys.shrink_to_fit();
    m_names.clear();
    m_names.shrink_to_fit();
    m_rows = order.size();
    const uint64_t rows = m_rows;

    {
        auto insert =
            m_db->Prepare("INSERT INTO headwords(rank, dictionary_id, entry_id, headword) VALUES(?1,?2,?3,?4)");
        // A row's rank is its position in `order`, the same rank the index file gives it below.
        for (size_t rank = 0; rank < order.size(); ++rank) {
            const Pending& p = m_pending[order[rank]];
            insert.Bind(1, static_cast<int64_t>(rank)).Bind(2, p.dictionaryId).Bind(3, p.entryId).Bind(4, p.headword);
            insert.Run();
            if (m_progress && (rank % 100000 == 0 || rank + 1 == rows)) {
                m_progress("writing the order", rank + 1, rows);
            }
        }
    }
    WriteFullText(order);
    // The index file, from the same order; both files carry its identity.
    std::sort(m_dictionaryIds.begin(), m_dictionaryIds.end());
    IndexWriter index(m_dictionaryIds);
    for (const uint32_t i : order) {
        index.Add(m_pending[i].dictionaryId, m_pending[i].entryId, m_pending[i].headword);
    }
    if (m_progress && rows > 0) {
        m_progress("indexing", 0, rows);
    }
    const uint64_t identity = index.Build();
    auto meta = m_db->Prepare("INSERT INTO meta(key, value) VALUES('identity', ?1)");
    // The identity goes into the store inside the same transaction. The store and the index file
    // therefore carry the same value, which StoreCheck compares.
    meta.Bind(1, static_cast<int64_t>(identity)).Run();
    m_db->Exec("COMMIT;");
    // Statements and the connection are closed so all data is in the part file before it is synced
    // and renamed.
    m_insertEntry.reset();
    m_insertText.reset();
    m_db.reset();
    index.Write(m_indexPartPath);
    if (m_progress) {
        m_progress("indexing", rows, rows);
    }
    // Both new files are on disk before they take the old ones' names, and the names are on
    // disk before the run reports success. A crash before the renames leaves the old store; one
    // between them leaves the new index file beside the old store, which `serve` refuses and
    // `status` reports (their identities differ unless both imports had the same headwords), so
    // the store is made again.
    SyncToDisk(m_partPath, false);
    const std::string indexPath = StoreFormat::IndexPath(m_path);
    if (std::rename(m_indexPartPath.c_str(), indexPath.c_str()) != 0) {
        throw std::runtime_error("cannot rename " + m_indexPartPath + " to " + indexPath);
    }
    if (std::rename(m_partPath.c_str(), m_path.c_str()) != 0) {
        throw std::runtime_error("cannot rename " + m_partPath + " to " + m_path);
    }
    const size_t slash = m_path.rfind('/');
    // The parent folder is synced so the renames are durable: "." for a bare name, "/" for a file
    // at the root.
    SyncToDisk(slash == std::string::npos ? "." : (slash == 0 ? "/" : m_path.substr(0, slash)), true);
    // This is set last, so if a rename throws, the destructor removes whatever part files remain.
    m_finished = true;
}
