// The keyboard reaches every link: Tab and Shift+Tab move a visible mark through the links in
// reading order (an <a href> and an entry's inert cross-reference span alike), Enter hands the
// marked one to the owner, and Tab past the last link lets the focus leave the view. While the
// keys are in the view and no link is marked, a frame inside its edge shows where they are.
#include "tests/gui/htmlview/HtmlViewFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

class LinkKeys : public HtmlViewFixture {
protected:
    void SetUp() override {
        HtmlViewFixture::SetUp();
        ShowBody(QStringLiteral("<p><a href=\"/Search.aspx/mama\">mama</a> in "
                                "<span href=\"/Search.aspx/o%C4%8De\">oče</span> doma, "
                                "<b>ne <span href=\"/Search.aspx/teta\">teta</span></b>.</p>"));
        view.activateWindow();
        view.setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view.hasFocus(); }));
    }

    std::vector<QString> Hrefs() const {
        std::vector<QString> hrefs;
        for (const HtmlLinks::Link& link : view.Links().Links())
            hrefs.push_back(link.href);
        return hrefs;
    }

    // Pixels of the highlight colour around a word: the focus mark.
    int MarkPixels(const QString& word) {
        const QRect box = WordBox(word);
        const QRect around(InViewport(box.topLeft()) - QPoint(6, 6), box.size() + QSize(12, 12));
        const QImage image = view.viewport()->grab().toImage();
        return Pixels::CountNear(image, around, view.FocusMarkColour(), 30);
    }
};

TEST_F(LinkKeys, LinksAreFoundInReadingOrder) {
    EXPECT_EQ(Hrefs(),
              (std::vector<QString>{QStringLiteral("/Search.aspx/mama"), QStringLiteral("/Search.aspx/o%C4%8De"),
                                    QStringLiteral("/Search.aspx/teta")}));
    EXPECT_EQ(view.FocusedLink(), -1);
}

TEST_F(LinkKeys, TabMarksEachLinkInTurnAndEnterFollowsIt) {
    QSignalSpy activated(&view, &HtmlView::linkActivated);
    // Enter with nothing marked follows nothing.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(activated.count(), 0);

    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(view.FocusedLink(), 0);
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(view.FocusedLink(), 1);
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("/Search.aspx/o%C4%8De"));
    QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(view.FocusedLink(), 0);
    QTest::keyClick(&view, Qt::Key_Enter);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).toString(), QStringLiteral("/Search.aspx/mama"));
    // An auto-repeated Enter follows once, on the release that ends it.
    QTest::keyPress(&view, Qt::Key_Return);
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&view, &repeat);
    EXPECT_EQ(activated.count(), 2);
    QTest::keyRelease(&view, Qt::Key_Return);
    EXPECT_EQ(activated.count(), 3);
}

TEST_F(LinkKeys, TheMarkIsDrawnAroundTheLinkWhileTheViewHasTheKeys) {
    EXPECT_EQ(MarkPixels(QStringLiteral("oče")), 0);
    QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_GT(MarkPixels(QStringLiteral("oče")), 10);
    EXPECT_EQ(MarkPixels(QStringLiteral("mama")), 0);
    // A new document has no mark.
    ShowBody(QStringLiteral("<p><a href=\"x\">oče</a></p>"));
    EXPECT_EQ(view.FocusedLink(), -1);
    EXPECT_EQ(MarkPixels(QStringLiteral("oče")), 0);
}

TEST_F(LinkKeys, AFrameShowsThatTheViewHasTheKeysUntilALinkIsMarked) {
    // The view's edge, a column and a row of it: in the mark's colour while framed.
    const auto framed = [this] {
        const QImage picture = view.viewport()->grab().toImage();
        const QColor mark = view.FocusMarkColour();
        return picture.pixelColor(0, picture.height() / 2) == mark &&
               picture.pixelColor(picture.width() / 2, picture.height() - 1) == mark;
    };
    // The fixture gave the view the focus as the window does.
    EXPECT_TRUE(view.ShowsFocusFrame());
    EXPECT_TRUE(framed());
    // A marked link takes the mark to itself.
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_FALSE(view.ShowsFocusFrame());
    EXPECT_FALSE(framed());
    EXPECT_GT(MarkPixels(QStringLiteral("mama")), 10);
    ASSERT_TRUE(view.FocusLink(-1));
    EXPECT_TRUE(framed());
    // A click into the page is the reader's own: no frame.
    Click(InViewport(WordBox(QStringLiteral("doma,")).center()));
    EXPECT_FALSE(framed());
    view.clearFocus();
    view.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return view.hasFocus(); }));
    EXPECT_FALSE(framed());
    // Without the focus, none.
    view.clearFocus();
    view.setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return view.hasFocus(); }));
    EXPECT_TRUE(framed());
    view.clearFocus();
    EXPECT_FALSE(framed());
}

TEST_F(LinkKeys, TabPastTheLastLinkLeavesTheView) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* inside = new HtmlView(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(inside);
    layout->addWidget(after);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    inside->SetHtml(QStringLiteral("<p><a href=\"a\">ena</a> <a href=\"b\">dve</a></p>"));
    inside->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([inside] { return inside->hasFocus(); }));
    QTest::keyClick(inside, Qt::Key_Tab);
    QTest::keyClick(inside, Qt::Key_Tab);
    EXPECT_EQ(inside->FocusedLink(), 1);
    EXPECT_TRUE(inside->hasFocus());
    QTest::keyClick(inside, Qt::Key_Tab);
    EXPECT_EQ(inside->FocusedLink(), -1);
    EXPECT_TRUE(after->hasFocus());
    // A view without links passes Tab on at once.
    inside->SetHtml(QStringLiteral("<p>ni povezav</p>"));
    inside->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(inside, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
}

TEST_F(LinkKeys, TheMarkedLinkIsScrolledIntoView) {
    QString body;
    for (int i = 0; i < 80; ++i)
        body += QStringLiteral("<p>vrstica %1</p>").arg(i);
    ShowBody(QStringLiteral("<p><a href=\"gor\">gor</a></p>") + body +
             QStringLiteral("<p><a href=\"dol\">dol</a></p>"));
    QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClick(&view, Qt::Key_Tab);
    ASSERT_EQ(view.FocusedLink(), 1);
    const QRect box = WordBox(QStringLiteral("dol"));
    EXPECT_TRUE(view.viewport()->rect().contains(QRect(InViewport(box.topLeft()), box.size())));
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
}

TEST_F(LinkKeys, ALinkBrokenOverLinesHasABoxPerLine) {
    ShowBody(QStringLiteral("<p style=\"width: 9em\"><a href=\"dolga\">ena dve tri štiri pet šest sedem osem devet "
                            "deset</a></p>"));
    ASSERT_EQ(view.Links().Links().size(), 1u);
    const auto& boxes = view.Links().Links()[0].boxes;
    EXPECT_GT(boxes.size(), 1u);
    for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_GE(boxes[i].top(), boxes[i - 1].bottom());
}

} // namespace
