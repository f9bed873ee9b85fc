// Suggestions: the portal's own request for what the reader may have meant by a word that no
// headword equals. A portal without it (404), or any other failure, gives no suggestions and
// nothing else: the failure is neither the action's failure nor a reason to hold back the
// action's other requests, since the search itself has succeeded.
#include "service/CPortalApi.h"

#include "platform/HttpClient.h"
#include "platform/XmlDocument.h"
#include "service/RequestBackOff.h"

#include <cmath>

QString CPortalApi::SuggestionsUrl(const QString& word) const {
    return AppendSelection(m_strBaseUrl + QStringLiteral("/1.0/search/suggestions?licenceKey=") + m_config.serviceKey +
                           QStringLiteral("&query=") + Encode(word));
}

LoadFailure CPortalApi::ApiSuggestions(const QString& word, std::vector<CPredlog>& list) {
    ++m_nBusy;
    const LoadFailure outcome = ApiSuggestionsParse(SuggestionsUrl(word), list);
    --m_nBusy;
    return outcome;
}

LoadFailure CPortalApi::ApiSuggestionsParse(const QString& url, std::vector<CPredlog>& list) {
    list.clear();
    if (!m_backOff->MaySend())
        return {LoadFailure::Kind::Skipped, 0, QStringLiteral("not sent: a request of this action failed")};
    TimerLap(QStringLiteral("ApiSuggestionsParse start"));
    const HttpClient::Response response = m_http->Get(url);
    LoadFailure outcome = LoadFailure::FromResponse(response);
    XmlDocument doc;
    if (!outcome.Failed() && !doc.LoadString(response.body))
        outcome = {LoadFailure::Kind::NotXml, 0, QStringLiteral("the answer is not XML")};
    if (!outcome.Failed())
        ReadSuggestions(doc, list);
    TimerLap(QStringLiteral("ApiSuggestionsParse xml parsed"));
    return outcome;
}

void CPortalApi::ReadSuggestions(const XmlDocument& doc, std::vector<CPredlog>& list) {
    for (const pugi::xml_node& node : XmlDocument::All(doc.Document(), "suggestion")) {
        CPredlog suggestion;
        suggestion.m_strHeadword = XmlDocument::Text(XmlDocument::First(node, "headword"));
        suggestion.m_nDictionaryId = XmlDocument::Number(XmlDocument::First(node, "dictionary_id"));
        suggestion.m_strReason = XmlDocument::Text(XmlDocument::First(node, "reason"));
        // A decimal with a full stop, whatever the locale; a portal before it sends none.
        bool ok = false;
        const double cost = XmlDocument::Text(XmlDocument::First(node, "cost")).trimmed().toDouble(&ok);
        if (ok && cost >= 0 && std::isfinite(cost))
            suggestion.m_dCost = cost;
        if (!suggestion.m_strHeadword.isEmpty())
            list.push_back(std::move(suggestion));
    }
}
