// What a reader opens first on the default catalogue (the CatalogueStore fixture), measured on
// tables written apart from the code (serve/cases/): the 100 commonest English words, each looked
// up as the client does it (search, entry-index with the word and "word*", the positioned row's
// entry), and common words searched inside entries. Each table is split into a development part
// and a held-out part; both are printed, the held-out part's rate must stay above its floor.
// Beside them, the store itself: no dictionary repeats an entry text under the same headword,
// and an entry whose heading names its headword comes before one that only lists it.
#include "portal/store/TextCompression.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string word;
    std::string part;
};

struct Selection {
    const char* name;
    std::string ids; // dictionaryId parameters; empty: every dictionary
};

// Every dictionary, and the filter a first start makes ("Vsi slovarji" preset: GCIDE and the
// Slovene-English dictionary).
const std::vector<Selection> kSelections = {{"every dictionary", ""}, {"preset", "&dictionaryId=58&dictionaryId=70"}};

std::vector<Case> ReadCases(const std::string& name) {
    std::ifstream in(std::string(BESEDKO_FIRST_ANSWER_CASES) + "/" + name);
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Case c;
        std::getline(fields, c.word, '\t');
        std::getline(fields, c.part, '\t');
        cases.push_back(c);
    }
    return cases;
}

// A text as the reader compares a heading with a word: its letters and digits in lower case,
// without their marks (GCIDE's index writes "Abbe" for the heading "Abbé") and without the
// stress marks, syllable dots, blanks and punctuation between them.
std::string Letters(std::string_view text) {
    QString letters;
    for (const QChar c :
         QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber()) {
            letters += c.toLower();
        }
    }
    return letters.toStdString();
}

std::string WithoutTags(std::string_view html) {
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<' || c == '>') {
            inTag = c == '<';
        } else if (!inTag) {
            out.push_back(c);
        }
    }
    return out;
}

// The texts in bold of an entry's heading paragraph: the spellings its article is written under.
std::vector<std::string> HeadingNames(const std::string& html) {
    std::vector<std::string> names;
    const size_t open = html.find("<p class=\"headword\">");
    if (open == std::string::npos) {
        return names;
    }
    const size_t close = html.find("</p>", open);
    const std::string heading = html.substr(open, close == std::string::npos ? std::string::npos : close - open);
    for (size_t at = 0; (at = heading.find("<b>", at)) != std::string::npos;) {
        const size_t end = heading.find("</b>", at);
        names.push_back(Letters(WithoutTags(heading.substr(at + 3, end - at - 3))));
        at = end;
    }
    return names;
}

bool Names(const std::vector<std::string>& names, const std::string& word) {
    const std::string wanted = Letters(word);
    for (const std::string& name : names) {
        if (name == wanted) {
            return true;
        }
    }
    return false;
}

std::string Lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

struct Rate {
    int hits = 0;
    int asked = 0;
    std::vector<std::string> misses;
};

class FirstAnswerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_env = new PortalTestEnv;
        s_env->Start(BESEDKO_CATALOGUE_STORE);
    }
    static void TearDownTestSuite() {
        delete s_env;
        s_env = nullptr;
    }

    struct Row {
        std::string headword;
        int dictionary = 0;
        long long entry = 0;
        std::string html;
    };

    static Row RowAt(const std::string& query, const std::string& ids, long long row, const std::string& mode = "") {
        const auto page = s_env->GetXml("/1.0/search?licenceKey=k&query=" + query + "&start=" + std::to_string(row) +
                                        "&rows=1" + ids + mode);
        Row found;
        const auto entry = page.select_node("//entry").node();
        found.headword = entry.child("headword").text().get();
        found.dictionary = entry.child("dictionary_id").text().as_int();
        found.entry = entry.child("entry_id").text().as_llong();
        found.html = s_env
                         ->Get("/1.0/search/get-entry?licenceKey=k&dictionaryId=" + std::to_string(found.dictionary) +
                               "&entryId=" + std::to_string(found.entry))
                         .body;
        return found;
    }

    // The row the client's list stands on after Enter: the search, then the entry index of the
    // word, its entry fetched.
    static Row FirstRow(const std::string& word, const std::string& ids) {
        s_env->GetXml("/1.0/search?licenceKey=k&rows=200&query=" + word + ids);
        const long long row = PortalTestEnv::Number(
            s_env->GetXml("/1.0/search/entry-index?licenceKey=k&headword=" + word + "*&query=" + word + ids),
            "relative_index");
        return row < 0 ? Row{} : RowAt(word, ids, row);
    }

    static void Print(const char* what, const char* selection, const std::map<std::string, Rate>& rates) {
        for (const auto& [part, rate] : rates) {
            std::string misses;
            for (const std::string& miss : rate.misses) {
                misses += " " + miss;
            }
            std::printf("%s, %s, %s: %d of %d (%.1f %%);%s%s\n", what, selection, part.c_str(), rate.hits, rate.asked,
                        rate.asked ? 100.0 * rate.hits / rate.asked : 0.0,
                        misses.empty() ? "" : " misses:", misses.c_str());
        }
    }

    static PortalTestEnv* s_env;
};

