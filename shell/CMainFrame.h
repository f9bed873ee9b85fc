#pragma once

#include "filters/CFilterEditorHost.h"
#include "search/CSearchHost.h"
#include "service/CIconCache.h"
#include "service/CPortalApi.h"
#include "shell/CHistory.h"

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
class CMyOutlookBar;
class CSplashScreenEx;
class HttpClient;
class QKeyEvent;
class IskalnoOknoInSeznam;
class QMenu;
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
//
// The search widgets reach it only through CSearchHost, the filter editor through
// CFilterEditorHost. Keep declarations grouped by the file that implements them.
class CMainFrame : public QMainWindow, public CSearchHost, public CFilterEditorHost {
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

    // --- shell/: commands, filter selector, clipboard (CMainFrameCommands.cpp) ----------------
    void FillFilterCombo(int number);
    void SelectFilter(int position);
    // The filter at `position` has no dictionaries (",,"): choosing it opens the editor.
    bool HasNoDictionaries(int position) const;
    void OnFilterChosen();
    void SelectFilterByKey(int key);
    void OnEditFilters();
    void OnAlwaysOnTop();
    void OnCheckClipboard();
    void OnHelp();
    void OnClipboardChanged();

    // --- when the portal gives no answer (CMainFrameFailures.cpp) -------------------------------
    // After an action: the count label and the entry view say why the portal gave no answer.
    void ShowFailure();
    // The catalogue that start-up could not fetch, with its icons, the image list, the filter
    // selector and the stored filter, which is then searched. False while it is still missing.
    bool RecoverCatalogue();
    void ShowHelpInView(const QUrl& address);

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
    bool OpenHelpAddress(const QString& address) override;

    // --- the search flow (CMainFrameSearch.cpp) ------------------------------------------------
    int Search(const QString& word) override;
    // The rest of Search once NewSearch has given `count`: the list, the count label, the entry.
    int ShowNewResult(int count);
    int PositionList();
    int SearchAndCount(const QString& word, bool selectFirst);
    void ShowVersion() override;
    void LookUp(const QString& word) override;
    QString GetRowText(int row) override;
    int GetRowImage(int row) override;
    QString GetRowToolTip(int row) override;
    void FillImageList(CInfiniteListView& list) override;
    void ShowEntry(int row) override;
    CBesedkoView* FindEntryView() const override;

    // --- the rest of what the search widgets ask of the window --------------------------------
    int PageMode() const override { return m_nPageMode; }
    void SetPageMode(int mode) override { m_nPageMode = mode; }
    CPortalApi& Api() override { return m_api; }
    QString CssPath() const override { return EntryCssPath(); }
    QString WelcomeUrl() const override { return m_strWelcomeUrl; }
    void FocusSearchInput() override;

    // --- beyond the core: history, zoom, find, print, menus, a dark desktop ---------------------
    // (CMainFrameHabits.cpp)
    void CreateHabits();
    CEntryCommands* EntryCommands() const { return m_pEntryCommands; }
    // Looks `word` up as Enter in the input box does.
    void LookUpWord(const QString& word);
    void ShowListMenu(const QPoint& position);
    // Keys and mouse buttons taken before the controls see them: an answer when taken (true:
    // consumed, false: the focused control has it), nothing when they are not ours.
    std::optional<bool> PreTranslateHabitKey(QKeyEvent* key);
    bool PreTranslateHabitMouse(QObject* watched, QEvent* event);
    // The stylesheet entry pages link: a copy with dark colours while the desktop is dark.
    QString EntryCssPath() const;
    bool DarkDesktop() const { return m_bDark; }
    void FollowPalette();
    // (CMainFrameHistory.cpp)
    CHistory& History() { return m_history; }
    void RecordHistoryStep(int row); // after an entry was shown
    void OnBack();
    void OnForward();
    void GoToStep(const CHistory::Step& step);
    void FillHistoryMenu(QMenu& menu);
    void UpdateHistoryButtons();

private:
    // Made before everything else: the icon cache and the service client use them.
    Environment m_env;
    std::unique_ptr<SettingsStore> m_ownSettings;
    SettingsStore& m_settings;
    std::shared_ptr<HttpClient> m_http;

public:
    // --- state read and written by the other parts -------------------------------------------
    CIconCache m_icons;
    QString m_strCssPath;
    QRect m_rcSizeMove;
    QPointer<CSplashScreenEx> m_pSplash; // the splash deletes itself when it closes
    int m_nPageMode = 2;                 // 2 start-up, 1 entries shown, 5 welcome page shown
    QString m_strWelcomeUrl;
    int m_bAlwaysOnTop = 0;
    int m_bCheckClipboard = 0;
    CPortalApi m_api;
    MyToolbar* m_wndToolBar = nullptr;
    CMyOutlookBar* m_wndOutlookBar = nullptr;
    MyCMFCCaptionBar* m_wndCaptionBar = nullptr;
    IskalnoOknoInSeznam* m_wndSearchPane = nullptr;
    CBesedkoView* m_pView = nullptr;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    enum class Pane { None, Input, List, View };
    Pane FocusedPane() const;
    void OnTabReleased();
    void OnSizeMoveStep(const QRect& before);
    void UpdateMinimumSize();
    // The window's size, place and maximised state, kept in the profile from one run to the next.
    static constexpr const char* WindowGeometryKey = "WindowGeometry";
    void SaveWindowGeometry();
    bool RestoreWindowGeometry();

    void CreateSplash();
    void PlaceOnScreen();
    void WriteStylesheetFile();
    void RemoveLeftoverFile();
    bool CreateToolBar();
    void ApplyAlwaysOnTop();
    void InitialUpdate();
    bool EndStart(); // the start ends here with exit code 1

    bool eventFilter(QObject* watched, QEvent* event) override;

    class QVBoxLayout* m_pClientLayout = nullptr; // the caption bar above the entry view
    class QTimer* m_pSizeMoveTimer = nullptr;     // runs while a move or resize goes on
    Qt::WindowStates m_settledState;              // maximised or not when the last move ended
    int m_nExitCode = 0;
    bool m_bCatalogueMissing = false; // start-up could not fetch it; the next search tries again

    CHistory m_history{m_settings};
    bool m_bGoingThroughHistory = false; // the entries shown now are no new steps
    CEntryCommands* m_pEntryCommands = nullptr;
    bool m_bDark = false;
    QString m_strDarkCssPath; // written the first time the desktop is dark
};
