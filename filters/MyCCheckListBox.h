#pragma once

#include <QListWidget>
#include <QString>

// A list with a check box before each row, in the order the rows were added, with both scroll
// bars as needed. Each row keeps the id it was added with.
class MyCCheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit MyCCheckListBox(QWidget* parent = nullptr);

    // Empties the list without announcing check changes.
    void RemoveAllRows();
    // Appends a row without announcing its check.
    void AddRow(const QString& text, int id, bool checked);

    int RowId(int row) const; // -1 outside the rows
    bool IsRowChecked(int row) const;

signals:
    // The user changed the check box of a row (by mouse or Space).
    void checkChanged(int row, bool checked);
};
