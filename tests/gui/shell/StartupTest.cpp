// One start of the real main window against a portal on loopback: the order of its requests,
// the upgrade and news flows, the remembered message number and the leftovers of a start.
#include "search/IskalnoOknoInSeznam.h"
#include "shell/CMainFrame.h"
#include "shell/CMyOutlookBar.h"
#include "shell/MyCMFCCaptionBar.h"
#include "shell/MyToolbar.h"
#include "tests/gui/shell/ShellTestSupport.h"
#include "tests/support/QtWait.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ShellTestSupport;
using Dialogs = DialogAnswerer;

namespace {

PortalFixtures::Messages Upgrade(const std::string& required, const std::string& url = "https://besedko.example/nova") {
    PortalFixtures::Messages messages;
    messages.hasUpgrade = true;
    messages.upgradeTitle = "Besedko 2.0";
    messages.upgradeBody = "Nova verzija\nje tu";
    messages.upgradeUrl = url;
    messages.upgradeRequired = required;
    return messages;
}

PortalFixtures::Messages News(const std::string& body, const std::string& log) {
    PortalFixtures::Messages messages;
    messages.hasNews = true;
    messages.newsTitle = "Novosti";
    messages.newsBody = body;
    messages.newsLog = log;
    return messages;
}

std::string Path(const std::string& target) {
    return target.substr(0, target.find('?'));
}

} // namespace

TEST(StartupTest, RequestsComeInTheOrderOfTheStart) {
    ShellStart start;
    ASSERT_TRUE(start.Start());
    const std::vector<std::string> requests = start.server.Requests();
    ASSERT_GE(requests.size(), 6u);
    EXPECT_EQ(requests[0], "/1.0/messages?language=sl&version=1.0&lastMessageId=0");
    EXPECT_EQ(Path(requests[1]), "/1.0/dictionary/list");
    // One icon per catalogue dictionary, in catalogue order.
    EXPECT_EQ(requests[2], "/1.0/dictionary/icon?licenceKey=kljuc&dictionaryId=70");
    EXPECT_EQ(requests[3], "/1.0/dictionary/icon?licenceKey=kljuc&dictionaryId=58");
    EXPECT_EQ(requests[4], "/1.0/dictionary/icon?licenceKey=kljuc&dictionaryId=7");
    // Then only searches: the stored filter's search for the empty input, then the listing of "*".
    for (size_t i = 5; i < requests.size(); ++i)
        EXPECT_EQ(Path(requests[i]).rfind("/1.0/search", 0), 0u) << requests[i];
    // The listing of all headwords comes last, from the first row on.
    const std::vector<std::string> searches = start.server.RequestsTo("/1.0/search");
    ASSERT_FALSE(searches.empty());
    EXPECT_NE(searches.back().find("query=%2a&"), std::string::npos) << searches.back();
    EXPECT_NE(searches.back().find("&start=0&rows=200"), std::string::npos) << searches.back();
    EXPECT_EQ(start.frame->Icons().Count(), 3);
    EXPECT_EQ(start.frame->ExitCode(), 0);
    EXPECT_TRUE(start.opened.empty());
}

