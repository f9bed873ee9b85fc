/*
 * A QListWidget whose rows carry a check box and an id in Qt::UserRole. Each itemChanged becomes
 * checkChanged with the row index and whether the row is now checked. RemoveAllRows and AddRow
 * block the widget's signals, so only later changes, by the user or by setCheckState on an item,
 * are announced.
 */
#include "filters/MyCCheckListBox.h"

MyCCheckListBox::MyCCheckListBox(QWidget* parent) : QListWidget(parent) {
    // Sorting is off so row n stays the nth row added, which the dialog's index lookups rely on.
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { emit checkChanged(row(item), item->checkState() == Qt::Checked); });
}

void MyCCheckListBox::RemoveAllRows() {
    // The blocker lasts until the end of this function.
    const QSignalBlocker blocker(this);
    clear();
}

void MyCCheckListBox::AddRow(const QString& text, int id, bool checked) {
    const QSignalBlocker blocker(this);
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, id);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int MyCCheckListBox::RowId(int row) const {
    const QListWidgetItem* rowItem = item(row);
    return rowItem ? rowItem->data(Qt::UserRole).toInt() : -1;
}

bool MyCCheckListBox::IsRowChecked(int row) const {
    const QListWidgetItem* rowItem = item(row);
    return rowItem && rowItem->checkState() == Qt::Checked;
}