PortalTestEnv* FirstAnswerTest::s_env = nullptr;

TEST_F(FirstAnswerTest, TheCommonestWordsOpenTheirOwnMainArticle) {
    const std::vector<Case> cases = ReadCases("common-english-words.tsv");
    ASSERT_EQ(cases.size(), 100u);
    for (const Selection& selection : kSelections) {
        std::map<std::string, Rate> rates;
        for (const Case& c : cases) {
            const Row row = FirstRow(c.word, selection.ids);
            Rate& rate = rates[c.part];
            ++rate.asked;
            if (Names(HeadingNames(row.html), c.word)) {
                ++rate.hits;
            } else {
                const std::vector<std::string> names = HeadingNames(row.html);
                rate.misses.push_back(c.word + "→" + (names.empty() ? "?" : names.front()) + "@" +
                                      std::to_string(row.dictionary));
            }
        }
        Print("common words, first row's entry is the word's own article", selection.name, rates);
        // Goal: 98 of the 100; the held-out half may miss one.
        EXPECT_GE(rates["development"].hits + rates["held-out"].hits, 98) << selection.name;
        EXPECT_GE(rates["held-out"].hits, 49) << selection.name;
    }
}

TEST_F(FirstAnswerTest, ASearchInsideEntriesPutsTheWordsOwnEntryFirst) {
    const std::vector<Case> cases = ReadCases("text-search-words.tsv");
    ASSERT_EQ(cases.size(), 50u);
    for (const Selection& selection : kSelections) {
        std::map<std::string, Rate> rates;
        for (const Case& c : cases) {
            const Row row = RowAt(c.word, selection.ids, 0, "&mode=text");
            Rate& rate = rates[c.part];
            ++rate.asked;
            if (Letters(row.headword) == Letters(c.word)) {
                ++rate.hits;
            } else {
                rate.misses.push_back(c.word + "→" + row.headword + "@" + std::to_string(row.dictionary));
            }
        }
        Print("text search, hit 1 is the word's own entry", selection.name, rates);
        // Goal: 95 % of the 50; the held-out half at least 23 of its 25.
        EXPECT_GE(rates["development"].hits + rates["held-out"].hits, 48) << selection.name;
        EXPECT_GE(rates["held-out"].hits, 23) << selection.name;
    }
}

class CatalogueStoreRows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open_v2(BESEDKO_CATALOGUE_STORE, &m_db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(m_db); }

    struct StoredRow {
        std::string headword;
        std::string html;
    };

    // A dictionary's rows in the global order, each with its entry text.
    std::vector<StoredRow> Rows(int dictionary) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(
            m_db,
            "SELECT h.headword, t.html FROM headwords h JOIN entries e ON e.key = (h.dictionary_id << 32)"
            " | h.entry_id JOIN texts t ON t.id = e.text_id WHERE h.dictionary_id = ?1 ORDER BY h.rank",
            -1, &select, nullptr);
        sqlite3_bind_int(select, 1, dictionary);
        std::vector<StoredRow> rows;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(select, 1));
            rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                            TextCompression::Decompress(
                                std::string_view(blob, static_cast<size_t>(sqlite3_column_bytes(select, 1))))});
        }
        sqlite3_finalize(select);
        return rows;
    }

    std::vector<int> Dictionaries() {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT id FROM dictionaries ORDER BY id", -1, &select, nullptr);
        std::vector<int> ids;
        while (sqlite3_step(select) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int(select, 0));
        }
        sqlite3_finalize(select);
        return ids;
    }

    sqlite3* m_db = nullptr;
};