TEST(StartupTest, WindowHasItsBarsAndPanes) {
    ShellStart start;
    ASSERT_TRUE(start.Start());
    CMainFrame& frame = *start.frame;
    frame.resize(900, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Besedko"));
    // The smallest window is 500 x 300 with the window manager's frame.
    EXPECT_EQ(frame.minimumSize() + (frame.frameGeometry().size() - frame.geometry().size()), QSize(500, 300));
    EXPECT_EQ(frame.menuWidget(), nullptr);
    EXPECT_EQ(frame.m_nPageMode, 1); // no welcome page announced

    // Toolbar: the selector, 32820 | 32821 32822 32904 | 57670, and after that row, behind a
    // separator, back, forward, the history list and the toggle that searches the text of entries.
    ASSERT_NE(frame.ToolBar(), nullptr);
    EXPECT_EQ(frame.toolBarArea(frame.ToolBar()), Qt::TopToolBarArea);
    const QList<QAction*> actions = frame.ToolBar()->actions();
    ASSERT_EQ(actions.size(), 13);
    EXPECT_TRUE(actions[8]->isSeparator());
    EXPECT_EQ(actions[9]->objectName(), QStringLiteral("32900"));
    EXPECT_EQ(actions[10]->objectName(), QStringLiteral("32901"));
    EXPECT_EQ(actions[11]->objectName(), QStringLiteral("32902"));
    EXPECT_EQ(actions[12]->objectName(), QStringLiteral("32903"));
    EXPECT_TRUE(actions[12]->isCheckable());
    EXPECT_EQ(frame.ToolBar()->widgetForAction(actions[0]), frame.ToolBar()->FilterCombo());
    EXPECT_EQ(actions[1]->objectName(), QStringLiteral("32820"));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->objectName(), QStringLiteral("32821"));
    EXPECT_EQ(actions[4]->objectName(), QStringLiteral("32822"));
    EXPECT_EQ(actions[5]->objectName(), QStringLiteral("32904"));
    EXPECT_TRUE(actions[6]->isSeparator());
    EXPECT_EQ(actions[7]->objectName(), QStringLiteral("57670"));
    EXPECT_FALSE(actions[1]->isCheckable());
    EXPECT_TRUE(actions[3]->isCheckable());
    EXPECT_TRUE(actions[4]->isCheckable());
    EXPECT_TRUE(actions[5]->isCheckable());
    EXPECT_EQ(frame.ToolBar()->FilterCombo()->width(), 150);
    // Every tooltip: the short name in bold, the explanation plain under it.
    const std::pair<QString, QString> tips[] = {
        {QStringLiteral("<b>Izbiranje filtra</b><br>Z izbiro filtra slovarjev iščite le po izbranih slovarjih."),
         frame.ToolBar()->FilterCombo()->toolTip()},
        {QStringLiteral("<b>Urejanje filtrov slovarjev</b><br>Prilagodite in poenostavite iskanje."),
         actions[1]->toolTip()},
        {QStringLiteral("<b>Vedno na vrhu</b><br>Izberite, če želite"), actions[3]->toolTip()},
        {QStringLiteral("<b>Spremljaj odložišče</b><br>Če v poljubnem programu"), actions[4]->toolTip()},
        {QStringLiteral("<b>Išči izbrano besedo</b><br>"), actions[5]->toolTip()},
        {QStringLiteral("<b>Pomoč</b><br>Prikaže okno s pomočjo za uporabo programa."), actions[7]->toolTip()},
    };
    for (const auto& [expected, tip] : tips)
        EXPECT_TRUE(tip.startsWith(expected)) << tip.toStdString();

    // The selector lists the filters, the stored one selected (the preset filter of a first run).
    QComboBox* combo = frame.ToolBar()->FilterCombo();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Vsi slovarji"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Začasni filter"));
    EXPECT_EQ(combo->currentIndex(), start.settings->ReadProfileInt(QStringLiteral("TrenutniFilter")));

    // Left pane: 250 wide, holding the search pane, neither closable nor floatable.
    ASSERT_NE(frame.OutlookBar(), nullptr);
    EXPECT_EQ(frame.dockWidgetArea(frame.OutlookBar()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame.OutlookBar()->features(), QDockWidget::NoDockWidgetFeatures);
    EXPECT_EQ(frame.OutlookBar()->width(), 250);
    EXPECT_EQ(frame.OutlookBar()->Page(), frame.SearchPane());
    EXPECT_EQ(frame.OutlookBar()->PageLabel(), QStringLiteral("Seznam"));
    // Its title, which a screen reader speaks and a desktop may show, is Slovene.
    EXPECT_EQ(frame.OutlookBar()->windowTitle(), QStringLiteral("Iskanje"));
    const QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(frame.OutlookBar());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(QAccessible::Name), QStringLiteral("Iskanje"));

    // Caption bar: 30 high, right of the pane, directly above the entry view.
    ASSERT_NE(frame.CaptionBar(), nullptr);
    EXPECT_EQ(frame.CaptionBar()->height(), 30);
    const QWidget* view = reinterpret_cast<QWidget*>(frame.FindEntryView());
    ASSERT_NE(view, nullptr);
    const QPoint barTopLeft = frame.CaptionBar()->mapTo(&frame, QPoint(0, 0));
    const QPoint viewTopLeft = view->mapTo(&frame, QPoint(0, 0));
    EXPECT_EQ(viewTopLeft.y(), barTopLeft.y() + 30);
    EXPECT_EQ(viewTopLeft.x(), barTopLeft.x());
    EXPECT_GE(barTopLeft.x(), frame.OutlookBar()->geometry().right());
}

