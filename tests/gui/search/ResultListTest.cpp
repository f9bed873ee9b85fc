// The endless list: which entries the keys fetch, which rows the view asks for, and how the
// rows are drawn.
#include "search/CBesedkoView.h"
#include "search/CInfiniteListModel.h"
#include "search/CInfiniteListView.h"
#include "search/CListRowDelegate.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "tests/gui/search/SearchWindow.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A window whose list has the focus with row `row` selected and no requests recorded yet.
void FocusListAt(SearchWindow& window, int row) {
    // The list takes the focus before the row is selected, and events are processed after each
    // step.
    window.list->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    window.list->SelectRow(row);
    QApplication::processEvents();
    // Clearing comes last, so it drops any entry request caused by selecting the starting row and
    // the test sees only what its own keys cause.
    window.ClearRequests();
}

// One press plus twelve repeats is thirteen steps, moving the selection from row 10 to row 23.
// Only the final release, which is not an auto-repeat, fetches, so a single entry is asked for,
// that of row 23.
TEST(ResultList, AHeldArrowFetchesOneEntryOnTheFinalRelease) {
    SearchWindow window(1000);
    ASSERT_TRUE(window.created);
    FocusListAt(window, 10);
    window.HoldKey(Qt::Key_Down, 12);
    EXPECT_EQ(window.list->currentIndex().row(), 23);
    EXPECT_EQ(window.EntryRows(), std::vector<int>{23});

    window.ClearRequests();
    // With one repeat PageUp is pressed twice. Where it lands depends on the page height, so only
    // the direction and the single fetch of that row are checked.
    window.HoldKey(Qt::Key_PageUp, 1);
    const int row = window.list->currentIndex().row();
    EXPECT_LT(row, 23);
    EXPECT_EQ(window.EntryRows(), std::vector<int>{row});
}

TEST(ResultList, FivePressesFetchFiveEntries) {
    SearchWindow window(1000);
    ASSERT_TRUE(window.created);
    FocusListAt(window, 10);
    // Each click ends with a release that is not an auto-repeat, so each of the five moves fetches
    // its own row, 11 to 15 in order.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.list, Qt::Key_Down);
    EXPECT_EQ(window.EntryRows(), (std::vector<int>{11, 12, 13, 14, 15}));
}

TEST(ResultList, EndShowsTheLastEntryAtOnceAndLettersDoNotMove) {
    SearchWindow window(1000000);
    ASSERT_TRUE(window.created);
    FocusListAt(window, 3);
    // The fetch is checked before the release, so End fetches on the press itself.
    QTest::keyPress(window.list, Qt::Key_End);
    EXPECT_EQ(window.list->currentIndex().row(), 999999);
    EXPECT_EQ(window.EntryRows(), std::vector<int>{999999});
    QTest::keyRelease(window.list, Qt::Key_End);

    window.ClearRequests();
    // Letters typed into the list do not move the selection and fetch nothing.
    QTest::keyClicks(window.list, QStringLiteral("ab"));
    EXPECT_EQ(window.list->currentIndex().row(), 999999);
    EXPECT_TRUE(window.EntryRows().empty());

    // Home likewise goes to row 0 and fetches it on the press.
    QTest::keyPress(window.list, Qt::Key_Home);
    EXPECT_EQ(window.list->currentIndex().row(), 0);
    EXPECT_EQ(window.EntryRows(), std::vector<int>{0});
    QTest::keyRelease(window.list, Qt::Key_Home);
}

