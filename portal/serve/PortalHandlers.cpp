/*
 * Turns each parsed HTTP request into the portal's answer. Handle checks the licence key, finds
 * the endpoint by exact path or the word-page prefix, allows only GET and HEAD, runs the endpoint
 * and turns a thrown fault into an XML error answer, then adds a Server-Timing header. Endpoints
 * read parameters through helpers that throw RequestError with a 4xx status, and work on
 * m_context: the headword index and query engine, suggestions, the search inside entries, the
 * entry reader, the messages and the site pages. Headword searches page through the engine's hits
 * by their order key, searches inside entries by row in TextHits' list.
 */
#include "portal/serve/PortalHandlers.h"

#include "portal/fulltext/FullTextSearch.h"
#include "portal/index/QueryEngine.h"
#include "portal/index/SearchIndex.h"
#include "portal/index/TypedWord.h"
#include "portal/serve/HttpRequest.h"
#include "portal/serve/HttpResponse.h"
#include "portal/serve/MessagesFile.h"
#include "portal/serve/SitePages.h"
#include "portal/serve/XmlAnswer.h"
#include "portal/store/EntryReader.h"
#include "portal/suggest/SuggestionFinder.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace {

const char* const kXml = "application/xml; charset=utf-8";

// A request fault that becomes a 4xx answer.
struct RequestError : std::runtime_error {
    // The status chosen where the fault is found, which Handle passes on as the answer's status.
    RequestError(int code, const std::string& message) : std::runtime_error(message), status(code) {}
    int status;
};

// A decimal number without sign: at most 10 digits and at most `max`.
bool ParseNumber(const std::string& text, int64_t max, int64_t& value) {
    // At most ten digits keep value below 10^10, far inside int64_t while it is built; an empty
    // text, a sign or any other character is refused.
    if (text.empty() || text.size() > 10) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value <= max;
}

// A missing optional parameter gives the fallback; a present one must parse within max, so
// "start=-1" or "rows=abc" becomes a 400 answer.
int64_t NumberParam(const HttpRequest& req, const char* name, int64_t max, int64_t fallback, bool required) {
    if (!req.HasParam(name)) {
        if (required) {
            throw RequestError(400, std::string("missing parameter ") + name);
        }
        return fallback;
    }
    int64_t value = 0;
    if (!ParseNumber(req.Param(name), max, value)) {
        throw RequestError(400,
                           std::string("parameter ") + name + " must be a number from 0 to " + std::to_string(max));
    }
    return value;
}

// Counts UTF-8 characters, not bytes: every byte that is not a continuation byte (10xxxxxx) starts
// one, so "čaj" is four bytes but three characters.
std::string TextParam(const HttpRequest& req, const char* name, const char* fallback) {
    const std::string value = req.HasParam(name) ? req.Param(name) : fallback;
    size_t characters = 0;
    for (char c : value) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    if (characters > PortalHandlers::MaxQueryCharacters) {
        throw RequestError(400, std::string("parameter ") + name + " is too long");
    }
    return value;
}

// Takes every dictionaryId parameter, in the order given; the count is checked before each push,
// so one more than MaxDictionaryIds is refused.
std::vector<int64_t> DictionaryIds(const HttpRequest& req) {
    std::vector<int64_t> ids;
    for (const auto& [name, value] : req.params) {
        if (name != "dictionaryId") {
            continue;
        }
        if (ids.size() == PortalHandlers::MaxDictionaryIds) {
            throw RequestError(400, "too many dictionaryId parameters");
        }
        int64_t id = 0;
        if (!ParseNumber(value, 2147483647, id)) {
            throw RequestError(400, "dictionaryId must be a number");
        }
        ids.push_back(id);
    }
    return ids;
}

// Which kind of search a search request asks for: true for the text inside entries.
bool TextMode(const HttpRequest& req) {
    // No mode means a headword search; any value besides the two is refused rather than ignored.
    if (!req.HasParam("mode")) {
        return false;
    }
    const std::string mode = req.Param("mode");
    if (mode != "text" && mode != "headword") {
        throw RequestError(400, "parameter mode must be headword or text");
    }
    return mode == "text";
}

void Answer(HttpResponse& res, const std::string& xml) {
    res.status = 200;
    res.SetContent(xml, kXml);
}