TEST(StartupTest, TheWindowComesBackWhereItWasLeftAndNeverOffScreen) {
    ShellStart start;
    ASSERT_TRUE(start.Start());
    start.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(start.frame.get()));
    const QRect left(QPoint(40, 30), QSize(760, 520));
    start.frame->setGeometry(left);
    WAIT_TRUE(!start.frame->SizeMoveInProgress());
    const QRect before = start.frame->geometry();

    ASSERT_TRUE(start.Start()); // the next run, on the same profile
    EXPECT_EQ(start.frame->geometry(), before);

    // A place no screen shows any more: the window opens where it can be seen.
    start.frame->setGeometry(QRect(QPoint(40000, 30000), QSize(760, 520)));
    start.frame->OnExitSizeMove();
    ASSERT_TRUE(start.Start());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(start.frame->geometry().center())) << start.frame->geometry().x();
}

TEST(StartupTest, UnreachableServiceStillStarts) {
    ShellStart start;
    CMainFrame::Environment environment;
    environment.settings = start.settings.get();
    const ClosedPort closed;
    environment.baseUrl = closed.BaseUrl();
    environment.programFolder = start.dir.path();
    environment.showSplash = false;
    CMainFrame frame(environment);
    EXPECT_TRUE(frame.OnCreate());
    EXPECT_EQ(frame.m_nPageMode, 1);
    EXPECT_EQ(frame.Icons().Count(), 0);
    EXPECT_EQ(frame.ToolBar()->FilterCombo()->count(), 3); // the built-in filters and the preset one
    if (!frame.m_strCssPath.isEmpty())
        QFile::remove(frame.m_strCssPath);
}

TEST(StartupTest, RequiredNoticeClosedWithEscEndsWithoutOpeningAnything) {
    ShellStart start;
    start.SetMessages(Upgrade("true"));
    Dialogs dialogs({Dialogs::PressKey(Qt::Key_Escape)});
    EXPECT_FALSE(start.Start());
    EXPECT_EQ(start.frame->ExitCode(), 1);
    EXPECT_TRUE(start.opened.empty());
    ASSERT_EQ(dialogs.Dialogs().size(), 1u);
    EXPECT_EQ(dialogs.Dialogs()[0].templateId, 328);
    EXPECT_EQ(dialogs.Dialogs()[0].secondButton, QString());
    EXPECT_TRUE(dialogs.Dialogs()[0].defaultHasFocus);
    // Nothing after the messages was asked for.
    EXPECT_EQ(start.server.Requests().size(), 1u);
}

TEST(StartupTest, UpdateOpensTheAddressAndEnds) {
    for (const char* required : {"false", "true"}) {
        SCOPED_TRACE(required);
        ShellStart start;
        start.SetMessages(Upgrade(required));
        Dialogs dialogs({Dialogs::ClickDefault()});
        EXPECT_FALSE(start.Start());
        EXPECT_EQ(start.frame->ExitCode(), 1);
        ASSERT_EQ(start.opened.size(), 1u);
        EXPECT_EQ(start.opened[0], QUrl(QStringLiteral("https://besedko.example/nova")));
        ASSERT_EQ(dialogs.Dialogs().size(), 1u);
        EXPECT_EQ(dialogs.Dialogs()[0].defaultButton, QStringLiteral("Posodobi"));
    }
}

TEST(StartupTest, OnlyWebAddressesAreOpenedButTheProgramEndsAllTheSame) {
    for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "ftp://besedko.example/x"}) {
        SCOPED_TRACE(url);
        ShellStart start;
        start.SetMessages(Upgrade("false", url));
        Dialogs dialogs({Dialogs::PressKey(Qt::Key_Return)});
        EXPECT_FALSE(start.Start());
        EXPECT_EQ(start.frame->ExitCode(), 1);
        EXPECT_TRUE(start.opened.empty());
    }
}

