// The headwords our import finds in each test dictionary of the reader's own formats against
// those pyglossary, an independent reader, finds in the same file: the same number and the same
// set. The dictionaries are imported once by the fixture OwnDictionaryStore (own-store).
#include "portal/import/UserCatalogue.h"
#include "portal/index/SearchIndex.h"
#include "portal/store/EntryCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>

namespace {

const std::string kStore = BESEDKO_OWN_STORE;

std::string FileName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// pyglossary's headwords of `path`, or nullopt-like false when it cannot run.
bool OracleHeadwords(const std::string& path, std::vector<std::string>& words) {
    const UserCatalogue::Kind kind = UserCatalogue::KindOf(path);
    const char* format = kind == UserCatalogue::Kind::StarDict ? "Stardict"
                         : kind == UserCatalogue::Kind::Dsl    ? "ABBYYLingvoDSL"
                                                               : "Xdxf";
    const std::string command = std::string(BESEDKO_SOURCE_DIR) + "/tests/portal/pyglossary-headwords " + format +
                                " '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return false;
    }
    std::string line;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            words.push_back(line);
            line.clear();
        }
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Where pyglossary 4.5 departs from the formats' descriptions, the headwords it misses.
const std::map<std::string, std::vector<std::string>> kOracleMisses = {
    // A DSL sub-entry ("@ pisalna miza") is a card of its own; pyglossary leaves it inside its card.
    {"sl-en.dsl", {"pisalna miza"}},
    // An XDXF key may begin with its optional part (<k><opt>to </opt>laugh</k>); pyglossary drops
    // such an article ("empty title element").
    {"en-sl.xdxf", {"laugh"}},
};

TEST(OracleTest, EveryDictionaryHasTheHeadwordsAnotherReaderFinds) {
    if (std::system("/usr/bin/python3 -c 'import pyglossary' 2>/dev/null") != 0) {
        GTEST_SKIP() << "pyglossary is not installed (scripts/setup installs python3-pyglossary)";
    }
    const UserCatalogue own = UserCatalogue::Load(UserCatalogue::FileFor(kStore));
    ASSERT_GE(own.Items().size(), 3u) << "the fixture imported too little";
    const SearchIndex index(kStore);
    std::map<int, std::vector<std::string>> ours;
    for (uint32_t rank = 0; rank < index.Count(); ++rank) {
        ours[static_cast<int>(index.DictionaryIdOf(rank))].emplace_back(index.Headword(rank));
    }
    std::set<std::string> compared;
    for (const UserCatalogue::Item& item : own.Items()) {
        SCOPED_TRACE(item.path);
        std::vector<std::string> theirs;
        ASSERT_TRUE(OracleHeadwords(item.path, theirs));
        const auto misses = kOracleMisses.find(FileName(item.path));
        if (misses != kOracleMisses.end()) {
            theirs.insert(theirs.end(), misses->second.begin(), misses->second.end());
        }
        std::vector<std::string> mine = ours[item.id];
        std::sort(mine.begin(), mine.end());
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(mine.size(), theirs.size());
        std::vector<std::string> onlyMine, onlyTheirs;
        std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyMine));
        std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(), std::back_inserter(onlyTheirs));
        EXPECT_TRUE(onlyMine.empty()) << onlyMine.size() << " only ours, the first: " << onlyMine.front();
        EXPECT_TRUE(onlyTheirs.empty()) << onlyTheirs.size() << " only pyglossary's, the first: " << onlyTheirs.front();
        std::printf("%-28s %7zu headwords, pyglossary %7zu\n", FileName(item.path).c_str(), mine.size(), theirs.size());
        compared.insert(FileName(item.path));
    }
    // The real dictionaries are among them where their packages are installed.
    for (const char* name : {"czech-cizi.ifo", "XMLittre.ifo", "freedict-slv-eng.ifo", "sl-en-dsl.ifo"}) {
        EXPECT_TRUE(compared.count(name)) << name;
    }
}

TEST(OracleTest, EveryEntryReadsWell) {
    const EntryCheck::Report report = EntryCheck::CheckStore(kStore);
    EXPECT_GT(report.texts, 100000u);
    EXPECT_EQ(report.failed, 0u) << EntryCheck::Describe(report);
}

} // namespace
