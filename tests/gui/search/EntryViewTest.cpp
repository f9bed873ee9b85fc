// The entry view: the page is styled by the local stylesheet and loads nothing else; entries of
// any size and depth go in from memory; the welcome page comes from the portal's site, no entry
// overwrites it and a stalled site costs one time-out; the focus rule; and a picture of the
// whole window after a search.
#include "htmlview/HtmlTextMap.h"
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "tests/gui/search/SearchWindow.h"
#include "tests/support/PortalFixtures.h"
#include "tests/support/QtWait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The share of an image's pixels that are not `background`.
double InkShare(const QImage& image, const QColor& background) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qsizetype ink = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ink += (line[x] & 0xffffff) != (background.rgb() & 0xffffff);
    }
    const qsizetype pixels = qsizetype(rgb.width()) * rgb.height();
    return pixels > 0 ? double(ink) / double(pixels) : 0;
}

class EntryView : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<SearchWindow>(40);
        ASSERT_TRUE(window->created);
        view = window->frame->FindEntryView();
        ASSERT_NE(view, nullptr);
        // A stylesheet whose effect is plain to see.
        cssPath = window->dir.filePath(QStringLiteral("CSS_test"));
        QFile css(cssPath);
        ASSERT_TRUE(css.open(QIODevice::WriteOnly));
        css.write("body { background-color: rgb(10, 200, 30); margin: 0; }\n");
        css.close();
        window->frame->m_strCssPath = cssPath;
    }

    QColor Corner() const {
        const QImage picture = view->viewport()->grab().toImage();
        return picture.pixelColor(picture.width() - 5, picture.height() - 5);
    }

    std::unique_ptr<SearchWindow> window;
    CBesedkoView* view = nullptr;
    QString cssPath;
};

TEST_F(EntryView, TheEntryPageIsStyledByTheLocalStylesheet) {
    QSignalSpy complete(view, &HtmlView::documentComplete);
    view->ShowHtml(QStringLiteral("<p>miza</p>"));
    EXPECT_EQ(complete.count(), 1);
    EXPECT_EQ(Corner(), QColor(10, 200, 30));

    // Without the stylesheet the same page is not green: the colour came from the file.
    window->frame->m_strCssPath = window->dir.filePath(QStringLiteral("missing"));
    view->ShowHtml(QStringLiteral("<p>miza</p>"));
    EXPECT_NE(Corner(), QColor(10, 200, 30));
}

TEST_F(EntryView, AnEntryOfAnySizeGoesInFromMemory) {
    QString big;
    for (int i = 0; i < 20000; ++i)
        big += QStringLiteral("<p>miza %1</p>").arg(i);
    view->ShowHtml(big);
    EXPECT_EQ(view->m_strPage, CBesedkoView::ComposePage(big, cssPath));
    EXPECT_GT(view->DocumentSize().height(), 100000);
    EXPECT_EQ(Corner(), QColor(10, 200, 30));
    EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("ENTRY_*")}).isEmpty());
}

TEST_F(EntryView, AnEntryNestedThousandsDeepShowsItsText) {
    // A get-entry answer of 175 KB: 25,000 nested <b>, a word every thousand.
    std::string html = "<p>vrh</p>";
    for (int i = 0; i < 25000; ++i)
        html += i % 1000 == 0 ? "<b>w" + std::to_string(i) + " " : std::string("<b>");
    html += "dno";
    for (int i = 0; i < 25000; ++i)
        html += "</b>";
    window->server.Route("/1.0/search/get-entry", TestServer::Reply{200, PortalFixtures::EntryXml(html)});
    window->SearchFor(QStringLiteral("miza"));
    const QString& text = view->TextMap().Text();
    EXPECT_TRUE(text.contains(QStringLiteral("vrh")));
    EXPECT_TRUE(text.contains(QStringLiteral("w24000")));
    EXPECT_TRUE(text.contains(QStringLiteral("dno")));
    EXPECT_EQ(Corner(), QColor(10, 200, 30)) << "the page is styled as any entry";
}

