/*
 * Tests how the client turns text and numbers into request URLs. It covers the static Encode, the
 * URL builder of every endpoint, the star and query rules of the entry-index URL, and
 * ProgramVersion. The URL fixtures build a CPortalApi on a settings file in a temporary directory,
 * with a fixed base URL and key. The builders are called directly, so no request is ever sent.
 */
#include "service/CPortalApi.h"

#include "platform/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One row of the table: a UTF-16 input and the exact text Encode must give for it.
struct EncodingCase {
    const char16_t* text;
    const char* encoded;
};

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, EncodesUtf8BytesAsTheServiceExpects) {
    const EncodingCase& c = GetParam();
    EXPECT_EQ(CPortalApi::Encode(QString::fromUtf16(c.text)).toStdString(), c.encoded);
}

// Letters, digits and . _ : / pass through unchanged. Other ASCII signs, including - * ~ and
// controls, become %xx in lowercase hex, and a backslash becomes a forward slash. Non-ASCII text
// is written as its UTF-8 bytes: č gives two bytes, and the emoji, a surrogate pair in UTF-16,
// gives four.
INSTANTIATE_TEST_SUITE_P(
    Values, EncodingTest,
    ::testing::Values(EncodingCase{u"a b", "a%20b"}, EncodingCase{u"č", "%c4%8d"}, EncodingCase{u"-", "%2d"},
                      EncodingCase{u"*", "%2a"}, EncodingCase{u"~", "%7e"}, EncodingCase{u"A.b_c:d/9", "A.b_c:d/9"},
                      EncodingCase{u"\\", "/"}, EncodingCase{u"", ""}, EncodingCase{u"\t", "%09"},
                      EncodingCase{u"%&=+?", "%25%26%3d%2b%3f"}, EncodingCase{u"Žaba", "%c5%bdaba"},
                      EncodingCase{u"\U0001F600", "%f0%9f%98%80"}, EncodingCase{u"a\nb", "a%0ab"}));

class UrlTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the temporary directory exists before the
    // settings file path is taken from it, and the store exists before the client that uses it.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("s.conf"))};
    CPortalApi api{{QStringLiteral("http://portal.test"), QStringLiteral("K-1")}, settings};

    // Only the ids of the selected dictionaries reach the URLs, so bare CSlovar values with just
    // an id are enough here.
    void Select(std::initializer_list<int> ids) {
        api.m_selection.clear();
        for (int id : ids) {
            CSlovar d;
            d.m_nId = id;
            api.m_selection.push_back(d);
        }
    }
};

// Only the dictionary-list URL escapes the key (K-1 to K%2d1); the other endpoints carry it as
// written. Each selected id becomes its own dictionaryId, in selection order rather than sorted.
// The entry index puts headword before query. The messages URL has no key but a fixed language=sl.
TEST_F(UrlTest, EveryEndpointFollowsTheGrammar) {
    Select({7, 3, 12});
    EXPECT_EQ(api.DictionaryListUrl().toStdString(), "http://portal.test/1.0/dictionary/list?licenceKey=K%2d1");
    EXPECT_EQ(api.SearchUrl(QStringLiteral("miza"), 0, 200).toStdString(),
              "http://portal.test/1.0/search?licenceKey=K-1&query=miza&dictionaryId=7&dictionaryId=3&dictionaryId=12"
              "&start=0&rows=200");
    EXPECT_EQ(api.EntriesAfterUrl(QStringLiteral("miza"), 1234, 200).toStdString(),
              "http://portal.test/1.0/search/entries-after?licenceKey=K-1&query=miza&dictionaryId=7&dictionaryId=3"
              "&dictionaryId=12&start=1234&rows=200");
    EXPECT_EQ(api.EntryIndexUrl(QStringLiteral("mi"), QStringLiteral("mi*")).toStdString(),
              "http://portal.test/1.0/search/entry-index?licenceKey=K-1&headword=mi%2a&query=mi&dictionaryId=7"
              "&dictionaryId=3&dictionaryId=12");
    EXPECT_EQ(api.GetEntryUrl(70, 5).toStdString(),
              "http://portal.test/1.0/search/get-entry?licenceKey=K-1&dictionaryId=70&entryId=5");
    EXPECT_EQ(api.MessagesUrl(QStringLiteral("1.0"), 17).toStdString(),
              "http://portal.test/1.0/messages?language=sl&version=1.0&lastMessageId=17");
    EXPECT_EQ(api.DictionaryIconUrl(58).toStdString(),
              "http://portal.test/1.0/dictionary/icon?licenceKey=K-1&dictionaryId=58");
}

