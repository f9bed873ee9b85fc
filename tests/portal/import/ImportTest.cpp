// Import of small dictd databases made by the test: a dictzip-style gzip text and a plain one.
#include "tests/portal/support/PortalTestEnv.h"

#include "portal/import/Importer.h"
#include "portal/index/SearchIndex.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Each test gets a fresh PortalTestEnv directory with two dictd databases and a catalogue naming
// them; the store file is only made when a test calls Importer::Run.
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Six entries, two of them 00-database- meta entries that the import leaves out, so sl-en
        // gives four headwords: miza, pisalna miza, table and café. The texts hold what the later
        // checks need: {braces}, one of them broken over a line, and <, & and a control character.
        PortalTestEnv::WriteDictd(m_env.Dir() + "/sl-en",
                   {
                       {"00-database-info", "This file was converted by a tool.\n"},
                       {"miza", "miza /ˈmiːza/\n   table, desk\n\n   see {pisalna\n   miza}\n"},
                       {"pisalna miza", "pisalna miza\n   writing <desk> & {miza} \x01\n"},
                       {"table", "=1"},
                       {"caf\xe9", "caf\xe9\n   coffee house\n"}, // Latin-1, not UTF-8
                       {"00-database-url", "http://example.org\n"},
                   },
                   true);
        // GCIDE's one entry is the capitalised Table, which must sort beside sl-en's table; this
        // database passes false where sl-en passes true.
        PortalTestEnv::WriteDictd(m_env.Dir() + "/gcide-mini", {{"Table", "Table \\Ta\"ble\\, n.\n   A {board}.\n"}}, false);
        // The comment line and the blank line are not rows, so two dictionaries are imported; the
        // sl,en column of row 70 becomes the languages vector checked below.
        m_catalogue = m_env.WriteFile("catalogue.tsv", "# id name author languages type lingualism sources\n"
                                                       "70\tSlovensko-angleški\tFreeDict\tsl,en\t1\t2\tsl-en\n"
                                                       "\n"
                                                       "58\tGCIDE\tGNU\ten\t1\t1\tgcide-mini\n");
        m_db = m_env.Dir() + "/store.db";
    }

    PortalTestEnv m_env;
    std::string m_catalogue;
    std::string m_db;
};

