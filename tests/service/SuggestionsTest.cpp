// The suggestions request of the service client: its URL, its reading, and a failure that is
// its own. A portal without the request answers 404; the search it follows has succeeded, so
// its failure must neither read as the action's failure nor hold back the action's requests.
#include "ServiceTestSupport.h"

#include "tests/support/PortalFixtures.h"

#include <gtest/gtest.h>

using namespace PortalFixtures;

namespace {

TEST(SuggestionsTest, UrlCarriesTheWordAndTheSelection) {
    ClientOnServer c;
    // The query goes out as percent-escaped UTF-8 with lowercase hex; with nothing selected, no
    // dictionaryId follows.
    EXPECT_EQ(c.api.SuggestionsUrl(QStringLiteral("čas")).toStdString(),
              c.server.BaseUrl().toStdString() + "/1.0/search/suggestions?licenceKey=KEY&query=%c4%8das");
    c.server.Route("/1.0/dictionary/list", TestServer::Reply{200, DictionaryListXml(SampleCatalogue())});
    std::vector<CSlovar> catalogue;
    c.api.ApiDictionaryList(catalogue);
    // The selection is built from the catalogue ApiDictionaryList just read, and its ids follow
    // the query in the order they were added.
    c.api.AddToSelection(70);
    c.api.AddToSelection(58);
    EXPECT_EQ(c.api.SuggestionsUrl(QStringLiteral("pisalna mizo")).toStdString(),
              c.server.BaseUrl().toStdString() +
                  "/1.0/search/suggestions?licenceKey=KEY&query=pisalna%20mizo&dictionaryId=70&dictionaryId=58");
}

TEST(SuggestionsTest, ReadsEverySuggestionInOrder) {
    ClientOnServer c;
    c.server.Route("/1.0/search/suggestions",
                   TestServer::Reply{200, SuggestionsXml({{"miza", 70, "form"}, {"Miss & <Mr>", 58, "spelling"}})});
    // The list starts with a stale suggestion to show that ApiSuggestions replaces the list rather
    // than appending to it.
    std::vector<CPredlog> list{{QStringLiteral("stale"), 1, QString()}};
    const LoadFailure outcome = c.api.ApiSuggestions(QStringLiteral("mizo"), list);
    EXPECT_FALSE(outcome.Failed());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_strHeadword, QStringLiteral("miza"));
    EXPECT_EQ(list[0].m_nDictionaryId, 70);
    EXPECT_EQ(list[0].m_strReason, QStringLiteral("form"));
    // The fixture escaped the ampersand and angle brackets, and the client reads them back as
    // plain characters.
    EXPECT_EQ(list[1].m_strHeadword, QStringLiteral("Miss & <Mr>"));
    EXPECT_EQ(list[1].m_strReason, QStringLiteral("spelling"));
    EXPECT_EQ(c.api.m_nBusy, 0);

    // An answer with no suggestions is still a success and empties the list.
    c.server.Route("/1.0/search/suggestions", TestServer::Reply{200, SuggestionsXml({})});
    EXPECT_FALSE(c.api.ApiSuggestions(QStringLiteral("zzz"), list).Failed());
    EXPECT_TRUE(list.empty());
}

TEST(SuggestionsTest, AFailureIsItsOwnAndTheActionGoesOn) {
    struct Case {
        TestServer::Reply reply;
        LoadFailure::Kind kind;
    };
    // Three ways the request can fail: a 404 with an error body, a 500 with no body, and a 200
    // that is HTML rather than XML.
    const std::vector<Case> cases = {
        {{404, "<?xml version=\"1.0\"?><error><status>404</status><message>no such path</message></error>"},
         LoadFailure::Kind::HttpStatus},
        {{500, ""}, LoadFailure::Kind::HttpStatus},
        {{200, "<html>", "text/html"}, LoadFailure::Kind::NotXml},
    };
    for (const Case& k : cases) {
        // Each case starts from a fresh client and a 30-row FakePortal, so one case's failure
        // cannot leak into the next.
        ClientOnServer c;
        FakePortal portal(c.server, 30);
        c.server.Route("/1.0/search/suggestions", k.reply);
        c.api.NewSearch(QStringLiteral("beseda"));
        std::vector<CPredlog> list;
        const LoadFailure outcome = c.api.ApiSuggestions(QStringLiteral("beseda"), list);
        EXPECT_EQ(outcome.m_kind, k.kind);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(c.api.m_nBusy, 0);
        // The search succeeded: nothing failed as far as the action is concerned, and its next
        // request (the entry) is sent.
        EXPECT_FALSE(c.api.ActionFailure().Failed());
        c.server.ClearRequests();
        // Row 3 is within the 30 rows, and its entry request is sent exactly once despite the
        // failed suggestions.
        EXPECT_FALSE(c.api.GetHitEntry(3, QStringLiteral("beseda")).isEmpty());
        EXPECT_EQ(c.server.RequestsTo("/1.0/search/get-entry").size(), 1u);
    }
}

TEST(SuggestionsTest, NotSentAfterTheActionFailed) {
    ClientOnServer c;
    // The search answers 503, so the action fails before suggestions are asked for.
    c.server.Route("/1.0/search", TestServer::Reply{503, ""});
    c.server.Route("/1.0/search/suggestions", TestServer::Reply{200, SuggestionsXml({{"miza", 70, "form"}})});
    c.api.NewSearch(QStringLiteral("mizo"));
    ASSERT_TRUE(c.api.ActionFailure().Failed());
    std::vector<CPredlog> list;
    // After the action has failed, ApiSuggestions reports Skipped and sends nothing, even though a
    // good answer is routed.
    EXPECT_EQ(c.api.ApiSuggestions(QStringLiteral("mizo"), list).m_kind, LoadFailure::Kind::Skipped);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(c.server.RequestsTo("/1.0/search/suggestions").empty());
}

} // namespace
