#pragma once

#include <QComboBox>
#include <QString>

// A drop-down list whose items carry check boxes. A click on an item of the open list, or
// Space on the highlighted one, ticks or clears it and leaves the list open; every such toggle
// is announced with selectionChanged. An item's tick is its item data (0 clear, anything else
// ticked). The closed box shows the texts of the ticked items joined by " in ", and that joined
// text is also the control's window text.
class CCheckComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CCheckComboBox(QWidget* parent = nullptr);

    // Stores `check` as the item data of item `index`: 0 on success, -1 for an index outside
    // the items (nothing changes then).
    int SetItemChecked(int index, int check);
    bool IsItemChecked(int index) const;

    // The window text: every ticked item's text, first to last, joined by " in ".
    QString WindowText();
    int GetWindowTextLength();
    // Copies at most capacity - 1 characters of the window text and a terminating zero into
    // `buffer`; returns the full length of the window text (0 without a buffer).
    int GetWindowText(QChar* buffer, int capacity);

    // Height of one item in the open list for this control's font.
    int ItemHeight() const;

signals:
    // A tick was changed by the user; `index` is the item.
    void selectionChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildCheckedText();
    void ToggleByUser(int index);

    QString m_strCheckedText;
    bool m_bTextValid = false;
};
