// What the window offers for a word that no headword is: with no hits, a page in place of the
// empty entry view that names the word and links the suggestions, each with its dictionary; with
// hits none of which is the word, the suggestions in one line above the entry, the list as it
// was. A suggestion is looked up as the typed word would be, by click or by keys. A portal
// without the request shows what the window showed before it.
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "tests/gui/search/SearchWindow.h"

#include <QApplication>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

QString QueryOf(const std::string& target) {
    const QString text = QString::fromStdString(target);
    return QUrlQuery(text.mid(text.indexOf(QLatin1Char('?')) + 1))
        .queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
}

class SuggestionsView : public ::testing::Test {
protected:
    void SetUp() override {
        // "mizo" finds nothing, "besedx" finds 50 rows whose first is "beseda0000000".
        window = std::make_unique<SearchWindow>(50);
        ASSERT_TRUE(window->created);
        window->portal.SetRowsFor([](const std::string& q) { return q == "mizo" || q == "zzz" ? 0 : 50; });
        view = window->frame->FindEntryView();
        view->SetWebSearchPrefix(window->server.BaseUrl() + QStringLiteral("/Search.aspx/"));
    }

    void Offer() {
        window->portal.SetSuggestions({{"miza", 70, "form"}, {"Mizar", 58, "spelling"}, {"mi mo", 7, "form"}});
    }

    // Where a text of the page lies in the view's viewport; (-1, -1) when the page lacks it.
    QPoint InView(const QString& text) const {
        for (const HtmlTextMap::Run& run : view->TextMap().Runs()) {
            if (view->TextMap().Text().mid(run.start, run.length) == text)
                return view->DocumentToViewport(run.box.center());
        }
        return {-1, -1};
    }

    std::vector<QString> SuggestionQueries() const {
        std::vector<QString> queries;
        for (const std::string& target : window->server.RequestsTo("/1.0/search/suggestions"))
            queries.push_back(QueryOf(target));
        return queries;
    }

    // A failed or missing suggestions request leaves the view as it was before the request
    // existed: "mizo" shows an empty entry and the count of what the search found, with no
    // failure, and a later search that hits shows its entry without a suggestions line.
    void ExpectTodaysView() {
        window->SearchFor(QStringLiteral("mizo"));
        EXPECT_EQ(SuggestionQueries().size(), 1u);
        EXPECT_TRUE(view->TextMap().Text().trimmed().isEmpty()) << view->TextMap().Text().toStdString();
        EXPECT_EQ(window->pane->m_pCountLabel->Text().left(11), QStringLiteral("Najdenih: 0"));
        EXPECT_FALSE(window->frame->m_api.ActionFailure().Failed());
        window->SearchFor(QStringLiteral("besedx"));
        EXPECT_FALSE(view->TextMap().Text().contains(QStringLiteral("Ste mislili")));
        EXPECT_TRUE(view->TextMap().Text().contains(QStringLiteral("beseda0000000")));
    }

    std::unique_ptr<SearchWindow> window;
    CBesedkoView* view = nullptr;
};

TEST_F(SuggestionsView, NoHitsShowsThePageWithTheSuggestionsAsLinks) {
    Offer();
    window->ClearRequests();
    window->SearchFor(QStringLiteral("mizo"));
    EXPECT_EQ(SuggestionQueries(), (std::vector<QString>{QStringLiteral("mizo")}));
    // In the current filter: the first start's preset.
    EXPECT_NE(window->server.RequestsTo("/1.0/search/suggestions").front().find("&dictionaryId=70&dictionaryId=58"),
              std::string::npos);
    const QString text = view->TextMap().Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Besede »mizo« v izbranih slovarjih ni.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ste mislili: miza (Slovensko-angleški slovar), Mizar (Splošni angleški "
                                             "slovar), mi mo (Računalniški slovar)")))
        << text.toStdString();
    // Each a word link of an entry, pointing at the web search.
    EXPECT_EQ(view->Links().Links().size(), 3u);
    EXPECT_EQ(view->Links().Links()[2].href, window->server.BaseUrl() + QStringLiteral("/Search.aspx/mi%20mo"));
    // The count and the list are the search's: nothing found.
    EXPECT_EQ(window->pane->m_nResultCount, 0);
    EXPECT_EQ(window->pane->m_pCountLabel->Text().left(11), QStringLiteral("Najdenih: 0"));
}

TEST_F(SuggestionsView, AClickOnASuggestionLooksItUpAsEnterWould) {
    Offer();
    // The first suggestion and one further on, each with its own dictionary.
    for (const QString& word : {QStringLiteral("miza"), QStringLiteral("Mizar")}) {
        SCOPED_TRACE(word.toStdString());
        window->SearchFor(QStringLiteral("mizo"));
        const QPoint at = InView(word);
        ASSERT_GE(at.x(), 0) << view->TextMap().Text().toStdString();
        window->ClearRequests();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_EQ(window->input->text(), word);
        ASSERT_FALSE(window->SearchRequests().empty());
        EXPECT_EQ(QueryOf(window->SearchRequests().front()), word);
    }
}

TEST_F(SuggestionsView, TheKeysReachTheSuggestions) {
    Offer();
    window->SearchFor(QStringLiteral("mizo"));
    // F6 twice: from the input box through the list to the entry view.
    QTest::keyClick(window->input, Qt::Key_F6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(view->FocusedLink(), 1);
    window->ClearRequests();
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(window->SearchRequests().empty());
    EXPECT_EQ(QueryOf(window->SearchRequests().front()), QStringLiteral("Mizar"));
    // Tab past the last link goes on to the list, as Tab does from the view.
    window->SearchFor(QStringLiteral("mizo"));
    view->setFocus(Qt::ShortcutFocusReason);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->list);
}

