// The service's answers beyond matching: catalogue, entries, icons, messages, the key check,
// bad requests and the web pages.
#include "portal/serve/XmlAnswer.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <thread>

namespace {

class ProtocolTest : public ::testing::Test {
protected:
    // Only the store is made here; each test calls Start itself, because some must fill
    // PortalServer::Options (a messages file, a key) before the server starts.
    void SetUp() override { m_db = m_env.MakeTableStore(); }

    PortalTestEnv m_env;
    std::string m_db;
};

// The table store holds three dictionaries, so the count of 3 catches a list that drops or repeats
// one; 12 and 7 are then picked by the text of their id child through XPath.
TEST_F(ProtocolTest, DictionaryListDescribesEveryDictionary) {
    m_env.Start(m_db);
    const auto doc = m_env.GetXml("/1.0/dictionary/list?licenceKey=k");
    const auto dictionaries = doc.select_nodes("//dictionary");
    ASSERT_EQ(dictionaries.size(), 3u);
    const auto d12 = doc.select_node("//dictionary[id='12']").node();
    EXPECT_STREQ(d12.child("name").text().get(), "Slovar 12");
    EXPECT_STREQ(d12.child("author").text().get(), "Avtor 12");
    EXPECT_EQ(d12.child("type").text().as_int(), 2);
    EXPECT_EQ(d12.child("lingualism").text().as_int(), 1);
    const auto d7 = doc.select_node("//dictionary[id='7']").node();
    std::vector<std::string> languages;
    // Languages come as repeated language siblings read in document order, so the order sl then en
    // is part of what is checked, not just the set.
    for (auto l = d7.child("language"); l; l = l.next_sibling("language")) {
        languages.push_back(l.text().get());
    }
    EXPECT_EQ(languages, (std::vector<std::string>{"sl", "en"}));
}

TEST_F(ProtocolTest, GetEntryCarriesTheEntryAsXhtmlChildren) {
    m_env.Start(m_db);
    // Dictionary 7, entry 1 is "Miza".
    const auto doc = m_env.GetXml("/1.0/search/get-entry?licenceKey=k&dictionaryId=7&entryId=1");
    // The entry must arrive as parsed child elements of html_content; if it were escaped into
    // text, child("div") would find nothing and the test would stop here.
    const auto content = doc.select_node("//html_content").node();
    ASSERT_TRUE(content);
    const auto div = content.child("div");
    ASSERT_TRUE(div);
    EXPECT_STREQ(div.child("p").child("b").text().get(), "Miza");
    EXPECT_STREQ(div.select_node(".//a").node().attribute("href").value(), "/Search.aspx/x");
    // The second paragraph's text is searched rather than compared whole, and the ampersand must
    // come back from the parser as a plain character.
    EXPECT_NE(std::string(div.child("p").next_sibling("p").text().get()).find("d7 e1 &"), std::string::npos);
}

TEST_F(ProtocolTest, IconIsAPngWithContentLength) {
    m_env.Start(m_db);
    const auto answer = m_env.Get("/1.0/dictionary/icon?licenceKey=k&dictionaryId=12");
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "image/png");
    // Content-Length is compared with the size of the body actually received, so a header that
    // disagrees with the bytes sent fails here.
    EXPECT_EQ(answer.contentLength, std::to_string(answer.body.size()));
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(answer.body.data()),
                                   static_cast<int>(answer.body.size()), "PNG"));
    EXPECT_EQ(image.size(), QSize(16, 16));
    // The icon of dictionary 7 must differ in its bytes from that of 12, so one fixed image for
    // every dictionary cannot pass.
    EXPECT_NE(answer.body, m_env.Get("/1.0/dictionary/icon?licenceKey=k&dictionaryId=7").body);
}

