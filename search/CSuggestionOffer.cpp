/*
 * Decides when and how the entry view offers "did you mean" suggestions, either as a whole page or
 * as a line above the shown entry. Every path first requires the host to be in entries page mode
 * with an entry view. Ask also requires a real word and no failed action, and it sends the
 * cleaned, simplified word to the service.
 */
#include "search/CSuggestionOffer.h"

#include "search/CBesedkoView.h"
#include "search/CSearchHost.h"
#include "search/CSuggestionPage.h"
#include "service/CPortalApi.h"
#include "service/LookupText.h"

bool CSuggestionOffer::IsTheWord(const QString& headword, const QString& word) {
    return LookupText::SameWord(headword, word);
}

bool CSuggestionOffer::IsWord(const QString& typed) {
    return LookupText::IsWord(typed);
}

bool CSuggestionOffer::ViewTakesOffers() const {
    // Suggestions appear only while the host shows entries and has an entry view; otherwise every
    // offer is silently dropped.
    return m_host.PageMode() == CSearchHost::PageEntries && m_host.FindEntryView();
}

bool CSuggestionOffer::Ask(const QString& word, std::vector<CPredlog>& suggestions) {
    // After a failed search the window says why; there is nothing to suggest in its place.
    if (!IsWord(word) || m_host.Api().ActionFailure().Failed() || !ViewTakesOffers())
        return false;
    // IsWord is tested on the raw text, but the request sends the cleaned and simplified form.
    return !m_host.Api().ApiSuggestions(LookupText::Clean(word).simplified(), suggestions).Failed();
}

void CSuggestionOffer::OfferPage(const QString& word) {
    std::vector<CPredlog> suggestions;
    if (Ask(word, suggestions))
        ShowPage(word, suggestions);
}

void CSuggestionOffer::ShowPage(const QString& word, const std::vector<CPredlog>& suggestions) {
    if (!ViewTakesOffers())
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
    // A negative first index means no hits window is held. Example: first 100, last 149, row 120
    // reads m_hits[20]; a row outside 100–149 offers nothing.
    const int first = api.m_nWindowFirst;
    if (first < 0 || row < first || row > api.m_nWindowLast)
        return;
    OfferLineAbove(word, api.m_hits[size_t(row - first)].m_strHeadword);
}

void CSuggestionOffer::OfferLineAbove(const QString& word, const QString& shownHeadword) {
    // No line is offered when the shown headword already is the word.
    if (!IsWord(word) || IsTheWord(shownHeadword, word))
        return;
    std::vector<CPredlog> suggestions;
    if (Ask(word, suggestions))
        ShowLine(suggestions);
}

void CSuggestionOffer::ShowLine(const std::vector<CPredlog>& suggestions) {
    // An empty list shows no line at all rather than an empty one.
    if (suggestions.empty() || !ViewTakesOffers())
        return;
    CPortalApi& api = m_host.Api();
    m_host.FindEntryView()->ShowAbove(
        CSuggestionPage::Line(suggestions, [&api](int id) { return api.GetDictionaryNameById(id); }));
}

void CSuggestionOffer::ShowNotInText(const QString& word) {
    // A failed action keeps its failure page in place of the not-in-text page.
    if (IsWord(word) && ViewTakesOffers() && !m_host.Api().ActionFailure().Failed())
        m_host.FindEntryView()->ShowHtml(CSuggestionPage::NotInText(word.simplified()));
}
