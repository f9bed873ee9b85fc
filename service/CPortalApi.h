#pragma once

#include "filters/CShema.h"
#include "service/CJezik.h"
#include "service/CPredlog.h"
#include "service/CSlovar.h"
#include "service/CZadetek.h"
#include "service/LoadFailure.h"
#include "service/ServerMessages.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class HttpClient;
class RequestBackOff;
class SettingsStore;
class TickCounter;
class XmlDocument;

// The client of the portal's web service: builds the request URLs, fetches and reads the
// answers, and keeps the catalogue, the filter list, the current selection, the window of hits
// around the part of the result list in use and the server messages. Every request blocks the
// calling (user-interface) thread; m_nBusy turns away re-entrant row requests meanwhile.
// A failed request holds back the rest of its user action (RequestBackOff): what the action
// asks for afterwards is answered at once from what is held, and ActionFailure says why.
class CPortalApi {
public:
    static constexpr int PageSize = 200;
    static constexpr int WindowLimit = 2000;

    // What a search looks in: the headwords, or the text inside entries (the same three
    // requests with mode=text; the hits come best first, each hit's order its row).
    enum class SearchKind { Headwords, Text };

    struct Config {
        QString baseUrl;    // scheme and host, no trailing slash
        QString serviceKey; // sent as licenceKey
    };

    // `settings` holds the profile and the filters; `http` may be shared with the icon cache;
    // `clock` is the tick counter that timing reads (the steady clock when null).
    CPortalApi(Config config, SettingsStore& settings, std::shared_ptr<HttpClient> http = {},
               const TickCounter* clock = nullptr);
    ~CPortalApi();
    CPortalApi(const CPortalApi&) = delete;
    CPortalApi& operator=(const CPortalApi&) = delete;

    // Value encoding of the request layer.
    static QByteArray EncodeUtf8(const QString& text);
    static QString PercentEncode(const QByteArray& bytes);
    static QString Encode(const QString& text) { return PercentEncode(EncodeUtf8(text)); }

    // URL grammar of the seven endpoints.
    QString DictionaryListUrl() const;
    QString SearchUrl(const QString& query, int start, int rows) const;
    QString EntriesAfterUrl(const QString& query, int order, int rows) const;
    QString EntryIndexUrl(const QString& query, const QString& pattern) const;
    QString GetEntryUrl(int dictionaryId, int entryId) const;
    QString MessagesUrl(const QString& version, int lastMessageId) const;
    QString DictionaryIconUrl(int dictionaryId) const;
    // The portal's own request beside the seven.
    QString SuggestionsUrl(const QString& word) const;

    // Catalogue.
    int ApiDictionaryList(std::vector<CSlovar>& list);
    int ApiDictionaryListParse(const QString& url, std::vector<CSlovar>& list);
    int SetDictionaries(const std::vector<CSlovar>& list);
    void AddLanguage(const QString& code);
    CSlovar GetDictionary(int position) const; // throws std::out_of_range outside the catalogue
    QString GetDictionaryName(int position) const;
    QString GetDictionaryAuthor(int position) const;
    QString GetDictionaryNameById(int id) const;
    QString GetDictionaryAuthorById(int id) const;

    // Hit search protocol.
    int ApiSearch(const QString& query, int start, int rows, std::vector<CZadetek>& page);
    int ApiEntriesAfter(const QString& query, int order, int first, int rows, std::vector<CZadetek>& page);
    int ApiSearchParse(const QString& url, std::vector<CZadetek>& page);
    void ApiEntryIndex(const QString& query, const QString& pattern, int& selectedOrder, int& relativeIndex);
    bool ApiEntryIndexParse(const QString& url, int& selectedOrder, int& relativeIndex);

    // Hit window and paging. NewSearch begins a user action of its own.
    // The kind of the searches that NewSearch begins from now on; the rows of the current
    // search keep being fetched in its own kind.
    void SetSearchKind(SearchKind kind) { m_nextSearchKind = kind; }
    SearchKind NextSearchKind() const { return m_nextSearchKind; }
    // The kind of the current search, whose rows the window holds.
    SearchKind CurrentSearchKind() const { return m_searchKind; }
    int NewSearch(const QString& query);
    int FetchRows(int first, const QString& query);
    int FindHit(int row, const QString& query);
    void MergePage(int first, const std::vector<CZadetek>& page);
    int LocateHeadword(const QString& query, const QString& pattern);
    QString GetHitHeadword(int row, const QString& query);
    int GetHitDictionaryId(int row, const QString& query);
    QString GetHitEntry(int row, const QString& query);

    // A headword search apart from the hit window and from the kind of the window's search: a
    // page of its rows and the row the word stands at (-1 for none), for a lookup that leaves the
    // result list as it is. Each is one request and no user action of its own.
    QString HeadwordSearchUrl(const QString& query, int start, int rows) const;
    QString HeadwordIndexUrl(const QString& query) const;
    int ApiHeadwordPage(const QString& query, int start, int rows, std::vector<CZadetek>& page);
    int ApiHeadwordIndex(const QString& query);

    // Entry content.
    QString ApiGetEntry(int dictionaryId, int entryId);
    QString ApiGetEntryParse(const QString& url);

