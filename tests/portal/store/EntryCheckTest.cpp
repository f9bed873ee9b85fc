// The check of stored entries: what it refuses, the fixture databases imported through the
// catalogue passing it, `besedko-portal check` on a good and a broken store, and every article
// of the installed dictd databases (skipped where they are not installed).
#include "tests/portal/support/PortalTestEnv.h"

#include "portal/dictd/Catalogue.h"
#include "portal/dictd/DictdSource.h"
#include "portal/format/EntryFormatter.h"
#include "portal/import/Importer.h"
#include "portal/store/EntryCheck.h"
#include "portal/store/StoreWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/wait.h>

namespace {

// kGood is an entry whose heading is already complete but whose closing </div> is left off; each
// row adds a body and normally that </div>, so rows that leave it off or add more show malformed
// markup.
const std::string kGood = "<div class=\"entry\"><p class=\"headword\"><b>word</b> n.</p>";

TEST(EntryCheckTest, NamesWhatTheViewCannotUse) {
    // Each row is an entry's XHTML and the one problem the check should name for it; an empty
    // problem means the entry must pass.
    const std::pair<std::string, std::string> rows[] = {
        {kGood + "<p>a <a href=\"/Search.aspx/two%20words\">two words</a></p><pre>x\n  y</pre></div>", ""},
        {kGood + "<blockquote><p>verse<br/>line <i>—Author.</i></p></blockquote><ol><li>x</li></ol></div>", ""},
        {kGood + "<p class=\"sub\"><b>(a)</b> x</p><p class=\"src\">[1913 Webster]</p></div>", ""},
        {kGood + "<p>wrapped\nline</p></div>", "line break inside a paragraph"},
        {kGood + "<ol><li>wrapped\nline</li></ol></div>", "line break inside a paragraph"},
        {kGood + "<p>t[=a]\"b'l</p></div>", "character code left as text"},
        {kGood + "<p>[Sun] [Obs.] h?s</p></div>", ""},
        {kGood + "<p><a href=\"/Search.aspx/two words\">x</a></p></div>", "link that is not a word page with a text"},
        {kGood + "<p><a href=\"http://example.org/\">x</a></p></div>", "link that is not a word page with a text"},
        {kGood + "<p><a href=\"/Search.aspx/x\"></a></p></div>", "link that is not a word page with a text"},
        {kGood + "<p><span>x</span></p></div>", "element <span>"},
        {kGood + "<p class=\"quote\">x</p></div>", "attribute p class=\"quote\""},
        {kGood + "<p>a&nbsp;b</p></div>", "not one well-formed <div class=\"entry\">"},
        {kGood + "<p>open</div>", "not one well-formed <div class=\"entry\">"},
        {kGood + "</div><div class=\"entry\"></div>", "not one well-formed <div class=\"entry\">"},
        {"<div class=\"entry\"><p>no heading</p></div>", "no heading with a bold headword"},
        {"<div class=\"entry\"><p class=\"headword\"><b> </b></p></div>", "no heading with a bold headword"},
    };
    for (const auto& [html, problem] : rows) {
        // An empty problem stands for an empty list, so a passing row also fails the test if the
        // check reports anything at all.
        const std::vector<std::string> expected =
            problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{problem};
        EXPECT_EQ(EntryCheck::Problems(html), expected) << html;
    }
}

// Every fixture database through the catalogue and the importer, each by its family.
TEST(EntryCheckTest, ImportedFixturesPassAndTheCommandTellsAGoodStoreFromABrokenOne) {
    PortalTestEnv env;
    std::string catalogue;
    std::set<std::string> databases;
    // Each fixture database is found by its .index file; the std::set drops the duplicates and
    // sorts the paths, so the catalogue ids below follow the path order.
    for (const auto& file : std::filesystem::directory_iterator(BESEDKO_PORTAL_FIXTURES)) {
        if (file.path().extension() == ".index") {
            databases.insert(file.path().parent_path() / file.path().stem());
        }
    }
    int id = 1;
    for (const std::string& database : databases) {
        // A catalogue line is tab-separated: id, name, author, language, two fields set to 1, and
        // the database path without its extension.
        catalogue += std::to_string(id++) + "\tName\tAuthor\ten\t1\t1\t" + database + "\n";
    }
    const std::string db = env.Dir() + "/fixtures.db";
    const auto result = Importer::Run(db, env.WriteFile("catalogue.tsv", catalogue), false);
    EXPECT_EQ(result.dictionaries, 9);
    EXPECT_EQ(result.entries, 32u);
    // The store is checked after the import, so this tests that what the importer writes passes
    // the same check as the hand-made rows above.
    const EntryCheck::Report report = EntryCheck::CheckStore(db);
    EXPECT_EQ(report.texts, 32u);
    EXPECT_EQ(report.failed, 0u) << EntryCheck::Describe(report);
    // counts.at throws if the element was never seen, so these lines also need at least one
    // fixture to produce a blockquote and a list item.
    EXPECT_GT(report.counts.at("blockquote"), 0u);
    EXPECT_GT(report.counts.at("li"), 0u);

    const std::string broken = env.Dir() + "/broken.db";
    {
        StoreWriter writer(broken);
        writer.AddDictionary({1, "Name", "Author", {"en"}, 1, 1}, "");
        // The store holds only one text, and it has the line break inside a paragraph that the
        // first test rejects, so the command must fail on it.
        writer.AddEntry(1, 1, "word", writer.AddText(kGood + "<p>line\nbreak</p></div>"));
        writer.Finish();
    }
    const auto run = [](const std::string& store) {
        const int status =
            std::system((std::string(BESEDKO_PORTAL_BINARY) + " check --db " + store + " >/dev/null").c_str());
        // std::system returns a wait status, so the exit code is taken only on a normal exit; a
        // process killed by a signal gives -1, which matches neither expectation.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(db), 0);
    EXPECT_EQ(run(broken), 1);
}

// The installed databases of the default catalogue, every distinct article (every third of a
// database with more than 200 000), as the importer formats them.
TEST(EntryCheckTest, InstalledDictionariesPass) {
    // The GCIDE index is the sign that the default dictionaries are installed; without it the
    // whole test is skipped.
    if (!std::filesystem::exists("/usr/share/dictd/gcide.index")) {
        GTEST_SKIP() << "the default dictionaries are not installed (scripts/setup installs them)";
    }
    for (const Catalogue::Item& item : Catalogue::Load(BESEDKO_PORTAL_CATALOGUE, "/usr/share/dictd")) {
        for (const std::string& source : item.sources) {
            if (!std::filesystem::exists(source + ".index")) {
                // Once GCIDE is present, a missing source counts as a failure, but the other
                // sources are still checked.
                ADD_FAILURE() << source << " is missing although GCIDE is installed";
                continue;
            }
            DictdSource dictd(source);
            // With 300 000 entries the step is 3, so entries 0, 3, 6 and so on are checked, about
            // 100 000 in all.
            const size_t step = dictd.Count() > 200000 ? 3 : 1;
            const EntryFormatter::Family family = EntryFormatter::FamilyOf(source);
            std::set<std::pair<uint64_t, uint64_t>> seen;
            EntryCheck::Report report;
            DictdSource::Entry entry;
            for (size_t n = 0; dictd.Next(entry); ++n) {
                // The step counts every entry, repeats included, and the seen set keyed by offset
                // and length checks each article text only once, even when many headwords point to
                // it.
                if (n % step == 0 && seen.insert({entry.offset, entry.length}).second) {
                    EntryCheck::Add(report, EntryFormatter::Format(entry.text, family), entry.headword, 5);
                }
            }
            // Describe is printed only when the check fails, so the failure names the source and
            // what went wrong.
            EXPECT_EQ(report.failed, 0u) << source << "\n" << EntryCheck::Describe(report);
        }
    }
}

} // namespace