TEST(ResultList, APageFetchedWhileScrollingShowsItsDurationInTheCountLabel) {
    SearchWindow window(3000);
    ASSERT_TRUE(window.created);
    window.list->scrollToTop();
    window.list->viewport()->grab();
    // The label is reset to "-", so any text that replaces it must come from the continuation
    // below.
    window.pane->m_pCountLabel->SetText(QStringLiteral("-"));
    // Rows 190 and on: the screen reaches past the first page, which is continued.
    window.list->scrollTo(window.list->model()->index(190, 0), QAbstractItemView::PositionAtTop);
    // Painting is what asks the model for rows, and so for the next page.
    window.list->viewport()->grab();
    ASSERT_EQ(window.server.RequestsTo("/1.0/search/entries-after").size(), 1u);
    EXPECT_TRUE(window.pane->m_pCountLabel->Text().startsWith(QStringLiteral("Najdenih: 3000 (")))
        << window.pane->m_pCountLabel->Text().toStdString();

    // A jump is not timed and leaves the label alone.
    window.pane->m_pCountLabel->SetText(QStringLiteral("-"));
    // Row 2500 lies well past the continued page, so reaching it is a jump rather than a
    // continuation.
    window.list->scrollTo(window.list->model()->index(2500, 0), QAbstractItemView::PositionAtTop);
    window.list->viewport()->grab();
    EXPECT_EQ(window.pane->m_pCountLabel->Text(), QStringLiteral("-"));
}

TEST(ResultList, AJumpInAMillionRowsAsksOnlyForTheVisibleRows) {
    SearchWindow window(1000000);
    ASSERT_TRUE(window.created);
    ASSERT_EQ(window.list->model()->rowCount(), 1000000);
    QApplication::processEvents();
    CInfiniteListModel* model = window.list->Model();
    // Both the model's row log and the server's log are cleared after start-up, so only the jump's
    // requests are counted.
    model->ClearRequestLog();
    window.ClearRequests();

    QScrollBar* bar = window.list->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    window.list->viewport()->repaint();

    const int top = window.list->TopRow();
    // Whole rows that fit, plus one for a row cut off at the bottom. For example a 480 px viewport
    // with 16 px rows gives 30 + 1 = 31.
    const int visible = window.list->viewport()->height() / CListViewEx::RowHeight() + 1;
    // Half the scroll range of a million rows puts the top row well past 400000.
    EXPECT_GT(top, 400000);
    const std::vector<int>& asked = model->RequestedRows();
    ASSERT_FALSE(asked.empty());
    EXPECT_LE(int(asked.size()), visible);
    for (int row : asked) {
        EXPECT_GE(row, top);
        EXPECT_LT(row, top + visible);
    }
    // One jump request fetched the page that starts at the first row drawn.
    const auto searches = window.SearchRequests();
    ASSERT_EQ(searches.size(), 1u);
    // The trailing "&" ends the number, so for example start=5000 cannot match start=50001.
    EXPECT_NE(searches[0].find("start=" + std::to_string(top) + "&"), std::string::npos) << searches[0];
    EXPECT_TRUE(window.EntryRows().empty());
}

