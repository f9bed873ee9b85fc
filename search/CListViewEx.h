#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QTableView>

#include <vector>

class QFontMetrics;

// A one-column list that draws every row itself: a 16×16 icon and the text in 10-point Arial,
// the selection coloured only while the list has the focus, the focused row outlined otherwise.
// Qt paints into a back buffer, so rows never flicker. It is a table view because a table with
// fixed row heights takes a new row count of millions at once, where a list view lays out
// every row.
class CListViewEx : public QTableView {
    Q_OBJECT
public:
    // The role under which the model gives a row's image index (-1: none).
    static constexpr int ImageIndexRole = Qt::UserRole + 1;
    // Longest text that a row shows; longer texts are cut before they are measured.
    static constexpr int MaxTextLength = 259;

    explicit CListViewEx(QWidget* parent = nullptr);

    // The text that fits `columnWidth` with `offset` pixels to spare: the text itself, or its
    // longest prefix followed by "..." that fits, but always at least the first character.
    static QString FitText(const QFontMetrics& metrics, const QString& text, int columnWidth, int offset);
    // The font that rows are drawn in.
    static QFont RowFont();
    // Fixed height of a row: from the row font and the 16-pixel icons, never from the data.
    static int RowHeight();

    // The small image list the rows draw their icons from (not owned; may be null).
    void SetSmallImages(const std::vector<QImage>* images);
    const std::vector<QImage>* SmallImages() const { return m_pSmallImages; }

    // Repaints the rows whose look depends on whether the list has the focus.
    void InvalidateFocusRows();

    int m_bWholeRow = 1;
    QColor m_colText;     // stored, not used in drawing
    QColor m_colTextBack; // background of rows that are not selected
    QColor m_colBack;     // background of the list and of the icons
    QColor m_colRowText;  // text of rows that are not selected

protected:
    // Home and End go to the first and the last row.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The backgrounds follow the desktop's palette when it changes (a dark desktop).
    void changeEvent(QEvent* event) override;
    // Dragging with a button held does not move the selection: each row it passed would
    // fetch its entry.
    void mouseMoveEvent(QMouseEvent* event) override;
    // The current row always stays in view, whichever key or click moved it.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void TakePaletteColours();

    const std::vector<QImage>* m_pSmallImages = nullptr;
};