void Fail(HttpResponse& res, int status, const std::string& message) {
    res.status = status;
    res.SetContent(XmlAnswer::Error(status, message), kXml);
}

} // namespace

// Exact paths, tried in this order by Find; word pages are matched by prefix after these.
const PortalHandlers::Route PortalHandlers::Routes[] = {
    {"/1.0/dictionary/list", &PortalHandlers::DictionaryList},
    {"/1.0/search", &PortalHandlers::FirstPage},
    {"/1.0/search/entries-after", &PortalHandlers::EntriesAfter},
    {"/1.0/search/entry-index", &PortalHandlers::EntryIndex},
    {"/1.0/search/suggestions", &PortalHandlers::Suggestions},
    {"/1.0/search/get-entry", &PortalHandlers::GetEntry},
    {"/1.0/messages", &PortalHandlers::Messages},
    {"/1.0/dictionary/icon", &PortalHandlers::Icon},
    {"/", &PortalHandlers::WelcomePage},
    {"/besedko-pomoc", &PortalHandlers::HelpPage},
    {"/portal.css", &PortalHandlers::Stylesheet},
};

PortalHandlers::PortalHandlers(Context context) : m_context(std::move(context)) {}

PortalHandlers::Endpoint PortalHandlers::Find(const HttpRequest& req) {
    for (const Route& route : Routes) {
        if (req.path == route.path) {
            return route.endpoint;
        }
    }
    // A word page for any word, except one with a line break, which no word holds.
    if (req.path.rfind(WordPagePrefix, 0) == 0 && req.path.find_first_of("\r\n") == std::string::npos) {
        return &PortalHandlers::WordPage;
    }
    return nullptr;
}

void PortalHandlers::Handle(const HttpRequest& req, HttpResponse& res) {
    // The key is checked before the path is looked up, so a keyed path under /1.0/ that does not
    // exist answers 403 rather than 404 when the key is wrong.
    if (!KeyAccepted(m_context.key, req, res)) {
        return;
    }
    const Endpoint endpoint = Find(req);
    if (!endpoint) {
        Fail(res, 404, "no such path");
        return;
    }
    // Checked only after the path is known, so an unknown path answers 404 whatever the method,
    // and a 405 carries the Allow header.
    if (req.method != "GET" && req.method != "HEAD") {
        res.SetHeader("Allow", "GET, HEAD");
        Fail(res, 405, "only GET and HEAD are answered here");
        return;
    }
    // A fault becomes an error answer, so a bad request never ends a worker.
    const auto started = std::chrono::steady_clock::now();
    // A RequestError keeps its own status and text; any other exception becomes 500 without its
    // text.
    try {
        (this->*endpoint)(req, res);
    } catch (const RequestError& e) {
        Fail(res, e.status, e.what());
    } catch (const std::exception&) {
        Fail(res, 500, "internal error");
    }
    // The time spent in the handler, for benchmarks and browsers' developer tools.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // snprintf cuts the text to the buffer's 48 bytes rather than overflowing it.
    char timing[48];
    std::snprintf(timing, sizeof timing, "app;dur=%.3f", ms);
    res.SetHeader("Server-Timing", timing);
}

// Gives the XML error body to a response whose status is already set; any status not listed reads
// "bad request".
void PortalHandlers::ErrorPage(HttpResponse& res) {
    const char* message = res.status == 404   ? "no such path"
                          : res.status == 413 ? "request too large"
                          : res.status == 431 ? "request head too large"
                          : res.status == 503 ? "the portal is busy; try again shortly"
                                              : "bad request";
    Fail(res, res.status, message);
}

// Suggestions are always costly, the three search paths only in text mode; an invalid mode counts
// as cheap here and is refused later by TextMode.
bool PortalHandlers::Costly(const HttpRequest& req) {
    if (req.path == "/1.0/search/suggestions") {
        return true;
    }
    const bool search =
        req.path == "/1.0/search" || req.path == "/1.0/search/entries-after" || req.path == "/1.0/search/entry-index";
    return search && req.Param("mode") == "text";
}

