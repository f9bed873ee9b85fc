// The entry view in a real browser engine (needs an X server): the page is styled by the local
// stylesheet, loads nothing else and runs no script; the welcome page is a normal web page and
// is never overwritten; and a screenshot of the whole window after a search.
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "tests/gui/search/SearchWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

constexpr int LoadTimeoutMs = 15000;

// Waits until the view has painted `colour` at point `at`; gives back the last picture.
QImage WaitForColour(QWidget* view, const QPoint& at, const QColor& colour) {
    QImage image;
    for (int i = 0; i < 100; ++i) {
        image = view->grab().toImage();
        if (!image.isNull() && image.pixelColor(at) == colour)
            break;
        QTest::qWait(50);
    }
    return image;
}

bool ShowAndWait(CBesedkoView* view, const QString& fragment) {
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->ShowHtml(fragment);
    return loaded.wait(LoadTimeoutMs);
}

class EntryView : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<SearchWindow>(40);
        ASSERT_TRUE(window->created);
        view = window->frame->m_pView;
        ASSERT_NE(view, nullptr);
        // A stylesheet whose effect is plain to see. The browser takes the type of a local file
        // from its extension and ignores a stylesheet that is not text/css, hence ".css".
        cssPath = window->dir.filePath(QStringLiteral("CSS_test.css"));
        QFile css(cssPath);
        ASSERT_TRUE(css.open(QIODevice::WriteOnly));
        css.write("body { background-color: rgb(10, 200, 30); margin: 0; }\n");
        css.close();
        window->frame->m_strCssPath = cssPath;
    }

    std::unique_ptr<SearchWindow> window;
    CBesedkoView* view = nullptr;
    QString cssPath;
};

TEST_F(EntryView, TheEntryPageIsStyledByTheLocalStylesheet) {
    ASSERT_TRUE(ShowAndWait(view, QStringLiteral("<p>miza</p>")));
    const QPoint corner(view->width() - 5, view->height() - 5);
    const QImage image = WaitForColour(view, corner, QColor(10, 200, 30));
    EXPECT_EQ(image.pixelColor(corner), QColor(10, 200, 30));

    // Without the stylesheet the same page is not green: the colour came from the file.
    window->frame->m_strCssPath = window->dir.filePath(QStringLiteral("missing.css"));
    ASSERT_TRUE(ShowAndWait(view, QStringLiteral("<p>miza</p>")));
    QTest::qWait(300);
    EXPECT_NE(view->grab().toImage().pixelColor(corner), QColor(10, 200, 30));
}

TEST_F(EntryView, APageTooLargeForMemoryIsShownFromAFileStyledAlike) {
    // Large but invisible, so that no scroll bar covers the corner that shows the colour.
    const QString big = QStringLiteral("<p>miza</p><!--") +
                        QString(CBesedkoView::MaxInlinePageBytes, QLatin1Char('x')) + QStringLiteral("-->");
    ASSERT_TRUE(ShowAndWait(view, big));
    const QString file = view->PageFile();
    ASSERT_FALSE(file.isEmpty());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), view->m_strPage);
    const QPoint corner(view->width() - 5, view->height() - 5);
    EXPECT_EQ(WaitForColour(view, corner, QColor(10, 200, 30)).pixelColor(corner), QColor(10, 200, 30));
    // The next, small entry goes in from memory again and the file is gone.
    ASSERT_TRUE(ShowAndWait(view, QStringLiteral("<p>miza</p>")));
    EXPECT_TRUE(view->PageFile().isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(EntryView, AnEntryPageRunsNoScriptAndLoadsNothingFromTheNetwork) {
    const std::string base = window->server.BaseUrl().toStdString();
    window->ClearRequests();
    const QString fragment =
        QString::fromStdString("<img src=\"" + base + "/slika.png\"><link rel=\"stylesheet\" href=\"" + base +
                               "/tuj.css\"><script>document.title='js';</script>miza");
    ASSERT_TRUE(ShowAndWait(view, fragment));
    QTest::qWait(300);
    EXPECT_NE(view->title(), QStringLiteral("js"));
    EXPECT_TRUE(window->server.Requests().empty());
}

TEST_F(EntryView, TheFocusHandedToTheViewGoesToTheInputBox) {
    window->list->setFocus(Qt::OtherFocusReason);
    view->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(window->input->hasFocus(), 2000);
    EXPECT_TRUE(window->input->hasFocus());
    EXPECT_EQ(view->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST(WelcomePage, IsAnOrdinaryPageThatNoEntryOverwrites) {
    SearchWindow window(40, 0, QStringLiteral("/dobrodoslica"));
    ASSERT_TRUE(window.created);
    CBesedkoView* view = window.frame->m_pView;
    EXPECT_EQ(window.frame->m_nPageMode, 5);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("dobrodoslica-js"), LoadTimeoutMs);

    // In modes 5 and 2 a fragment is dropped: the page stays as it was.
    const QString before = view->m_strPage;
    for (int mode : {5, 2}) {
        window.frame->m_nPageMode = mode;
        EXPECT_TRUE(view->ShowHtml(QStringLiteral("<p>vnos</p>")));
        EXPECT_EQ(view->m_strPage, before);
        QTest::qWait(200);
        EXPECT_EQ(view->title(), QStringLiteral("dobrodoslica-js"));
        EXPECT_TRUE(view->url().path().endsWith(QStringLiteral("/dobrodoslica")));
    }
    window.frame->m_nPageMode = 5;
    // Choosing a row shows its entry in place of the welcome page.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    window.list->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(window.list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window.list->visualRect(window.list->model()->index(3, 0)).center());
    EXPECT_EQ(window.frame->m_nPageMode, 1);
    EXPECT_TRUE(loaded.wait(LoadTimeoutMs));
    EXPECT_TRUE(view->m_strPage.contains(QString::fromStdString(FakePortal::HeadwordOf(3))));
}

TEST(Screenshot, TheWholeWindowAfterASearch) {
    SearchWindow window(2000000, 1234);
    ASSERT_TRUE(window.created);
    QSignalSpy loaded(window.frame->m_pView, &QWebEngineView::loadFinished);
    window.SearchFor(QStringLiteral("miza"));
    loaded.wait(LoadTimeoutMs);
    QTest::qWait(500);
    const QImage shot = window.frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariableIsSet("BESEDKO_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("BESEDKO_SCREENSHOT_DIR")
                               : QDir::tempPath();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("besedko-search.png"));
    EXPECT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", qPrintable(path));
}

} // namespace
