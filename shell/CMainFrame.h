#pragma once

#include "filters/CFilterEditorHost.h"
#include "service/CIconCache.h"
#include "service/CPortalApi.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class CBesedkoView;
class CMyOutlookBar;
class CSplashScreenEx;
class HttpClient;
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
//
// Shared by shell/ (construction, start-up, bars, dialogs, commands) and search/ (the search
// flow in CMainFrameSearch.cpp). Keep declarations grouped by who implements them.
class CMainFrame : public QMainWindow, public CFilterEditorHost {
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
    // An http or https address with a host: the only kind the service may have us open.
    static bool IsWebAddress(const QString& address);

    // --- shell/: commands, filter selector, clipboard (CMainFrameCommands.cpp) ----------------
    void FillFilterCombo(int number);
    void SelectFilter(int position);
    void OnFilterChosen();
    void SelectFilterByKey(int key);
    void OnEditFilters();
    void OnAlwaysOnTop();
    void OnCheckClipboard();
    void OnHelp();
    void OnClipboardChanged();

    // --- shell/: what the filter editor asks of the window (CMainFrameFilters.cpp) ----------
    QString GetSearchText() const override;
    void ClearEntryView() override;
    void ShowSearchResult(int count) override;
    void SelectFilterItem(int position) override;
    void RefillFilterSelector(int number) override;
    bool OpenHelpAddress(const QString& address) override;

    // --- search/: the search flow (CMainFrameSearch.cpp) ------------------------------------
    int Search(const QString& word);
    int PositionList();
    int SearchAndCount(const QString& word, bool selectFirst);
    void ShowVersion();
    QString GetRowText(int row);
    int GetRowImage(int row);
    void FillImageList(class CInfiniteListView& list);
    void ShowEntry(int row);
    CBesedkoView* FindEntryView() const;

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

private:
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
    int m_nExitCode = 0;
};
