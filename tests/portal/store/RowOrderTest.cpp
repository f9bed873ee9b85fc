// The rows the store writer makes of entries that share a headword, as the served portal shows
// them: the article written under the headword before one that only lists it, each kind in the
// order of the entries; repeats of an entry text left out; a row that stands for a phrase inside
// a longer article with that phrase marked in its entry.
#include "tests/portal/support/PortalTestEnv.h"

#include "portal/import/IconPainter.h"
#include "portal/store/StoreWriter.h"

#include <gtest/gtest.h>

namespace {

const std::string kTable = "<div class=\"entry\"><p class=\"headword\"><b>Ta\u2033ble</b>, n.</p>"
                           "<p><b>1.</b> A flat surface on legs.</p>"
                           "<p><b>(a)</b> A board for meals.</p>"
                           "<p><b><a href=\"/Search.aspx/Table%20linen\">Table linen</a></b>, linen for a table.</p>"
                           "</div>";
const std::string kTableVerb = "<div class=\"entry\"><p class=\"headword\"><b>Ta\u2033ble</b>, v. t.</p>"
                               "<p>To put on the table.</p></div>";
const std::string kPlaten = "<div class=\"entry\"><p class=\"headword\"><b>Plat\u2033en</b>, n.</p>"
                            "<p>A flat plate of a press; also called <i>table</i>.</p></div>";
const std::string kTabular = "<div class=\"entry\"><p class=\"headword\"><b>Tab\u2033u\u00b7lar</b>, a.</p>"
                             "<p>Like a table.</p></div>";
// A text whose heading cannot be read: it counts as the headword's own.
const std::string kNoHeading = "<div class=\"entry\"><p>table of contents</p></div>";

struct Row {
    int dictionary;
    const char* headword;
    int text; // index into the texts below, each added once per dictionary; -1: kTable added again
};

class RowOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string db = m_env.Dir() + "/rows.db";
        StoreWriter writer(db);
        for (const int id : {3, 7}) {
            const DictionaryInfo info{id, "Slovar", "Avtor", {"en"}, 1, 1};
            writer.AddDictionary(info, IconPainter::Paint(info));
        }
        const std::vector<Row> rows = {
            {3, "table", 2},       // 1: listed by "Platen"
            {3, "Table", 0},       // 2: the noun
            {3, "table", 0},       // 3: the noun again (one text): a repeat
            {3, "Table", -1},      // 4: the noun's text added again: a repeat
            {3, "Table linen", 0}, // 5: a phrase inside the noun's article
            {3, "TABLE", 1},       // 6: the verb
            {3, "table", 4},       // 7: no heading to read
            {3, "table", 3},       // 8: listed by "Tabular"
            {3, "a", 0},           // 9: a word the noun's article lists, which has a sense "(a)"
            {7, "table", 2},       // 1: listed
            {7, "Table", 0},       // 2: the noun
        };
        const std::vector<std::string> texts = {kTable, kTableVerb, kPlaten, kTabular, kNoHeading};
        std::map<std::pair<int, int>, int64_t> added;
        std::map<int, uint32_t> next;
        for (const Row& row : rows) {
            int64_t text = 0;
            if (row.text < 0) {
                text = writer.AddText(kTable);
            } else if (auto found = added.find({row.dictionary, row.text}); found != added.end()) {
                text = found->second;
            } else {
                text = added[{row.dictionary, row.text}] = writer.AddText(texts[static_cast<size_t>(row.text)]);
            }
            writer.AddEntry(row.dictionary, ++next[row.dictionary], row.headword, text);
        }
        writer.Finish();
        m_rows = writer.Rows();
        m_env.Start(db);
    }

    // The rows of a search, as "headword@dictionary#entry".
    std::vector<std::string> Rows(const std::string& query) {
        std::vector<std::string> rows;
        const auto page = m_env.GetXml("/1.0/search?licenceKey=k&rows=50&query=" + query);
        for (const auto& node : page.select_nodes("//entry")) {
            rows.push_back(std::string(node.node().child("headword").text().get()) + "@" +
                           node.node().child("dictionary_id").text().get() + "#" +
                           node.node().child("entry_id").text().get());
        }
        return rows;
    }

    std::string Entry(int dictionary, int entry, int status = 200) {
        const auto answer = m_env.Get("/1.0/search/get-entry?licenceKey=k&dictionaryId=" + std::to_string(dictionary) +
                                      "&entryId=" + std::to_string(entry));
        EXPECT_EQ(answer.status, status) << dictionary << "/" << entry;
        return answer.body;
    }

    PortalTestEnv m_env;
    uint64_t m_rows = 0;
};

TEST_F(RowOrderTest, TheArticleOfTheWordComesFirstAndNoEntryTwice) {
    EXPECT_EQ(Rows("table"), (std::vector<std::string>{"Table@3#2", "TABLE@3#6", "table@3#7", "table@3#1", "table@3#8",
                                                       "Table@7#2", "table@7#1", "Table linen@3#5"}));
    EXPECT_EQ(m_rows, 9u);
    // The list stands on the first of them.
    const auto index = m_env.GetXml("/1.0/search/entry-index?licenceKey=k&headword=table%2a&query=table");
    EXPECT_EQ(PortalTestEnv::Number(index, "relative_index"), 0);
    // A repeat is no entry at all.
    Entry(3, 3, 404);
    Entry(3, 4, 404);
    EXPECT_NE(Entry(3, 2).find("Ta\u2033ble</b>, n."), std::string::npos);
}

TEST_F(RowOrderTest, APhraseInsideAnArticleIsMarkedInTheEntryOfItsRow) {
    const std::string phrase = Entry(3, 5);
    const std::string marked = "<p><b id=\"podgeslo\"><a href=\"/Search.aspx/Table%20linen\">Table linen</a></b>";
    EXPECT_NE(phrase.find(marked), std::string::npos) << phrase;
    EXPECT_EQ(phrase.find("podgeslo"), phrase.rfind("podgeslo")) << "one mark";
    // The article's own rows and those that only list the word mark nothing.
    // A sense number is no phrase: the row "a" marks nothing.
    for (const auto& [dictionary, entry] : {std::pair{3, 2}, {3, 1}, {3, 6}, {3, 7}, {3, 9}, {7, 2}}) {
        EXPECT_EQ(Entry(dictionary, entry).find("podgeslo"), std::string::npos) << dictionary << "/" << entry;
    }
}

} // namespace
