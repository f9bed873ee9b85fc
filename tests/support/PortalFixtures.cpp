/*
 * Writes the XML answers a portal sends and runs FakePortal, which serves them through a
 * TestServer. Each builder writes the declaration and its elements, passing text through Escape.
 * FakePortal routes the catalogue, messages and four search paths when it is built, and answers
 * the search paths in Answer from the request's parameters. The routes capture this, so a
 * FakePortal must outlive the server's use of those routes. Rows are numbered from 0, and a row's
 * headword, entry id and order all come from the row number, so a row can be recovered from what
 * the client sends back.
 */
#include "tests/support/PortalFixtures.h"

#include <algorithm>
#include <cstdio>

namespace PortalFixtures {

// Escape replaces exactly four characters: ampersand, less-than, greater-than and double quote.
// Every other byte, including multi-byte UTF-8, is copied unchanged.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {
const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Only the text is escaped; element names are written as given.
std::string Element(const std::string& name, const std::string& text) {
    return "<" + name + ">" + Escape(text) + "</" + name + ">";
}
} // namespace

std::string DictionaryListXml(const std::vector<Dictionary>& dictionaries) {
    std::string xml = std::string(kDeclaration) + "<dictionaries>";
    for (const Dictionary& d : dictionaries) {
        xml += "<dictionary>" + Element("id", std::to_string(d.id)) + Element("name", d.name) +
               Element("author", d.author);
        for (const std::string& language : d.languages)
            xml += Element("language", language);
        xml += Element("type", std::to_string(d.type)) + Element("lingualism", std::to_string(d.lingualism)) +
               "</dictionary>";
    }
    return xml + "</dictionaries>";
}

std::string SearchXml(int total, const std::vector<Hit>& hits) {
    // total is written as given, whatever the number of hits, so an answer can claim more rows
    // than it carries.
    std::string xml = std::string(kDeclaration) + "<result>" + Element("total", std::to_string(total)) + "<entries>";
    for (const Hit& hit : hits)
        xml +=
            "<entry>" + Element("headword", hit.headword) + Element("dictionary_id", std::to_string(hit.dictionaryId)) +
            Element("entry_id", std::to_string(hit.entryId)) + Element("order", std::to_string(hit.order)) + "</entry>";
    return xml + "</entries></result>";
}

std::string EntryIndexXml(int selectedOrder, int relativeIndex) {
    std::string xml = std::string(kDeclaration) + "<result>";
    // A negative relative index leaves out selected_order, as a portal does when nothing was
    // found; for example, (4711, 12) writes both elements.
    if (relativeIndex >= 0)
        xml += Element("selected_order", std::to_string(selectedOrder));
    return xml + Element("relative_index", std::to_string(relativeIndex)) + "</result>";
}

std::string EntryXml(const std::string& htmlContent) {
    // htmlContent is inserted as markup, not escaped, so its tags become children of html_content.
    return std::string(kDeclaration) + "<entry><html_content>" + htmlContent + "</html_content></entry>";
}

std::string MessagesXml(const Messages& m) {
    std::string xml = std::string(kDeclaration) + "<messages>" + Element("welcome", m.welcome);
    // The upgrade and news sections appear only when their flags are set; last_message_id is left
    // out when it is 0.
    if (m.hasUpgrade)
        xml += "<upgrade>" + Element("url", m.upgradeUrl) + Element("title", m.upgradeTitle) +
               Element("body", m.upgradeBody) + Element("log", m.upgradeLog) + Element("required", m.upgradeRequired) +
               "</upgrade>";
    if (m.hasNews)
        xml += "<news>" + Element("title", m.newsTitle) + Element("body", m.newsBody) + Element("log", m.newsLog) +
               "</news>";
    if (m.lastMessageId != 0)
        xml += Element("last_message_id", std::to_string(m.lastMessageId));
    return xml + "</messages>";
}

std::string SuggestionsXml(const std::vector<Suggestion>& suggestions) {
    std::string xml = std::string(kDeclaration) + "<suggestions>";
    for (const Suggestion& s : suggestions)
        xml += "<suggestion>" + Element("headword", s.headword) +
               Element("dictionary_id", std::to_string(s.dictionaryId)) + Element("reason", s.reason) +
               (s.cost.empty() ? std::string() : Element("cost", s.cost)) + "</suggestion>";
    return xml + "</suggestions>";
}

