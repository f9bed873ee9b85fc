#pragma once

#include "service/CPredlog.h"

#include <QString>

#include <vector>

class CPortalApi;

// What a search of the headwords shows first. The row the list is positioned on is the typed
// word's, when a headword is that word. When none is, the portal is asked what the reader meant;
// if its best suggestion is plainly that (a form of a headword, the same letters with carons, or
// a misspelling clearly ahead of every other suggestion), the result shown is the one of that
// headword, positioned on its row in the suggestion's dictionary, so that "delam" shows the entry
// of "delati" rather than that of "Delamination". Otherwise the word's own result stays, with the
// suggestions for the window to offer. Free of any widget: the window, the command-line client
// and the tests run the same steps over the same service client.
class CFirstAnswer {
public:
    // A misspelling is shown as its headword only this far (in the portal's ranking cost, in
    // edits) ahead of the next suggestion.
    static constexpr double ClearLead = 0.5;
    // The rows after the located one that are looked through, in the hits already held, for the
    // suggestion's own dictionary among headwords equal to it.
    static constexpr int SameHeadwordRows = 50;

    struct Options {
        bool suggest = true;      // ask the portal what the reader meant when no headword is the word
        bool showHeadword = true; // show a suggested headword's result in place of the word's
    };

    // Runs after NewSearch (`word`) has given `count`: positions the result, and asks and shows
    // as `options` allow. Every request goes through `api`, whose window ends up holding the
    // result that the answer describes.
    static CFirstAnswer Settle(CPortalApi& api, const QString& word, int count, Options options);
    // Which suggestion, if any, is plainly what the reader meant: its index, or -1. The portal
    // puts its likeliest first.
    static int Choose(const std::vector<CPredlog>& suggestions);

    // The word searched, and the headword whose result is shown in its place (empty: the word's own).
    QString m_strWord;
    QString m_strHeadword;
    int m_nCount = 0;      // rows of the result shown
    int m_nRow = -1;       // the row to show first; -1 when none was located (the first row is shown)
    bool m_bFound = false; // a headword of the result shown is the word (or the headword shown)
    bool m_bAsked = false; // the portal answered what the reader meant, in m_suggestions
    std::vector<CPredlog> m_suggestions;

    bool ShowsHeadword() const { return !m_strHeadword.isEmpty(); }
    // The word whose result the list holds: the headword shown, or the word.
    const QString& Shown() const { return ShowsHeadword() ? m_strHeadword : m_strWord; }

private:
    // The row `word` is positioned on in the result `api` holds, and whether its headword is the word.
    static int Locate(CPortalApi& api, const QString& word, int count, bool& found);
};
