/*
 * Tests the client's dictionary catalogue. It covers reading the dictionary list answer, the
 * merged language list, lookups by position and by id, copies that share a language list, and the
 * state of a fresh client. Each test builds its own ClientOnServer pair and routes a canned XML
 * answer to an endpoint path. It then calls the client and checks the client's public fields and
 * the request paths the server recorded.
 */
#include "ServiceTestSupport.h"

#include "tests/support/PortalFixtures.h"

#include <gtest/gtest.h>

using namespace PortalFixtures;

namespace {

// Converts the merged language codes to std::string so that gtest can compare and print them
// against a plain vector.
std::vector<std::string> Codes(const CPortalApi& api) {
    std::vector<std::string> codes;
    for (const CJezik& language : api.m_languages)
        codes.push_back(language.m_strCode.toStdString());
    return codes;
}

TEST(CatalogueTest, ReadsDictionariesAndKeepsLanguagesSortedWithoutDuplicates) {
    ClientOnServer c;
    // The second dictionary lists sl twice, and the first also has sl. Merging {en, sl} with {sl,
    // de, sl} must therefore give de, en, sl, each code once.
    c.server.Route("/1.0/dictionary/list",
                   TestServer::Reply{200, DictionaryListXml({{70, "Slovensko-angleški", "FreeDict", {"en", "sl"}, 1, 2},
                                                             {58, "GCIDE", "GNU", {"sl", "de", "sl"}, 2, 1}})});
    std::vector<CSlovar> list;
    EXPECT_EQ(c.api.ApiDictionaryList(list), 2);
    ASSERT_EQ(c.api.m_dictionaries.size(), 2u);
    const CSlovar& first = c.api.m_dictionaries[0];
    EXPECT_EQ(first.m_nId, 70);
    EXPECT_EQ(first.m_strName.toStdString(), "Slovensko-angleški");
    EXPECT_EQ(first.m_strAuthor.toStdString(), "FreeDict");
    EXPECT_EQ(first.m_nType, 1);
    EXPECT_EQ(first.m_nLingualism, 2);
    EXPECT_EQ(c.api.m_dictionaries[1].m_pLanguages->size(), 3u); // duplicates kept per dictionary
    EXPECT_EQ(Codes(c.api), (std::vector<std::string>{"de", "en", "sl"}));
    EXPECT_EQ(c.api.m_nBusy, 0);
    // Only the licence key from the fixture's configuration goes with the list request.
    EXPECT_EQ(c.server.Requests(), (std::vector<std::string>{"/1.0/dictionary/list?licenceKey=KEY"}));
    // The filter list is built on the catalogue.
    ASSERT_FALSE(c.api.m_filters.empty());
    // Filter 0 lists the ids in catalogue order between commas, so 70 comes before 58 and the ids
    // are not sorted.
    EXPECT_EQ(c.api.m_filters[0].m_strDictionaries.toStdString(), ",70,58,");
}

TEST(CatalogueTest, LanguageCodesCompareByCodeUnits) {
    ClientOnServer c;
    for (const char* code : {"sl", "EN", "de", "en", "sl-SI", "s"})
        c.api.AddLanguage(QString::fromUtf8(code));
    // Codes are compared by UTF-16 code units. "EN" therefore sorts before every lowercase code,
    // and a prefix sorts before its longer forms: s, sl, sl-SI.
    EXPECT_EQ(Codes(c.api), (std::vector<std::string>{"EN", "de", "en", "s", "sl", "sl-SI"}));
}

TEST(CatalogueTest, ChildrenInAnyOrderMissingOnesAndNestedDictionaries) {
    ClientOnServer c;
    // The inner dictionary sits inside the outer one, and both are counted. Absent fields read as
    // defaults: type 0, an empty author, and an allocated but empty language list rather than a
    // null pointer.
    c.server.Route("/1.0/dictionary/list",
                   TestServer::Reply{200, "<r><dictionary><author>A</author><id>5</id>"
                                          "<dictionary><id>6</id><name>Inner</name></dictionary></dictionary></r>"});
    std::vector<CSlovar> list;
    EXPECT_EQ(c.api.ApiDictionaryList(list), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_nId, 5);                         // its own id comes first in document order
    EXPECT_EQ(list[0].m_strName.toStdString(), "Inner"); // found below the outer one
    EXPECT_EQ(list[0].m_nType, 0);
    EXPECT_EQ(list[1].m_nId, 6);
    EXPECT_EQ(list[1].m_strAuthor.toStdString(), "");
    EXPECT_TRUE(list[1].m_pLanguages && list[1].m_pLanguages->empty());
}

TEST(CatalogueTest, LookupsByPositionAndId) {
    ClientOnServer c;
    CSlovar a;
    a.m_nId = 9;
    a.m_strName = QStringLiteral("Prvi");
    a.m_strAuthor = QStringLiteral("X");
    CSlovar b = a;
    b.m_strName = QStringLiteral("Drugi");
    // Both entries carry id 9, and the lookups by id return the first one, "Prvi".
    c.api.SetDictionaries({a, b});
    EXPECT_EQ(c.api.GetDictionaryNameById(9).toStdString(), "Prvi");
    EXPECT_EQ(c.api.GetDictionaryAuthorById(9).toStdString(), "X");
    // An unknown id, a negative position and a position past the end all give an empty string.
    // Only GetDictionary throws for a bad position.
    EXPECT_EQ(c.api.GetDictionaryNameById(10).toStdString(), "");
    EXPECT_EQ(c.api.GetDictionaryName(1).toStdString(), "Drugi");
    EXPECT_EQ(c.api.GetDictionaryName(-1).toStdString(), "");
    EXPECT_EQ(c.api.GetDictionaryAuthor(2).toStdString(), "");
    EXPECT_THROW(c.api.GetDictionary(2), std::out_of_range);
}

// m_pLanguages is a shared_ptr to a const list. The copy therefore points at the same list and
// keeps it alive after the source is destroyed at the end of the inner block.
TEST(CatalogueTest, CopiesShareTheLanguageListBeyondTheSource) {
    auto copy = std::make_unique<CSlovar>();
    {
        CSlovar source;
        source.m_pLanguages = std::make_shared<const LanguageList>(LanguageList{QStringLiteral("sl")});
        *copy = source;
        EXPECT_EQ(copy->m_pLanguages.get(), source.m_pLanguages.get());
    }
    ASSERT_EQ(copy->m_pLanguages->size(), 1u);
    EXPECT_EQ(copy->m_pLanguages->front().toStdString(), "sl");
}

TEST(CatalogueTest, FreshClientState) {
    ClientOnServer c;
    EXPECT_EQ(c.api.m_nWindowFirst, -1);
    EXPECT_EQ(c.api.m_nWindowLast, -1);
    EXPECT_EQ(c.api.m_nBusy, 0);
    EXPECT_TRUE(c.api.m_dictionaries.empty());
    EXPECT_EQ(c.api.m_nLastMessageId, 0);
    EXPECT_TRUE(c.server.Requests().empty()); // construction asks nothing
}

} // namespace
