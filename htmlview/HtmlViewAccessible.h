#pragma once

#include <QAccessibleWidget>
#include <QList>

class HtmlView;

// What a screen reader sees of an HtmlView: a read-only document whose text is the view's
// reading text (list markers included, a line feed between blocks), with the caret and the
// selection the reader made, the boxes of its characters on the screen, and the document's
// links as its children, each of which the reader can focus and follow.
class HtmlViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit HtmlViewAccessible(HtmlView* view);
    ~HtmlViewAccessible() override;

    // Makes every HtmlView (and every class derived from it) answer with this interface.
    static void Install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTextInterface; offsets are into the reading text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Without the QAccessibleTextInterface overloads hiding it.
    using QAccessibleWidget::text;

    HtmlView* View() const;

private:
    // The links' interfaces belong to the document they were made for.
    void ForgetOldLinks() const;

    mutable QList<QAccessible::Id> m_linkIds;
    mutable quint64 m_nLinksDocument = 0;
};
