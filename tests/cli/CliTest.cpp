// The real besedko-cli binary against a portal on loopback.
#include "tests/support/PortalFixtures.h"
#include "tests/support/WordPortal.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Run()'s failure path returns these defaults: status -1 and empty output, which no expected value
// matches.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets a new loopback server with a 1000-row fake portal on it, and an empty config
// folder, so a filter stored by one test never reaches another.
class CliTest : public ::testing::Test {
protected:
    TestServer server;
    FakePortal portal{server, 1000};
    // XDG_CONFIG_HOME points here, so each run starts from the first-start preset filter.
    QTemporaryDir config;

    Result Run(QStringList arguments, bool withService = true) {
        if (withService)
            arguments.prepend(server.BaseUrl()), arguments.prepend(QStringLiteral("--service"));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // The key "K" is why every expected request carries licenceKey=K.
        env.insert(QStringLiteral("BESEDKO_SERVICE_KEY"), QStringLiteral("K"));
        process.setProcessEnvironment(env);
        // The binary's path is the BESEDKO_CLI string macro.
        process.start(QStringLiteral(BESEDKO_CLI), arguments);
        // A CLI that hangs or crashes must not read as a clean exit.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            // Waiting after kill() lets the killed process end before the QProcess object is
            // destroyed.
            process.waitForFinished();
            ADD_FAILURE() << "besedko-cli did not end normally: " << arguments.join(QLatin1Char(' ')).toStdString();
            return {};
        }
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
};

TEST_F(CliTest, DictionariesListsTheCatalogueInOrder) {
    const Result r = Run({QStringLiteral("dictionaries")});
    EXPECT_EQ(r.status, 0) << r.err;
    // One line per dictionary, tab-separated, in the catalogue's order.
    EXPECT_EQ(r.out, "70\tSlovensko-angleški slovar\tFreeDict\tsl,en\t1\t2\n"
                     "58\tSplošni angleški slovar\tGCIDE\ten\t1\t1\n"
                     "7\tRačunalniški slovar\tFOLDOC\ten\t2\t1\n");
    // The catalogue request is the only one here. In the other tests it is requests[0], which is
    // why their checks start at index 1.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/1.0/dictionary/list?licenceKey=K"}));
}

TEST_F(CliTest, SearchPositionsOnTheWordAndPrintsRowsFromThere) {
    portal.SetLocatedRow(998);
    // Filter position 0 covers all three dictionaries (70, 58 and 7), as the requests below show.
    // The count is 5, but only rows 998 and 999 exist.
    const Result r = Run({QStringLiteral("--filter"), QStringLiteral("0"), QStringLiteral("search"),
                          QStringLiteral("beseda"), QStringLiteral("5")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "total\t1000\nrow\t998\n"
                     "998\tbeseda0000998\t7\tRačunalniški slovar\n"
                     "999\tbeseda0000999\t70\tSlovensko-angleški slovar\n");
    const std::vector<std::string> requests = server.Requests();
    // Five requests: the catalogue, the first page, entry-index to locate the word, the page from
    // 998, and the suggestions.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[1], "/1.0/search?licenceKey=K&query=beseda&dictionaryId=70&dictionaryId=58&dictionaryId=7"
                           "&start=0&rows=200");
    // %2a is "*" percent-encoded: the headword is the word with a star added.
    EXPECT_EQ(requests[2], "/1.0/search/entry-index?licenceKey=K&headword=beseda%2a&query=beseda&dictionaryId=70"
                           "&dictionaryId=58&dictionaryId=7");
    EXPECT_EQ(requests[3], "/1.0/search?licenceKey=K&query=beseda&dictionaryId=70&dictionaryId=58&dictionaryId=7"
                           "&start=998&rows=200");
    // The row's headword is not the word: the window would ask what the reader meant, and so
    // does the terminal (this portal has no such request: nothing more happens).
    EXPECT_EQ(requests[4], "/1.0/search/suggestions?licenceKey=K&query=beseda&dictionaryId=70&dictionaryId=58"
                           "&dictionaryId=7");
}

