#pragma once

#include "service/CPortalApi.h"

#include <QMainWindow>
#include <QRect>
#include <QString>

#include <memory>

class CBesedkoView;
class CIconCache;
class CMyOutlookBar;
class CSplashScreenEx;
class IskalnoOknoInSeznam;
class MyCMFCCaptionBar;
class MyToolbar;
class SettingsStore;
class HttpClient;

// The main window. Owns for the whole run the service client, the icon cache, the toolbar,
// the left pane with the search pane, the caption bar and the entry view, and wires them.
//
// Skeleton shared by shell/ (construction, start-up, bars, dialogs) and search/ (the search
// flow in CMainFrameSearch.cpp). Keep declarations grouped by who implements them.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Seams for tests: where the settings live, which service to talk to.
    struct Environment {
        SettingsStore* settings = nullptr; // the user's store when null
        QString baseUrl;                   // BuiltInSettings::ServiceBaseUrl() when empty
        QString serviceKey;                // BuiltInSettings::ServiceKey() when empty
    };

    explicit CMainFrame(Environment environment = {});
    ~CMainFrame() override;

    // --- shell/: start-up and layout ---------------------------------------------------------
    bool OnCreate();          // the whole window creation; false when it failed
    int ExitCode() const { return m_nExitCode; } // 1 when an upgrade notice ended the start
    void LoadStartupData();
    bool CreateOutlookBar();
    bool CreateCaptionBar();
    int ShowUpgradeDialog();
    int ShowNewsDialog();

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

    // --- state read and written by the other parts -------------------------------------------
    CIconCache& m_icons;
    QString m_strCssPath;
    QRect m_rcSizeMove;
    CSplashScreenEx* m_pSplash = nullptr;
    int m_nPageMode = 2; // 2 start-up, 1 entries shown, 5 welcome page shown
    QString m_strWelcomeUrl;
    int m_bAlwaysOnTop = 0;
    int m_bCheckClipboard = 0;

private:
    std::unique_ptr<SettingsStore> m_ownSettings;
    SettingsStore& m_settings;
    std::shared_ptr<HttpClient> m_http;
    std::unique_ptr<CIconCache> m_iconCache;

public:
    CPortalApi m_api;
    MyToolbar* m_wndToolBar = nullptr;
    CMyOutlookBar* m_wndOutlookBar = nullptr;
    MyCMFCCaptionBar* m_wndCaptionBar = nullptr;
    IskalnoOknoInSeznam* m_wndSearchPane = nullptr;
    CBesedkoView* m_pView = nullptr;

private:
    int m_nExitCode = 0;
};