TEST_F(ImportTest, ImportsEntriesWithoutMetaEntriesInGlobalOrder) {
    const auto result = Importer::Run(m_db, m_catalogue, false);
    EXPECT_EQ(result.dictionaries, 2);
    // Four sl-en headwords plus GCIDE's one; the meta entries add nothing.
    EXPECT_EQ(result.entries, 5u);
    const SearchIndex index(m_db);
    std::vector<std::string> hits;
    for (uint32_t rank = 0; rank < index.Count(); ++rank) {
        hits.push_back(std::string(index.Headword(rank)) + "@" + std::to_string(index.DictionaryIdOf(rank)));
    }
    // One list across both dictionaries: Table@58 sorts just before table@70, and the Latin-1 café
    // comes out as UTF-8.
    EXPECT_EQ(hits, (std::vector<std::string>{"café@70", "miza@70", "pisalna miza@70", "Table@58", "table@70"}));
    ASSERT_EQ(index.Dictionaries().size(), 2u);
    // Dictionaries are listed by id, so 58 comes first although the catalogue names 70 first;
    // Icon(0) is thus GCIDE's, drawn because its row has no icon column.
    EXPECT_EQ(index.Dictionaries()[0].id, 58);
    EXPECT_EQ(index.Dictionaries()[1].languages, (std::vector<std::string>{"sl", "en"}));
    EXPECT_EQ(index.Icon(0).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST_F(ImportTest, EntriesBecomeWellFormedXhtmlWithWordLinks) {
    Importer::Run(m_db, m_catalogue, false);
    m_env.Start(m_db);
    // Entry 2 of dictionary 70 is "pisalna miza" (meta entries get no id).
    auto doc = m_env.GetXml("/1.0/search/get-entry?licenceKey=k&dictionaryId=70&entryId=2");
    auto div = doc.select_node("//html_content/div").node();
    ASSERT_TRUE(div);
    EXPECT_STREQ(div.child("p").child("b").text().get(), "pisalna miza");
    const std::string body = pugi::xpath_query("string(//html_content/div/p[2])").evaluate_string(doc);
    EXPECT_EQ(body, "writing <desk> & miza"); // escaped on the wire, control character dropped
    EXPECT_STREQ(div.select_node(".//a").node().attribute("href").value(), "/Search.aspx/miza");

    // A reference broken over two lines links the whole words; "table" shares the article of "miza".
    doc = m_env.GetXml("/1.0/search/get-entry?licenceKey=k&dictionaryId=70&entryId=3");
    div = doc.select_node("//html_content/div").node();
    EXPECT_STREQ(div.child("p").child("b").text().get(), "miza /ˈmiːza/");
    // The space inside the reference is percent-encoded in the link, while the link text keeps it.
    EXPECT_STREQ(div.select_node(".//a").node().attribute("href").value(), "/Search.aspx/pisalna%20miza");
    EXPECT_STREQ(div.select_node(".//a").node().text().get(), "pisalna miza");

    doc = m_env.GetXml("/1.0/search?licenceKey=k&query=miza&start=0&rows=10");
    EXPECT_EQ(PortalTestEnv::Headwords(doc), (std::vector<std::string>{"miza@70", "pisalna miza@70"}));
}

TEST_F(ImportTest, ImportIsIdempotentAndAFailedImportKeepsTheOldStore) {
    Importer::Run(m_db, m_catalogue, false);
    const auto first = std::filesystem::file_size(m_db);
    // A second run over an existing store must rebuild it to the same size rather than add to it.
    Importer::Run(m_db, m_catalogue, false);
    EXPECT_EQ(std::filesystem::file_size(m_db), first);
    EXPECT_EQ(SearchIndex(m_db).Count(), 5u);

    const std::string broken =
        m_env.WriteFile("broken.tsv", "70\tA\tB\tsl\t1\t2\tsl-en\n71\tC\tD\tsl\t1\t1\tmissing\n");
    EXPECT_THROW(Importer::Run(m_db, broken, false), std::runtime_error);
    EXPECT_EQ(SearchIndex(m_db).Count(), 5u);
    EXPECT_FALSE(std::filesystem::exists(m_db + ".part"));

    // This row differs from broken.tsv's first row only in the type column, 3 instead of 1, and
    // that alone makes the import throw.
    const std::string badLine = m_env.WriteFile("bad.tsv", "70\tA\tB\tsl\t3\t2\tsl-en\n");
    EXPECT_THROW(Importer::Run(m_db, badLine, false), std::runtime_error);
}

TEST_F(ImportTest, TakesTheIconNamedInTheCatalogue) {
    QImage red(32, 32, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(m_env.Dir() + "/red.png")));
    const std::string catalogue =
        m_env.WriteFile("icons.tsv", "70\tA\tB\tsl\t1\t2\tsl-en\tred.png\n58\tC\tD\ten\t1\t1\tgcide-mini\n");
    Importer::Run(m_db, catalogue, false);
    const SearchIndex index(m_db);
    QImage icon;
    // Icon(1) is dictionary 70, since 58 sorts first; the 32 by 32 picture comes back as a 16 by
    // 16 image that is still red in the middle.
    ASSERT_TRUE(icon.loadFromData(reinterpret_cast<const uchar*>(index.Icon(1).data()),
                                  static_cast<int>(index.Icon(1).size())));
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(icon.pixelColor(8, 8), QColor(Qt::red));
    // Without one, each dictionary gets a drawn icon of its own.
    EXPECT_NE(index.Icon(0), index.Icon(1));
}

} // namespace
