#include "shell/CMainFrame.h"

#include "platform/BuiltInSettings.h"
#include "platform/HttpClient.h"
#include "platform/SettingsStore.h"
#include "platform/TempFiles.h"
#include "platform/WebAddress.h"
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/CLookupPopup.h"
#include "search/IskalnoOknoInSeznam.h"
#include "shell/CMyOutlookBar.h"
#include "shell/CSplashScreenEx.h"
#include "shell/MessageDialog.h"
#include "shell/MyCMFCCaptionBar.h"
#include "shell/MyToolbar.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int SplashCloseMs = 2000;
const QColor SplashTransparent(254, 254, 254);

CPortalApi::Config ServiceConfig(const CMainFrame::Environment& environment) {
    return CPortalApi::Config{
        environment.baseUrl.isEmpty() ? BuiltInSettings::ServiceBaseUrl() : environment.baseUrl,
        environment.serviceKey.isEmpty() ? BuiltInSettings::ServiceKey() : environment.serviceKey,
    };
}

} // namespace

CMainFrame::CMainFrame(Environment environment)
    : QMainWindow(nullptr), m_env(std::move(environment)),
      m_ownSettings(m_env.settings ? nullptr : std::make_unique<SettingsStore>()),
      m_settings(m_env.settings ? *m_env.settings : *m_ownSettings), m_http(std::make_shared<HttpClient>()),
      m_icons(m_http, [this](int dictionaryId) { return m_api.DictionaryIconUrl(dictionaryId); }),
      m_api(ServiceConfig(m_env), m_settings, m_http) {
    setObjectName(QStringLiteral("CMainFrame"));
    // Icons hold back after a failed request as the service client does.
    m_icons.SetBackOff(m_api.BackOff());
    if (m_env.showSplash)
        CreateSplash();
    m_nPageMode = 2;
    m_strWelcomeUrl.clear();
    WriteStylesheetFile();
    m_palette.Follow();
    m_bAlwaysOnTop = m_settings.ReadProfileInt(QStringLiteral("AlwaysOnTop"), 0);
    m_bCheckClipboard = m_settings.ReadProfileInt(QStringLiteral("CheckClipboard"), 0);

    // No menu, and the title is the program's alone.
    setWindowTitle(QStringLiteral("Besedko"));
    // The frame's own size is known once the window manager has framed the window; until then
    // the limit applies to the inside.
    setMinimumSize(500, 300);
    PlaceOnScreen();

    m_pSizeMoveTimer = new QTimer(this);
    m_pSizeMoveTimer->setSingleShot(true);
    connect(m_pSizeMoveTimer, &QTimer::timeout, this, &CMainFrame::OnExitSizeMove);
}

void CMainFrame::PlaceOnScreen() {
    // Where the window was left, when that is still on a screen; otherwise a comfortable size,
    // centred.
    if (RestoreWindowGeometry())
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize size(std::min(1000, available.width() * 9 / 10), std::min(700, available.height() * 9 / 10));
    resize(size.expandedTo(minimumSize()));
    move(available.center() - QPoint(width() / 2, height() / 2));
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    // The panes and the view ask the frame's members for rows and icons: they go before those do.
    delete m_wndOutlookBar;
    m_wndOutlookBar = nullptr;
    m_wndSearchPane = nullptr;
    delete takeCentralWidget();
    m_pView = nullptr;
    m_pPopup.reset();
    m_wndCaptionBar = nullptr;
    // A splash that is still fading goes with the frame.
    if (m_pSplash)
        delete m_pSplash.data();
}

void CMainFrame::CreateSplash() {
    auto* splash = new CSplashScreenEx;
    m_pSplash = splash;
    const int style = CSplashScreenEx::FadeIn | CSplashScreenEx::FadeOut | CSplashScreenEx::DropShadow |
                      CSplashScreenEx::CenterScreen;
    if (!splash->Create(nullptr, QString(), SplashCloseMs, style)) {
        delete splash;
        return;
    }
    splash->SetBitmap(315, SplashTransparent);
    splash->SetTextFont();
    splash->SetTextRect(QRect(QPoint(0, 150), QPoint(400, 200)));
    splash->SetTextColor(Qt::black);
    splash->SetTextFormat(CSplashScreenEx::FormatCenter | CSplashScreenEx::FormatVCenter |
                          CSplashScreenEx::FormatSingleLine);
    splash->Show();
}

