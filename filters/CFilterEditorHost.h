#pragma once

#include <QString>

// What the filter editor needs of the main window when it closes or asks for help. The main
// window implements it; the editor never sees the window's own classes.
class CFilterEditorHost {
public:
    // The text of the main window's input box.
    virtual QString GetSearchText() const = 0;
    // Empties the entry view, if there is one.
    virtual void ClearEntryView() = 0;
    // Gives the result list `count` rows with the first one selected, and redraws it.
    virtual void ShowSearchResult(int count) = 0;
    // Shows the filter at `position` in the toolbar selector without choosing it.
    virtual void SelectFilterItem(int position) = 0;
    // Refills the toolbar selector and shows the filter with `number` ("Vsi slovarji" when none has it).
    virtual void RefillFilterSelector(int number) = 0;
    // Makes the filter that was current when the editor opened current again: its dictionaries,
    // its item in the toolbar selector and its stored position. "Vsi slovarji" when the editor
    // deleted it.
    virtual void KeepFilterInUse() = 0;
    // Opens a help address in the user's browser; only http and https addresses are opened.
    virtual bool OpenHelpAddress(const QString& address) = 0;

protected:
    ~CFilterEditorHost() = default;
};
