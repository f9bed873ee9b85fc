#pragma once

#include "filters/CFilterEditorHost.h"
#include "search/CSearchHost.h"
#include "search/CSuggestionOffer.h"
#include "service/CIconCache.h"
#include "service/CPortalApi.h"
#include "shell/CDesktopPalette.h"
#include "shell/CDesktopPaletteHost.h"
#include "shell/CHistoryHost.h"
#include "shell/CHistoryNavigator.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class CBesedkoView;
class CEntryCommands;
class CListCommands;
class CLookupPopup;
class CLookupTriggers;
class CMyOutlookBar;
class CSplashScreenEx;
class HttpClient;
class QKeyEvent;
class IskalnoOknoInSeznam;
class MyCMFCCaptionBar;
class MyToolbar;
class SettingsStore;

// Seams for tests: where the settings live, which service to talk to, how an address is
// opened, where the program's folder is. Empty values mean the program's own.
struct CMainFrameEnvironment {
    SettingsStore* settings = nullptr;        // the user's store when null
    QString baseUrl;                          // BuiltInSettings::ServiceBaseUrl() when empty
    QString serviceKey;                       // BuiltInSettings::ServiceKey() when empty
    std::function<bool(const QUrl&)> openUrl; // QDesktopServices::openUrl when empty
    QString programFolder;                    // the executable's folder when empty
    bool showSplash = true;
};