TEST(StartupTest, OptionalNoticeDeclinedGoesOnToTheNews) {
    // Tab moves the focus from "Posodobi" to "Zaženi Besedko"; Enter then presses that button.
    const Dialogs::Action enterOnSecond = [](MessageDialog& dialog) {
        Dialogs::PressKey(Qt::Key_Tab)(dialog);
        Dialogs::PressKey(Qt::Key_Return)(dialog);
    };
    const std::vector<Dialogs::Action> declines = {Dialogs::ClickSecond(), Dialogs::PressKey(Qt::Key_Escape),
                                                   Dialogs::CloseBox(), enterOnSecond};
    for (const Dialogs::Action& decline : declines) {
        ShellStart start;
        PortalFixtures::Messages messages = Upgrade("false");
        const PortalFixtures::Messages news = News("Telo", "Dnevnik");
        messages.hasNews = true;
        messages.newsTitle = news.newsTitle;
        messages.newsBody = news.newsBody;
        messages.newsLog = news.newsLog;
        start.SetMessages(messages);
        Dialogs dialogs({decline, Dialogs::ClickDefault()});
        EXPECT_TRUE(start.Start());
        EXPECT_EQ(start.frame->ExitCode(), 0);
        EXPECT_TRUE(start.opened.empty());
        ASSERT_EQ(dialogs.Dialogs().size(), 2u);
        EXPECT_EQ(dialogs.Dialogs()[0].templateId, 326);
        EXPECT_EQ(dialogs.Dialogs()[0].secondButton, QStringLiteral("Zaženi Besedko"));
        EXPECT_TRUE(dialogs.Dialogs()[0].defaultHasFocus);
        EXPECT_EQ(dialogs.Dialogs()[1].templateId, 327);
        EXPECT_EQ(dialogs.Dialogs()[1].title, QStringLiteral("Novosti v Besedko"));
        EXPECT_EQ(dialogs.Dialogs()[1].defaultButton, QStringLiteral("Zaženi Besedko"));
    }
}

TEST(StartupTest, RequiredWithoutTitleEndsWithoutAnyDialog) {
    ShellStart start;
    PortalFixtures::Messages messages = Upgrade("true");
    messages.upgradeTitle.clear();
    start.SetMessages(messages);
    Dialogs dialogs;
    EXPECT_FALSE(start.Start());
    EXPECT_EQ(start.frame->ExitCode(), 1);
    EXPECT_TRUE(dialogs.Dialogs().empty());
}

TEST(StartupTest, RequiredMeansExactlyTrue) {
    for (const char* required : {"TRUE", "true ", "", "yes"}) {
        SCOPED_TRACE(required);
        ShellStart start;
        start.SetMessages(Upgrade(required));
        Dialogs dialogs({Dialogs::PressKey(Qt::Key_Escape)});
        EXPECT_TRUE(start.Start());
        EXPECT_EQ(start.frame->ExitCode(), 0);
        ASSERT_EQ(dialogs.Dialogs().size(), 1u);
        EXPECT_EQ(dialogs.Dialogs()[0].templateId, 326);
    }
}

TEST(StartupTest, NoticeTextsBreakLinesAsSent) {
    ShellStart start;
    PortalFixtures::Messages messages = News("prva\nvrstica in \\n ostane", "ena\ndve\\ntri");
    start.SetMessages(messages);
    Dialogs::Seen news;
    {
        Dialogs dialogs({Dialogs::ClickDefault()});
        ASSERT_TRUE(start.Start());
        ASSERT_EQ(dialogs.Dialogs().size(), 1u);
        news = dialogs.Dialogs()[0];
    }
    EXPECT_TRUE(news.multiLine);
    // body line, body line, two empty lines, three log lines, and the empty line after the log.
    EXPECT_EQ(news.text, QStringLiteral("prva\nvrstica in \\n ostane\n\nena\ndve\ntri\n"));
    EXPECT_EQ(news.lineCount, 7);
    EXPECT_EQ(start.frame->m_api.m_messages.m_strNewsLog, QStringLiteral("ena\r\ndve\r\ntri"));

    // An empty log leaves the body and the line breaks around the log.
    ShellStart emptyLog;
    emptyLog.SetMessages(News("Telo", ""));
    {
        Dialogs dialogs({Dialogs::ClickDefault()});
        ASSERT_TRUE(emptyLog.Start());
        ASSERT_EQ(dialogs.Dialogs().size(), 1u);
        EXPECT_EQ(dialogs.Dialogs()[0].text, QStringLiteral("Telo\n\n\n"));
        EXPECT_EQ(dialogs.Dialogs()[0].lineCount, 4);
    }

    // The upgrade body breaks at both, in its single-line field.
    ShellStart second;
    second.SetMessages(Upgrade("false"));
    Dialogs upgrade({Dialogs::ClickSecond()});
    ASSERT_TRUE(second.Start());
    ASSERT_EQ(upgrade.Dialogs().size(), 1u);
    EXPECT_FALSE(upgrade.Dialogs()[0].multiLine);
    EXPECT_EQ(second.frame->m_api.m_messages.m_strUpgradeBody, QStringLiteral("Nova verzija\r\nje tu"));
}

