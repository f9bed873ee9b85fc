#include "portal/store/FullTextWriter.h"

#include "portal/store/EntryText.h"
#include "portal/store/FullTextTable.h"
#include "portal/store/SqliteDb.h"
#include "portal/store/TextCompression.h"

#include <stdexcept>

void FullTextWriter::Build(SqliteDb& db, const Texts& texts, const Progress& progress) {
    const std::string table = FullTextTable::Name;
    auto read = db.Prepare("SELECT html FROM texts WHERE id = ?1");
    auto insert = db.Prepare("INSERT INTO " + table + "(rowid, body) VALUES(?1, ?2)");
    const uint64_t total = texts.size();
    uint64_t words = 0;
    uint64_t done = 0;
    for (const auto& [rank, textId] : texts) {
        read.Bind(1, textId);
        if (!read.Step()) {
            throw std::runtime_error("the store lost text " + std::to_string(textId));
        }
        const std::string visible = EntryText::Visible(TextCompression::Decompress(read.Text(0)));
        read.Reset();
        const uint32_t count = FullTextTable::CountWords(visible);
        words += count;
        insert.Bind(1, FullTextTable::RowId(rank, count)).Bind(2, visible);
        insert.Run();
        ++done;
        if (progress && (done % 20000 == 0 || done == total)) {
            progress("indexing the text of entries", done, total);
        }
    }
    if (progress) {
        progress("merging the text index", 0, 1);
    }
    db.Exec(("INSERT INTO " + table + "(" + table + ") VALUES('optimize')").c_str());
    if (progress) {
        progress("merging the text index", 1, 1);
    }
    auto info = db.Prepare(std::string("INSERT INTO ") + FullTextTable::InfoName + "(texts, words) VALUES(?1, ?2)");
    info.Bind(1, static_cast<int64_t>(total)).Bind(2, static_cast<int64_t>(words));
    info.Run();
}
