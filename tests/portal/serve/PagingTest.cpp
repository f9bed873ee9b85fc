// Paging consistency on a synthetic store: walking a whole result by continuation and by
// jumps gives the same rows in the same order, and both agree with a plain scan of the store
// by a reference that shares no code with the portal's matching.
#include "tests/portal/support/PortalTestEnv.h"

#include "portal/import/SynthGenerator.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QList>
#include <QString>

#include <set>
#include <sqlite3.h>

namespace {

// The matching rules, written out plainly and slowly with Qt's text functions over the
// headwords as the store holds them: a folded text is in composed form, lower case, with runs
// of blanks made one and no blank at either end; a query of only "*" lists everything; a query
// with "*" or "?" matches whole headwords ("*" any run of characters, "?" one); any other
// query matches where a word of the headword begins with it (at the start, or at a letter or
// digit that follows a character that is neither). What is looked up for a typed word, and
// for the word before the trailing stars of an entry-index pattern, is the word without the
// blanks and punctuation around it, unless nothing else is left or a headword of the chosen
// dictionaries is exactly the word (blanks aside).
class Reference {
public:
    explicit Reference(const std::string& dbPath) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + dbPath);
        }
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, "SELECT rank, dictionary_id, headword FROM headwords ORDER BY rank", -1, &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            EXPECT_EQ(sqlite3_column_int64(rows, 0), static_cast<long long>(m_rows.size()));
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
            m_rows.push_back({sqlite3_column_int(rows, 1), Fold(QString::fromUtf8(text))});
        }
        sqlite3_finalize(rows);
        sqlite3_close(db);
    }

    static QString Fold(const QString& text) {
        return text.normalized(QString::NormalizationForm_C).simplified().toLower();
    }

    QString Typed(const QString& word, const std::set<int>& ids) const {
        const auto around = [](QChar c) {
            return c != QLatin1Char('*') && c != QLatin1Char('?') &&
                   (c.isSpace() || c.isPunct() || c.category() == QChar::Other_Control || c == QLatin1Char('<') ||
                    c == QLatin1Char('>') || c == QLatin1Char('`') || c == QChar(0xB4));
        };
        qsizetype begin = 0;
        qsizetype end = word.size();
        while (begin < end && around(word[begin])) {
            ++begin;
        }
        while (end > begin && around(word[end - 1])) {
            --end;
        }
        if (begin == end) {
            return word;
        }
        const QString folded = Fold(word);
        for (const Row& row : m_rows) {
            if ((ids.empty() || ids.count(row.dictionary)) && row.folded == folded) {
                return word;
            }
        }
        return word.mid(begin, end - begin);
    }

    // The orders (ranks) of the hits of a query in the chosen dictionaries (all when empty).
    std::vector<long long> Find(const QString& query, const std::set<int>& ids) const {
        const QString q = Fold(Typed(query, ids));
        std::vector<long long> out;
        for (size_t rank = 0; rank < m_rows.size(); ++rank) {
            if ((ids.empty() || ids.count(m_rows[rank].dictionary)) && Matches(q, m_rows[rank].folded)) {
                out.push_back(static_cast<long long>(rank));
            }
        }
        return out;
    }

    // The first row of `result` whose headword the pattern matches whole, or -1.
    long long Locate(const std::vector<long long>& result, const QString& pattern, const std::set<int>& ids) const {
        qsizetype stars = pattern.size();
        while (stars > 0 && pattern[stars - 1] == QLatin1Char('*')) {
            --stars;
        }
        const QString p = Fold(stars == 0 ? pattern : Typed(pattern.left(stars), ids) + pattern.mid(stars));
        for (size_t row = 0; row < result.size(); ++row) {
            if (Glob(p, m_rows[static_cast<size_t>(result[row])].folded)) {
                return static_cast<long long>(row);
            }
        }
        return -1;
    }

