#pragma once

#include <QString>

// What the way back and forward asks of the main window: what is shown now, how to show a step
// again, and its two toolbar buttons. The main window implements it, so that the navigator never
// depends on the window's own classes.
class CHistoryHost {
public:
    // What the entry view shows (CSearchHost::PageMode): only entries make steps.
    virtual int PageMode() const = 0;
    // The text of the input box.
    virtual QString GetSearchText() const = 0;
    // Whether the result shown is of a search inside entries rather than of the headwords.
    virtual bool ResultInEntryText() const = 0;
    // The form the reader typed, when the result shown is the headword's it is a form of.
    virtual QString ShownFor() const = 0;
    // The number of the filter chosen in the toolbar selector; 0 when none is.
    virtual int CurrentFilterNumber() const = 0;
    // The filter with `number` becomes current as a choice in the selector would make it, but
    // nothing is searched; a filter that is gone or has no dictionaries is left alone.
    virtual void SelectFilterWithoutSearch(int number) = 0;
    // `word` in the input box and searched, in the headwords or inside entries as `inEntryText`
    // says (the toolbar's toggle follows), with `row` selected rather than the row the word is
    // positioned on; a result that no longer has the row is shown as Enter shows it, but never in
    // place of another word's. `shownFor`: the form the word's result was shown for, whose line
    // its entries keep.
    virtual void ShowRow(const QString& word, int row, bool inEntryText, const QString& shownFor) = 0;
    // Looks `word` up as Enter in the input box does.
    virtual void LookUpWord(const QString& word) = 0;
    virtual void EnableHistoryButtons(bool back, bool forward) = 0;

protected:
    ~CHistoryHost() = default;
};