TEST(ResultList, PagingDownShowsEveryRowOnceInOrderWithOneRequestPer200Rows) {
    const int rows = 3000;
    SearchWindow window(rows);
    ASSERT_TRUE(window.created);
    window.list->scrollToTop();
    window.list->viewport()->grab();
    window.ClearRequests();
    CInfiniteListModel* model = window.list->Model();
    QScrollBar* bar = window.list->verticalScrollBar();
    int next = 0; // the first row not yet seen on screen
    // The step bound ends the loop even if paging stops making progress.
    for (int step = 0; step < rows && next < rows; ++step) {
        model->ClearRequestLog();
        window.list->viewport()->grab(); // paints the screen as the user sees it
        for (int row : model->RequestedRows()) {
            // A requested row greater than `next` means rows between them were never drawn. Rows
            // at or below `next` are repaints of rows already seen.
            ASSERT_LE(row, next) << "a gap before row " << row;
            next = std::max(next, row + 1);
        }
        // Every row drawn came from the hit window, which holds the right headword for each row.
        for (const CZadetek& hit : window.frame->m_api.m_hits)
            ASSERT_EQ(hit.m_strHeadword.toStdString(), FakePortal::HeadwordOf(hit.m_nRow));
        // Paging by the scroll bar's own page step moves exactly as the user's page-down does.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    EXPECT_EQ(next, rows);
    // 3000 rows in pages of 200 is 15 pages. The first came with the search, so 14 continuations
    // fetch the rest, and no new search is made.
    EXPECT_EQ(window.server.RequestsTo("/1.0/search/entries-after").size(), size_t(rows / 200 - 1));
    EXPECT_TRUE(window.SearchRequests().empty());
}

TEST(ResultList, StartUpWithAWelcomePageUndoesTheFirstSelection) {
    // The address is not a path, so it reaches the portal's messages unchanged.
    SearchWindow window(100, 0, QStringLiteral("http://127.0.0.1:1/dobrodoslica"));
    ASSERT_TRUE(window.created);
    EXPECT_EQ(window.frame->m_nPageMode, 5);
    EXPECT_TRUE(window.list->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_TRUE(window.server.RequestsTo("/1.0/search/get-entry").empty());
    // The first selection switches to entries.
    window.list->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(window.list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window.list->visualRect(window.list->model()->index(2, 0)).center());
    // Clicking row 2 changes the page mode from 5 to 1 and fetches that row's entry.
    EXPECT_EQ(window.frame->m_nPageMode, 1);
    EXPECT_EQ(window.EntryRows(), std::vector<int>{2});
}

TEST(ResultList, ARowsTooltipNamesItsWholeHeadwordAndDictionaryWithoutARequest) {
    SearchWindow window(1000);
    window.SearchFor(QStringLiteral("beseda"));
    window.ClearRequests();
    // Tooltips are read straight from the model, so no hover or event is needed.
    const QModelIndex held = window.list->model()->index(4, 0);
    // Row 4 is dictionary 58 of the sample catalogue (rows go round its three dictionaries).
    EXPECT_EQ(
        held.data(Qt::ToolTipRole).toString(),
        QStringLiteral("<b>%1</b><br>Splošni angleški slovar").arg(QString::fromStdString(FakePortal::HeadwordOf(4))));
    // A row the window does not hold has no tooltip, and asking for one fetches nothing.
    EXPECT_TRUE(window.list->model()->index(900, 0).data(Qt::ToolTipRole).toString().isEmpty());
    // Neither tooltip, of held row 4 or of row 900, may have reached the server.
    EXPECT_TRUE(window.server.Requests().empty());
}

TEST(ResultList, DraggingWithTheButtonHeldFetchesOnlyTheClickedRow) {
    SearchWindow window(100);
    ASSERT_TRUE(window.created);
    FocusListAt(window, 0);
    QWidget* viewport = window.list->viewport();
    const auto centre = [&](int row) { return window.list->visualRect(window.list->model()->index(row, 0)).center(); };
    // The press lands on row 1, the moves drag across rows 2 to 6, and the release lands on row 6.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, centre(1));
    for (int row = 2; row <= 6; ++row) {
        // Each move carries the held left button in its buttons, so the view sees a drag with the
        // button down.
        QMouseEvent move(QEvent::MouseMove, centre(row), viewport->mapToGlobal(centre(row)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, centre(6));
    // Neither the drag nor the release on row 6 moves the selection or fetches; only the pressed
    // row does.
    EXPECT_EQ(window.EntryRows(), std::vector<int>{1});
    EXPECT_EQ(window.list->currentIndex().row(), 1);
}

TEST(ResultList, ASearchWithoutHitsLeavesTheWelcomePageForTheEmptyEntry) {
    SearchWindow window(20);
    ASSERT_TRUE(window.created);
    // Only the query "nic" finds nothing; every other query keeps its 20 rows.
    window.portal.SetRowsFor([](const std::string& query) { return query == "nic" ? 0 : 20; });
    // As a clipboard change or a filter choice does it while the welcome page is shown.
    window.frame->m_nPageMode = 5;
    window.ClearRequests();
    // Search is called on the frame directly, not through the input box.
    window.frame->Search(QStringLiteral("nic"));
    EXPECT_EQ(window.frame->m_nPageMode, 1);
    // The view shows the page composed from an empty entry, and no entry is fetched for it.
    EXPECT_EQ(window.frame->FindEntryView()->m_strPage,
              CBesedkoView::ComposePage(QString(), window.frame->m_strCssPath));
    EXPECT_TRUE(window.server.RequestsTo("/1.0/search/get-entry").empty());
}

// Drawing: the list painted into an image.
class RowDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // Three rows leave room for a row below the selected one and for empty space under the
        // last row.
        window = std::make_unique<SearchWindow>(3);
        ASSERT_TRUE(window->created);
        window->list->SelectRow(1);
        QApplication::processEvents();
    }
    // Paints the viewport afresh and returns it as an image for pixel checks.
    QImage Paint() const { return window->list->viewport()->grab().toImage(); }
    QRect RowRect(int row) const { return window->list->visualRect(window->list->model()->index(row, 0)); }

    std::unique_ptr<SearchWindow> window;
};

TEST_F(RowDrawing, TheSelectedRowIsHighlightedOnlyWhileTheListHasTheFocus) {
    const QColor highlight = window->list->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor base = window->list->palette().color(QPalette::Base);
    const QRect row = RowRect(1);
    // Six pixels in from the right edge of row 1 lies past its text, so only the row background
    // shows there.
    const QPoint empty(row.right() - 6, row.center().y()); // right of the text

    window->list->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QImage image = Paint();
    EXPECT_EQ(image.pixelColor(empty), highlight);

    // Moving the focus to the input box must take the highlight off the still selected row.
    window->input->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    image = Paint();
    EXPECT_EQ(image.pixelColor(empty), base);
    // The focused row is outlined with a grey dotted line instead.
    const QRect label = CListRowDelegate::LabelRect(row);
    int grey = 0;
    for (int x = label.left(); x < row.right(); ++x)
        grey += image.pixelColor(x, row.top()) == QColor(192, 192, 192);
    // Dots leave gaps, so a grey share of more than a quarter of the span from the label to the
    // right edge counts as an outline.
    EXPECT_GT(grey, (row.right() - label.left()) / 4);
    // Below the last row the list is the window colour.
    const QRect last = RowRect(2);
    // Ten pixels under row 2, the last of the three rows.
    EXPECT_EQ(image.pixelColor(last.center().x(), last.bottom() + 10), base);
}

TEST_F(RowDrawing, TheSelectedIconIsBlendedHalfWithTheHighlight) {
    ASSERT_GT(window->list->ImageCount(), 0);
    const QRect row = RowRect(1);
    const QRect icon = CListRowDelegate::IconRect(row);
    window->input->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // The icon is first captured unhighlighted, with the input box focused, and then highlighted,
    // with the list focused.
    const QImage plain = Paint().copy(icon);
    window->list->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    const QImage blended = Paint().copy(icon);

    const QColor highlight = window->list->palette().color(QPalette::Active, QPalette::Highlight);
    int checked = 0;
    // Only the icon's top-left 16 by 16 pixels are compared.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QColor a = plain.pixelColor(x, y);
            // Pixels of the plain image that equal the base colour are taken as the icon's
            // transparent parts and skipped.
            if (a == window->list->palette().color(QPalette::Base))
                continue; // transparent part of the icon
            const QColor b = blended.pixelColor(x, y);
            // Each channel must be the mean of the plain pixel and the highlight, within 2 for
            // rounding. For example 100 and 200 give 150.
            EXPECT_NEAR(b.red(), (a.red() + highlight.red()) / 2, 2);
            EXPECT_NEAR(b.green(), (a.green() + highlight.green()) / 2, 2);
            EXPECT_NEAR(b.blue(), (a.blue() + highlight.blue()) / 2, 2);
            ++checked;
        }
    }
    // At least one opaque pixel must have been compared, or the loop proved nothing.
    EXPECT_GT(checked, 0);
}

} // namespace