private:
    struct Row {
        int dictionary;
        QString folded;
    };

    static bool Matches(const QString& query, const QString& headword) {
        if (query.count(QLatin1Char('*')) == query.size()) {
            return true;
        }
        if (query.contains(QLatin1Char('*')) || query.contains(QLatin1Char('?'))) {
            return Glob(query, headword);
        }
        for (qsizetype i = 0; i < headword.size(); ++i) {
            const bool wordStart = i == 0 || (headword[i].isLetterOrNumber() && !headword[i - 1].isLetterOrNumber());
            if (wordStart && headword.mid(i).startsWith(query)) {
                return true;
            }
        }
        return false;
    }

    // Whole-text wildcard match by the textbook table: can the first i pattern characters
    // match the first j text characters? (Code points, so "?" takes a letter outside the BMP whole.)
    static bool Glob(const QString& pattern, const QString& text) {
        const QList<uint> p = pattern.toUcs4();
        const QList<uint> t = text.toUcs4();
        std::vector<std::vector<char>> can(static_cast<size_t>(p.size()) + 1,
                                           std::vector<char>(static_cast<size_t>(t.size()) + 1, 0));
        can[0][0] = 1;
        for (qsizetype i = 1; i <= p.size(); ++i) {
            for (qsizetype j = 0; j <= t.size(); ++j) {
                const uint c = p[i - 1];
                bool ok = false;
                if (c == '*') {
                    ok = can[static_cast<size_t>(i - 1)][static_cast<size_t>(j)] ||
                         (j > 0 && can[static_cast<size_t>(i)][static_cast<size_t>(j - 1)]);
                } else if (j > 0) {
                    ok = can[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)] && (c == '?' || c == t[j - 1]);
                }
                can[static_cast<size_t>(i)][static_cast<size_t>(j)] = ok;
            }
        }
        return can[static_cast<size_t>(p.size())][static_cast<size_t>(t.size())];
    }

    std::vector<Row> m_rows;
};

class PagingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_env = new PortalTestEnv;
        const std::string db = s_env->Dir() + "/synth.db";
        SynthGenerator::Run(db, 6, 4000, false);
        s_env->Start(db);
        s_reference = new Reference(db);
    }
    static void TearDownTestSuite() {
        delete s_reference;
        s_reference = nullptr;
        delete s_env;
        s_env = nullptr;
    }

    static std::string Url(const char* endpoint, const std::string& query, const std::string& ids, long long start,
                           int rows) {
        return std::string(endpoint) + "?licenceKey=k&query=" + query + ids + "&start=" + std::to_string(start) +
               "&rows=" + std::to_string(rows);
    }

    static QString Decoded(const std::string& encoded) {
        return QString::fromStdString(httplib::detail::decode_url(encoded, false));
    }

    static PortalTestEnv* s_env;
    static Reference* s_reference;
};

PortalTestEnv* PagingTest::s_env = nullptr;
Reference* PagingTest::s_reference = nullptr;

struct Selection {
    std::string parameters;
    std::set<int> ids;
};

