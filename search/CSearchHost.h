#pragma once

#include <QString>

class CBesedkoView;
class CInfiniteListView;
class CPortalApi;

// What the search pane, the result list and the entry view ask of the main window. The main
// window implements it, so that the widgets here never depend on the window's own classes.
class CSearchHost {
public:
    // What the entry view shows: the page mode.
    enum PageMode { PageEntries = 1, PageStartup = 2, PageWelcome = 5 };

    virtual int PageMode() const = 0;
    virtual void SetPageMode(int mode) = 0;
    virtual CPortalApi& Api() = 0;

    // The search flow.
    virtual int Search(const QString& word) = 0;
    virtual void ShowVersion() = 0;
    // `word` in the input box, looked up as if typed there and Enter pressed.
    virtual void LookUp(const QString& word) = 0;
    // `word` looked up, its own result shown even where a headword it is a form of would be
    // shown in its place.
    virtual void LookUpOnly(const QString& word) { LookUp(word); }
    // `word` looked up in the headwords, whatever the next searches look in.
    virtual void LookUpInHeadwords(const QString& word) { LookUp(word); }

    // The list's questions about its rows, and the entry of a selected row.
    virtual QString GetRowText(int row) = 0;
    virtual int GetRowImage(int row) = 0;
    // What a row's tooltip says: the whole headword and its dictionary.
    virtual QString GetRowToolTip(int row) = 0;
    // The name of the dictionary of a row the list holds; empty for a row not fetched.
    virtual QString GetRowDictionary(int row) = 0;
    virtual void FillImageList(CInfiniteListView& list) = 0;
    virtual void ShowEntry(int row) = 0;

    // The entry view and what it shows.
    virtual CBesedkoView* FindEntryView() const = 0;
    virtual QString CssPath() const = 0;
    virtual QString WelcomeUrl() const = 0;
    // The keyboard focus goes to the input box.
    virtual void FocusSearchInput() = 0;

protected:
    ~CSearchHost() = default;
};