TEST_F(ProtocolTest, MessagesFollowLastMessageId) {
    // Each section has an id, and body keeps an escaped line break that the answer turns into a
    // real one (checked below). The upgrade section applies below version 1.1 and is marked
    // required.
    const std::string file =
        m_env.WriteFile("messages.txt", "# test messages\n"
                                        "[news]\nid = 5\ntitle = Novice\nbody = prva\\ndruga\nlog = n\n"
                                        "[version]\nid = 3\ntitle = Verzija\nbody = b\nlog = l\n"
                                        "[upgrade]\nid = 4\nurl = http://example.org/besedko\ntitle = Nova\n"
                                        "body = b\nlog = l\nrequired = true\nbelow = 1.1\n");
    PortalServer::Options options;
    options.messagesPath = file;
    m_env.Start(m_db, options);

    struct Case {
        std::string query;
        bool news;
        bool upgrade;
        long long last;
    };
    // Traced from the cases: news (id 5) appears only while lastMessageId is under 5; upgrade
    // depends on the version alone (shown for 1.0 and 0.9, not for 1.1 or 1.10, whatever the id);
    // version is always there; last_message_id is the larger of the client's value and 5, so 9
    // stays 9 and -3 becomes 5.
    const std::vector<Case> cases = {
        {"version=1.0&lastMessageId=0", true, true, 5},    {"version=1.0&lastMessageId=4", true, true, 5},
        {"version=1.0&lastMessageId=5", false, true, 5},   {"version=1.1&lastMessageId=5", false, false, 5},
        {"version=1.10&lastMessageId=9", false, false, 9}, // never lowered below what the client saw
        {"version=0.9&lastMessageId=-3", true, true, 5},
    };
    for (const auto& c : cases) {
        const std::string url = "/1.0/messages?language=sl&" + c.query;
        const auto doc = m_env.GetXml(url);
        EXPECT_EQ(static_cast<bool>(doc.select_node("//news")), c.news) << url;
        EXPECT_EQ(static_cast<bool>(doc.select_node("//upgrade")), c.upgrade) << url;
        EXPECT_TRUE(doc.select_node("//version")) << url;
        EXPECT_EQ(PortalTestEnv::Number(doc, "last_message_id"), c.last) << url;
        // The welcome address is the server's base URL plus a slash, whatever the messages file
        // holds; the next test fetches that page.
        EXPECT_EQ(std::string(doc.select_node("//welcome").node().text().get()), m_env.BaseUrl() + "/") << url;
    }
    const auto doc = m_env.GetXml("/1.0/messages?language=sl&version=1.0&lastMessageId=0");
    EXPECT_STREQ(doc.select_node("//news/body").node().text().get(), "prva\ndruga");
    EXPECT_STREQ(doc.select_node("//upgrade/required").node().text().get(), "true");
}

TEST_F(ProtocolTest, WithoutAMessagesFileOnlyTheWelcomePage) {
    m_env.Start(m_db);
    const auto doc = m_env.GetXml("/1.0/messages?language=sl&version=1.0&lastMessageId=0");
    const std::string welcome = doc.select_node("//welcome").node().text().get();
    EXPECT_EQ(welcome, m_env.BaseUrl() + "/");
    // With no messages file, none of the three optional sections may appear, only the welcome.
    EXPECT_FALSE(doc.select_node("//news") || doc.select_node("//upgrade") || doc.select_node("//version"));
    // The welcome address leads to the welcome page.
    const auto page = m_env.Get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Dobrodošli"), std::string::npos);
}

TEST_F(ProtocolTest, KeyIsCheckedOnEveryKeyedRequest) {
    PortalServer::Options options;
    options.key = "tajno-123";
    m_env.Start(m_db, options);
    // The key must match exactly: a different last digit, an extra digit, upper case, an empty
    // value and a missing parameter are all refused. Messages answer without a key; the help page
    // answers without one but refuses a wrong one.
    const std::vector<std::pair<std::string, int>> cases = {
        {"/1.0/dictionary/list?licenceKey=tajno-123", 200},
        {"/1.0/dictionary/list?licenceKey=tajno-124", 403},
        {"/1.0/dictionary/list?licenceKey=tajno-1234", 403},
        {"/1.0/dictionary/list?licenceKey=", 403},
        {"/1.0/dictionary/list", 403},
        {"/1.0/search?licenceKey=tajno-123&query=miza&start=0&rows=5", 200},
        {"/1.0/search?licenceKey=x&query=miza&start=0&rows=5", 403},
        {"/1.0/search/entries-after?query=miza&start=0&rows=5", 403},
        {"/1.0/search/entry-index?licenceKey=TAJNO-123&headword=mi%2a", 403},
        {"/1.0/search/suggestions?licenceKey=tajno-123&query=mizo", 200},
        {"/1.0/search/suggestions?query=mizo", 403},
        {"/1.0/search/get-entry?licenceKey=x&dictionaryId=7&entryId=1", 403},
        {"/1.0/dictionary/icon?licenceKey=x&dictionaryId=7", 403},
        {"/1.0/dictionary/icon?licenceKey=tajno-123&dictionaryId=7", 200},
        {"/1.0/messages?language=sl&version=1.0&lastMessageId=0", 200},
        {"/besedko-pomoc", 200},
        {"/besedko-pomoc?licenceKey=wrong", 403},
    };
    for (const auto& [url, status] : cases) {
        const auto answer = m_env.Get(url);
        EXPECT_EQ(answer.status, status) << url;
        if (status == 403) {
            // A refusal is an XML error and never echoes key text, neither the expected key nor
            // the one sent.
            EXPECT_NE(answer.body.find("<error>"), std::string::npos) << url;
            EXPECT_EQ(answer.body.find("tajno"), std::string::npos) << url;
        }
    }
}

