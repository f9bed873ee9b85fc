// The hit search protocol and the window of hits that the endless result list reads.
#include "service/CPortalApi.h"

#include "platform/XmlDocument.h"
#include "service/RequestBackOff.h"

// ---- Requests ---------------------------------------------------------------------------------

int CPortalApi::ApiSearch(const QString& query, int start, int rows, std::vector<CZadetek>& page) {
    const QString url = SearchUrl(query, start, rows);
    // The busy count stays raised through the request and the merge, so a FetchRows reached
    // meanwhile returns 0 instead of sending a second request.
    ++m_nBusy;
    const int total = ApiSearchParse(url, page);
    // A failed jump keeps the rows the window held: they are still the result's rows.
    if (!m_lastLoad.Failed())
        MergePage(start, page);
    --m_nBusy;
    // The callback runs only after the busy count has dropped, so a reader it wakes may fetch rows
    // again.
    if (!m_lastLoad.Failed() && m_rowsArrived)
        m_rowsArrived();
    return total;
}

int CPortalApi::ApiEntriesAfter(const QString& query, int order, int first, int rows, std::vector<CZadetek>& page) {
    // The request names only the order key of the last held hit; `first` only places the answer's
    // rows in the window.
    const QString url = EntriesAfterUrl(query, order, rows);
    ++m_nBusy;
    const int total = ApiSearchParse(url, page);
    if (!m_lastLoad.Failed())
        MergePage(first, page);
    --m_nBusy;
    if (!m_lastLoad.Failed() && m_rowsArrived)
        m_rowsArrived();
    return total;
}

int CPortalApi::ApiSearchParse(const QString& url, std::vector<CZadetek>& page) {
    TimerLap(QStringLiteral("ApiSearchParse start"));
    XmlDocument doc;
    TimerLap(QStringLiteral("ApiSearchParse com created"));
    TimerLap(QStringLiteral("ApiSearchParse xml start loading"));
    LoadAnswer(doc, url);
    TimerLap(QStringLiteral("ApiSearchParse xml loaded"));
    // The page is appended to, not cleared; callers pass an empty vector.
    const int total = ReadSearchPage(doc, page);
    TimerLap(QStringLiteral("ApiSearchParse xml parsed"));
    return total;
}

int CPortalApi::ReadSearchPage(const XmlDocument& doc, std::vector<CZadetek>& page) {
    const pugi::xml_node root = doc.Document();
    int total = 0;
    // A missing total leaves 0, which reads as no hits.
    if (const pugi::xml_node node = XmlDocument::First(root, "total"))
        total = XmlDocument::Number(node);
    for (const pugi::xml_node& entry : XmlDocument::All(root, "entry")) {
        CZadetek hit;
        hit.m_strHeadword = XmlDocument::Text(XmlDocument::First(entry, "headword"));
        hit.m_nDictionaryId = XmlDocument::Number(XmlDocument::First(entry, "dictionary_id"));
        hit.m_nEntryId = XmlDocument::Number(XmlDocument::First(entry, "entry_id"));
        hit.m_nOrder = XmlDocument::Number(XmlDocument::First(entry, "order"));
        page.push_back(std::move(hit));
    }
    return total;
}

void CPortalApi::ApiEntryIndex(const QString& query, const QString& pattern, int& selectedOrder, int& relativeIndex) {
    const QString url = EntryIndexUrl(query, pattern);
    ++m_nBusy;
    ApiEntryIndexParse(url, selectedOrder, relativeIndex);
    --m_nBusy;
}

bool CPortalApi::ApiEntryIndexParse(const QString& url, int& selectedOrder, int& relativeIndex) {
    XmlDocument doc;
    LoadAnswer(doc, url);
    ReadEntryIndex(doc, selectedOrder, relativeIndex);
    return true;
}

// Missing elements leave the outputs as the caller set them: LocateHeadword then gets 0, and
// ApiHeadwordIndex gets -1.
void CPortalApi::ReadEntryIndex(const XmlDocument& doc, int& selectedOrder, int& relativeIndex) {
    const pugi::xml_node root = doc.Document();
    if (const pugi::xml_node node = XmlDocument::First(root, "selected_order"))
        selectedOrder = XmlDocument::Number(node);
    if (const pugi::xml_node node = XmlDocument::First(root, "relative_index"))
        relativeIndex = XmlDocument::Number(node);
}

// ---- Hit window -------------------------------------------------------------------------------

int CPortalApi::NewSearch(const QString& query) {
    BeginAction();
    // The kind is fixed before the first fetch, so every page of this result uses it.
    m_searchKind = m_nextSearchKind;
    TimerStart(1);
    // Both edges at -1 mean no window, which makes the FetchRows below take its first-request
    // branch.
    m_nWindowFirst = -1;
    m_nWindowLast = -1;
    m_hits.clear();
    const int total = FetchRows(0, query);
    TimerEnd();
    return total;
}

