/*
 * Turns a QComboBox into a multi-choice list: each item's tick is its Qt::UserRole data, which the
 * delegate draws as a check box and the event filters flip on clicks and Space in the open list.
 * The joined text of the ticked items is built lazily into m_strCheckedText. m_bTextValid is
 * cleared by SetItemChecked and by the model's change signals, and WindowText, GetWindowText,
 * GetWindowTextLength and paintEvent rebuild the text only when it is stale. paintEvent draws that
 * text instead of the current item.
 */
#include "filters/CCheckComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Put between ticked texts: with "A", "B", "C" where only A and C are ticked, the text is "A in
// C".
const QString kSeparator = QStringLiteral(" in ");

// Draws an item of the open list with a check box before its text; the tick is the item data.
class CheckItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Keeps the base width but makes each row the font height plus leading plus 2, the same
    // formula ItemHeight uses with the control's font.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(option.font);
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), metrics.height() + metrics.leading() + 2);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        // Any non-zero UserRole value counts as ticked; an item whose data was never set reads as
        // 0, unticked.
        option->checkState = index.data(Qt::UserRole).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        // The leading space separates the text from the check box; paintEvent adds the same space
        // in the closed box.
        option->text = QLatin1Char(' ') + option->text;
        option->textElideMode = Qt::ElideRight;
    }
};

} // namespace

CCheckComboBox::CCheckComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new CheckItemDelegate(this));
    // The list's own handlers close it on a release over an item; ours see the events first.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    // Model changes made outside SetItemChecked, such as setItemData, new or removed rows or a
    // reset, also make the cached text stale.
    const auto invalidate = [this] {
        m_bTextValid = false;
        update();
    };
    connect(model(), &QAbstractItemModel::dataChanged, this, invalidate);
    connect(model(), &QAbstractItemModel::rowsInserted, this, invalidate);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, invalidate);
    connect(model(), &QAbstractItemModel::modelReset, this, invalidate);
}

int CCheckComboBox::SetItemChecked(int index, int check) {
    if (index < 0 || index >= count())
        return -1;
    setItemData(index, check, Qt::UserRole);
    m_bTextValid = false;
    update();
    return 0;
}

// An index outside the items has no data, which reads as 0: not ticked.
bool CCheckComboBox::IsItemChecked(int index) const {
    return itemData(index, Qt::UserRole).toInt() != 0;
}

void CCheckComboBox::BuildCheckedText() {
    if (m_bTextValid)
        return;
    QString text;
    for (int i = 0; i < count(); ++i) {
        if (!IsItemChecked(i))
            continue;
        if (!text.isEmpty())
            text += kSeparator;
        text += itemText(i);
    }
    m_strCheckedText = text;
    m_bTextValid = true;
}

QString CCheckComboBox::WindowText() {
    BuildCheckedText();
    return m_strCheckedText;
}

int CCheckComboBox::GetWindowTextLength() {
    BuildCheckedText();
    return int(m_strCheckedText.size());
}

// Example: with the text "ab in cd" (8 characters) and capacity 4, it copies "ab " plus a zero and
// returns 8; capacity 0 or less writes nothing.
int CCheckComboBox::GetWindowText(QChar* buffer, int capacity) {
    BuildCheckedText();
    if (!buffer)
        return 0;
    if (capacity > 0) {
        const int copied = std::min(capacity - 1, int(m_strCheckedText.size()));
        std::copy_n(m_strCheckedText.constData(), copied, buffer);
        buffer[copied] = QChar(0);
    }
    return int(m_strCheckedText.size());
}

int CCheckComboBox::ItemHeight() const {
    const QFontMetrics metrics(font());
    return metrics.height() + metrics.leading() + 2;
}

void CCheckComboBox::ToggleByUser(int index) {
    SetItemChecked(index, IsItemChecked(index) ? 0 : 1);
    // Repaints only the toggled row, so its check box shows the new state while the list stays
    // open.
    view()->viewport()->update(view()->visualRect(model()->index(index, modelColumn(), rootModelIndex())));
    emit selectionChanged(index);
}

bool CCheckComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // The second press of a double click comes as a double click: it toggles too.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            const QModelIndex index = view()->indexAt(mouse->position().toPoint());
            if (index.isValid())
                ToggleByUser(index.row());
            // A plain press goes on to the list as well; a double click is swallowed.
            return event->type() == QEvent::MouseButtonDblClick;
        }
        case QEvent::MouseButtonRelease:
            // Swallowed, so the list stays open after a click.
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        default:
            break;
        }
    } else if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Space with no modifier toggles; it is consumed even when no row is current, so it
        // never reaches the list.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            const QModelIndex index = view()->currentIndex();
            if (index.isValid())
                ToggleByUser(index.row());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CCheckComboBox::paintEvent(QPaintEvent*) {
    // The closed box never shows a current item, only the ticked texts.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    BuildCheckedText();
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText =
        fontMetrics().elidedText(QLatin1Char(' ') + m_strCheckedText, Qt::ElideRight, std::max(0, field.width()));
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