TEST_F(ProtocolTest, BadRequestsGetAnXmlErrorAndTheServerGoesOn) {
    m_env.Start(m_db);
    const std::string longQuery(201, 'a');
    // Limits shown by the cases: rows at most 1000, start not negative and not as large as
    // 99999999999, a query of 201 characters is too long, entries-after needs a start,
    // dictionaryId must be a non-negative number, and entryId must be a plain number. Unknown ids
    // and paths give 404.
    const std::vector<std::pair<std::string, int>> cases = {
        {"/1.0/search?query=miza&start=abc&rows=5", 400},
        {"/1.0/search?query=miza&start=-1&rows=5", 400},
        {"/1.0/search?query=miza&start=0&rows=1001", 400},
        {"/1.0/search?query=miza&start=0&rows=-5", 400},
        {"/1.0/search?query=miza&start=99999999999&rows=5", 400},
        {"/1.0/search/entries-after?query=miza&start=-1&rows=5", 400},
        {"/1.0/search/entries-after?query=miza&rows=5", 400}, // no hit to continue after
        {"/1.0/search?query=miza&dictionaryId=7x&start=0&rows=5", 400},
        {"/1.0/search?query=miza&dictionaryId=&start=0&rows=5", 400},
        {"/1.0/search?query=miza&dictionaryId=-7&start=0&rows=5", 400},
        {"/1.0/search?query=" + longQuery + "&start=0&rows=5", 400},
        {"/1.0/search/entry-index?headword=" + longQuery, 400},
        {"/1.0/search/get-entry?dictionaryId=7&entryId=999", 404},
        {"/1.0/search/get-entry?dictionaryId=99&entryId=1", 404},
        {"/1.0/search/get-entry?dictionaryId=7", 400},
        {"/1.0/search/get-entry?dictionaryId=7&entryId=1%27%20OR%20%271%27%3d%271", 400},
        {"/1.0/dictionary/icon?dictionaryId=99", 404},
        {"/1.0/messages?language=sl&version=1.0&lastMessageId=x", 400},
        {"/1.0/nothing", 404},
        {"/../../etc/passwd", 404},
    };
    for (const auto& [url, status] : cases) {
        const auto answer = m_env.Get(url);
        EXPECT_EQ(answer.status, status) << url;
        // The error element must begin with a status equal to the HTTP status, so the code appears
        // in both the header and the body.
        EXPECT_NE(answer.body.find("<error><status>" + std::to_string(status) + "</status>"), std::string::npos)
            << url << "\n"
            << answer.body;
        // Still answering.
        EXPECT_EQ(PortalTestEnv::Number(m_env.GetXml("/1.0/search?query=miza&start=0&rows=1"), "total"), 8);
    }
    // Rows 0 and a start past the end are fine: the total with no hits.
    const auto doc = m_env.GetXml("/1.0/search?query=miza&start=500&rows=0");
    // With rows 0 and start 500 the total is still counted in full while no headword is listed.
    EXPECT_EQ(PortalTestEnv::Number(doc, "total"), 8);
    EXPECT_TRUE(PortalTestEnv::Headwords(doc).empty());
}

// Every answer is whole. Honouring Range gave an answer of 200 that held only part of its body,
// and a request of many small ranges turned a short answer into a long one.
TEST_F(ProtocolTest, RangeHeadersAreIgnored) {
    m_env.Start(m_db);
    // The string ends with 1001 ranges; only its first 20 characters go into the failure messages
    // below, to keep them short.
    std::string manyRanges = "bytes=0-0";
    for (int i = 0; i < 1000; ++i) {
        manyRanges += ",0-99";
    }
    const std::string paths[] = {
        "/1.0/search/get-entry?licenceKey=k&dictionaryId=7&entryId=1",
        "/1.0/search?query=miza&start=0&rows=5",
        "/1.0/dictionary/icon?dictionaryId=12",
        "/1.0/nothing",
        "/portal.css",
        "/Search.aspx/miza",
    };
    const std::string ranges[] = {"bytes=0-9", "bytes=5-", "bytes=-3", "bytes=0-0,2-2,4-4", manyRanges};
    for (const std::string& path : paths) {
        const auto whole = m_env.Get(path);
        // Each whole body must be longer than 10 bytes, so that honouring bytes=0-9 would give a
        // shorter body and be caught.
        ASSERT_GT(whole.body.size(), 10u) << path;
        for (const std::string& range : ranges) {
            const auto answer = m_env.Get(path, {{"Range", range}});
            // The status must match too, so no range turns into 206, and the 404 of an unknown
            // path stays a whole 404.
            EXPECT_EQ(answer.status, whole.status) << path << " " << range.substr(0, 20);
            EXPECT_EQ(answer.contentType, whole.contentType) << path << " " << range.substr(0, 20);
            EXPECT_EQ(answer.body.size(), whole.body.size()) << path << " " << range.substr(0, 20);
            EXPECT_TRUE(answer.body == whole.body) << path << " " << range.substr(0, 20);
        }
    }
}

