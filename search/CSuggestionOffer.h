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

    // Whether a headword is the typed word, as the list shows it: ignoring case and blanks.
    static bool IsTheWord(const QString& headword, const QString& word);
    // Whether there is anything to suggest for what was typed: a pattern or nothing is no word.
    static bool IsWord(const QString& typed);

    // After a search that found nothing.
    void OfferPage(const QString& word);
    // After a search whose list is positioned on `row` and shows that row's entry: the line goes
    // above the entry unless the row's headword is the word itself.
    void OfferLine(const QString& word, int row);
    // The same for an entry shown apart from the list (the popup's): the line goes above it
    // unless its headword is the word itself.
    void OfferLineAbove(const QString& word, const QString& shownHeadword);

private:
    // The suggestions, or false when there is nothing to show (none asked for, or a failure).
    bool Ask(const QString& word, std::vector<CPredlog>& suggestions);

    CSearchHost& m_host;
};