TEST_F(CatalogueStoreRows, NoDictionaryRepeatsAnEntryTextUnderTheSameHeadword) {
    int total = 0;
    for (const int dictionary : Dictionaries()) {
        std::set<std::pair<std::string, std::string>> seen;
        int repeated = 0;
        for (const StoredRow& row : Rows(dictionary)) {
            repeated += !seen.insert({Lower(row.headword), row.html}).second;
        }
        if (repeated > 0) {
            std::printf("dictionary %d: %d rows repeat an entry text of an earlier row of their headword\n", dictionary,
                        repeated);
        }
        total += repeated;
    }
    std::printf("rows repeating an entry text of an earlier row of the same headword: %d\n", total);
    EXPECT_EQ(total, 0);
}

TEST_F(CatalogueStoreRows, EntriesThatOnlyListTheirHeadwordComeAfterTheMainOnes) {
    // GCIDE lists a word under every article that names it; WordNet heads each article with its
    // own word. In both, a main entry never follows one that only lists its headword.
    for (const int dictionary : {58, 59}) {
        std::map<std::string, bool> listedOnly; // headword (lower case) → a listing row was seen
        int late = 0;
        int groupsWithBoth = 0;
        std::set<std::string> counted;
        std::vector<std::string> examples;
        for (const StoredRow& row : Rows(dictionary)) {
            const std::string key = Lower(row.headword);
            const bool main = Names(HeadingNames(row.html), row.headword);
            auto [seen, added] = listedOnly.emplace(key, !main);
            if (main && seen->second) {
                ++late;
                if (examples.size() < 10) {
                    examples.push_back(row.headword);
                }
            }
            if (!added && seen->second != !main && counted.insert(key).second) {
                ++groupsWithBoth;
            }
            seen->second = seen->second || !main;
        }
        std::string list;
        for (const std::string& e : examples) {
            list += " " + e;
        }
        std::printf("dictionary %d: %d headwords with main and listing rows; %d main rows after a listing row%s\n",
                    dictionary, groupsWithBoth, late, list.c_str());
        EXPECT_EQ(late, 0) << "dictionary " << dictionary << ":" << list;
    }
}

TEST_F(FirstAnswerTest, TableOpensTheMainArticleAndRunRepeatsNoEntry) {
    for (const Selection& selection : kSelections) {
        const Row table = FirstRow("table", selection.ids);
        EXPECT_EQ(table.dictionary, 58) << selection.name;
        // The noun, whose heading names the word: not an article that lists "table" among its names.
        EXPECT_NE(table.html.find("<p class=\"headword\"><b>Ta\u2033ble</b> (t"), std::string::npos)
            << selection.name << ": " << table.html.substr(0, 300);
        EXPECT_NE(table.html.find("), n.</p>"), std::string::npos) << selection.name;
    }
    // GCIDE's rows of "run": each a text of its own.
    std::set<std::string> texts;
    const auto page = s_env->GetXml("/1.0/search?licenceKey=k&query=run&rows=200&dictionaryId=58");
    int rows = 0;
    for (const auto& node : page.select_nodes("//entry")) {
        const auto entry = node.node();
        if (Lower(entry.child("headword").text().get()) != "run") {
            continue;
        }
        ++rows;
        const std::string html = s_env
                                     ->Get("/1.0/search/get-entry?licenceKey=k&dictionaryId=58&entryId=" +
                                           std::string(entry.child("entry_id").text().get()))
                                     .body;
        const size_t open = html.find("<html_content>");
        EXPECT_TRUE(texts.insert(html.substr(open)).second) << "run, entry " << entry.child("entry_id").text().get();
    }
    EXPECT_GE(rows, 5);
}

} // namespace
