#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib
class EntryReader;
class FullTextSearch;
class MessagesFile;
class QueryEngine;
class SearchIndex;
class SitePages;

// The endpoints of the service: each reads and checks its parameters, answers in the XML form
// the client reads, and turns every bad request into a 4xx status with a small XML error.
// The three search requests search headwords, or with `mode=text` the text inside entries
// (FullTextSearch): the same answers, hits best first, each hit's `order` its row, so that
// entries-after continues after the row it names.
class PortalHandlers {
public:
    struct Context {
        const SearchIndex& index;
        QueryEngine& engine;
        EntryReader& reader;
        FullTextSearch& text;
        const MessagesFile& messages;
        const SitePages& site;
        std::string key;
        std::string publicUrl;
    };

    static constexpr int64_t MaxRows = 1000;
    static constexpr size_t MaxQueryCharacters = 200;
    static constexpr size_t MaxDictionaryIds = 2000;

    explicit PortalHandlers(Context context);

    void Install(httplib::Server& server);

private:
    void DictionaryList(const httplib::Request& req, httplib::Response& res);
    void Search(const httplib::Request& req, httplib::Response& res, bool after);
    void EntryIndex(const httplib::Request& req, httplib::Response& res);
    // mode=text: the hits of a search inside entries, in relevance order.
    std::shared_ptr<const std::vector<uint32_t>> TextHits(const httplib::Request& req);
    void TextSearch(const httplib::Request& req, httplib::Response& res, bool after);
    void TextEntryIndex(const httplib::Request& req, httplib::Response& res);
    void GetEntry(const httplib::Request& req, httplib::Response& res);
    void Messages(const httplib::Request& req, httplib::Response& res);
    void Icon(const httplib::Request& req, httplib::Response& res);
    void WordPage(const httplib::Request& req, httplib::Response& res);
    void StaticPage(const std::string& name, const char* contentType, httplib::Response& res);

    // False (with a 403 answer written) when a key is set and the request does not carry it.
    bool KeyAccepted(const httplib::Request& req, httplib::Response& res) const;
    std::string WelcomeUrl(const httplib::Request& req) const;

    Context m_context;
};
