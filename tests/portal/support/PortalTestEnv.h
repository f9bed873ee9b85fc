#pragma once

#include "portal/serve/PortalServer.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A portal on 127.0.0.1 with an ephemeral port over a store made for the test, in a
// temporary folder that is removed afterwards.
class PortalTestEnv {
public:
    struct Headword {
        int dictionary;
        std::string text;
    };
    struct Entry {
        int dictionary;
        std::string headword;
        std::string body; // plain text; "=K" shares the text of the K-th entry (from 0)
    };
    struct Answer {
        int status = 0;
        std::string body;
        std::string contentType;
        std::string contentLength;
    };

    PortalTestEnv();
    ~PortalTestEnv();

    const std::string& Dir() const { return m_dir; }
    // Writes a store with these headwords (entry ids count from 1 per dictionary in list order)
    // and the dictionaries 3, 7 and 12 (plus any other the list names). A dictionary's languages
    // are "sl", "en" (12: "sl"), or those `languages` names for it.
    std::string MakeStore(const std::vector<Headword>& headwords, const std::string& name = "test.db",
                          const std::map<int, std::vector<std::string>>& languages = {});
    // Writes a store of entries with texts of their own: the headword in bold in the heading,
    // then the body as a paragraph (a line break in it starts another). Dictionaries as above.
    std::string MakeEntryStore(const std::vector<Entry>& entries, const std::string& name = "text.db");
    // The small fixed store that the matching and ordering tables are written against.
    std::string MakeTableStore();
    std::string WriteFile(const std::string& name, const std::string& text);
    // Writes BASE.index and BASE.dict.dz (or BASE.dict) from (headword, text) pairs; a text of
    // "=K" reuses the article of the K-th pair, as dictd indexes do.
    static void WriteDictd(const std::string& base, const std::vector<std::pair<std::string, std::string>>& entries,
                           bool compressed);

    // Starts a server over `dbPath`; options other than the store and port may be given.
    void Start(const std::string& dbPath, PortalServer::Options options = {});
    PortalServer& Server() { return *m_server; }
    std::string BaseUrl() const;

    Answer Get(const std::string& pathAndQuery,
               const std::vector<std::pair<std::string, std::string>>& headers = {}) const;
    // GET and parse; fails the test when the answer is not well-formed XML.
    pugi::xml_document GetXml(const std::string& pathAndQuery, int expectedStatus = 200) const;

    // The hits of a search answer as "headword@dictionary", in answer order.
    static std::vector<std::string> Headwords(const pugi::xml_document& doc);
    static std::vector<long long> Orders(const pugi::xml_document& doc);
    static long long Number(const pugi::xml_document& doc, const char* name);

private:
    std::string m_dir;
    std::unique_ptr<PortalServer> m_server;
};
