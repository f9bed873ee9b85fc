#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class EntryReader;
class FullTextSearch;
class HttpRequest;
class MessagesFile;
class QueryEngine;
class SearchIndex;
class SitePages;
class SuggestionFinder;
struct HttpResponse;

// The endpoints of the service: each reads and checks its parameters, answers in the XML form
// the client reads, and turns every bad request into a 4xx status with a small XML error. They
// see only HttpRequest and HttpResponse, never the connection. The three search requests search
// headwords, or with `mode=text` the text inside entries (FullTextSearch): the same answers,
// hits best first, each hit's `order` its row, so that entries-after continues after the row it
// names.
class PortalHandlers {
public:
    struct Context {
        const SearchIndex& index;
        QueryEngine& engine;
        EntryReader& reader;
        FullTextSearch& text;
        const MessagesFile& messages;
        const SitePages& site;
        const SuggestionFinder& suggestions;
        std::string key;
        std::string publicUrl;
    };

    static constexpr int64_t MaxRows = 1000;
    static constexpr size_t MaxQueryCharacters = 200;
    static constexpr size_t MaxDictionaryIds = 2000;
    static constexpr std::string_view WordPagePrefix = "/Search.aspx/";

    explicit PortalHandlers(Context context);

    // Answers one request (from any thread): the key check, then the endpoint its path names;
    // 404 for any other path, 405 for a method other than GET and HEAD.
    void Handle(const HttpRequest& req, HttpResponse& res);
    // The XML error body of an answer the server gives by itself (its status already set).
    static void ErrorPage(HttpResponse& res);
    // The requests that may take many milliseconds, or seconds, of work: searches inside
    // entries and suggestions (whose first use reads a spelling dictionary). The server answers
    // them on threads of their own.
    static bool Costly(const HttpRequest& req);
    // False (with a 403 answer written) when a key is set and the request does not carry it.
    static bool KeyAccepted(const std::string& key, const HttpRequest& req, HttpResponse& res);
    // The messages request, which needs no store: answered also while the store is prepared.
    static void AnswerMessages(const MessagesFile& messages, const std::string& publicUrl, const HttpRequest& req,
                               HttpResponse& res);

private:
    using Endpoint = void (PortalHandlers::*)(const HttpRequest&, HttpResponse&);
    struct Route {
        std::string_view path;
        Endpoint endpoint;
    };
    // Every endpoint by its exact path; a new endpoint is a member function and a row here.
    static const Route Routes[];

    static Endpoint Find(const HttpRequest& req);

    void DictionaryList(const HttpRequest& req, HttpResponse& res);
    void FirstPage(const HttpRequest& req, HttpResponse& res);
    void EntriesAfter(const HttpRequest& req, HttpResponse& res);
    void Search(const HttpRequest& req, HttpResponse& res, bool after);
    void EntryIndex(const HttpRequest& req, HttpResponse& res);
    // mode=text: the hits of a search inside entries, in relevance order.
    std::shared_ptr<const std::vector<uint32_t>> TextHits(const HttpRequest& req);
    void TextSearch(const HttpRequest& req, HttpResponse& res, bool after);
    void TextEntryIndex(const HttpRequest& req, HttpResponse& res);
    void Suggestions(const HttpRequest& req, HttpResponse& res);
    void GetEntry(const HttpRequest& req, HttpResponse& res);
    void Messages(const HttpRequest& req, HttpResponse& res);
    void Icon(const HttpRequest& req, HttpResponse& res);
    void WordPage(const HttpRequest& req, HttpResponse& res);
    void WelcomePage(const HttpRequest& req, HttpResponse& res);
    void HelpPage(const HttpRequest& req, HttpResponse& res);
    void Stylesheet(const HttpRequest& req, HttpResponse& res);
    void StaticPage(const std::string& name, const char* contentType, HttpResponse& res);

    static std::string WelcomeUrl(const std::string& publicUrl, const HttpRequest& req);

    Context m_context;
};
