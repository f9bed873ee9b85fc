// The portal read by the client core's own readers (CPortalApi over HTTP on loopback): what
// the desktop program and the command-line client will see.
#include "tests/portal/support/PortalTestEnv.h"

#include "platform/HttpClient.h"
#include "platform/SettingsStore.h"
#include "portal/import/SynthGenerator.h"
#include "portal/index/SearchIndex.h"
#include "service/CPortalApi.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class ClientReadersTest : public ::testing::Test {
protected:
    // Whatever key the options carry, the server is given the same "KEY" the client is configured
    // with, so every request is accepted. m_api stays null until this runs, so each test calls it
    // first.
    void StartOn(const std::string& db, PortalServer::Options options = {}) {
        options.key = "KEY";
        m_env.Start(db, options);
        m_api = std::make_unique<CPortalApi>(
            CPortalApi::Config{QString::fromStdString(m_env.BaseUrl()), QStringLiteral("KEY")}, m_settings,
            std::make_shared<HttpClient>(HttpClient::Options{2000, 5000}));
    }

    PortalTestEnv m_env;
    // m_dir is declared before m_settings so that the temporary directory already exists when
    // m_settings is built from its file path; members are initialised in declaration order.
    QTemporaryDir m_dir;
    SettingsStore m_settings{m_dir.filePath(QStringLiteral("Besedko.conf"))};
    std::unique_ptr<CPortalApi> m_api;
};

TEST_F(ClientReadersTest, CatalogueSearchPositionAndEntry) {
    StartOn(m_env.MakeTableStore());
    std::vector<CSlovar> list;
    EXPECT_EQ(m_api->ApiDictionaryList(list), 3);
    EXPECT_EQ(m_api->GetDictionaryNameById(12), QStringLiteral("Slovar 12"));
    EXPECT_EQ(m_api->GetDictionaryAuthorById(7), QStringLiteral("Avtor 7"));
    ASSERT_EQ(m_api->m_languages.size(), 2u);
    EXPECT_EQ(m_api->m_languages[0].m_strCode, QStringLiteral("en"));

    // No selection: every dictionary.
    const QString miza = QStringLiteral("miza");
    // With no selection the search runs over every dictionary: "miza" has 8 hits, rows 0 to 7, and
    // the last of them comes from dictionary 7.
    EXPECT_EQ(m_api->NewSearch(miza), 8);
    EXPECT_EQ(m_api->GetHitHeadword(0, miza), QStringLiteral("kuhinjska miza"));
    EXPECT_EQ(m_api->GetHitHeadword(7, miza), QStringLiteral("pisalna miza"));
    EXPECT_EQ(m_api->GetHitDictionaryId(7, miza), 7);
    // LocateHeadword gives the row of the word within the last search, here row 1, or -1 when no
    // row matches, as for "xyz".
    EXPECT_EQ(m_api->LocateHeadword(miza, miza + QStringLiteral("*")), 1);
    EXPECT_EQ(m_api->LocateHeadword(QStringLiteral("xyz"), QStringLiteral("xyz*")), -1);

    // Slovene letters through the client's own encoding, and an empty word lists everything.
    EXPECT_EQ(m_api->NewSearch(QStringLiteral("Č")), 3);
    EXPECT_EQ(m_api->GetHitHeadword(1, QStringLiteral("Č")), QStringLiteral("Čas"));
    // An empty word yields all 24 rows of the store, and "ž*" positions on row 22, near the end.
    EXPECT_EQ(m_api->NewSearch(QString()), 24);
    EXPECT_EQ(m_api->LocateHeadword(QString(), QStringLiteral("ž*")), 22);

    // A selection restricts the search.
    m_api->AddToSelection(12);
    // Adding dictionary 12 to the selection narrows the same word from 8 hits to 3.
    EXPECT_EQ(m_api->NewSearch(miza), 3);
    EXPECT_EQ(m_api->GetHitHeadword(2, miza), QStringLiteral("MIZAR"));

    // The entry of row 1 must keep its heading, an escaped ampersand and a link of the form
    // /Search.aspx/x.
    const QString entry = m_api->GetHitEntry(1, miza);
    EXPECT_TRUE(entry.startsWith(QStringLiteral("<div class=\"entry\"><p><b>miza</b></p>"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("&amp;"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("href=\"/Search.aspx/x\""))) << entry.toStdString();
}

TEST_F(ClientReadersTest, MessagesAndTheRememberedId) {
    const std::string file = m_env.WriteFile("messages.txt", "[news]\nid = 17\ntitle = Novo\nbody = a\\nb\nlog = l\n");
    PortalServer::Options options;
    options.messagesPath = file;
    StartOn(m_env.MakeTableStore(), options);
    m_api->ApiMessages();
    // The welcome text is the server's base URL with a trailing slash. The escaped "\n" in the
    // file's body arrives as a real line break.
    EXPECT_EQ(m_api->m_messages.m_strWelcome, QString::fromStdString(m_env.BaseUrl() + "/"));
    EXPECT_EQ(m_api->m_messages.m_strNewsTitle, QStringLiteral("Novo"));
    EXPECT_EQ(m_api->m_messages.m_strNewsBody, QStringLiteral("a\nb"));
    EXPECT_EQ(m_settings.ReadProfileInt(QStringLiteral("LastMessageID")), 17);

    // The next run has seen it.
    CPortalApi next({QString::fromStdString(m_env.BaseUrl()), QStringLiteral("KEY")}, m_settings);
    next.ApiMessages();
    EXPECT_TRUE(next.m_messages.m_strNewsTitle.isEmpty());
    EXPECT_EQ(m_settings.ReadProfileInt(QStringLiteral("LastMessageID")), 17);
}

TEST_F(ClientReadersTest, WalkingAndJumpingThroughALongListGiveTheStoreOrder) {
    const std::string db = m_env.Dir() + "/synth.db";
    SynthGenerator::Run(db, 5, 2600, false);
    StartOn(db);
    const SearchIndex& index = m_env.Server().Index();
    const QString all = QStringLiteral("*");
    ASSERT_EQ(m_api->NewSearch(all), static_cast<int>(index.Count()));
    for (uint32_t row = 0; row < index.Count(); ++row) {
        // ASSERT stops at the first row that differs, instead of reporting every one of the 2600
        // rows that follow.
        ASSERT_EQ(m_api->GetHitHeadword(static_cast<int>(row), all).toStdString(), index.Headword(row)) << row;
    }
    // Jumping back and forth, across 2000 and to both ends, checks that each row is fetched on its
    // own. A correct result cannot lean on the order of the walk above.
    for (uint32_t row : {2000u, 17u, 2599u, 1999u, 2201u, 0u}) {
        EXPECT_EQ(m_api->GetHitHeadword(static_cast<int>(row), all).toStdString(), index.Headword(row)) << row;
        EXPECT_EQ(m_api->GetHitDictionaryId(static_cast<int>(row), all), index.DictionaryIdOf(row)) << row;
    }
}

} // namespace
