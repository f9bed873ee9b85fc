#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib
class EntryReader;
class MessagesFile;
class QueryEngine;
class SearchIndex;
class SitePages;
class SuggestionFinder;

// The endpoints of the service: each reads and checks its parameters, answers in the XML form
// the client reads, and turns every bad request into a 4xx status with a small XML error.
class PortalHandlers {
public:
    struct Context {
        const SearchIndex& index;
        QueryEngine& engine;
        EntryReader& reader;
        const MessagesFile& messages;
        const SitePages& site;
        const SuggestionFinder& suggestions;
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
    void Suggestions(const httplib::Request& req, httplib::Response& res);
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