TEST_F(PagingTest, ContinuationJumpsAndScanAgree) {
    const std::vector<Selection> selections = {
        {"", {}},
        {"&dictionaryId=2", {2}},
        {"&dictionaryId=5&dictionaryId=1&dictionaryId=3&dictionaryId=77", {1, 3, 5}},
    };
    // Everything, a common prefix, a letter of its own, a two-word start and wildcards: with a
    // literal start, a leading "*" or "?", text inside (a Slovene letter, a blank) and several "*".
    const std::vector<std::string> queries = {"%2a",          "k",           "%c5%a1",       "mi",         "ka%20",
                                              "%2aa",         "b%3f%2a",     "%2aka",        "%2aak%2a",   "%3fo%2a",
                                              "%2a%c5%a1%2a", "%2aa%20k%2a", "%2aa%2ai%2ao", "%2a%3fa%3f", "%2ao%2a"};
    for (const auto& selection : selections) {
        for (const auto& query : queries) {
            const std::vector<long long> expected = s_reference->Find(Decoded(query), selection.ids);
            SCOPED_TRACE("query " + Decoded(query).toStdString() + " ids" + selection.parameters);
            ASSERT_FALSE(expected.empty()); // every query finds something, or the table tests little

            // By jumps: consecutive search pages.
            std::vector<long long> jumps;
            for (long long start = 0;; start += 1000) {
                const auto doc = s_env->GetXml(Url("/1.0/search", query, selection.parameters, start, 1000));
                EXPECT_EQ(PortalTestEnv::Number(doc, "total"), static_cast<long long>(expected.size()));
                const auto orders = PortalTestEnv::Orders(doc);
                jumps.insert(jumps.end(), orders.begin(), orders.end());
                if (orders.size() < 1000) {
                    break;
                }
            }
            EXPECT_EQ(jumps, expected);

            // By continuation: a first page, then entries-after the last order held.
            std::vector<long long> walked =
                PortalTestEnv::Orders(s_env->GetXml(Url("/1.0/search", query, selection.parameters, 0, 97)));
            for (int guard = 0; guard < 1000 && !walked.empty(); ++guard) {
                const auto orders = PortalTestEnv::Orders(
                    s_env->GetXml(Url("/1.0/search/entries-after", query, selection.parameters, walked.back(), 97)));
                if (orders.empty()) {
                    break;
                }
                walked.insert(walked.end(), orders.begin(), orders.end());
            }
            EXPECT_EQ(walked, expected);

            // Jumps to odd rows land on the same hits.
            for (size_t row : {size_t{1}, expected.size() / 3, expected.size() / 2 + 7, expected.size() - 1}) {
                if (row >= expected.size()) {
                    continue;
                }
                const auto orders = PortalTestEnv::Orders(
                    s_env->GetXml(Url("/1.0/search", query, selection.parameters, static_cast<long long>(row), 3)));
                ASSERT_FALSE(orders.empty());
                EXPECT_EQ(orders[0], expected[row]) << "row " << row;
            }
        }
    }
}

TEST_F(PagingTest, EntryIndexAgreesWithAScanOfTheResult) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"%2a", "ka%2a"},
        {"%2a", "%c5%be%2a"},
        {"%2a", "zu%2a"},
        {"%2a", "%c4%8d%2a"},
        {"mi", "mi%2a"},
        {"k", "ka%20%2a"},
        {"%2a", "%3fa%2a"},
        {"%2a", "qq%2a"},
        {"%c5%a1", "%c5%a1e%2a"},
        // Typed or copied with what stands around a word: it falls away, an inner blank stays.
        {"k%2c", "ka%2c%2a"},
        {"%c2%bbmi%c2%ab", "%c2%bbmi%c2%ab%2a"},
        {"%28mi%29", "%28mi%20%2a"},
        {"k", "ka%20s%2a"},
    };
    for (const auto& ids : {std::string(), std::string("&dictionaryId=4&dictionaryId=6")}) {
        for (const auto& [query, pattern] : cases) {
            const std::set<int> chosen = ids.empty() ? std::set<int>{} : std::set<int>{4, 6};
            const auto result = s_reference->Find(Decoded(query), chosen);
            const long long expected = s_reference->Locate(result, Decoded(pattern), chosen);
            const std::string url = "/1.0/search/entry-index?licenceKey=k&headword=" + pattern +
                                    (query == "%2a" ? "" : "&query=" + query) + ids;
            const auto doc = s_env->GetXml(url);
            EXPECT_EQ(PortalTestEnv::Number(doc, "relative_index"), expected) << url;
            if (expected >= 0) {
                EXPECT_EQ(PortalTestEnv::Number(doc, "selected_order"), result[static_cast<size_t>(expected)]) << url;
            }
        }
    }
}

} // namespace
