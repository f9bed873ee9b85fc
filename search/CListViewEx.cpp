/*
 * Draws a one-column table as a list whose every row has the same fixed height, so the view asks
 * the model only about the rows it shows. The palette colours are copied into public fields at
 * construction and again on each palette change, for the row delegate to draw with. Focus changes
 * repaint only the current and the selected rows. Home, End and changes of the current row move
 * and scroll the view itself, since auto-scroll is off.
 */
#include "search/CListViewEx.h"

#include "search/CListRowDelegate.h"
#include "search/DesktopColours.h"
#include "search/DesktopFontScale.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

CListViewEx::CListViewEx(QWidget* parent) : QTableView(parent) {
    TakePaletteColours();

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setAutoScroll(false); // a drag below the list would scroll it and fetch pages
    setCornerButtonEnabled(false);
    // No headers; the one column always spans the list.
    horizontalHeader()->hide();
    // Together with the hidden header and no horizontal scroll bar, the single column always takes
    // the viewport's width, which is the width row text is fitted into.
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    // Rows all have the same height, so the view never asks the model to measure one.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Computed once here from the row font, so a later font or scale change does not alter this
    // height until a new view is built.
    verticalHeader()->setDefaultSectionSize(RowHeight());
    setItemDelegate(new CListRowDelegate(this));
}

void CListViewEx::TakePaletteColours() {
    const QPalette pal = palette();
    m_colText = pal.color(QPalette::Text);
    // Row background and list background both come from Base, so rows that are not selected blend
    // into the empty area below the last row.
    m_colTextBack = pal.color(QPalette::Base);
    m_colBack = pal.color(QPalette::Base);
    m_colRowText = DesktopColours::RowText(pal);
}

void CListViewEx::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        // Colours are re-read before the repaint so the repainted rows already use the new
        // palette.
        TakePaletteColours();
        viewport()->update();
    }
    QTableView::changeEvent(event);
}

// Worked example: text "abcdef" with 7 px per character, "..." 9 px, offset 4, width 40: whole
// text 42+4 = 46 does not fit; i = 5 gives 48, i = 4 gives 41, i = 3 gives 34, so the result is
// "abc...".
QString CListViewEx::FitText(const QFontMetrics& metrics, const QString& whole, int columnWidth, int offset) {
    const QString text = whole.left(MaxTextLength);
    const int len = int(text.size());
    if (len == 0 || metrics.horizontalAdvance(text) + offset <= columnWidth)
        return text;
    const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
    int i = len - 1;
    // The loop stops at i = 2; if even that does not fit, i ends at 1 and the max keeps one
    // character ahead of the dots, even if that overflows the column.
    for (; i > 1; --i) {
        if (metrics.horizontalAdvance(text.left(i)) + dots + offset <= columnWidth)
            break;
    }
    return text.left(std::max(i, 1)) + QStringLiteral("...");
}

QFont CListViewEx::RowFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(DesktopFontScale::Points(10));
    return font;
}

int CListViewEx::RowHeight() {
    const QFontMetrics metrics(RowFont());
    // Example: a font 13 px high gives 16 + 2 = 18; one 20 px high gives 22. The icon's 16 px is
    // the floor.
    return std::max(metrics.height(), 16) + 2;
}

void CListViewEx::SetSmallImages(const std::vector<QImage>* images) {
    m_pSmallImages = images;
    viewport()->update();
}

// Repaints only the current row and the selected rows instead of the whole viewport, since those
// are the only rows whose drawing changes with focus.
void CListViewEx::InvalidateFocusRows() {
    const QModelIndex current = currentIndex();
    if (current.isValid())
        viewport()->update(visualRect(current));
    if (selectionModel()) {
        for (const QModelIndex& index : selectionModel()->selectedIndexes())
            viewport()->update(visualRect(index));
    }
}

QModelIndex CListViewEx::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const int rows = model() ? model()->rowCount() : 0;
    // With no model or zero rows, Home and End fall through to the table view's own handling.
    if (rows > 0 && cursorAction == MoveHome)
        return model()->index(0, 0);
    if (rows > 0 && cursorAction == MoveEnd)
        return model()->index(rows - 1, 0);
    return QTableView::moveCursor(cursorAction, modifiers);
}

void CListViewEx::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // The base handler runs first so the focus state is already updated when the rows repaint.
    if (m_bWholeRow)
        InvalidateFocusRows();
}

void CListViewEx::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    if (m_bWholeRow)
        InvalidateFocusRows();
}

void CListViewEx::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Auto-scroll is off (it would scroll while dragging), and with it the view's own scrolling
    // to the current row.
    if (current.isValid())
        scrollTo(current, QAbstractItemView::EnsureVisible);
}

void CListViewEx::mouseMoveEvent(QMouseEvent* event) {
    // Pointer movement with no button held still reaches the table view, so hover handling keeps
    // working.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}