    // Suggestions for a word that no headword equals, in the current selection, best first.
    // The outcome is the request's own: a failure (a portal without the request answers 404)
    // leaves the list empty and is neither the action's failure nor a reason to hold back its
    // other requests.
    LoadFailure ApiSuggestions(const QString& word, std::vector<CPredlog>& list);
    LoadFailure ApiSuggestionsParse(const QString& url, std::vector<CPredlog>& list);

    // Server messages, with the program version and the remembered "LastMessageID".
    void ApiMessages();
    bool ApiMessagesParse(const QString& url);
    static QString ProgramVersion(const QString& fileVersion); // cut before the second "."

    // The reading half of each Parse above: what an answer that has arrived gives, apart from
    // any request. A document that did not load reads as an answer without the elements.
    int ReadDictionaryList(const XmlDocument& doc, std::vector<CSlovar>& list);
    static int ReadSearchPage(const XmlDocument& doc, std::vector<CZadetek>& page);
    static void ReadEntryIndex(const XmlDocument& doc, int& selectedOrder, int& relativeIndex);
    static QString ReadEntry(const XmlDocument& doc);
    static void ReadSuggestions(const XmlDocument& doc, std::vector<CPredlog>& list);
    void ReadMessages(const XmlDocument& doc);

    // Timing lines on the debug channel.
    void TimerStart(int state);
    void TimerLap(const QString& label);
    void TimerEnd();

    // Filter list and current selection.
    int LoadFilters();
    void ReadFilters();
    void SetFilter(int number, const QString& name, const QString& dictionaries);
    void WriteFilter(int number);
    int FindFreeFilterNumber() const;
    void DeleteFilterKey(int number);
    void DeleteFilter(int position); // the all-dictionaries and the temporary filter stay
    int SaveSelectionAsFilter(const QString& name);
    void SaveSelectionToFilter(int position);
    CShema GetFilter(int position) const; // throws std::out_of_range outside the list
    QString SelectionString() const;
    QString CatalogueString() const;
    void AddToSelection(int dictionaryId);
    // Makes the filter at `position` current: position 0 takes every catalogue dictionary,
    // any other the catalogue dictionaries that its dictionary string holds, in catalogue order.
    void MakeFilterCurrent(int position);
    int FilterPosition(int number) const; // -1 when no filter has that number
    static bool ContainsDictionary(const QString& dictionaries, int id);
    static QString FilterKey(int number); // "FilterSlovarjev<N>"

    // Called by FetchRows after it timed a page fetch of its own, so that the search pane can
    // redraw the count text with the new duration.
    void SetCountRedraw(std::function<void()> redraw) { m_countRedraw = std::move(redraw); }
    // Called whenever a page of hits has arrived in the window, so that rows drawn empty while
    // it was missing are drawn again.
    void SetRowsArrived(std::function<void()> arrived) { m_rowsArrived = std::move(arrived); }

    // The portal's status request: whether it still prepares its dictionaries, and how far it is.
    // False when no status came (a portal that is away, or one without the request).
    bool ApiStatus(PreparationProgress& progress);
    QString StatusUrl() const;

    // A new user action (a search, a chosen row, a command): clears the action's failure and
    // lets requests go out again after a failure.
    void BeginAction();
    // The first failed request since BeginAction (kind None when every request of the action
    // succeeded). Requests held back after it are not failures of their own.
    const LoadFailure& ActionFailure() const;
    // Shared with the icon cache, which talks to the same service.
    std::shared_ptr<RequestBackOff> BackOff() const { return m_backOff; }
    // What went wrong with the last XML answer that was asked for, in the HTTP client's words;
    // empty when it arrived and was XML. For developers: people get ActionFailure().Text().
    QString LastLoadError() const { return m_lastLoad.m_strDetail; }

    HttpClient& Http() { return *m_http; }
    const QString& ServiceKey() const { return m_config.serviceKey; }
    SettingsStore& Settings() { return m_settings; }

    // State, in the order of the record.
    int64_t m_timerStart = 0;
    int64_t m_timerEnd = 0;
    int64_t m_timerLap = 0;
    int64_t m_timerFrequency = 0;
    int m_nTimerState = 0;
    double m_dElapsedUs = 0;
    double m_dLapUs = 0;
    QString m_strBaseUrl;
    std::vector<CShema> m_filters;
    std::vector<CZadetek> m_hits;
    std::vector<CSlovar> m_dictionaries;
    std::vector<CSlovar> m_selection;
    std::vector<CJezik> m_languages;
    ServerMessages m_messages;
    int m_nLastMessageId = 0;
    int m_nBusy = 0;
    int m_nWindowFirst = -1;
    int m_nWindowLast = -1;

private:
    QString AppendSelection(QString url) const;
    QString AppendMode(QString url) const;
    static QString AppendMode(QString url, SearchKind kind);
    QString PagedUrl(const QString& path, const QString& query, int start, int rows) const;
    QString PagedUrl(const QString& path, const QString& query, int start, int rows, SearchKind kind) const;
    bool LoadAnswer(XmlDocument& doc, const QString& url);
    double TicksToUs(int64_t from, int64_t to) const;

    Config m_config;
    SettingsStore& m_settings;
    std::shared_ptr<HttpClient> m_http;
    const TickCounter* m_clock;
    std::function<void()> m_countRedraw;
    std::function<void()> m_rowsArrived;
    std::shared_ptr<RequestBackOff> m_backOff;
    LoadFailure m_lastLoad;
    SearchKind m_searchKind = SearchKind::Headwords;
    SearchKind m_nextSearchKind = SearchKind::Headwords;
};