TEST_F(EntryView, AnEntryReadsNoLocalFileButTheStylesheet) {
    // Files that exist, each of which would show if it were read: a red picture, a linked
    // stylesheet, one the entry imports and one the program's stylesheet imports, each
    // colouring the page's background.
    const auto write = [this](const QString& name, const QByteArray& bytes) {
        const QString path = window->dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    QImage red(60, 60, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const QString picture = window->dir.filePath(QStringLiteral("slika.png"));
    ASSERT_TRUE(red.save(picture));
    const QString linked = write(QStringLiteral("povezan.css"), "body { background-color: rgb(200, 0, 0) !important }");
    const QString imported =
        write(QStringLiteral("uvozen.css"), "body { background-color: rgb(0, 0, 200) !important }");
    write(QStringLiteral("uvozen-iz-sloga.css"), "body { background-color: rgb(200, 200, 0) !important }");
    QFile css(cssPath);
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("@import url(\"uvozen-iz-sloga.css\");\nbody { background-color: rgb(10, 200, 30); margin: 0; }\n");
    css.close();

    const QString fragment = QStringLiteral("<img src=\"file://%1\" width=\"60\" height=\"60\">"
                                            "<link rel=\"stylesheet\" href=\"file://%2\">"
                                            "<style>@import url(\"file://%3\");</style><p>miza</p>")
                                 .arg(picture, linked, imported);
    view->ShowHtml(fragment);
    EXPECT_TRUE(view->TextMap().Text().contains(QStringLiteral("miza")));
    EXPECT_EQ(Corner(), QColor(10, 200, 30)) << "only the program's stylesheet styles the page";
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int redPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            redPixels += shot.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_EQ(redPixels, 0) << "the picture was read";

    // The view's own loader, asked directly: the stylesheet, and no other file.
    const HtmlDocumentContainer::ResourceLoader& loader = view->ResourceLoader();
    ASSERT_TRUE(loader);
    EXPECT_FALSE(loader(QUrl::fromLocalFile(cssPath)).isEmpty());
    for (const QString& path : {picture, linked, imported, window->dir.filePath(QStringLiteral("uvozen-iz-sloga.css"))})
        EXPECT_TRUE(loader(QUrl::fromLocalFile(path)).isEmpty()) << path.toStdString();
}

TEST_F(EntryView, AnEntryPageRunsNoScriptAndLoadsNothingFromTheNetwork) {
    const std::string base = window->server.BaseUrl().toStdString();
    window->ClearRequests();
    const QString fragment = QString::fromStdString(
        "<img src=\"" + base + "/slika.png\"><link rel=\"stylesheet\" href=\"" + base + "/tuj.css\">" +
        "<p style=\"background: url(" + base + "/ozadje.png)\">miza</p><script>document.title='js';</script>" +
        "<a href=\"" + base + "/Search.aspx/stol\">stol</a>");
    view->ShowHtml(fragment);
    // A click on what was a link does nothing either.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QApplication::processEvents();
    EXPECT_TRUE(window->server.Requests().empty());
    EXPECT_FALSE(view->TextMap().Text().contains(QStringLiteral("document.title")));
}

TEST_F(EntryView, FocusHandedToTheViewGoesToTheInputBoxAClickKeepsIt) {
    window->list->setFocus(Qt::OtherFocusReason);
    view->setFocus(Qt::OtherFocusReason);
    WAIT_TRUE(window->input->hasFocus());

    view->ShowHtml(QStringLiteral("<p>miza in stol</p>"));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->DocumentToViewport(QPoint(60, 40)));
    view->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(view->hasFocus());
}

// Where the word `text` is drawn in the view, in viewport pixels; the centre of its first run.
QPoint WordInView(const CBesedkoView* view, const QString& text) {
    for (const HtmlTextMap::Run& run : view->TextMap().Runs()) {
        if (view->TextMap().Text().mid(run.start, run.length) == text)
            return view->DocumentToViewport(run.box.center());
    }
    return {-1, -1};
}

TEST_F(EntryView, AClickOnACrossReferenceLooksItsWordUpAndOtherLinksStayInert) {
    window->frame->m_strCssPath.clear();
    const std::string base = window->server.BaseUrl().toStdString();
    const QString fragment = QString::fromStdString(
        "<p><a href=\"/Search.aspx/hi%C5%A1a\">hiša</a> <a href=\"" + base +
        "/drugam\">spletna</a> "
        "<a href=\"file:///etc/passwd\">datoteka</a> <a href=\"javascript:alert(1)\">skripta</a></p>");
    view->SetWebSearchPrefix(window->server.BaseUrl() + QStringLiteral("/Search.aspx/"));
    const struct {
        const char* word;
        bool looksUp;
    } cases[] = {{"spletna", false}, {"datoteka", false}, {"skripta", false}, {"hiša", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        window->frame->m_nPageMode = 1;
        view->ShowHtml(fragment);
        const QPoint at = WordInView(view, QString::fromUtf8(c.word));
        ASSERT_GE(at.x(), 0);
        window->ClearRequests();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        if (c.looksUp) {
            // As typing the word and pressing Enter: the word in the box, whole; one search for it.
            EXPECT_EQ(window->input->text(), QStringLiteral("hiša"));
            EXPECT_EQ(window->input->selectedText(), QStringLiteral("hiša"));
            ASSERT_FALSE(window->SearchRequests().empty());
            EXPECT_NE(window->SearchRequests().front().find("query=hi%c5%a1a"), std::string::npos)
                << window->SearchRequests().front();
        } else {
            EXPECT_TRUE(window->server.Requests().empty()) << window->server.Requests().front();
        }
    }
}

TEST(WelcomePage, ComesFromThePortalsSiteAndNoEntryOverwritesIt) {
    SearchWindow window(40, 0, QStringLiteral("/dobrodoslica"));
    ASSERT_TRUE(window.created);
    CBesedkoView* view = window.frame->FindEntryView();
    EXPECT_EQ(window.frame->m_nPageMode, 5);
    EXPECT_TRUE(view->TextMap().Text().contains(QStringLiteral("Dobrodosli")));
    EXPECT_FALSE(view->TextMap().Text().contains(QStringLiteral("document.title")));
    EXPECT_EQ(window.server.RequestsTo("/portal.css").size(), 1u) << "the site's own stylesheet";

    // In modes 5 and 2 a fragment is dropped: the page stays as it was.
    for (int mode : {5, 2}) {
        window.frame->m_nPageMode = mode;
        EXPECT_TRUE(view->ShowHtml(QStringLiteral("<p>vnos</p>")));
        EXPECT_TRUE(view->TextMap().Text().contains(QStringLiteral("Dobrodosli")));
    }
    window.frame->m_nPageMode = 5;
    // Its link to the help page opens that page here.
    emit view->anchorClicked(QStringLiteral("/besedko-pomoc"));
    EXPECT_EQ(view->WebPage().path(), QStringLiteral("/besedko-pomoc"));
    EXPECT_TRUE(view->TextMap().Text().contains(QStringLiteral("Pomoc")));

    // Choosing a row shows its entry in place of the web page.
    window.list->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(window.list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window.list->visualRect(window.list->model()->index(3, 0)).center());
    EXPECT_EQ(window.frame->m_nPageMode, 1);
    EXPECT_TRUE(view->WebPage().isEmpty());
    EXPECT_TRUE(view->m_strPage.contains(QString::fromStdString(FakePortal::HeadwordOf(3))));
}

// A page of the portal's site that names `resources` stylesheets and pictures, each of which
// stalls past the client's time-out, while the page itself comes at once.
void RouteStalledSite(TestServer& server, int resources) {
    std::string page = "<html><head>";
    for (int i = 0; i < resources; i += 2)
        page += "<link rel=\"stylesheet\" href=\"/stoji" + std::to_string(i) + "\"/>";
    page += "</head><body><h1>Dobrodosli</h1>";
    for (int i = 1; i < resources; i += 2)
        page += "<img src=\"/stoji" + std::to_string(i) + "\"/>";
    page += "<p><a href=\"/besedko-pomoc\">Pomoc</a></p></body></html>";
    server.Route("/stran", TestServer::Reply{200, page, "text/html; charset=utf-8"});
    for (int i = 0; i < resources; ++i) {
        TestServer::Reply stall;
        stall.contentType = "text/css";
        stall.delayMs = 1500;
        server.Route("/stoji" + std::to_string(i), stall);
    }
}

size_t StalledRequests(const TestServer& server) {
    size_t count = 0;
    for (const std::string& target : server.Requests())
        count += target.rfind("/stoji", 0) == 0;
    return count;
}

TEST(WelcomePage, AStalledSiteCostsOneTimeOutNotOneForEachResource) {
    // The welcome page is the server's /stran, which stalls only once it is routed below.
    SearchWindow window(40, 0, QStringLiteral("/stran"));
    ASSERT_TRUE(window.created);
    CBesedkoView* view = window.frame->FindEntryView();
    RouteStalledSite(window.server, 6);
    window.server.Route("/besedko-pomoc",
                        TestServer::Reply{200, "<html><body><h1>Pomoc</h1></body></html>", "text/html; charset=utf-8"});
    // Each stalled request costs one time-out: the requests that reached the server count them.
    window.frame->Api().Http().SetTimeouts(1000, 300);
    const QUrl address(window.server.BaseUrl() + QStringLiteral("/stran"));

    // The welcome page at the end of start-up.
    window.ClearRequests();
    ASSERT_EQ(window.frame->WelcomeUrl(), address.toString());
    view->OnInitialUpdate();
    EXPECT_EQ(StalledRequests(window.server), 1u) << "a resource was asked for after one had stalled";
    EXPECT_TRUE(view->TextMap().Text().contains(QStringLiteral("Dobrodosli")));

    // A link the user clicks is an action of its own: its page comes, not held back.
    window.ClearRequests();
    emit view->anchorClicked(QStringLiteral("/besedko-pomoc"));
    EXPECT_EQ(window.server.RequestsTo("/besedko-pomoc").size(), 1u);
    EXPECT_TRUE(view->TextMap().Text().contains(QStringLiteral("Pomoc")));

    // The same page opened as a user action (the help command, a link).
    window.ClearRequests();
    view->ShowWebPage(address);
    EXPECT_EQ(StalledRequests(window.server), 1u);
    EXPECT_TRUE(view->TextMap().Text().contains(QStringLiteral("Dobrodosli")));
}

TEST(Screenshot, TheWholeWindowAfterASearch) {
    SearchWindow window(2000000, 1234);
    ASSERT_TRUE(window.created);
    window.SearchFor(QStringLiteral("miza"));
    const QImage shot = window.frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariableIsSet("BESEDKO_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("BESEDKO_SCREENSHOT_DIR")
                               : QDir::tempPath();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("besedko-search.png"));
    EXPECT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", qPrintable(path));

    // What a person sees: the count in the label, the headwords in the list, the entry's text.
    const auto part = [&](QWidget* widget) {
        return shot.copy(QRect(widget->mapTo(window.frame.get(), QPoint(0, 0)), widget->size()));
    };
    EXPECT_GT(InkShare(part(window.pane->m_pCountLabel), QColor(230, 230, 230)), 0.02) << "no count text";
    EXPECT_GT(InkShare(part(window.list->viewport()), Qt::white), 0.02) << "no rows";
    EXPECT_GT(InkShare(part(window.frame->FindEntryView()->viewport()), Qt::white), 0.005) << "no entry text";
}

} // namespace
