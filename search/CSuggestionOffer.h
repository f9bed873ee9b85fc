#pragma once

#include "service/CPredlog.h"

#include <QString>

#include <vector>

class CSearchHost;

// What the window offers when a search finds no headword equal to the typed word: it asks the
// portal what the reader may have meant and puts that on the entry view, as a page of its own
// in place of the empty view when nothing was found, or as a line above the entry shown
// otherwise; the list stays as the search left it. A portal without the request, or any other
// failure of it, leaves the view as it was, with no error of its own: the search succeeded.
class CSuggestionOffer {
public:
    explicit CSuggestionOffer(CSearchHost& host) : m_host(host) {}

    // Whether a headword is the typed word, as the list shows it: ignoring case, blanks and the
    // punctuation around it.
    static bool IsTheWord(const QString& headword, const QString& word);
    // Whether there is anything to suggest for what was typed: a pattern or nothing is no word.
    static bool IsWord(const QString& typed);

    // After a search that found nothing: asks, then shows the page.
    void OfferPage(const QString& word);
    // After a search whose list is positioned on `row` and shows that row's entry: asks, unless
    // the row's headword is the word itself, then shows the line above the entry.
    void OfferLine(const QString& word, int row);
    // The same for an entry shown apart from the list (the popup's): the line goes above it
    // unless its headword is the word itself.
    void OfferLineAbove(const QString& word, const QString& shownHeadword);
    // The same with suggestions already asked for.
    void ShowPage(const QString& word, const std::vector<CPredlog>& suggestions);
    void ShowLine(const std::vector<CPredlog>& suggestions);
    // After a search inside entries that found nothing: the page says so and offers the same word
    // in the headwords.
    void ShowNotInText(const QString& word);

private:
    // The suggestions, or false when there is nothing to show (none asked for, or a failure).
    bool Ask(const QString& word, std::vector<CPredlog>& suggestions);
    // Whether the entry view shows entries, so that there is a place to show an offer.
    bool ViewTakesOffers() const;

    CSearchHost& m_host;
};
