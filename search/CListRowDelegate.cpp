/*
 * Paints each result row itself: the background, the icon from the list's image list, the fitted
 * text, and a focus mark on the current row. IconRect and LabelRect supply the geometry. Colours
 * come from fields of the owning CListViewEx, which the delegate reads directly. A row shows as
 * selected only while the list has the focus.
 */
#include "search/CListRowDelegate.h"

#include "search/CListViewEx.h"

#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {
constexpr int IconSize = 16;
constexpr int IconLeft = 2;

// The icon as a selected row shows it: half its own colour, half the highlight colour.
QImage Blended(const QImage& icon, const QColor& highlight) {
    QImage image = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    QColor half = highlight;
    half.setAlpha(128);
    // SourceAtop paints only where the icon already has coverage, so its transparent pixels stay
    // clear. The alpha of 128 mixes in the highlight at about half strength.
    painter.fillRect(image.rect(), half);
    return image;
}
} // namespace

CListRowDelegate::CListRowDelegate(CListViewEx* list) : QStyledItemDelegate(list), m_pList(list) {}

QRect CListRowDelegate::IconRect(const QRect& itemRect) {
    // The icon is centred vertically. For a 20-pixel row it starts (20 - 16) / 2 = 2 pixels down.
    return QRect(itemRect.left() + IconLeft, itemRect.top() + (itemRect.height() - IconSize) / 2, IconSize, IconSize);
}

QRect CListRowDelegate::LabelRect(const QRect& itemRect) {
    // The label starts 2 pixels past the icon, at 2 + 16 + 2 = 20 from the item's left. right() +
    // 1 is the exclusive edge, and the width is clamped to zero for narrower items.
    const int left = itemRect.left() + IconLeft + IconSize + 2;
    return QRect(left, itemRect.top(), std::max(0, itemRect.right() + 1 - left), itemRect.height());
}

QSize CListRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // A row takes the width it is given, or the viewport's width when the option carries none; its
    // height is always the list's fixed row height.
    return QSize(option.rect.width() > 0 ? option.rect.width() : m_pList->viewport()->width(),
                 CListViewEx::RowHeight());
}

void CListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect itemRect = option.rect;
    // The image first, then the text: the order in which the row is asked of the frame.
    const QVariant imageValue = index.data(CListViewEx::ImageIndexRole);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int image = imageValue.isValid() ? imageValue.toInt() : -1;

    painter->save();
    painter->fillRect(itemRect, m_pList->m_colBack);
    const QFont font = CListViewEx::RowFont();
    painter->setFont(font);

    // Without the focus the list shows no selection colour: the input box is where the user is.
    const bool focus = m_pList->hasFocus();
    const bool selected = (option.state & QStyle::State_Selected) && focus;
    const QPalette& pal = m_pList->palette();
    const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);

    const QRect labelRect = LabelRect(itemRect);
    // The highlight and the focus mark cover only the label strip, so the icon column keeps the
    // list background filled above.
    const QRect rowRect(labelRect.left(), itemRect.top(), itemRect.right() + 1 - labelRect.left(), itemRect.height());
    if (selected) {
        painter->fillRect(rowRect, highlight);
        painter->setPen(pal.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        painter->fillRect(rowRect, m_pList->m_colTextBack);
        painter->setPen(m_pList->m_colRowText);
    }

    const std::vector<QImage>* images = m_pList->SmallImages();
    // No icon is drawn when the index is outside the image list, when the host gave none (-1), or
    // when the row is under 2 pixels wide.
    if (images && itemRect.width() >= 2 && image >= 0 && image < int(images->size())) {
        const QImage& icon = (*images)[size_t(image)];
        const QRect iconRect = IconRect(itemRect);
        painter->drawImage(iconRect, selected ? Blended(icon, highlight) : icon);
    }

    const QString shown = CListViewEx::FitText(QFontMetrics(font), text, labelRect.width(), 4);
    // The text is fitted to the label width by CListViewEx::FitText and drawn 2 pixels in from
    // each side of the label.
    painter->drawText(labelRect.adjusted(2, 0, -2, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);

    if (m_pList->currentIndex() == index) {
        if (focus) {
            QStyleOptionFocusRect focusOption;
            focusOption.initFrom(m_pList);
            focusOption.rect = rowRect;
            focusOption.backgroundColor = selected ? highlight : m_pList->m_colTextBack;
            m_pList->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focusOption, painter, m_pList);
        } else {
            QPen dotted(QColor(192, 192, 192), 1, Qt::DotLine);
            dotted.setCosmetic(true);
            painter->setPen(dotted);
            const QPoint outline[] = {rowRect.topLeft(), rowRect.topRight(), rowRect.bottomRight(),
                                      rowRect.bottomLeft(), rowRect.topLeft()};
            painter->drawPolyline(outline, 5);
        }
    }
    painter->restore();
}
