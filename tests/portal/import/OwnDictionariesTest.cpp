// The reader's own dictionaries through the whole import: found in a folder or added by path,
// with ids that stay, served with the catalogue's; bad files left out with a line each.
#include "tests/portal/support/OwnDictionaryFiles.h"
#include "tests/portal/support/PortalTestEnv.h"

#include "portal/dictd/Catalogue.h"
#include "portal/import/IconPainter.h"
#include "portal/import/Importer.h"
#include "portal/import/LanguageCodes.h"
#include "portal/import/UserCatalogue.h"
#include "portal/index/SearchIndex.h"
#include "portal/store/EntryCheck.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

using namespace OwnDictionaryFiles;

// Ready-made own dictionary files; the tests copy them, so each test can change its own folder
// freely.
const std::string kFixtures = std::string(BESEDKO_PORTAL_FIXTURES) + "/own/";

// Each test starts with a DSL file at the top of the folder, a StarDict dictionary two levels down
// and a catalogue with GCIDE alone, so a full import makes three dictionaries: one from the
// catalogue and two own ones.
class OwnDictionariesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = m_env.Dir() + "/dictionaries";
        fs::create_directories(m_folder + "/deep/er");
        fs::copy_file(kFixtures + "sl-en.dsl", m_folder + "/sl-en.dsl");
        // Written two directories deep to show that the folder is searched at any depth.
        WriteStarDict(m_folder + "/deep/er/cs-sl", "Češko-slovenski",
                      {{"stůl", "miza"}, {"židle", "stol"}, {"lavice", "klop"}});
        PortalTestEnv::WriteDictd(m_env.Dir() + "/gcide-mini", {{"Table", "Table \\Ta\"ble\\, n.\n   A board.\n"}},
                                  false);
        m_catalogue = m_env.WriteFile("catalogue.tsv", "58\tGCIDE\tGNU\ten\t1\t1\tgcide-mini\n");
        m_db = m_env.Dir() + "/store.db";
    }

    // Imports the catalogue, every dictionary under m_folder and the paths in add; without add,
    // files added by earlier runs are still taken, as a later test shows.
    Importer::Result Import(std::vector<std::string> add = {}) {
        Importer::Options options;
        options.dictionariesDir = m_folder;
        options.add = std::move(add);
        return Importer::Run(m_db, m_catalogue, options);
    }

    // Dictionary id by name, from the store.
    std::map<std::string, int> Ids() {
        std::map<std::string, int> ids;
        const SearchIndex index(m_db);
        for (const DictionaryInfo& info : index.Dictionaries()) {
            ids[info.name] = info.id;
        }
        return ids;
    }

    // The headwords of one dictionary, found as a filter that names it finds them.
    std::vector<std::string> Search(const std::string& query, int id) {
        m_env.Start(m_db);
        const auto doc = m_env.GetXml("/1.0/search?licenceKey=k&query=" + query +
                                      "&start=0&rows=50&dictionaryId=" + std::to_string(id));
        return PortalTestEnv::Headwords(doc);
    }

    PortalTestEnv m_env;
    std::string m_folder;
    std::string m_catalogue;
    std::string m_db;
};