int CPortalApi::FetchRows(int first, const QString& query) {
    // The result is 0 when busy or held back, -1 when the row is already held or the continuation
    // has no anchor, and otherwise the total the service gives.
    if (m_nBusy > 0)
        return 0; // a request is already waiting; this is a re-entrant call from a repaint
    const bool noWindow = m_nWindowFirst == -1 && m_nWindowLast == -1;
    // For example, with rows 0–49 held, row 30 is held, row 50 continues the window and row 120 is
    // a jump.
    if (!noWindow && first >= m_nWindowFirst && first <= m_nWindowLast)
        return -1; // already held
    // After a failure the rows of the same action are answered from what is held, without a
    // request and without touching the timer or the count text.
    if (!m_backOff->MaySend())
        return 0;
    std::vector<CZadetek> page;
    int result = 0;
    if (noWindow) {
        // A timer that is already running, as NewSearch's is, is left alone; only a timer started
        // here is ended below.
        if (m_nTimerState == 0)
            TimerStart(2);
        result = ApiSearch(query, first, PageSize, page);
    } else if (first - 1 == m_nWindowLast) {
        if (m_nTimerState == 0)
            TimerStart(2);
        // FindHit fetches nothing here, since row first - 1 is the window's last row.
        const int i = FindHit(first - 1, query);
        result = i == -1 ? -1 : ApiEntriesAfter(query, m_hits[size_t(i)].m_nOrder, first, PageSize, page);
    } else {
        // A jump: neither timed nor shown, unless it failed, which the count text then says.
        result = ApiSearch(query, first, PageSize, page);
        if (m_lastLoad.Failed() && m_countRedraw)
            m_countRedraw();
        return result;
    }
    // A fetch that timed itself ends its timer and redraws the count whether or not it failed.
    if (m_nTimerState == 2) {
        TimerEnd();
        if (m_countRedraw)
            m_countRedraw();
    } else if (m_lastLoad.Failed() && m_countRedraw) {
        m_countRedraw();
    }
    return result;
}

int CPortalApi::FindHit(int row, const QString& query) {
    FetchRows(row, query);
    // Rows are consecutive in the window, so the index follows from the first row.
    if (m_hits.empty() || row < m_nWindowFirst || row > m_nWindowLast)
        return -1;
    // For example, with the window at rows 50–99, row 62 is at index 12; the row check then
    // confirms the hit.
    const size_t i = size_t(row - m_nWindowFirst);
    return i < m_hits.size() && m_hits[i].m_nRow == row ? int(i) : -1;
}

void CPortalApi::MergePage(int first, const std::vector<CZadetek>& page) {
    // A window grown past WindowLimit, or a page that does not follow the last row, starts over at
    // `first`, so the rows stay consecutive.
    if (m_hits.size() > size_t(WindowLimit)) {
        m_hits.clear();
        m_nWindowFirst = first;
    } else if (m_nWindowLast != first - 1) {
        m_hits.clear();
        m_nWindowFirst = first;
    } else if (m_nWindowFirst == -1) {
        m_nWindowFirst = 0;
    }
    // An empty page leaves the last row at first - 1, one before the window's start.
    m_nWindowLast = first + int(page.size()) - 1;
    m_hits.reserve(m_hits.size() + page.size());
    for (size_t i = 0; i < page.size(); ++i) {
        CZadetek hit = page[i];
        hit.m_nRow = first + int(i);
        m_hits.push_back(std::move(hit));
    }
}

int CPortalApi::LocateHeadword(const QString& query, const QString& pattern) {
    TimerStart(1);
    int selectedOrder = 0;
    // Unlike ApiHeadwordIndex, a missing relative index gives 0 here, not -1.
    int relativeIndex = 0;
    ApiEntryIndex(query, pattern, selectedOrder, relativeIndex);
    TimerEnd();
    return relativeIndex;
}

QString CPortalApi::GetHitHeadword(int row, const QString& query) {
    const int i = FindHit(row, query);
    // A row not held gives an empty headword.
    return i < 0 ? QString() : m_hits[size_t(i)].m_strHeadword;
}

int CPortalApi::GetHitDictionaryId(int row, const QString& query) {
    const int i = FindHit(row, query);
    return i < 0 ? -1 : m_hits[size_t(i)].m_nDictionaryId;
}

QString CPortalApi::GetHitEntry(int row, const QString& query) {
    const int i = FindHit(row, query);
    if (i < 0)
        return {};
    // A copy, so the ids passed on do not depend on m_hits staying unchanged while the entry is
    // fetched.
    const CZadetek hit = m_hits[size_t(i)];
    return ApiGetEntry(hit.m_nDictionaryId, hit.m_nEntryId);
}