void CMainFrame::WriteStylesheetFile() {
    // A copy of our stylesheet that every entry page links as a local file.
    QFile resource(QStringLiteral(":/css/besedko.css"));
    if (!resource.open(QIODevice::ReadOnly))
        return;
    const QByteArray stylesheet = resource.readAll();
    if (stylesheet.isEmpty())
        return;
    m_strCssPath = TempFiles::CreateUniqueWith(QStringLiteral("CSS_"), stylesheet);
}

bool CMainFrame::OnCreate() {
    m_nPageMode = 2;
    m_api.ApiMessages();
    // A welcome address that is not a web page counts as none, so that entries show at once.
    m_strWelcomeUrl =
        WebAddress::IsWebAddress(m_api.m_messages.m_strWelcome) ? m_api.m_messages.m_strWelcome : QString();
    if (m_strWelcomeUrl.isEmpty())
        m_nPageMode = 1;

    if (!m_api.m_messages.m_strUpgradeTitle.isEmpty() && ShowUpgradeDialog() == MessageDialog::AnswerOk) {
        OpenWebAddress(m_api.m_messages.m_strUpgradeUrl);
        return EndStart();
    }
    // A required version ends the program however its notice was answered, and without one.
    if (m_api.m_messages.m_strUpgradeRequired == QLatin1String("true"))
        return EndStart();
    if (!m_api.m_messages.m_strNewsTitle.isEmpty())
        ShowNewsDialog();

    RemoveLeftoverFile();

    // The client area: the caption bar (added below) above the entry view.
    auto* client = new QWidget(this);
    m_pClientLayout = new QVBoxLayout(client);
    m_pClientLayout->setContentsMargins(0, 0, 0, 0);
    m_pClientLayout->setSpacing(0);
    m_pView = new CBesedkoView(*this, client);
    m_pClientLayout->addWidget(m_pView, 1);
    setCentralWidget(client);

    if (m_pSplash)
        m_pSplash->SetText(QStringLiteral("."));
    setWindowTitle(QStringLiteral("Besedko"));

    if (!CreateToolBar())
        return false;
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    if (!CreateOutlookBar())
        return false;
    if (!CreateCaptionBar())
        return false;
    CreateHabits();

    LoadStartupData();
    if (m_pSplash) {
        m_pSplash->Hide();
        m_pSplash = nullptr;
    }
    SearchAndCount(QStringLiteral("*"), true);
    if (m_bAlwaysOnTop == 1)
        ApplyAlwaysOnTop();

    // Joining the watchers looks at the clipboard once, as a change would.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::OnClipboardChanged);
    OnClipboardChanged();

    qApp->installEventFilter(this);
    InitialUpdate();
    // The frame gives the focus to its view, which hands it on to the input box: typing starts
    // there as soon as the window shows.
    FocusSearchInput();
    CreateLookups();
    return true;
}

bool CMainFrame::EndStart() {
    m_nExitCode = 1;
    if (m_pSplash) {
        delete m_pSplash.data();
        m_pSplash = nullptr;
    }
    return false;
}

void CMainFrame::RemoveLeftoverFile() {
    const QString folder = m_env.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_env.programFolder;
    const QString path = QDir(folder).filePath(QStringLiteral("tempFile"));
    if (QFile::exists(path))
        QFile::remove(path);
}

bool CMainFrame::CreateToolBar() {
    m_wndToolBar = new MyToolbar(this);
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    m_wndToolBar->BuildButtons();
    m_wndToolBar->Action(MyToolbar::AlwaysOnTop)->setChecked(m_bAlwaysOnTop == 1);
    m_wndToolBar->Action(MyToolbar::CheckClipboard)->setChecked(m_bCheckClipboard == 1);
    connect(m_wndToolBar, &MyToolbar::filterChosen, this, [this](int) { OnFilterChosen(); });
    connect(m_wndToolBar, &MyToolbar::commandTriggered, this, [this](int command) {
        switch (command) {
        case MyToolbar::EditFilters:
            OnEditFilters();
            break;
        case MyToolbar::AlwaysOnTop:
            OnAlwaysOnTop();
            break;
        case MyToolbar::CheckClipboard:
            OnCheckClipboard();
            break;
        case MyToolbar::Help:
            OnHelp();
            break;
        default:
            break;
        }
    });
    return true;
}

