#pragma once

#include "tests/support/PortalFixtures.h"
#include "tests/support/TestServer.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A portal on a TestServer whose results are written out word by word, for the tests of what a
// search shows first: each word has its rows (headword and dictionary, in order), the row that
// entry-index answers for it, and the suggestions for it. A word without a result finds nothing
// and has no suggestions; a word is found whatever the case of its ASCII letters. Every row's entry is
// "<p><b>HEADWORD</b> slovar DICTIONARY</p>", with the entry text that SetEntry gives instead where one is set. It
// takes over the search and entry requests, the suggestions and the catalogue (the sample catalogue) of the server.
class WordPortal {
public:
    struct Row {
        std::string headword;
        int dictionaryId = 70;
    };
    explicit WordPortal(TestServer& server);

    // `located`: the row entry-index answers (-1: none).
    void SetResult(const std::string& word, std::vector<Row> rows, int located = 0);
    void SetSuggestions(const std::string& word, std::vector<PortalFixtures::Suggestion> suggestions);
    void SetEntry(const std::string& headword, int dictionaryId, std::string html);

private:
    struct Result {
        std::vector<int> entries; // ids into m_entries, in row order
        int located = 0;
    };
    TestServer::Reply Answer(const std::string& path, const TestServer::Request& request);
    std::string Page(const Result& result, int first, int count) const;
    int EntryId(const Row& row); // with the mutex held

    std::mutex m_mutex;
    std::vector<Row> m_entries;
    std::map<std::pair<std::string, int>, std::string> m_html;
    std::map<std::string, Result> m_results;
    std::map<std::string, std::vector<PortalFixtures::Suggestion>> m_suggestions;
};