TEST_F(OwnDictionariesTest, FoundAtAnyDepthDescribedByTheirHeadersServedWithTheCatalogue) {
    const Importer::Result result = Import();
    // GCIDE from the catalogue plus the two files in the folder, with none refused.
    EXPECT_EQ(result.dictionaries, 3);
    EXPECT_EQ(result.ownDictionaries, 2);
    EXPECT_EQ(result.refused, 0);
    EXPECT_EQ(result.resources, 1u); // the DSL card's sound
    EXPECT_TRUE(result.problems.empty()) << result.problems.front();

    const SearchIndex index(m_db);
    ASSERT_EQ(index.Dictionaries().size(), 3u);
    // Ids in the order of the files' paths: deep/er/cs-sl.ifo, then sl-en.dsl.
    const DictionaryInfo& dsl = index.Dictionaries()[2];
    // Own ids start at 60000 and follow path order, so sl-en.dsl, which sorts after
    // deep/er/cs-sl.ifo, gets 60001; its author field holds its file name.
    EXPECT_EQ(dsl.id, 60001);
    EXPECT_EQ(dsl.name, "Mali slovensko-angleški slovar");
    EXPECT_EQ(dsl.author, "sl-en.dsl");
    EXPECT_EQ(dsl.languages, (std::vector<std::string>{"sl", "en"}));
    // Both own dictionaries get type 3, though one is DSL and the other StarDict.
    EXPECT_EQ(dsl.type, 3);
    EXPECT_EQ(dsl.lingualism, 2);
    const DictionaryInfo& stardict = index.Dictionaries()[1];
    EXPECT_EQ(stardict.id, 60000);
    EXPECT_EQ(stardict.name, "Češko-slovenski");
    EXPECT_EQ(stardict.languages, (std::vector<std::string>{"cs", "sl"})); // from its file name
    EXPECT_EQ(stardict.type, 3);

    // Every entry reads well, and searches cover catalogue and own dictionaries alike.
    EXPECT_EQ(EntryCheck::CheckStore(m_db).failed, 0u);
    m_env.Start(m_db);
    auto doc = m_env.GetXml("/1.0/search?licenceKey=k&query=miza&start=0&rows=50");
    EXPECT_EQ(PortalTestEnv::Headwords(doc), (std::vector<std::string>{"miza@60001", "pisalna miza@60001"}));
    doc = m_env.GetXml("/1.0/search?licenceKey=k&query=st&start=0&rows=50");
    // An unfiltered search spans all three dictionaries: st matches two DSL headwords and the
    // StarDict one.
    EXPECT_EQ(PortalTestEnv::Headwords(doc), (std::vector<std::string>{"stol@60001", "stolček@60001", "stůl@60000"}));
    // Entry 1 of the StarDict dictionary comes back as XHTML whose second paragraph is the
    // translation miza.
    doc = m_env.GetXml("/1.0/search/get-entry?licenceKey=k&dictionaryId=60000&entryId=1");
    EXPECT_NE(std::string(doc.select_node("//html_content").node().first_child().name()), "");
    EXPECT_EQ(pugi::xpath_query("string(//html_content/div/p[2])").evaluate_string(doc), "miza");
    doc = m_env.GetXml("/1.0/dictionary/list?licenceKey=k");
    EXPECT_EQ(pugi::xpath_query("string(//dictionary[id=60000]/type)").evaluate_string(doc), "3");
}

TEST_F(OwnDictionariesTest, IdsStayAcrossImportsSoFiltersThatNameThemKeepWorking) {
    Import();
    const std::map<std::string, int> first = Ids();
    // Ids are looked up by name, since path order alone cannot predict them once files come and
    // go.
    const int dsl = first.at("Mali slovensko-angleški slovar");
    const int stardict = first.at("Češko-slovenski");
    const std::vector<std::string> found = Search("miza", dsl);
    ASSERT_EQ(found, (std::vector<std::string>{"miza@" + std::to_string(dsl), "pisalna miza@" + std::to_string(dsl)}));

    // A new dictionary whose path sorts first takes a new id; the others keep theirs.
    fs::copy_file(kFixtures + "en-sl.xdxf", m_folder + "/deep/a-first.xdxf");
    Import();
    std::map<std::string, int> now = Ids();
    EXPECT_EQ(now.at("Mali slovensko-angleški slovar"), dsl);
    EXPECT_EQ(now.at("Češko-slovenski"), stardict);
    EXPECT_EQ(now.at("Mali angleško-slovenski slovar"), 60002);
    EXPECT_EQ(Search("miza", dsl), found);

    // A removed dictionary leaves the store; back at the same place, it gets its id back.
    const std::string moved = m_env.Dir() + "/away";
    fs::create_directories(moved);
    // Moving deep/er out of the folder takes the StarDict dictionary with it; a search filtered by
    // its old id then finds nothing.
    fs::rename(m_folder + "/deep/er", moved + "/er");
    Import();
    EXPECT_EQ(Ids().count("Češko-slovenski"), 0u);
    EXPECT_EQ(Search("stůl", stardict), std::vector<std::string>{});
    fs::rename(moved + "/er", m_folder + "/deep/er");
    // Back at the same path, the dictionary gets its old id again.
    Import();
    EXPECT_EQ(Ids().at("Češko-slovenski"), stardict);

    // A changed file is read again: its new headword is there.
    WriteStarDict(m_folder + "/deep/er/cs-sl", "Češko-slovenski", {{"stůl", "miza"}, {"okno", "okno"}});
    Import();
    EXPECT_EQ(Search("okno", stardict), std::vector<std::string>{"okno@" + std::to_string(stardict)});
    EXPECT_EQ(Search("miza", dsl), found);
    EXPECT_EQ(Ids().at("Mali slovensko-angleški slovar"), dsl);
}

