#pragma once

#include "tests/support/TestServer.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Answers in the forms the portal sends, for tests that script a server.
namespace PortalFixtures {

struct Dictionary {
    int id = 0;
    std::string name;
    std::string author;
    std::vector<std::string> languages;
    int type = 1;
    int lingualism = 1;
};

struct Hit {
    std::string headword;
    int dictionaryId = 0;
    int entryId = 0;
    int order = 0;
};

struct Suggestion {
    // A constructor rather than an aggregate, so that tests leave out the cost without a warning.
    Suggestion(std::string h, int id = 0, std::string r = "form", std::string c = {})
        : headword(std::move(h)), dictionaryId(id), reason(std::move(r)), cost(std::move(c)) {}
    std::string headword;
    int dictionaryId = 0;
    std::string reason = "form";
    std::string cost; // the <cost> element's text as the portal writes it; none when empty
};

struct Messages {
    std::string welcome;
    std::string upgradeUrl, upgradeTitle, upgradeBody, upgradeLog, upgradeRequired;
    bool hasUpgrade = false;
    std::string newsTitle, newsBody, newsLog;
    bool hasNews = false;
    int lastMessageId = 0; // 0: no last_message_id element
};

std::string Escape(const std::string& text);
std::string DictionaryListXml(const std::vector<Dictionary>& dictionaries);
std::string SearchXml(int total, const std::vector<Hit>& hits);
std::string EntryIndexXml(int selectedOrder, int relativeIndex); // relativeIndex -1: no selected_order
std::string EntryXml(const std::string& htmlContent);
std::string MessagesXml(const Messages& messages);
std::string SuggestionsXml(const std::vector<Suggestion>& suggestions);

// Three small dictionaries with ids 70, 58 and 7.
std::vector<Dictionary> SampleCatalogue();

} // namespace PortalFixtures

// A whole portal on a TestServer whose result list is computed, not stored, so a test can page
// through millions of rows over real HTTP. Row r has the headword HeadwordOf(r), the dictionary
// catalogue[r % size], entry id r and order OrderOf(r) (distinct from the row on purpose).
class FakePortal {
public:
    FakePortal(TestServer& server, int rows,
               std::vector<PortalFixtures::Dictionary> catalogue = PortalFixtures::SampleCatalogue());

    static std::string HeadwordOf(int row);
    static int OrderOf(int row) { return 1000 + 3 * row; }
    static int RowOfOrder(int order) { return (order - 1000) / 3; }

    // Number of rows for a query (default: `rows` for every query).
    void SetRowsFor(std::function<int(const std::string& query)> rowsFor) { m_rowsFor = std::move(rowsFor); }
    // The row that entry-index answers (default 0; -1 for "not found").
    void SetLocatedRow(int row) { m_locatedRow = row; }
    void SetMessages(const PortalFixtures::Messages& messages);
    // Answers the suggestions request with these for every word; without a call the portal has
    // no such request (404), as portals before it.
    void SetSuggestions(std::vector<PortalFixtures::Suggestion> suggestions);
    // The answer to a request of the search or the entry, for a test that routes some of them
    // elsewhere and the rest here.
    TestServer::Reply Answer(const std::string& path, const TestServer::Request& request) const;

    const std::vector<PortalFixtures::Dictionary>& Catalogue() const { return m_catalogue; }

private:
    std::string Page(int total, int first, int count) const;

    TestServer& m_server;
    int m_rows;
    std::vector<PortalFixtures::Dictionary> m_catalogue;
    std::function<int(const std::string&)> m_rowsFor;
    int m_locatedRow = 0;
};