// The main window. Owns for the whole run the service client, the icon cache, the toolbar,
// the left pane with the search pane, the caption bar and the entry view, and wires them.
// Beside them it owns the helpers that go beyond looking words up: the way back and forward,
// the entry's and the list's commands, and the desktop's colours.
//
// Each part reaches the window through an interface of its own: the search widgets through
// CSearchHost, the filter editor through CFilterEditorHost, the way back and forward through
// CHistoryHost, the desktop's colours through CDesktopPaletteHost. Keep declarations grouped by
// the file that implements them.
class CMainFrame : public QMainWindow,
                   public CSearchHost,
                   public CFilterEditorHost,
                   public CHistoryHost,
                   public CDesktopPaletteHost {
    Q_OBJECT
public:
    using Environment = CMainFrameEnvironment;

    explicit CMainFrame(Environment environment = {});
    ~CMainFrame() override;

    // --- shell/: start-up and layout (CMainFrame.cpp) -----------------------------------------
    bool OnCreate();                             // the whole window creation; false when it failed or must end
    int ExitCode() const { return m_nExitCode; } // 1 when an upgrade notice ended the start
    void LoadStartupData();
    bool CreateOutlookBar();
    bool CreateCaptionBar();
    int ShowUpgradeDialog();
    int ShowNewsDialog();
    // Opens an address with the desktop's handler; only http and https addresses are opened.
    bool OpenWebAddress(const QString& address);
    // The window's parts, made by OnCreate (null before).
    MyToolbar* ToolBar() const { return m_wndToolBar; }
    CMyOutlookBar* OutlookBar() const { return m_wndOutlookBar; }
    IskalnoOknoInSeznam* SearchPane() const { return m_wndSearchPane; }
    MyCMFCCaptionBar* CaptionBar() const { return m_wndCaptionBar; }
    const CIconCache& Icons() const { return m_icons; }
    // The splash while it shows; null once it has closed or was never made.
    QPointer<CSplashScreenEx> Splash() const { return m_pSplash; }

    // --- shell/: commands, filter selector, clipboard (CMainFrameCommands.cpp) ----------------
    void FillFilterCombo(int number);
    void SelectFilter(int position);
    // The filter at `position` has no dictionaries (",,"): choosing it opens the editor.
    bool HasNoDictionaries(int position) const;
    void OnFilterChosen();
    void SelectFilterByKey(int key);
    void OnEditFilters();
    void OnAlwaysOnTop();
    int AlwaysOnTop() const { return m_bAlwaysOnTop; }
    void OnCheckClipboard();
    void OnHelp();
    void OnClipboardChanged();

    // --- when the portal gives no answer (CMainFrameFailures.cpp) -------------------------------
    // After an action: the count label and the entry view say why the portal gave no answer.
    void ShowFailure();
    // The catalogue that start-up could not fetch, with its icons, the image list, the filter
    // selector and the stored filter, which is then searched. False while it is still missing.
    bool RecoverCatalogue();
    // While the portal prepares its dictionaries: the entry view shows how far it is, asking its
    // status every PreparationPollMs, and once they are ready the search in the box goes on.
    void ShowPreparation(const PreparationProgress& progress);
    void PollPreparation();
    static constexpr int PreparationPollMs = 500;
    void ShowHelpInView(const QUrl& address);
    // The caption bar without a dictionary, while the entry view shows none.
    void ClearCaption();

    // --- keyboard and window size (CMainFrameKeys.cpp, CMainFrameSize.cpp) ---------------------
    // The frame's look at every key of its widgets before they get it; true when consumed.
    bool PreTranslateMessage(QKeyEvent* key);
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditUndo();
    void OnNextPane(bool backwards);
    // The end of a move or resize: X11 has no message for it, so it is the moment the window's
    // geometry has been quiet for this long.
    static constexpr int SizeMoveQuietMs = 300;
    void OnExitSizeMove();
    // Between the first step of a move or resize and its end.
    bool SizeMoveInProgress() const;

    // --- what the filter editor asks of the window (CMainFrameFilters.cpp) ----------------------
    QString GetSearchText() const override;
    void ClearEntryView() override;
    void ShowSearchResult(int count) override;
    void SelectFilterItem(int position) override;
    void RefillFilterSelector(int number) override;
    void KeepFilterInUse() override;
    bool OpenHelpAddress(const QString& address) override;
    // The rest of a search that starts again from the first row (the editor's closing): the list,
    // the count label, the entry, and what the reader may have meant.
    void ShowFromFirstRow(int count);

    // --- the search flow (CMainFrameSearch.cpp) ------------------------------------------------
    int Search(const QString& word) override;
    // Search, where `mayShowHeadword` false keeps the word's own result even when a headword it
    // is a form of would be shown in its place.
    int SearchWord(const QString& word, bool mayShowHeadword);
    // The rest of Search once NewSearch has given `count`: what is shown first (the typed word's
    // row, or the result of the headword it is a form of), the list, the count label, the entry.
    // Without `mayShowHeadword` the word's result stays, and `shownFor` is the form whose line
    // its entries keep (a step of the way back).
    int ShowNewResult(int count, bool mayShowHeadword = true, const QString& shownFor = {});
    // Selects the row a search located (-1: none, the first row), after the count label.
    int PositionList(int located);
    // The word a search of the result shown again (a new filter, a new height) looks up: the form
    // the reader typed when its headword is shown in its place, else the input box's text.
    QString SearchedWord() const;
    // The form the reader typed when the result shown is its headword's; empty otherwise.
    QString ShownFor() const override { return m_strShownFor; }
    int SearchAndCount(const QString& word, bool selectFirst);
    void ShowVersion() override;
    void LookUp(const QString& word) override;
    void LookUpOnly(const QString& word) override;
    void LookUpInHeadwords(const QString& word) override;
    QString GetRowText(int row) override;
    int GetRowImage(int row) override;
    QString GetRowToolTip(int row) override;
    QString GetRowDictionary(int row) override;
    void FillImageList(CInfiniteListView& list) override;
    void ShowEntry(int row) override;
    CBesedkoView* FindEntryView() const override;

    // --- the rest of what the search widgets ask of the window --------------------------------
    int PageMode() const override { return m_nPageMode; }
    void SetPageMode(int mode) override { m_nPageMode = mode; }
    CPortalApi& Api() override { return m_api; }
    QString CssPath() const override { return m_palette.EntryCssPath(); }
    QString WelcomeUrl() const override { return m_strWelcomeUrl; }
    void FocusSearchInput() override;

    // --- the helpers beyond looking words up, and their wiring (CMainFrameHabits.cpp) ----------
    void CreateHabits();
    CHistoryNavigator& HistoryNavigator() { return m_history; }
    const CDesktopPalette& DesktopPalette() const { return m_palette; }
    CEntryCommands* EntryCommands() const { return m_pEntryCommands; }
    void LookUpWord(const QString& word) override;
    // The toolbar's toggle "Išči po besedilu gesel" (and Ctrl+Shift+F): the next searches look in
    // the text inside entries when on, in the headwords when off.
    void SetTextSearch(bool on);
    bool TextSearch() const { return m_api.NextSearchKind() == CPortalApi::SearchKind::Text; }

    // --- words from other programs: the popup and its triggers (CMainFrameLookups.cpp) ---------
    void CreateLookups();
    CLookupTriggers* LookupTriggers() const { return m_pLookups; }
    // The popup, made when it is first needed.
    CLookupPopup& LookupPopup();
    bool HasLookupPopup() const { return m_pPopup != nullptr; }
    void ShowLookupPopup(const QString& word, const QPoint& pointer);
    // The word in the main window, which comes forward.
    void ShowInMainWindow(const QString& word);
    void BringForward();
    void OnLookupSettings();

private:
    // Made before everything else: the icon cache and the service client use them.
    Environment m_env;
    std::unique_ptr<SettingsStore> m_ownSettings;
    SettingsStore& m_settings;
    std::shared_ptr<HttpClient> m_http;
    CIconCache m_icons;

public:
    // --- what the other parts and the tests read and write -------------------------------------
    QString m_strCssPath; // the stylesheet entry pages link on a light desktop
    int m_nPageMode = 2;  // 2 start-up, 1 entries shown, 5 welcome page shown
    CPortalApi m_api;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // (CMainFrame.cpp)
    void CreateSplash();
    void PlaceOnScreen();
    void WriteStylesheetFile();
    void RemoveLeftoverFile();
    bool CreateToolBar();
    void ApplyAlwaysOnTop();
    void InitialUpdate();
    bool EndStart(); // the start ends here with exit code 1

    // (CMainFrameKeys.cpp, CMainFrameSize.cpp)
    enum class Pane { None, Input, List, View };
    Pane FocusedPane() const;
    void OnTabReleased(bool backwards);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnSizeMoveStep(const QRect& before);
    void UpdateMinimumSize();
    // The window's size, place and maximised state, kept in the profile from one run to the next.
    static constexpr const char* WindowGeometryKey = "WindowGeometry";
    void SaveWindowGeometry();
    bool RestoreWindowGeometry();

    // (CMainFrameHabits.cpp) Keys and mouse buttons taken before the controls see them: an
    // answer when taken (true: consumed, false: the focused control has it), nothing when they
    // are not the helpers'.
    std::optional<bool> PreTranslateHabitKey(QKeyEvent* key);
    bool PreTranslateHabitMouse(QObject* watched, QEvent* event);
    // The headword of the row selected in the list; empty when none is.
    QString SelectedHeadword();
    // What the way back and forward and the desktop's colours ask of the window.
    int CurrentFilterNumber() const override;
    void SelectFilterWithoutSearch(int number) override;
    bool ResultInEntryText() const override;
    void ShowRow(const QString& word, int row, bool inEntryText, const QString& shownFor) override;
    void EnableHistoryButtons(bool back, bool forward) override;
    QString LightCssPath() const override { return m_strCssPath; }

    QRect m_rcSizeMove;
    QPointer<CSplashScreenEx> m_pSplash; // the splash deletes itself when it closes
    QString m_strWelcomeUrl;
    int m_bAlwaysOnTop = 0;
    int m_bCheckClipboard = 0;
    MyToolbar* m_wndToolBar = nullptr;
    CMyOutlookBar* m_wndOutlookBar = nullptr;
    MyCMFCCaptionBar* m_wndCaptionBar = nullptr;
    IskalnoOknoInSeznam* m_wndSearchPane = nullptr;
    CBesedkoView* m_pView = nullptr;

    class QVBoxLayout* m_pClientLayout = nullptr; // the caption bar above the entry view
    class QTimer* m_pSizeMoveTimer = nullptr;     // runs while a move or resize goes on
    Qt::WindowStates m_settledState;              // maximised or not when the last move ended
    int m_nExitCode = 0;
    int m_nFilterInUse = 0;                     // the number of the filter whose dictionaries are searched
    class QTimer* m_pPreparationPoll = nullptr; // runs while the portal prepares its dictionaries
    bool m_bCatalogueMissing = false;           // start-up could not fetch it; the next search tries again
    QString m_strShownFor;                      // the form typed, while its headword's result is shown

    // The helpers.
    CHistoryNavigator m_history{*this, m_settings};
    CDesktopPalette m_palette{*this};
    CSuggestionOffer m_suggestions{*this};      // after a search that found no headword equal to the word
    CEntryCommands* m_pEntryCommands = nullptr; // children of the window
    CListCommands* m_pListCommands = nullptr;
    CLookupTriggers* m_pLookups = nullptr;
    std::unique_ptr<CLookupPopup> m_pPopup; // a window of its own: the main window may be minimised
};