TEST_F(ProtocolTest, WordPageAndHelpPage) {
    m_env.Start(m_db);
    // The word in the path is URL-encoded with its blank; the page must report two hits and show
    // an entry's text, not only the count.
    const auto word = m_env.Get("/Search.aspx/pisalna%20miza");
    EXPECT_EQ(word.status, 200);
    EXPECT_NE(word.body.find("Zadetkov: 2"), std::string::npos);
    EXPECT_NE(word.body.find("d3 e7"), std::string::npos); // the entry itself is shown
    // Bytes that are not text never reach the page.
    const auto odd = m_env.Get("/Search.aspx/%ff%00abc");
    // The page must still answer 200 for bytes that are not UTF-8, and the NUL byte must be gone
    // from the body.
    EXPECT_EQ(odd.status, 200);
    EXPECT_EQ(odd.body.find('\0'), std::string::npos);
    EXPECT_NE(odd.body.find("\xc3\xbf"
                            "abc"),
              std::string::npos); // the stray byte read as Latin-1
    const auto help = m_env.Get("/besedko-pomoc");
    EXPECT_EQ(help.status, 200);
    EXPECT_NE(help.body.find("id=\"filtri\""), std::string::npos);
}

TEST_F(ProtocolTest, ConcurrentClientsGetTheSameAnswersAsOne) {
    m_env.Start(m_db);
    // Each request with a fact about its answer, so that a server that answers everything with
    // the same error (or the same empty page) cannot pass.
    struct Case {
        std::string url;
        std::string fact; // a text of the expected answer
    };
    // Each case carries a piece of text from its expected answer, so a server that gives one
    // answer for everything fails the check against the single-client baseline.
    const std::vector<Case> cases = {
        {"/1.0/search?query=mi&start=0&rows=200", "<total>10</total>"},
        {"/1.0/search?query=%2amiza&dictionaryId=3&dictionaryId=7&start=1&rows=3", "<total>4</total>"},
        {"/1.0/search/entry-index?headword=%c5%a1%2a", "<relative_index>19</relative_index>"},
        {"/1.0/search/entry-index?headword=mi%2a&query=mi", "<relative_index>1</relative_index>"},
        {"/1.0/search/get-entry?dictionaryId=12&entryId=2", "<b>kuhinjska miza</b>"},
        {"/1.0/search/entries-after?query=%c4%8d&start=3&rows=2", "<headword>\xc4\x8c"
                                                                  "as</headword>"},
    };
    // The answers of one client, one request at a time, are the baseline each concurrent answer is
    // compared with byte for byte.
    std::vector<PortalTestEnv::Answer> expected;
    for (const auto& c : cases) {
        expected.push_back(m_env.Get(c.url));
        EXPECT_EQ(expected.back().status, 200) << c.url;
        EXPECT_NE(expected.back().body.find(c.fact), std::string::npos) << c.url << "\n" << expected.back().body;
    }
    std::vector<std::thread> clients;
    // The threads only count mismatches, in an atomic because all eight add to it; the count is
    // checked once after every join.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop variable changes; the rest is captured by
        // reference, which holds because every thread is joined before cases and expected go out
        // of scope.
        clients.emplace_back([&, t] {
            for (int i = 0; i < 60; ++i) {
                // (t + i) mod 6 lets each thread cycle through every case starting at a different
                // one, so the threads ask different things at once: 8 × 60 = 480 requests.
                const size_t u = static_cast<size_t>(t + i) % cases.size();
                const PortalTestEnv::Answer answer = m_env.Get(cases[u].url);
                if (answer.status != expected[u].status || answer.body != expected[u].body) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& c : clients) {
        c.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace

TEST(XmlAnswerTest, AnyTextMakesWellFormedXml) {
    XmlAnswer answer("r");
    // The text has a control character, the three XML special characters and a lone byte that is
    // not UTF-8.
    answer.Element("name", std::string("Ime \x01 <&> \xff"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(answer.Finish().c_str()));
    // The control character is dropped while the blanks around it stay (hence two blanks), the
    // special characters come back as themselves after parsing, and the lone byte is read as
    // Latin-1, as on the word page.
    EXPECT_STREQ(doc.child("r").child("name").text().get(), "Ime  <&> \xc3\xbf");
}
