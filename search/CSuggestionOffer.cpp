#include "search/CSuggestionOffer.h"

#include "search/CBesedkoView.h"
#include "search/CSearchHost.h"
#include "search/CSuggestionPage.h"
#include "service/CPortalApi.h"

namespace {

QString Comparable(const QString& text) {
    return text.simplified().normalized(QString::NormalizationForm_C);
}

} // namespace

bool CSuggestionOffer::IsTheWord(const QString& headword, const QString& word) {
    return Comparable(headword).compare(Comparable(word), Qt::CaseInsensitive) == 0;
}

bool CSuggestionOffer::IsWord(const QString& typed) {
    const QString word = typed.simplified();
    return !word.isEmpty() && !word.contains(QLatin1Char('*')) && !word.contains(QLatin1Char('?'));
}

bool CSuggestionOffer::Ask(const QString& word, std::vector<CPredlog>& suggestions) {
    // After a failed search the window says why; there is nothing to suggest in its place.
    if (!IsWord(word) || m_host.Api().ActionFailure().Failed() || m_host.PageMode() != CSearchHost::PageEntries ||
        !m_host.FindEntryView())
        return false;
    return !m_host.Api().ApiSuggestions(word.simplified(), suggestions).Failed();
}

void CSuggestionOffer::OfferPage(const QString& word) {
    std::vector<CPredlog> suggestions;
    if (!Ask(word, suggestions))
        return;
    CPortalApi& api = m_host.Api();
    m_host.FindEntryView()->ShowHtml(CSuggestionPage::NotFound(
        word.simplified(), suggestions, [&api](int id) { return api.GetDictionaryNameById(id); }));
}

void CSuggestionOffer::OfferLine(const QString& word, int row) {
    if (!IsWord(word))
        return;
    // From the hits the window holds, which have the positioned row since its entry is shown: a
    // found word costs no request more than before.
    CPortalApi& api = m_host.Api();
    const int first = api.m_nWindowFirst;
    if (first < 0 || row < first || row > api.m_nWindowLast)
        return;
    OfferLineAbove(word, api.m_hits[size_t(row - first)].m_strHeadword);
}

void CSuggestionOffer::OfferLineAbove(const QString& word, const QString& shownHeadword) {
    if (!IsWord(word) || IsTheWord(shownHeadword, word))
        return;
    CPortalApi& api = m_host.Api();
    std::vector<CPredlog> suggestions;
    if (!Ask(word, suggestions) || suggestions.empty())
        return;
    m_host.FindEntryView()->ShowAbove(
        CSuggestionPage::Line(suggestions, [&api](int id) { return api.GetDictionaryNameById(id); }));
}
