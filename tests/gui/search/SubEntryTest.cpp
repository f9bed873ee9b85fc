// A row whose headword names a part of a longer article (the portal marks that part with
// id="podgeslo"): the entry opens scrolled to it, the stylesheet marks it, and it stays in place
// while the page is laid out again, until the reader scrolls.
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "tests/gui/search/SearchWindow.h"
#include "tests/support/PortalFixtures.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An article with a long part before the marked one and some after it.
std::string Article(bool marked) {
    std::string html = "<div class=\"entry\"><p class=\"headword\"><b>Ice</b> n.</p>";
    for (int i = 0; i < 60; ++i)
        html += "<p>Frozen water, sense " + std::to_string(i) + ", with words enough to fill a line or two.</p>";
    html += std::string("<p") + (marked ? " id=\"podgeslo\"" : "") + "><b>Ice cream</b>, a frozen food.</p>";
    for (int i = 0; i < 30; ++i)
        html += "<p>After it, sense " + std::to_string(i) + ".</p>";
    return html + "</div>";
}

class SubEntry : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<SearchWindow>(40);
        ASSERT_TRUE(window->created);
        view = window->frame->FindEntryView();
        // Row 3 names the part; row 4 is the same article without a mark.
        window->server.Route("/1.0/search/get-entry", [this](const TestServer::Request& r) {
            const std::string row = r.Param("entryId");
            if (row == "3" || row == "4")
                return TestServer::Reply{200, PortalFixtures::EntryXml(Article(row == "3"))};
            return window->portal.Answer("/1.0/search/get-entry", r);
        });
        window->portal.SetLocatedRow(3);
    }

    // Where the marked part's first line stands in the viewport, from its top.
    int MarkedTop() const {
        const qsizetype at = view->TextMap().Text().indexOf(QStringLiteral("Ice cream"));
        for (const HtmlTextMap::Run& run : view->TextMap().Runs())
            if (run.start <= at && at < run.start + run.length)
                return view->DocumentToViewport(run.box.topLeft()).y();
        return -10000;
    }
    // How many pixels of the marked part's first line have the light stylesheet's mark.
    int MarkPixels() const {
        const QImage picture = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int top = std::max(0, MarkedTop());
        int count = 0;
        for (int y = top; y < std::min(picture.height(), top + 10); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += QColor(picture.pixel(x, y)) == QColor(0xee, 0xf4, 0xfb);
        return count;
    }

    std::unique_ptr<SearchWindow> window;
    CBesedkoView* view = nullptr;
};

TEST_F(SubEntry, TheEntryOpensAtTheMarkedPartAndShowsItMarked) {
    window->SearchFor(QStringLiteral("ice cream"));
    ASSERT_EQ(window->list->currentIndex().row(), 3);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    const int top = MarkedTop();
    EXPECT_GE(top, 0);
    EXPECT_LE(top, 20) << "the marked part is not at the top of the view";
    EXPECT_GT(MarkPixels(), 100) << "the marked part is not marked";

    // The same article without a mark opens at its top, unmarked.
    window->list->setFocus();
    QTest::keyClick(window->list, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(window->list->currentIndex().row(), 4);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(MarkPixels(), 0);
}

TEST_F(SubEntry, ThePartStaysInPlaceWhileTheViewIsLaidOutAgainUntilTheReaderScrolls) {
    window->SearchFor(QStringLiteral("ice cream"));
    ASSERT_LE(std::abs(MarkedTop()), 20);
    // Narrower: the article is laid out again and grows longer above the part.
    const int wide = view->viewport()->width();
    window->frame->resize(window->frame->width() - 200, window->frame->height());
    ASSERT_TRUE(QTest::qWaitFor([this, wide] { return view->viewport()->width() < wide; }, 3000));
    QApplication::processEvents();
    EXPECT_GE(MarkedTop(), 0);
    EXPECT_LE(MarkedTop(), 20);
    // The reader scrolls: the next layout leaves the page where the reader put it.
    view->verticalScrollBar()->setValue(0);
    window->frame->resize(window->frame->width() + 200, window->frame->height());
    QApplication::processEvents();
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
}

} // namespace
