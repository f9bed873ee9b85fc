// Paging consistency on a synthetic store: walking a whole result by continuation and by
// jumps gives the same rows in the same order, and both agree with a plain scan of the store.
#include "PortalTestEnv.h"

#include "portal/GlobPattern.h"
#include "portal/SearchIndex.h"
#include "portal/SynthGenerator.h"
#include "portal/TextFolding.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <set>

namespace {

class PagingTest : public ::testing::Test {
protected:
    // The synthetic store is built and the server started once for the whole suite, and every test
    // reads it through s_env, so tests must not change it.
    static void SetUpTestSuite() {
        s_env = new PortalTestEnv;
        const std::string db = s_env->Dir() + "/synth.db";
        SynthGenerator::Run(db, 6, 4000, false);
        s_env->Start(db);
    }
    static void TearDownTestSuite() {
        delete s_env;
        s_env = nullptr;
    }

    // The query and ids are pasted into the URL as they are, so the query must already be
    // percent-encoded and ids must be empty or a run of "&dictionaryId=N" parameters.
    static std::string Url(const char* endpoint, const std::string& query, const std::string& ids, long long start,
                           int rows) {
        return std::string(endpoint) + "?licenceKey=k&query=" + query + ids + "&start=" + std::to_string(start) +
               "&rows=" + std::to_string(rows);
    }

    // What a plain scan of every headword in global order finds.
    static std::vector<long long> Scan(const std::string& query, const std::set<int>& ids) {
        // The test reads the server's own index, so the scan and the server walk the same ranks
        // and the same folded texts.
        const SearchIndex& index = s_env->Server().Index();
        const std::string folded = TextFolding::Fold(query);
        // A folded query made only of asterisks, or an empty one, matches every headword without
        // consulting the glob.
        const bool everything = folded.find_first_not_of('*') == std::string::npos;
        const GlobPattern glob(folded);
        std::vector<long long> out;
        // Ranks are visited in ascending order and pushed as found, so the expected list is sorted
        // in global order, the order both paging styles must reproduce.
        for (uint32_t rank = 0; rank < index.Count(); ++rank) {
            // An empty id set means no filter; otherwise a rank counts only if its dictionary is
            // in the set.
            if (!ids.empty() && !ids.count(index.DictionaryIdOf(rank))) {
                continue;
            }
            const std::string_view text = index.Folded(rank);
            bool match = everything;
            if (!match && GlobPattern::HasWildcard(folded)) {
                match = glob.Matches(text);
            } else if (!match) {
                // Without wildcards a headword matches when some word in it starts with the folded
                // query: text "ab mid" has word starts 0 and 3, and "mi" matches at 3.
                for (uint16_t start : TextFolding::WordStarts(text)) {
                    match = match || text.substr(start).substr(0, folded.size()) == folded;
                }
            }
            if (match) {
                out.push_back(rank);
            }
        }
        return out;
    }

    static PortalTestEnv* s_env;
};

PortalTestEnv* PagingTest::s_env = nullptr;

struct Selection {
    std::string parameters;
    std::set<int> ids;
};

TEST_F(PagingTest, ContinuationJumpsAndScanAgree) {
    // The third selection lists its ids out of order and includes 77, which the scan set leaves
    // out, so the server must order results globally and add nothing for that id.
    const std::vector<Selection> selections = {
        {"", {}},
        {"&dictionaryId=2", {2}},
        {"&dictionaryId=5&dictionaryId=1&dictionaryId=3&dictionaryId=77", {1, 3, 5}},
    };
    // Everything, a common prefix, a letter of its own, a two-word start and wildcards.
    const std::vector<std::string> queries = {"%2a", "k", "%c5%a1", "mi", "ka%20", "%2aa", "b%3f%2a"};
    for (const auto& selection : selections) {
        for (const auto& query : queries) {
            // The scan gets the same decoded text the server sees; passing false keeps a '+' as a
            // plus rather than a space.
            const std::string decoded = httplib::detail::decode_url(query, false);
            const std::vector<long long> expected = Scan(decoded, selection.ids);
            SCOPED_TRACE("query " + decoded + " ids" + selection.parameters);

            // By jumps: consecutive search pages.
            std::vector<long long> jumps;
            // Pages of 1000 are fetched until one comes back short; a total that is an exact
            // multiple of 1000 costs one extra empty page. Every page must also report the full
            // total.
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
            // The continuation starts from the last order held, not from a row number. The guard
            // caps the walk at 1000 requests so a server that never returns an empty page cannot
            // hang the test. An empty first page skips the loop entirely.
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
    const SearchIndex& index = s_env->Server().Index();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"%2a", "ka%2a"},  {"%2a", "%c5%be%2a"}, {"%2a", "zu%2a"}, {"%2a", "%c4%8d%2a"},     {"mi", "mi%2a"},
        {"k", "ka%20%2a"}, {"%2a", "%3fa%2a"},   {"%2a", "qq%2a"}, {"%c5%a1", "%c5%a1e%2a"},
    };
    for (const auto& ids : {std::string(), std::string("&dictionaryId=4&dictionaryId=6")}) {
        for (const auto& [query, pattern] : cases) {
            const std::string decodedQuery = httplib::detail::decode_url(query, false);
            const GlobPattern glob(TextFolding::Fold(httplib::detail::decode_url(pattern, false)));
            // The id set mirrors the dictionaryId parameters in ids, so the scan and the server
            // filter alike.
            const auto result = Scan(decodedQuery, ids.empty() ? std::set<int>{} : std::set<int>{4, 6});
            long long expected = -1;
            // Expected is the first row of the scanned result whose folded headword matches the
            // pattern, or -1 when none does.
            for (size_t row = 0; row < result.size() && expected < 0; ++row) {
                if (glob.Matches(index.Folded(static_cast<uint32_t>(result[row])))) {
                    expected = static_cast<long long>(row);
                }
            }
            const std::string url = "/1.0/search/entry-index?licenceKey=k&headword=" + pattern +
                                    (query == "%2a" ? "" : "&query=" + query) + ids;
            const auto doc = s_env->GetXml(url);
            EXPECT_EQ(PortalTestEnv::Number(doc, "relative_index"), expected) << url;
            // selected_order is checked only when a match exists; with -1 only relative_index is
            // compared.
            if (expected >= 0) {
                EXPECT_EQ(PortalTestEnv::Number(doc, "selected_order"), result[static_cast<size_t>(expected)]) << url;
            }
        }
    }
}

} // namespace