TEST_F(OwnDictionariesTest, AnAddedDictionaryIsKeptUntilItsFileGoes) {
    const std::string outside = m_env.Dir() + "/elsewhere";
    fs::create_directories(outside);
    fs::copy_file(kFixtures + "sl-de.xdxf", outside + "/sl-de.xdxf");
    // One good dictionary outside the folder, a file that is not a dictionary and a path that does
    // not exist; only the last two are reported, in the order given.
    const Importer::Result added =
        Import({outside + "/sl-de.xdxf", m_env.Dir() + "/catalogue.tsv", m_env.Dir() + "/missing.ifo"});
    const int id = Ids().at("Mali slovensko-nemški slovar");
    ASSERT_EQ(added.problems.size(), 2u);
    EXPECT_EQ(added.problems[0], m_env.Dir() + "/catalogue.tsv: not a dictionary we read (a StarDict .ifo, a DSL .dsl "
                                               "or .dsl.dz, an XDXF .xdxf or .xdxf.dz)");
    EXPECT_EQ(added.problems[1], m_env.Dir() + "/missing.ifo: no such file");

    Import(); // without --add: still there
    EXPECT_EQ(Ids().at("Mali slovensko-nemški slovar"), id);
    const UserCatalogue kept = UserCatalogue::Load(UserCatalogue::FileFor(m_db));
    // The added file plus the two found in the folder.
    EXPECT_EQ(kept.Items().size(), 3u);

    fs::remove(outside + "/sl-de.xdxf");
    Import();
    EXPECT_EQ(Ids().count("Mali slovensko-nemški slovar"), 0u);
    fs::copy_file(kFixtures + "sl-de.xdxf", outside + "/sl-de.xdxf");
    // Added again, this time by naming its directory, it gets its former id back.
    Import({outside});
    EXPECT_EQ(Ids().at("Mali slovensko-nemški slovar"), id);
}

// Each bad file gets one line that names it; the good ones, and what is whole of the damaged
// ones, are imported; the store is whole and replaced.
TEST_F(OwnDictionariesTest, BadFilesGetALineEachAndTheRestIsImported) {
    Import();
    const std::string bad = m_folder + "/bad";
    fs::create_directories(bad);
    WriteFile(bad + "/picture.dsl", std::string("\x89PNG\r\n\x1a\n", 8));
    WriteFile(bad + "/other.ifo", "[Desktop Entry]\n");
    WriteFile(bad + "/empty.xdxf", "<xdxf format=\"visual\"></xdxf>");
    WriteFile(bad + "/huge.dsl", "");
    // uint64_t keeps 5 << 30 from overflowing an int; 5,368,709,120 bytes is reported as 5.4 GB,
    // over the 4 GB limit.
    fs::resize_file(bad + "/huge.dsl", uint64_t{5} << 30); // sparse
    const std::string cut = WriteStarDict(bad + "/cut", "Prirezan", {{"prvi", "one"}, {"drugi", "two"}});
    // Cut to 14 bytes, the index ends inside its second headword; the dictionary is still imported
    // with the one headword before it.
    WriteFile(bad + "/cut.idx", ReadFile(bad + "/cut.idx").substr(0, 14));
    const Importer::Result result = Import();
    // Three own dictionaries: the DSL, the StarDict and the cut one; the picture, header, empty
    // and oversized files are the four refused.
    EXPECT_EQ(result.ownDictionaries, 3);
    EXPECT_EQ(result.refused, 4);
    // One line per bad file, in path order; the cut file's line says what was kept instead of
    // saying it was left out.
    const std::vector<std::string> expected = {
        bad + "/cut.idx: ends inside headword 2 of 2 (14 bytes); the 1 before it are read",
        bad + "/empty.xdxf: holds no entry with a headword; left out",
        bad + "/huge.dsl: 5.4 GB, more than the 4 GB a dictionary file may hold; left out",
        bad + "/other.ifo: not a StarDict header (its first line is not \"StarDict's dict ifo file\"); left out",
        bad + "/picture.dsl: not a DSL dictionary (it does not begin with a #NAME header); left out",
    };
    EXPECT_EQ(result.problems, expected);
    EXPECT_EQ(Ids().count("Prirezan"), 1u);
    EXPECT_EQ(Search("prvi", Ids().at("Prirezan")),
              std::vector<std::string>{"prvi@" + std::to_string(Ids().at("Prirezan"))});
    EXPECT_EQ(EntryCheck::CheckStore(m_db).failed, 0u);
    EXPECT_FALSE(fs::exists(m_db + ".part"));
}

