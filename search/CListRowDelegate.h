#pragma once

#include <QStyledItemDelegate>

class CListViewEx;

// Draws one row of a CListViewEx. Its size hint is fixed and reads no data, so that the view
// asks the model only for the rows it actually shows.
class CListRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CListRowDelegate(CListViewEx* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the icon and the label of a row with rectangle `itemRect` go.
    static QRect IconRect(const QRect& itemRect);
    static QRect LabelRect(const QRect& itemRect);

private:
    CListViewEx* m_pList;
};