// With no key configured everything passes; otherwise paths under /1.0/ except messages need it,
// and any other path is checked only when it carries licenceKey, so a wrong key there still
// answers 403.
bool PortalHandlers::KeyAccepted(const std::string& key, const HttpRequest& req, HttpResponse& res) {
    if (key.empty()) {
        return true;
    }
    // Every keyed endpoint needs the key, also when the parameter is left out altogether.
    const bool keyed = req.path.rfind("/1.0/", 0) == 0 && req.path != "/1.0/messages";
    if (!keyed && !req.HasParam("licenceKey")) {
        return true;
    }
    const std::string given = req.HasParam("licenceKey") ? req.Param("licenceKey") : std::string();
    // Compare without an early exit, so timing tells nothing about the key.
    unsigned char difference = given.size() == key.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ key[i % key.size()]);
    }
    if (difference == 0) {
        return true;
    }
    Fail(res, 403, "wrong or missing licenceKey");
    return false;
}

// One dictionary element per dictionary, holding one language element per language code.
void PortalHandlers::DictionaryList(const HttpRequest&, HttpResponse& res) {
    XmlAnswer answer("dictionaries");
    for (const auto& d : m_context.index.Dictionaries()) {
        answer.Open("dictionary").Element("id", d.id).Element("name", d.name).Element("author", d.author);
        for (const auto& code : d.languages) {
            answer.Element("language", code);
        }
        answer.Element("type", d.type).Element("lingualism", d.lingualism).Close();
    }
    Answer(res, answer.Finish());
}

void PortalHandlers::FirstPage(const HttpRequest& req, HttpResponse& res) {
    Search(req, res, false);
}

void PortalHandlers::EntriesAfter(const HttpRequest& req, HttpResponse& res) {
    Search(req, res, true);
}

void PortalHandlers::Search(const HttpRequest& req, HttpResponse& res, bool after) {
    if (TextMode(req)) {
        TextSearch(req, res, after);
        return;
    }
    const std::string query = TextParam(req, "query", "*");
    // entries-after has no sensible default: 0 would silently skip the hit whose order is 0.
    const int64_t start = NumberParam(req, "start", 2147483647, 0, after);
    const int64_t rows = NumberParam(req, "rows", MaxRows, 200, false);
    const QueryEngine::Selection selection = m_context.engine.Select(DictionaryIds(req));
    const auto hits = m_context.engine.Find(TypedWord::Of(query, m_context.index, selection), selection);
    // entries-after: `start` is the order key of the last hit held; continue after it.
    const uint64_t first = after ? hits->CountBelow(static_cast<uint32_t>(std::min<int64_t>(start + 1, 0xFFFFFFFFll)))
                                 : static_cast<uint64_t>(start);
    std::vector<uint32_t> ranks;
    hits->Page(first, static_cast<uint64_t>(rows), ranks);

    XmlAnswer answer("search");
    // The total counts every hit, not only the page sent.
    answer.Element("total", static_cast<int64_t>(hits->Size())).Open("entries");
    const SearchIndex& index = m_context.index;
    for (uint32_t rank : ranks) {
        answer.Open("entry")
            .Element("headword", index.Headword(rank))
            .Element("dictionary_id", index.DictionaryIdOf(rank))
            .Element("entry_id", index.EntryIdOf(rank))
            .Element("order", rank)
            .Close();
    }
    Answer(res, answer.Finish());
}

void PortalHandlers::EntryIndex(const HttpRequest& req, HttpResponse& res) {
    if (TextMode(req)) {
        TextEntryIndex(req, res);
        return;
    }
    const std::string pattern = TextParam(req, "headword", "*");
    const std::string query = TextParam(req, "query", "*");
    const QueryEngine::Selection selection = m_context.engine.Select(DictionaryIds(req));
    const auto hits = m_context.engine.Find(TypedWord::Of(query, m_context.index, selection), selection);
    uint32_t rank = 0;
    // An empty headword pattern is read as "*"; Locate sets rank for the found hit, and a negative
    // row leaves selected_order out.
    const int64_t row = m_context.engine.Locate(
        *hits, pattern.empty() ? "*" : TypedWord::Of(pattern, m_context.index, selection), rank);
    XmlAnswer answer("entry_index");
    if (row >= 0) {
        answer.Element("selected_order", rank);
    }
    answer.Element("relative_index", row);
    Answer(res, answer.Finish());
}