TEST_F(CliTest, SearchShowsTheHeadwordAFormStandsForAndLooksUpTheWordWithoutItsPunctuation) {
    WordPortal words(server);
    words.SetResult("delam", {{"Delamination", 58}, {"delamirati", 70}}, 0);
    words.SetSuggestions("delam", {{"delati", 70, "form", "0.4"}});
    words.SetResult("delati", {{"Delati", 58}, {"delati", 70}, {"delati se", 70}}, 0);
    // The argument is looked up as "delam", without the guillemets and the comma, as the check on
    // the suggestions request below confirms.
    Result r = Run({QStringLiteral("search"), QStringLiteral("»delam«,"), QStringLiteral("2")});
    EXPECT_EQ(r.status, 0) << r.err;
    // Row 1 is "delati" from dictionary 70 in the result for "delati", and the count of 2 prints
    // rows 1 and 2.
    EXPECT_EQ(r.out, "headword\tdelati\ntotal\t3\nrow\t1\n"
                     "1\tdelati\t70\tSlovensko-angleški slovar\n"
                     "2\tdelati se\t70\tSlovensko-angleški slovar\n");
    EXPECT_EQ(server.RequestsTo("/1.0/search/suggestions").size(), 1u);
    // The trailing "&" makes sure the query is exactly "delam" and not a longer text.
    EXPECT_NE(server.RequestsTo("/1.0/search/suggestions")[0].find("query=delam&"), std::string::npos);

    // A misspelling that is not clearly ahead: the word's own rows, as before.
    words.SetSuggestions("delam", {{"delati", 70, "spelling", "1.0"}, {"dela", 70, "spelling", "1.1"}});
    r = Run({QStringLiteral("search"), QStringLiteral("delam")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "total\t2\nrow\t0\n0\tDelamination\t58\tSplošni angleški slovar\n"
                     "1\tdelamirati\t70\tSlovensko-angleški slovar\n");
}

TEST_F(CliTest, TextSearchesInsideEntriesAndListsFromTheBestHit) {
    portal.SetLocatedRow(0);
    // The quoted phrase is one argument with its quotes; the query joins the arguments with a
    // space.
    const Result r = Run({QStringLiteral("--filter"), QStringLiteral("0"), QStringLiteral("text"),
                          QStringLiteral("desk"), QStringLiteral("\"of a\""), QStringLiteral("2")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "total\t1000\nrow\t0\n"
                     "0\tbeseda0000000\t70\tSlovensko-angleški slovar\n"
                     "1\tbeseda0000001\t58\tSplošni angleški slovar\n");
    const std::vector<std::string> requests = server.Requests();
    // Rows 0 and 1 lie within the first page of 200, so no continuation page is requested.
    ASSERT_EQ(requests.size(), 3u);
    // %20 is a space and %22 a double quote; mode=text marks both requests as text searches.
    EXPECT_EQ(requests[1], "/1.0/search?licenceKey=K&query=desk%20%22of%20a%22&dictionaryId=70&dictionaryId=58"
                           "&dictionaryId=7&start=0&rows=200&mode=text");
    EXPECT_EQ(requests[2], "/1.0/search/entry-index?licenceKey=K&headword=desk%20%22of%20a%22%2a"
                           "&query=desk%20%22of%20a%22&dictionaryId=70&dictionaryId=58&dictionaryId=7&mode=text");

    // One argument with the words, or a number among them, is the same search.
    server.ClearRequests();
    // Without --filter the stored filter is used here, so only the query's text is checked.
    EXPECT_EQ(Run({QStringLiteral("text"), QStringLiteral("webster 1913")}).status, 0);
    // at(0) throws if no search was requested, which fails the test instead of reading past the
    // end.
    EXPECT_NE(server.RequestsTo("/1.0/search").at(0).find("&query=webster%201913&"), std::string::npos);
}

TEST_F(CliTest, APortalThatCannotSearchTextSaysWhy) {
    // The portal's own message is passed through, after the CLI's prefix, the service URL and its
    // own text.
    server.Route("/1.0/search",
                 TestServer::Reply{501, "<?xml version=\"1.0\"?><error><status>501</status><message>this store has no "
                                        "index of the text inside entries; import the dictionaries again</message>"
                                        "</error>"});
    const Result r = Run({QStringLiteral("text"), QStringLiteral("table")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "besedko-cli: " + server.BaseUrl().toStdString() +
                         ": Portal tega iskanja ne podpira: this store has no index of the text inside entries; "
                         "import the dictionaries again\n");
}

TEST_F(CliTest, StoredFilterIsUsedWithoutTheOption) {
    // The first start makes the preset filter ",70,58," current.
    const Result r = Run({QStringLiteral("rows"), QStringLiteral("x"), QStringLiteral("199"), QStringLiteral("2")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "199\tbeseda0000199\t58\tSplošni angleški slovar\n200\tbeseda0000200\t7\tRačunalniški slovar\n");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // Only dictionaries 70 and 58: the preset filter.
    EXPECT_EQ(requests[1], "/1.0/search?licenceKey=K&query=x&dictionaryId=70&dictionaryId=58&start=0&rows=200");
    // Row 200 comes from entries-after, keyed by FakePortal::OrderOf(199), the value for the first
    // page's last row, and not by the row number.
    EXPECT_EQ(requests[2], "/1.0/search/entries-after?licenceKey=K&query=x&dictionaryId=70&dictionaryId=58&start=" +
                               std::to_string(FakePortal::OrderOf(199)) + "&rows=200");
}

TEST_F(CliTest, EntryPrintsTheMarkupAsItIs) {
    const Result r = Run({QStringLiteral("entry"), QStringLiteral("b"), QStringLiteral("3")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The entry's markup is printed unchanged, links included, with one newline added.
    EXPECT_EQ(r.out, "<p><b>beseda0000003</b> slovar 70, <a href=\"/Search.aspx/beseda0000004\">beseda0000004</a>"
                     "</p>\n");
}

TEST_F(CliTest, NoHitsIsNotAnError) {
    // Every query finds zero rows.
    portal.SetRowsFor([](const std::string&) { return 0; });
    const Result r = Run({QStringLiteral("search"), QStringLiteral("nič")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The total and row lines are still printed, with no rows after them.
    EXPECT_EQ(r.out, "total\t0\nrow\t0\n");
}

// A request that fails in the middle of a command ends it there, even when later requests
// would have worked.
TEST_F(CliTest, AFailedContinuationPageEndsTheListing) {
    // Rows 198 and 199 come from the first page. Row 200 would need entries-after, which fails, so
    // the rows already printed stay and the status is 2.
    server.Route("/1.0/search/entries-after", TestServer::Reply{500, "<error/>"});
    const Result r = Run({QStringLiteral("rows"), QStringLiteral("x"), QStringLiteral("198"), QStringLiteral("5")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "198\tbeseda0000198\t70\tSlovensko-angleški slovar\n"
                     "199\tbeseda0000199\t58\tSplošni angleški slovar\n");
    EXPECT_EQ(r.err, "besedko-cli: " + server.BaseUrl().toStdString() + ": Napaka portala (HTTP 500)\n");
}

TEST_F(CliTest, AFailedEntryEndsWithTwo) {
    // get-entry answers 503, and nothing of the entry reaches standard output.
    server.Route("/1.0/search/get-entry", TestServer::Reply{503, "<error/>"});
    const Result r = Run({QStringLiteral("entry"), QStringLiteral("b"), QStringLiteral("3")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "besedko-cli: " + server.BaseUrl().toStdString() + ": Napaka portala (HTTP 503)\n");
}

TEST_F(CliTest, UnreachableOrForeignServiceAndBadCommandLinesExitWithTwo) {
    Result r =
        Run({QStringLiteral("--service"), QStringLiteral("http://127.0.0.1:1"), QStringLiteral("dictionaries")}, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "besedko-cli: http://127.0.0.1:1: Portal ni dosegljiv\n");
    EXPECT_EQ(r.out, "");

    // A 200 reply whose body is HTML, not the portal's format, counts as an invalid answer.
    server.Route("/1.0/search", TestServer::Reply{200, "<html><p>Not found</html>", "text/html"});
    r = Run({QStringLiteral("search"), QStringLiteral("x")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "besedko-cli: " + server.BaseUrl().toStdString() + ": Neveljaven odgovor portala\n");

    // No command, a search or text search without words, a negative start, a filter that is not a
    // number, and an unknown command: each must exit with 2 and print the usage to standard error.
    for (const QStringList& bad :
         {QStringList{}, QStringList{QStringLiteral("search")}, QStringList{QStringLiteral("text")},
          QStringList{QStringLiteral("rows"), QStringLiteral("x"), QStringLiteral("-1"), QStringLiteral("2")},
          QStringList{QStringLiteral("--filter"), QStringLiteral("x"), QStringLiteral("search"), QStringLiteral("a")},
          QStringList{QStringLiteral("fly")}}) {
        r = Run(bad);
        EXPECT_EQ(r.status, 2) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    // A well-formed position with no stored filter behind it gets its own message naming the
    // position.
    r = Run({QStringLiteral("--filter"), QStringLiteral("9"), QStringLiteral("search"), QStringLiteral("a")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no filter at position 9"), std::string::npos) << r.err;
}

TEST_F(CliTest, SuggestPrintsOneSuggestionALineBestFirst) {
    // Dictionary 99 is not in the catalogue, and "Miss\tMr" carries a tab inside a field.
    portal.SetSuggestions({{"miza", 70, "form"}, {"Miss\tMr", 58, "spelling"}, {"mizo", 99, "accents"}});
    const Result r = Run({QStringLiteral("suggest"), QStringLiteral("mizo")});
    EXPECT_EQ(r.status, 0) << r.err;
    // A dictionary outside the catalogue has no name; a tab inside a field becomes a blank.
    EXPECT_EQ(r.out, "miza\t70\tSlovensko-angleški slovar\tform\n"
                     "Miss Mr\t58\tSplošni angleški slovar\tspelling\n"
                     "mizo\t99\t\taccents\n");
    // In the stored filter: the first start's preset.
    EXPECT_EQ(
        server.RequestsTo("/1.0/search/suggestions"),
        (std::vector<std::string>{"/1.0/search/suggestions?licenceKey=K&query=mizo&dictionaryId=70&dictionaryId=58"}));
}

TEST_F(CliTest, SuggestWithNothingToSuggestPrintsNothing) {
    // The portal answers with an empty list.
    portal.SetSuggestions({});
    const Result r = Run({QStringLiteral("suggest"), QStringLiteral("qqqq")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, SuggestFailsWithTwoOnAFailedRequest) {
    // A portal without the request answers 404.
    Result r = Run({QStringLiteral("suggest"), QStringLiteral("mizo")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "besedko-cli: " + server.BaseUrl().toStdString() + ": Napaka portala (HTTP 404)\n");
    // An unreachable service also ends with 2.
    r = Run({QStringLiteral("--service"), QStringLiteral("http://127.0.0.1:1"), QStringLiteral("suggest"),
             QStringLiteral("mizo")},
            false);
    EXPECT_EQ(r.status, 2);
    // suggest takes exactly one word; none or two is a usage error.
    for (const QStringList& bad : {QStringList{QStringLiteral("suggest")},
                                   QStringList{QStringLiteral("suggest"), QStringLiteral("a"), QStringLiteral("b")}}) {
        r = Run(bad);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

// Help alone is a request, not a mistake: the usage goes to standard output with status 0.
TEST_F(CliTest, HelpAloneIsPrintedOnStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        // No --service: help must not need a portal.
        const Result r = Run({QString::fromLatin1(option)}, false);
        EXPECT_EQ(r.status, 0) << option;
        // rfind with position 0 checks only that the output starts with the usage line.
        EXPECT_EQ(r.out.rfind("usage: besedko-cli", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
    // Help together with a command is a usage error: status 2 and nothing on standard output.
    const Result r = Run({QStringLiteral("--help"), QStringLiteral("dictionaries")}, false);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
}

} // namespace
