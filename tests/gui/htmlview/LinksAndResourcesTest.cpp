// Links and what a document may load: an <a href> click reaches the owner, every other link is
// inert, the cursor tells them apart, and nothing outside the document is fetched except through
// the owner's loader.
#include "tests/gui/htmlview/HtmlViewFixture.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>

namespace {

// The document has one real anchor and one span that carries an href attribute, so the tests can
// tell the link the view follows from one it leaves inert.
class Links : public HtmlViewFixture {
protected:
    void SetUp() override {
        HtmlViewFixture::SetUp();
        ShowBody(QStringLiteral("<p><a href=\"/Search.aspx/mama\">mama</a> in "
                                "<span href=\"/Search.aspx/oce\">oče</span> doma</p>"));
    }
    // This returns viewport coordinates, as Click and Hover expect, whereas WordBox is in document
    // pixels.
    QPoint Middle(const QString& word) const { return InViewport(WordBox(word).center()); }
    // The move reports no button held, unlike MoveHeld, which always reports the left button down;
    // the cursor test needs plain hovering.
    void Hover(const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view.viewport()->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
    }
};

TEST_F(Links, AnchorClickGivesItsHref) {
    QSignalSpy clicked(&view, &HtmlView::anchorClicked);
    Click(Middle(QStringLiteral("mama")));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("/Search.aspx/mama"));
}

