/*
 * Tests reading one dictionary entry and the server's messages through a ClientOnServer pair.
 * ApiGetEntry returns the raw markup inside the first html_content element found. ApiMessages
 * fills m_messages and m_nLastMessageId and writes a non-zero last message id into the shared
 * settings store. A later client on the same store then sends that id with its request, while an
 * answer of 0 or without the element leaves the stored number alone.
 */
#include "ServiceTestSupport.h"

#include "tests/support/PortalFixtures.h"

#include <gtest/gtest.h>

using namespace PortalFixtures;

namespace {

// The whole answer the server sends, and the markup ApiGetEntry must return from it.
struct EntryCase {
    const char* answer;
    const char* markup;
};

class EntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTest, KeepsTheMarkupOfTheFirstHtmlContent) {
    ClientOnServer c;
    c.server.Route("/1.0/search/get-entry", TestServer::Reply{200, GetParam().answer});
    EXPECT_EQ(c.api.ApiGetEntry(70, 3).toStdString(), GetParam().markup);
    EXPECT_EQ(c.api.m_nBusy, 0);
    EXPECT_EQ(c.server.Requests().at(0), "/1.0/search/get-entry?licenceKey=KEY&dictionaryId=70&entryId=3");
}

// The markup comes back exactly as sent. Entities stay escaped, comments and processing
// instructions are kept, and self-closing tags and leading whitespace survive. Nesting depth does
// not matter, only the first html_content counts, and an empty or missing element gives an empty
// string.
INSTANTIATE_TEST_SUITE_P(
    Answers, EntryTest,
    ::testing::Values(EntryCase{"<e><html_content><b>a</b> <i>b</i></html_content></e>", "<b>a</b> <i>b</i>"},
                      EntryCase{"<e><html_content>Tom &amp; Jerry</html_content></e>", "Tom &amp; Jerry"},
                      EntryCase{"<e><html_content/></e>", ""},
                      EntryCase{"<e><html_content>one</html_content><html_content>two</html_content></e>", "one"},
                      EntryCase{"<e><x><html_content>\n <p class=\"s\">a<br/></p></html_content></x></e>",
                                "\n <p class=\"s\">a<br/></p>"},
                      EntryCase{"<e><html_content><!-- note --><b>a</b><?mark x?></html_content></e>",
                                "<!-- note --><b>a</b><?mark x?>"},
                      EntryCase{"<e><nothing/></e>", ""}));

TEST(MessagesTest, ReadsEverySectionAndRemembersTheLastMessage) {
    ClientOnServer c;
    Messages m;
    m.welcome = "http://portal.test/";
    m.hasUpgrade = true;
    m.upgradeUrl = "http://portal.test/get";
    m.upgradeTitle = "Nova";
    m.upgradeBody = "Vrstica 1\nVrstica 2";
    m.upgradeRequired = "true";
    m.hasNews = true;
    m.newsTitle = "Novice";
    // This value holds a backslash followed by n, which must stay as those two characters. The
    // upgrade body's real line break must survive too.
    m.newsLog = "a\\nb";
    m.lastMessageId = 17;
    c.server.Route("/1.0/messages", TestServer::Reply{200, MessagesXml(m)});
    c.api.ApiMessages();
    // The store is still empty, so the first request sends lastMessageId=0.
    EXPECT_EQ(c.server.Requests().at(0), "/1.0/messages?language=sl&version=1.0&lastMessageId=0");
    const ServerMessages& s = c.api.m_messages;
    EXPECT_EQ(s.m_strWelcome.toStdString(), "http://portal.test/");
    EXPECT_EQ(s.m_strUpgradeUrl.toStdString(), "http://portal.test/get");
    EXPECT_EQ(s.m_strUpgradeBody.toStdString(), "Vrstica 1\nVrstica 2");
    EXPECT_EQ(s.m_strUpgradeRequired.toStdString(), "true");
    EXPECT_EQ(s.m_strNewsTitle.toStdString(), "Novice");
    EXPECT_EQ(s.m_strNewsLog.toStdString(), "a\\nb");
    EXPECT_EQ(c.api.m_nLastMessageId, 17);
    EXPECT_EQ(c.api.m_nBusy, 0);

    // The next run sends the remembered number.
    CPortalApi next({c.server.BaseUrl(), QStringLiteral("KEY")}, c.settings, c.http);
    // MessagesXml with default Messages gives an answer without last_message_id.
    c.server.Route("/1.0/messages", TestServer::Reply{200, MessagesXml({})});
    next.ApiMessages();
    EXPECT_EQ(c.server.Requests().at(1), "/1.0/messages?language=sl&version=1.0&lastMessageId=17");
    // An answer without last_message_id leaves the setting as it was.
    EXPECT_EQ(c.settings.ReadProfileInt(QStringLiteral("LastMessageID")), 17);
}

TEST(MessagesTest, VersionSectionIsFoundAnywhereEvenInsideUpgrade) {
    ClientOnServer c;
    c.server.Route("/1.0/messages",
                   TestServer::Reply{200,
                                     "<m><welcome>w</welcome><upgrade><title>U</title><version><title>V</title>"
                                     "<body>B</body></version></upgrade><last_message_id>0</last_message_id></m>"});
    // The store already holds 5 before the request; the answer's 0 must leave it there.
    c.settings.WriteProfileInt(QStringLiteral("LastMessageID"), 5);
    c.api.ApiMessages();
    // The version section inside upgrade is read into its own fields. Upgrade still keeps its own
    // title, U, not the nested V.
    EXPECT_EQ(c.api.m_messages.m_strVersionTitle.toStdString(), "V");
    EXPECT_EQ(c.api.m_messages.m_strVersionBody.toStdString(), "B");
    EXPECT_EQ(c.api.m_messages.m_strUpgradeTitle.toStdString(), "U");
    EXPECT_EQ(c.api.m_messages.m_strNewsTitle.toStdString(), "");
    EXPECT_EQ(c.settings.ReadProfileInt(QStringLiteral("LastMessageID")), 5); // 0 is not written
}

} // namespace