TEST(StartupTest, LastMessageIdComesBackOnTheNextStart) {
    ShellStart start;
    PortalFixtures::Messages messages;
    messages.lastMessageId = 17;
    start.SetMessages(messages);
    ASSERT_TRUE(start.Start());
    EXPECT_EQ(start.server.Requests().front(), "/1.0/messages?language=sl&version=1.0&lastMessageId=0");
    start.server.ClearRequests();
    start.SetMessages({}); // no number this time: the stored one stays
    ASSERT_TRUE(start.Start());
    EXPECT_EQ(start.server.Requests().front(), "/1.0/messages?language=sl&version=1.0&lastMessageId=17");
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("LastMessageID")), 17);
}

TEST(StartupTest, LeftoverFileIsRemovedAndEachStartWritesItsOwnStylesheet) {
    ShellStart start;
    const QString leftover = QDir(start.dir.path()).filePath(QStringLiteral("tempFile"));
    {
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ASSERT_TRUE(start.Start());
    EXPECT_FALSE(QFile::exists(leftover));

    const QString first = start.frame->m_strCssPath;
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("CSS_")));
    QFile stylesheet(first);
    ASSERT_TRUE(stylesheet.open(QIODevice::ReadOnly));
    QFile resource(QStringLiteral(":/css/besedko.css"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_EQ(stylesheet.readAll(), resource.readAll());

    ShellStart again;
    ASSERT_TRUE(again.Start());
    EXPECT_NE(again.frame->m_strCssPath, first);
    EXPECT_TRUE(QFile::exists(first)); // never deleted by the program
    QFile::remove(first);
}

TEST(StartupTest, SplashIsGoneWhenTheWindowIsReady) {
    ShellStart start;
    ASSERT_TRUE(start.Start(true));
    EXPECT_TRUE(start.frame->Splash().isNull());
    // It has faded out before the start-up listing, not after the event loop starts.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("SplashScreenExClass")) {
            EXPECT_FALSE(widget->isVisible());
        }
    }
    // Whatever is still fading closes and goes away by itself.
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QStringLiteral("SplashScreenExClass"))
                    return false;
            return true;
        },
        2000));
}

TEST(StartupTest, WelcomeAddressThatIsNoWebPageCountsAsNone) {
    for (const char* welcome : {"file:///etc/passwd", "javascript:alert(1)", "dobrodoslica"}) {
        SCOPED_TRACE(welcome);
        ShellStart start;
        PortalFixtures::Messages messages;
        messages.welcome = welcome;
        start.SetMessages(messages);
        ASSERT_TRUE(start.Start());
        EXPECT_TRUE(start.frame->WelcomeUrl().isEmpty());
        EXPECT_EQ(start.frame->m_nPageMode, 1);
        // So the first listed headword's entry is shown at once.
        EXPECT_FALSE(start.server.RequestsTo("/1.0/search/get-entry").empty());
    }
}

TEST(StartupTest, StoredFilterPositionThatIsGoneStillStarts) {
    // 1: the temporary filter, without dictionaries; 7: no such position.
    for (int stored : {1, 7, -3}) {
        SCOPED_TRACE(stored);
        ShellStart start;
        start.settings->WriteProfileInt(QStringLiteral("FirstRun"), 1); // no preset filter that would reset it
        start.settings->WriteProfileInt(QStringLiteral("TrenutniFilter"), stored);
        ModalAnswerer editor; // the temporary filter has no dictionaries: the editor opens
        ASSERT_TRUE(start.Start());
        EXPECT_EQ(editor.Names().size(), stored == 1 ? 1u : 0u);
        QComboBox* combo = start.frame->ToolBar()->FilterCombo();
        EXPECT_EQ(combo->count(), 2);
        // Closing the editor makes "Vsi slovarji" current, as a position that is gone does.
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_FALSE(start.server.RequestsTo("/1.0/search").empty());
    }
}