TEST_F(OwnDictionariesTest, StatusTellsWhenTheDictionariesChanged) {
    Import();
    // Runs the portal binary's status command with error output merged in, and returns its exit
    // code, or -1 if it could not start or did not exit normally, together with what it printed.
    const auto status = [&] {
        const std::string command =
            std::string(BESEDKO_PORTAL_BINARY) + " status --db " + m_db + " --dictionaries " + m_folder + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[512];
        while (pipe && fgets(buffer, sizeof buffer, pipe)) {
            out += buffer;
        }
        const int code = pipe ? pclose(pipe) : -1;
        return std::make_pair(WIFEXITED(code) ? WEXITSTATUS(code) : -1, out);
    };
    EXPECT_EQ(status().first, 0) << status().second;
    const std::string changed = m_folder + "/deep/er/cs-sl.dict";
    // Appending one byte changes the .dict file, and status must report code 1 until the next
    // import.
    WriteFile(changed, ReadFile(changed) + "x");
    const auto after = status();
    EXPECT_EQ(after.first, 1);
    EXPECT_NE(after.second.find("not current: the own dictionaries changed since the last import"), std::string::npos)
        << after.second;
    Import();
    EXPECT_EQ(status().first, 0);
    // A new file and a removed one also make the store out of date.
    fs::copy_file(kFixtures + "sl-de.xdxf", m_folder + "/new.xdxf");
    EXPECT_EQ(status().first, 1);
    Import();
    fs::remove(m_folder + "/sl-en.dsl");
    EXPECT_EQ(status().first, 1);
}

// The own range starts at 60000: a catalogue row with 59999 loads, and one with 60000 throws.
TEST(OwnDictionaryRulesTest, CatalogueIdsStayBelowTheOwnRange) {
    PortalTestEnv env;
    PortalTestEnv::WriteDictd(env.Dir() + "/d", {{"a", "b"}}, false);
    const std::string good = env.WriteFile("good.tsv", "59999\tA\tB\tsl\t1\t1\td\n");
    EXPECT_EQ(Catalogue::Load(good).size(), 1u);
    const std::string bad = env.WriteFile("bad.tsv", "60000\tA\tB\tsl\t1\t1\td\n");
    EXPECT_THROW(Catalogue::Load(bad), std::runtime_error);
}

TEST(OwnDictionaryRulesTest, LanguagesFromHeadersAndFileNames) {
    // Full names, header names and codes all map to one code; unknown or empty names give an empty
    // string, and zh maps to zhs, nor to nb.
    const std::pair<const char*, const char*> codes[] = {
        {"Slovenian", "sl"}, {"ENG", "en"},   {"cze", "cs"}, {"GermanNewSpelling", "de"}, {"fre", "fr"},
        {"zh", "zhs"},       {"Klingon", ""}, {"", ""},      {"SpanishModernSort", "es"}, {"nor", "nb"},
    };
    for (const auto& [name, code] : codes) {
        EXPECT_EQ(LanguageCodes::Code(name), code) << name;
    }
    // Both word orders, full names and underscores are read: eng-ces gives en then cs, and de_DE
    // gives de.
    const std::pair<const char*, std::vector<std::string>> files[] = {
        {"/x/cs-en.ifo", {"cs", "en"}},
        {"/x/eng-ces.ifo", {"en", "cs"}},
        {"/x/stardict-english-czech-2.4.2/english-czech.ifo", {"en", "cs"}},
        {"/x/czech-cizi.ifo", {"cs"}},
        {"/x/XMLittre.ifo", {}},
        {"/x/la-vie.ifo", {}}, // a short word alone is no language
        {"/x/de_DE.ifo", {"de"}},
    };
    for (const auto& [path, languages] : files) {
        EXPECT_EQ(LanguageCodes::FromFileName(path), languages) << path;
    }
}

TEST(OwnDictionaryRulesTest, TheirIconShowsAFigure) {
    // Two infos that differ only in type: the own one (3) must paint a different icon from the
    // general one (1).
    DictionaryInfo own;
    own.id = 60000;
    own.type = 3;
    DictionaryInfo general = own;
    general.type = 1;
    const std::string png = IconPainter::Paint(own);
    EXPECT_NE(png, IconPainter::Paint(general));
    QImage icon;
    ASSERT_TRUE(icon.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size())));
    EXPECT_EQ(icon.pixelColor(8, 5), QColor(Qt::white)); // the head
    EXPECT_NE(icon.pixelColor(3, 8), QColor(Qt::white)); // the page around it
}

} // namespace