std::vector<Dictionary> SampleCatalogue() {
    return {
        {70, "Slovensko-angleški slovar", "FreeDict", {"sl", "en"}, 1, 2},
        {58, "Splošni angleški slovar", "GCIDE", {"en"}, 1, 1},
        {7, "Računalniški slovar", "FOLDOC", {"en"}, 2, 1},
    };
}

} // namespace PortalFixtures

using namespace PortalFixtures;

FakePortal::FakePortal(TestServer& server, int rows, std::vector<Dictionary> catalogue)
    : m_server(server), m_rows(rows), m_catalogue(std::move(catalogue)) {
    // By default every query has m_rows results; m_rowsFor is consulted on each request, so
    // per-query totals are possible.
    m_rowsFor = [this](const std::string&) { return m_rows; };
    m_server.Route("/1.0/dictionary/list", TestServer::Reply{200, DictionaryListXml(m_catalogue)});
    // Routing empty messages gives the messages path an answer from the start.
    SetMessages({});
    for (const char* path :
         {"/1.0/search", "/1.0/search/entries-after", "/1.0/search/entry-index", "/1.0/search/get-entry"})
        m_server.Route(path, [this, path](const TestServer::Request& r) { return Answer(path, r); });
}

TestServer::Reply FakePortal::Answer(const std::string& path, const TestServer::Request& r) const {
    if (path == "/1.0/search") {
        // A search answers rows from start, counting rows rows, out of the query's total.
        const int total = m_rowsFor(r.Param("query"));
        return TestServer::Reply{200,
                                 Page(total, std::atoi(r.Param("start").c_str()), std::atoi(r.Param("rows").c_str()))};
    }
    if (path == "/1.0/search/entries-after") {
        const int total = m_rowsFor(r.Param("query"));
        // entries-after sends an order, not a row; RowOfOrder maps it back, and the page starts at
        // the next row. For example, OrderOf(199) leads to rows from 200.
        const int first = RowOfOrder(std::atoi(r.Param("start").c_str())) + 1;
        return TestServer::Reply{200, Page(total, first, std::atoi(r.Param("rows").c_str()))};
    }
    if (path == "/1.0/search/entry-index")
        return TestServer::Reply{200, EntryIndexXml(OrderOf(m_locatedRow), m_locatedRow)};
    if (path == "/1.0/search/get-entry") {
        // entryId is the row itself. The entry links to the next row's headword, so following a
        // link lands on a neighbour.
        const int row = std::atoi(r.Param("entryId").c_str());
        // dictionaryId comes from the request and is escaped before it is placed in the HTML.
        const std::string html = "<p><b>" + HeadwordOf(row) + "</b> slovar " + Escape(r.Param("dictionaryId")) +
                                 ", <a href=\"/Search.aspx/" + HeadwordOf(row + 1) + "\">" + HeadwordOf(row + 1) +
                                 "</a></p>";
        return TestServer::Reply{200, EntryXml(html)};
    }
    return TestServer::Reply{404, "<error/>"};
}

std::string FakePortal::HeadwordOf(int row) {
    char text[32];
    // Seven zero-padded digits, so row 42 gives "beseda0000042", and for rows 0 to 9999999 text
    // order matches row order.
    std::snprintf(text, sizeof text, "beseda%07d", row);
    return text;
}

void FakePortal::SetSuggestions(std::vector<Suggestion> suggestions) {
    m_server.Route("/1.0/search/suggestions", TestServer::Reply{200, SuggestionsXml(suggestions)});
}

void FakePortal::SetMessages(const Messages& messages) {
    m_server.Route("/1.0/messages", TestServer::Reply{200, MessagesXml(messages)});
}

std::string FakePortal::Page(int total, int first, int count) const {
    std::vector<Hit> hits;
    // A negative count gives no rows, and a negative first starts at 0. For example, total 1000,
    // first 700 and count 200 give rows 700 to 899.
    const int last = std::min(total, first + std::max(0, count));
    for (int row = std::max(0, first); row < last; ++row)
        hits.push_back({HeadwordOf(row), m_catalogue.empty() ? 0 : m_catalogue[size_t(row) % m_catalogue.size()].id,
                        row, OrderOf(row)});
    return SearchXml(total, hits);
}