TEST_F(Links, OtherLinksClicksAndDragsClickNothing) {
    QSignalSpy clicked(&view, &HtmlView::anchorClicked);
    // These are three clicks that must not reach anchorClicked: one on the href-bearing span, one
    // on plain text, and a right-button press and release on the anchor itself.
    Click(Middle(QStringLiteral("oče")));
    Click(Middle(QStringLiteral("doma")));
    Press(Middle(QStringLiteral("mama")), Qt::RightButton);
    Release(Middle(QStringLiteral("mama")), Qt::RightButton);
    // A drag that starts and ends on the link selects; it does not follow the link.
    const QRect box = WordBox(QStringLiteral("mama"));
    // Starting and ending one pixel inside the box keeps both ends of the drag on the anchor.
    Drag(InViewport(QPoint(box.left() + 1, box.center().y())), InViewport(QPoint(box.right() - 1, box.center().y())));
    EXPECT_EQ(view.SelectedText(), QStringLiteral("mama"));
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(Links, ReceiverMayReplaceTheDocumentItWasClickedIn) {
    // The receiver runs while the view is still handling the click's release, so the document is
    // replaced in the middle of that handling. The test passes only if the new text is what
    // remains afterwards.
    QObject::connect(&view, &HtmlView::anchorClicked, &view, [this](const QString& href) {
        view.SetHtml(QStringLiteral("<p>") + href + QStringLiteral("</p>"));
    });
    Click(Middle(QStringLiteral("mama")));
    EXPECT_EQ(view.TextMap().Text(), QStringLiteral("/Search.aspx/mama"));
}

TEST_F(Links, CursorIsAHandOnlyOverAnAnchor) {
    Hover(Middle(QStringLiteral("mama")));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    Hover(Middle(QStringLiteral("doma")));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::IBeamCursor);
    Hover(Middle(QStringLiteral("oče")));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::IBeamCursor);
    // The paragraph is a single short line, so (700, 500) in the 800×600 viewport lies on empty
    // page, away from any text.
    Hover(QPoint(700, 500));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Links, NoMenuOfItsOwn) {
    const QPoint at = Middle(QStringLiteral("mama"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    // The event is accepted and no popup opens, so the view neither passes the menu event up to a
    // parent nor shows a menu itself.
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

class Resources : public HtmlViewFixture {
protected:
    void SetUp() override {
        HtmlViewFixture::SetUp();
        // Every image route answers with the same 20×10 magenta PNG and both stylesheet routes
        // make paragraphs red. Any resource that was fetched would therefore show up as red or
        // magenta pixels.
        const TestServer::Reply png{200, PngBytes(QSize(20, 10), Qt::magenta).toStdString(), "image/png"};
        const TestServer::Reply css{200, "p { color: #ff0000; }", "text/css"};
        for (const char* path : {"/x.png", "/bg.png", "/marker.png"})
            server.Route(path, png);
        for (const char* path : {"/style.css", "/imported.css"})
            server.Route(path, css);
        // The page names each route once: a linked stylesheet, an imported stylesheet, an <img>, a
        // background image and a list marker, all as absolute URLs on the test server.
        page = QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1/style.css\">"
                              "<style>@import url(\"%1/imported.css\"); "
                              "div { background-image: url(\"%1/bg.png\"); height: 20px; } "
                              "ul { list-style-image: url(\"%1/marker.png\"); }</style></head>"
                              "<body><p>besedilo <img src=\"%1/x.png\"></p><div></div><ul><li>točka</li></ul>"
                              "</body></html>")
                   .arg(server.BaseUrl());
    }

    // Everything the document names, drawn at least once.
    void ShowAndDraw() {
        view.SetHtml(page);
        // Both RenderImage and repaint draw the page, so resources asked for only while painting,
        // such as the background and the marker, get their chance to be requested.
        view.RenderImage();
        view.viewport()->repaint();
        // Nothing is left to run: the view loads synchronously, in SetHtml and while drawing.
        QApplication::processEvents();
    }

    TestServer server;
    QString page;
};

TEST_F(Resources, RemoteAddressesAreNotFetchedWithoutALoader) {
    ShowAndDraw();
    EXPECT_TRUE(server.Requests().empty());
    // And nothing stands in for them: the paragraph keeps its colour, the picture has no size.
    const HtmlTextMap::Run* run = WordRun(QStringLiteral("besedilo"));
    ASSERT_NE(run, nullptr);
    // Red text would lie within 60 of pure red; finding none in the word's box shows that neither
    // stylesheet applied.
    EXPECT_EQ(Pixels::CountNear(view.RenderImage(), run->box, Qt::red, 60), 0);
}

TEST_F(Resources, TheLoaderDecidesAndTheViewItselfFetchesNothing) {
    QStringList asked;
    // Every request gets empty bytes, so each resource is asked for but none of them takes effect.
    view.SetResourceLoader([&asked](const QUrl& url) {
        asked << url.toString();
        return QByteArray();
    });
    ShowAndDraw();
    EXPECT_TRUE(server.Requests().empty());
    // All five addresses must reach the loader: those named in the <head> and the ones named only
    // inside the <style> rules.
    for (const char* path : {"/style.css", "/imported.css", "/x.png", "/bg.png", "/marker.png"})
        EXPECT_TRUE(asked.contains(server.BaseUrl() + QLatin1String(path))) << path;
}

TEST_F(Resources, RelativeAddressesResolveAgainstTheBaseAndTheLoaderFeedsThem) {
    QStringList asked;
    // Addresses ending in .png get the magenta picture; anything else gets a stylesheet with zero
    // margins and red paragraphs.
    view.SetResourceLoader([&asked](const QUrl& url) -> QByteArray {
        asked << url.toString();
        if (url.path().endsWith(QLatin1String(".png")))
            return PngBytes(QSize(20, 10), Qt::magenta);
        return "p { color: #ff0000; margin: 0; } body { margin: 0; }";
    });
    view.SetHtml(QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"css/style.css\"></head>"
                                "<body><p><img src=\"../pic.png\"> rdeče</p></body></html>"),
                 QUrl(QStringLiteral("http://portal.invalid/a/b/page.html")));
    EXPECT_EQ(asked, QStringList({QStringLiteral("http://portal.invalid/a/b/css/style.css"),
                                  QStringLiteral("http://portal.invalid/a/pic.png")}));
    const QImage image = view.RenderImage();
    // The picture is the only magenta on the page, so bounds of exactly 20×10 show it was decoded
    // and drawn at its natural size.
    EXPECT_EQ(Pixels::Bounds(image, Qt::magenta).size(), QSize(20, 10));
    // More than ten reddish pixels in the word's box show that the fed stylesheet coloured the
    // paragraph.
    EXPECT_GT(Pixels::CountNear(image, WordBox(QStringLiteral("rdeče")), Qt::red, 60), 10);
}

} // namespace

TEST_F(Links, TheAttributeUnderAPointComesFromTheNearestElementThatHasIt) {
    // The href sits on the span, not on the <b> that holds the word, so AttributeAt must look past
    // the element under the point to an enclosing one. The word potem lies outside the span and
    // gets an empty string.
    ShowBody(QStringLiteral("<p>prej <span href=\"x:1\"><b>znotraj</b></span> potem</p>"));
    EXPECT_EQ(view.AttributeAt(WordBox(QStringLiteral("znotraj")).center(), "href"), QStringLiteral("x:1"));
    EXPECT_TRUE(view.AttributeAt(WordBox(QStringLiteral("potem")).center(), "href").isEmpty());
}