void PortalHandlers::Suggestions(const HttpRequest& req, HttpResponse& res) {
    const std::string query = TextParam(req, "query", "");
    const QueryEngine::Selection selection = m_context.engine.Select(DictionaryIds(req));
    const auto suggestions = m_context.suggestions.Find(TypedWord::Of(query, m_context.index, selection), selection);
    XmlAnswer answer("suggestions");
    const SearchIndex& index = m_context.index;
    for (const auto& suggestion : suggestions) {
        // Two decimals with a full stop whatever the locale: the costs are tenths and quarters.
        char cost[32];
        // to_chars with a fixed format writes the same digits in any locale, unlike printf.
        const auto written = std::to_chars(cost, cost + sizeof cost, suggestion.cost, std::chars_format::fixed, 2);
        answer.Open("suggestion")
            .Element("headword", index.Headword(suggestion.rank))
            .Element("dictionary_id", index.DictionaryIdOf(suggestion.rank))
            .Element("reason", SuggestionFinder::ReasonName(suggestion.reason))
            .Element("cost", std::string_view(cost, static_cast<size_t>(written.ptr - cost)))
            .Close();
    }
    Answer(res, answer.Finish());
}

// Answers 501 with the reason when the search inside entries is unavailable, 400 for too many
// phrases and 503 when the query exceeds its processor-time budget.
std::shared_ptr<const std::vector<uint32_t>> PortalHandlers::TextHits(const HttpRequest& req) {
    FullTextSearch& text = m_context.text;
    if (!text.Unavailable().empty()) {
        throw RequestError(501, text.Unavailable());
    }
    const std::string query = TextParam(req, "query", "");
    const QueryEngine::Selection selection = m_context.engine.Select(DictionaryIds(req));
    const FullTextSearch::Result result = text.Find(query, m_context.index, selection.indexes, selection.all);
    if (result.status == FullTextSearch::Result::Status::TooManyPhrases) {
        throw RequestError(400, "a search inside entries takes at most " + std::to_string(FullTextSearch::MaxPhrases) +
                                    " words and phrases");
    }
    if (result.status == FullTextSearch::Result::Status::TooCostly) {
        throw RequestError(503, "this search inside entries needs more work than one request may take (" +
                                    std::to_string(text.Budget().count()) +
                                    " ms of processor time); search for rarer words or fewer phrases");
    }
    return result.ranks; // a query without words has no hits
}

void PortalHandlers::TextSearch(const HttpRequest& req, HttpResponse& res, bool after) {
    const int64_t start = NumberParam(req, "start", 2147483647, 0, after);
    const int64_t rows = NumberParam(req, "rows", MaxRows, 200, false);
    const auto hits = TextHits(req);
    // entries-after: `start` is the order of the last hit held, which is its row.
    const uint64_t first = static_cast<uint64_t>(after ? start + 1 : start);
    XmlAnswer answer("search");
    answer.Element("total", static_cast<int64_t>(hits->size())).Open("entries");
    const SearchIndex& index = m_context.index;
    for (uint64_t row = first; row < hits->size() && row < first + static_cast<uint64_t>(rows); ++row) {
        const uint32_t rank = (*hits)[row];
        answer.Open("entry")
            .Element("headword", index.Headword(rank))
            .Element("dictionary_id", index.DictionaryIdOf(rank))
            .Element("entry_id", index.EntryIdOf(rank))
            .Element("order", static_cast<int64_t>(row))
            .Close();
    }
    Answer(res, answer.Finish());
}

void PortalHandlers::TextEntryIndex(const HttpRequest& req, HttpResponse& res) {
    // The list of a search inside entries is positioned on its best hit, its first row.
    const auto hits = TextHits(req);
    XmlAnswer answer("entry_index");
    // Same shape as the headword form: with hits, order 0 at row 0; without, no selected_order and
    // a relative_index of -1.
    if (!hits->empty()) {
        answer.Element("selected_order", 0);
    }
    answer.Element("relative_index", hits->empty() ? -1 : 0);
    Answer(res, answer.Finish());
}