TEST_F(SuggestionsView, HitsWithoutTheWordKeepTheListAndPutTheSuggestionsAboveTheEntry) {
    Offer();
    window->ClearRequests();
    window->SearchFor(QStringLiteral("besedx"));
    EXPECT_EQ(SuggestionQueries(), (std::vector<QString>{QStringLiteral("besedx")}));
    EXPECT_EQ(window->pane->m_nResultCount, 50);
    EXPECT_EQ(window->list->currentIndex().row(), 0);
    const QString text = view->TextMap().Text();
    const auto line = text.indexOf(QStringLiteral("Ste mislili: miza"));
    const auto entry = text.indexOf(QStringLiteral("beseda0000000"));
    ASSERT_GE(line, 0) << text.toStdString();
    ASSERT_GE(entry, 0) << text.toStdString();
    EXPECT_LT(line, entry);
    EXPECT_FALSE(text.contains(QStringLiteral("v izbranih slovarjih ni")));
    // The next row's entry is the entry alone.
    QTest::keyClick(window->list, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_FALSE(view->TextMap().Text().contains(QStringLiteral("Ste mislili")));
}

TEST_F(SuggestionsView, AFoundWordOrAPatternAsksForNothing) {
    Offer();
    window->ClearRequests();
    window->SearchFor(QString::fromStdString(FakePortal::HeadwordOf(0)).toUpper()); // case does not count
    window->SearchFor(QStringLiteral("bes*"));
    window->SearchFor(QStringLiteral("z?z"));
    window->SearchFor(QString());
    EXPECT_TRUE(SuggestionQueries().empty());
    EXPECT_FALSE(view->TextMap().Text().contains(QStringLiteral("Ste mislili")));
}

TEST_F(SuggestionsView, APortalWithoutTheRequestShowsTheViewAsBefore) {
    // No route for the request: 404, as from a portal before it.
    ExpectTodaysView();
}

TEST_F(SuggestionsView, AFailedRequestShowsTheViewAsBefore) {
    // An answer that is no XML, a server error, and one cut off halfway: each as if the portal
    // had no such request.
    TestServer::Reply cut{200, PortalFixtures::SuggestionsXml({{"miza", 70, "form"}, {"Mizar", 58, "spelling"}})};
    cut.dropAfterBytes = static_cast<long long>(cut.body.size() / 2);
    const std::vector<std::pair<const char*, TestServer::Reply>> failures = {
        {"no XML", TestServer::Reply{200, "<html>", "text/html"}},
        {"HTTP 500", TestServer::Reply{500, "<error>broken</error>"}},
        {"cut off", cut},
    };
    for (const auto& [name, reply] : failures) {
        SCOPED_TRACE(name);
        window->server.Route("/1.0/search/suggestions", reply);
        window->ClearRequests();
        ExpectTodaysView();
    }
}

TEST_F(SuggestionsView, MarkupInAWordAHeadwordOrADictionarysNameIsShownAsText) {
    // Headwords such as the catalogue holds, a typed word and a dictionary name with markup in
    // them: each shown as written, and each suggestion a link to exactly its headword.
    std::vector<PortalFixtures::Dictionary> catalogue = PortalFixtures::SampleCatalogue();
    catalogue[0].name = "Slovar <HTML> & CSS";
    window->server.Route("/1.0/dictionary/list", TestServer::Reply{200, PortalFixtures::DictionaryListXml(catalogue)});
    std::vector<CSlovar> fetched;
    ASSERT_GT(window->frame->m_api.ApiDictionaryList(fetched), 0);
    const std::vector<std::string> headwords{"<g>", "at&t", "scheme->c", "a&lt;b"};
    window->portal.SetSuggestions({{headwords[0], 70}, {headwords[1], 58}, {headwords[2], 7}, {headwords[3], 7}});
    window->portal.SetRowsFor([](const std::string&) { return 0; });
    window->SearchFor(QStringLiteral("mi<z>o"));
    const QString text = view->TextMap().Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Besede »mi<z>o« v izbranih slovarjih ni."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ste mislili: <g> (Slovar <HTML> & CSS), at&t (Splošni angleški slovar), "
                                             "scheme->c (Računalniški slovar), a&lt;b (Računalniški slovar)")))
        << text.toStdString();
    ASSERT_EQ(view->Links().Links().size(), headwords.size());
    for (size_t i = 0; i < headwords.size(); ++i)
        EXPECT_EQ(view->CrossReferenceWord(view->Links().Links()[i].href), QString::fromStdString(headwords[i]));

    // With hits, the line above the entry alike.
    window->portal.SetRowsFor([](const std::string&) { return 50; });
    window->SearchFor(QStringLiteral("mi<z>o"));
    EXPECT_TRUE(view->TextMap().Text().contains(QStringLiteral("Ste mislili: <g> (Slovar <HTML> & CSS), at&t")))
        << view->TextMap().Text().toStdString();
}

TEST_F(SuggestionsView, NothingToSuggestStillNamesTheWord) {
    window->portal.SetSuggestions({});
    window->SearchFor(QStringLiteral("zzz"));
    const QString text = view->TextMap().Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Besede »zzz« v izbranih slovarjih ni."))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ste mislili")));
}

TEST_F(SuggestionsView, AFailedSearchShowsItsFailureAndAsksForNothing) {
    Offer();
    window->server.Route("/1.0/search", TestServer::Reply{503, ""});
    window->ClearRequests();
    window->SearchFor(QStringLiteral("mizo"));
    EXPECT_TRUE(SuggestionQueries().empty());
    EXPECT_TRUE(view->TextMap().Text().contains(QStringLiteral("HTTP 503"))) << view->TextMap().Text().toStdString();
}

} // namespace
