// Headword lookups beside the result list: the same search and entry-index requests, in
// headword mode whatever the list's search is, read without touching the hit window.
#include "service/CPortalApi.h"

#include "platform/XmlDocument.h"

QString CPortalApi::HeadwordSearchUrl(const QString& query, int start, int rows) const {
    return PagedUrl(QStringLiteral("/1.0/search"), query, start, rows, SearchKind::Headwords);
}

QString CPortalApi::HeadwordIndexUrl(const QString& query) const {
    QString url = m_strBaseUrl + QStringLiteral("/1.0/search/entry-index?licenceKey=") + m_config.serviceKey +
                  QStringLiteral("&headword=") + Encode(query + QLatin1Char('*'));
    if (!query.isEmpty() && query != QStringLiteral("*"))
        url += QStringLiteral("&query=") + Encode(query);
    return AppendSelection(std::move(url));
}

int CPortalApi::ApiHeadwordPage(const QString& query, int start, int rows, std::vector<CZadetek>& page) {
    ++m_nBusy;
    const int total = ApiSearchParse(HeadwordSearchUrl(query, start, rows), page);
    --m_nBusy;
    for (size_t i = 0; i < page.size(); ++i)
        page[i].m_nRow = start + int(i);
    return total;
}

int CPortalApi::ApiHeadwordIndex(const QString& query) {
    int selectedOrder = 0;
    int relativeIndex = -1;
    ++m_nBusy;
    ApiEntryIndexParse(HeadwordIndexUrl(query), selectedOrder, relativeIndex);
    --m_nBusy;
    return relativeIndex;
}