void PortalHandlers::GetEntry(const HttpRequest& req, HttpResponse& res) {
    // entryId may reach 4294967295, above the dictionary id's range, and both must be given.
    const int64_t dictionaryId = NumberParam(req, "dictionaryId", 2147483647, 0, true);
    const int64_t entryId = NumberParam(req, "entryId", 4294967295LL, 0, true);
    const auto html = m_context.reader.Html(dictionaryId, entryId);
    if (!html) {
        throw RequestError(404, "no such entry");
    }
    XmlAnswer answer("entry");
    answer.Element("dictionary_id", dictionaryId).Element("entry_id", entryId);
    // Raw places the stored HTML unescaped inside html_content.
    answer.Open("html_content").Raw(*html).Close();
    Answer(res, answer.Finish());
}

std::string PortalHandlers::WelcomeUrl(const std::string& publicUrl, const HttpRequest& req) {
    if (!publicUrl.empty()) {
        return publicUrl + "/";
    }
    std::string host = req.Header("Host");
    const bool plain = !host.empty() && host.size() < 256 &&
                       host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") ==
                           std::string::npos;
    if (!plain) {
        host = "127.0.0.1:8765";
    }
    return "http://" + host + "/";
}

void PortalHandlers::Messages(const HttpRequest& req, HttpResponse& res) {
    AnswerMessages(m_context.messages, m_context.publicUrl, req, res);
}

void PortalHandlers::AnswerMessages(const MessagesFile& messages, const std::string& publicUrl, const HttpRequest& req,
                                    HttpResponse& res) {
    // Catches its own RequestError, so it answers with an error body also when it is not called
    // through Handle.
    try {
        const std::string version = TextParam(req, "version", "");
        int64_t last = 0;
        if (req.HasParam("lastMessageId")) {
            // The client writes a negative remembered id with its sign; read it as "nothing seen".
            std::string text = req.Param("lastMessageId");
            const bool negative = !text.empty() && text[0] == '-';
            // Allows 2147483648 so "-2147483648" parses; a negative id reads as 0 and a positive
            // 2147483648 is lowered to 2147483647.
            if (!ParseNumber(negative ? text.substr(1) : text, 2147483648LL, last)) {
                throw RequestError(400, "lastMessageId must be a number");
            }
            last = negative ? 0 : std::min<int64_t>(last, 2147483647);
        }
        Answer(res, messages.Answer(version, last, WelcomeUrl(publicUrl, req)));
    } catch (const RequestError& e) {
        Fail(res, e.status, e.what());
    }
}

void PortalHandlers::Icon(const HttpRequest& req, HttpResponse& res) {
    const int64_t id = NumberParam(req, "dictionaryId", 2147483647, 0, true);
    const int index = m_context.index.DictionaryIndex(id);
    // An unknown dictionary id and a dictionary without an icon both answer 404.
    if (index < 0 || m_context.index.Icon(static_cast<size_t>(index)).empty()) {
        throw RequestError(404, "no such dictionary");
    }
    res.status = 200;
    res.SetContent(m_context.index.Icon(static_cast<size_t>(index)), "image/png"); // sets Content-Length
}

void PortalHandlers::WordPage(const HttpRequest& req, HttpResponse& res) {
    const std::string word = req.path.substr(WordPagePrefix.size());
    // A UTF-8 character takes at most four bytes, so this byte limit admits every word of
    // MaxQueryCharacters characters.
    if (word.size() > 4 * MaxQueryCharacters) {
        throw RequestError(400, "word too long");
    }
    res.status = 200;
    res.SetContent(m_context.site.WordPage(word), "text/html; charset=utf-8");
}

void PortalHandlers::WelcomePage(const HttpRequest&, HttpResponse& res) {
    StaticPage("index.html", "text/html; charset=utf-8", res);
}

void PortalHandlers::HelpPage(const HttpRequest&, HttpResponse& res) {
    StaticPage("besedko-pomoc.html", "text/html; charset=utf-8", res);
}

void PortalHandlers::Stylesheet(const HttpRequest&, HttpResponse& res) {
    StaticPage("portal.css", "text/css", res);
}

// A page the site does not hold throws, and Handle turns it into a 404 answer.
void PortalHandlers::StaticPage(const std::string& name, const char* contentType, HttpResponse& res) {
    const auto page = m_context.site.File(name);
    if (!page) {
        throw RequestError(404, "no such page");
    }
    res.status = 200;
    res.SetContent(*page, contentType);
}