// With nothing selected, no dictionaryId parameter is added. An empty query is sent as a star,
// which is encoded as %2a.
TEST_F(UrlTest, EmptySelectionSendsNoDictionaryAndEmptyQueryIsAStar) {
    EXPECT_EQ(api.SearchUrl(QString(), 0, 200).toStdString(),
              "http://portal.test/1.0/search?licenceKey=K-1&query=%2a&start=0&rows=200");
    EXPECT_EQ(api.EntriesAfterUrl(QString(), 9, 200).toStdString(),
              "http://portal.test/1.0/search/entries-after?licenceKey=K-1&query=%2a&start=9&rows=200");
}

// Numbers are written in decimal without any range check, so a minus sign passes straight through.
TEST_F(UrlTest, NegativeNumbersKeepTheirSign) {
    EXPECT_EQ(api.SearchUrl(QStringLiteral("a"), -1, 200).toStdString(),
              "http://portal.test/1.0/search?licenceKey=K-1&query=a&start=-1&rows=200");
    EXPECT_EQ(api.GetEntryUrl(-3, -40).toStdString(),
              "http://portal.test/1.0/search/get-entry?licenceKey=K-1&dictionaryId=-3&entryId=-40");
}

struct EntryIndexCase {
    const char16_t* query;
    const char16_t* pattern;
    const char* tail;
};

class EntryIndexUrlTest : public UrlTest, public ::testing::WithParamInterface<EntryIndexCase> {};

// A trace of the cases below. Pattern "mi" gets one star, giving mi%2a, while "mi*" keeps its
// single star. "**" stays as two stars, and an empty pattern becomes a single star. The query is
// dropped when it is empty or just "*". "čaj " keeps its trailing space as %20 in both parameters.
TEST_P(EntryIndexUrlTest, PatternGetsOneStarAndQueryIsLeftOutWhenEmptyOrStar) {
    const EntryIndexCase& c = GetParam();
    const std::string url = api.EntryIndexUrl(QString::fromUtf16(c.query), QString::fromUtf16(c.pattern)).toStdString();
    EXPECT_EQ(url, std::string("http://portal.test/1.0/search/entry-index?licenceKey=K-1") + c.tail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryIndexUrlTest,
    ::testing::Values(EntryIndexCase{u"mi", u"mi*", "&headword=mi%2a&query=mi"},
                      EntryIndexCase{u"mi", u"mi", "&headword=mi%2a&query=mi"},
                      EntryIndexCase{u"", u"", "&headword=%2a"}, EntryIndexCase{u"*", u"**", "&headword=%2a%2a"},
                      EntryIndexCase{u"*", u"*", "&headword=%2a"},
                      EntryIndexCase{u"čaj ", u"čaj *", "&headword=%c4%8daj%20%2a&query=%c4%8daj%20"}));

// Every builder reads m_strBaseUrl when it is called. Changing the field after construction
// therefore moves all seven endpoints to the new host.
TEST_F(UrlTest, ChangedBaseUrlMovesEveryRequest) {
    api.m_strBaseUrl = QStringLiteral("http://other.test");
    for (const QString& url :
         {api.DictionaryListUrl(), api.SearchUrl({}, 0, 1), api.EntriesAfterUrl({}, 0, 1), api.EntryIndexUrl({}, {}),
          api.GetEntryUrl(1, 1), api.MessagesUrl({}, 0), api.DictionaryIconUrl(1)})
        EXPECT_TRUE(url.startsWith(QStringLiteral("http://other.test/1.0/"))) << url.toStdString();
}

TEST(ProgramVersionTest, CutsBeforeTheSecondDot) {
    EXPECT_EQ(CPortalApi::ProgramVersion(QStringLiteral("1.0.0.0")).toStdString(), "1.0");
    EXPECT_EQ(CPortalApi::ProgramVersion(QStringLiteral("12.3.0.1")).toStdString(), "12.3");
    EXPECT_EQ(CPortalApi::ProgramVersion(QStringLiteral("1.0")).toStdString(), "");
    EXPECT_EQ(CPortalApi::ProgramVersion(QStringLiteral("")).toStdString(), "");
}

} // namespace