bool CMainFrame::CreateOutlookBar() {
    m_wndOutlookBar = new CMyOutlookBar(QStringLiteral("Iskanje"), this);
    m_wndSearchPane = new IskalnoOknoInSeznam(*this, m_wndOutlookBar);
    m_wndSearchPane->setObjectName(QStringLiteral("1200"));
    m_wndOutlookBar->AddPage(m_wndSearchPane, QStringLiteral("Seznam"));
    addDockWidget(Qt::LeftDockWidgetArea, m_wndOutlookBar);
    resizeDocks({m_wndOutlookBar}, {CMyOutlookBar::InitialWidth}, Qt::Horizontal);
    return true;
}

bool CMainFrame::CreateCaptionBar() {
    if (!m_pClientLayout)
        return false;
    m_wndCaptionBar = new MyCMFCCaptionBar(centralWidget());
    m_wndCaptionBar->setObjectName(QStringLiteral("221"));
    m_pClientLayout->insertWidget(0, m_wndCaptionBar);
    m_wndCaptionBar->SetText(QString(), true);
    return true;
}

void CMainFrame::LoadStartupData() {
    std::vector<CSlovar> catalogue;
    const int count = m_api.ApiDictionaryList(catalogue);
    m_bCatalogueMissing = count <= 0 && m_api.ActionFailure().Failed();
    for (int i = 0; i < count; ++i) {
        const bool inCatalogue = i < static_cast<int>(m_api.m_dictionaries.size());
        m_icons.ApiDictionaryIcon(inCatalogue ? m_api.m_dictionaries[i].m_nId : -1);
    }
    FillFilterCombo(0);

    // A stored position that the list no longer has (filters removed by hand) falls back to
    // all dictionaries, so that the program starts with a usable selection.
    int position = m_settings.ReadProfileInt(QStringLiteral("TrenutniFilter"), 0);
    if (position < 0 || position >= static_cast<int>(m_api.m_filters.size()))
        position = 0;
    if (QComboBox* combo = m_wndToolBar ? m_wndToolBar->FilterCombo() : nullptr; combo && position < combo->count())
        combo->setCurrentIndex(position);
    SelectFilter(position);
}

void CMainFrame::InitialUpdate() {
    // While the portal prepares its dictionaries the entry view keeps showing how far it is: the
    // welcome page would only say that the portal gave no answer.
    if (m_pPreparationPoll && m_pPreparationPoll->isActive())
        m_nPageMode = PageEntries;
    else if (m_pView)
        m_pView->OnInitialUpdate();
    if (m_wndSearchPane && m_wndSearchPane->m_pList)
        m_wndSearchPane->m_pList->OnInitialUpdate();
}

int CMainFrame::ShowUpgradeDialog() {
    ServerMessages& messages = m_api.m_messages;
    const bool required = messages.m_strUpgradeRequired == QLatin1String("true");
    messages.m_strUpgradeBody.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    messages.m_strUpgradeBody.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    MessageDialog dialog(required ? MessageDialog::UpgradeRequired : MessageDialog::UpgradeOptional,
                         messages.m_strUpgradeBody);
    return dialog.exec();
}

int CMainFrame::ShowNewsDialog() {
    ServerMessages& messages = m_api.m_messages;
    messages.m_strNewsBody.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    messages.m_strNewsLog.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    messages.m_strNewsLog.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    const QString text =
        messages.m_strNewsBody + QLatin1String("\r\n\r\n") + messages.m_strNewsLog + QLatin1String("\r\n");
    MessageDialog dialog(MessageDialog::News, text);
    return dialog.exec();
}

bool CMainFrame::OpenWebAddress(const QString& address) {
    // Addresses come from the service: never start a local program or open a local file.
    const QUrl url = WebAddress::ToUrl(address);
    if (!url.isValid())
        return false;
    return m_env.openUrl ? m_env.openUrl(url) : QDesktopServices::openUrl(url);
}
