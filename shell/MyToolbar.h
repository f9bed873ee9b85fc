#pragma once

#include <QString>
#include <QToolBar>

class QAction;
class QComboBox;
class QMenu;

// The toolbar: the filter selector, then the buttons for the filter editor, always on top,
// watching the clipboard and help. It only shows them; the frame acts on them.
class MyToolbar : public QToolBar {
    Q_OBJECT
public:
    enum Command {
        FilterSelector = 32817,
        EditFilters = 32820,
        AlwaysOnTop = 32821,
        CheckClipboard = 32822,
        Help = 57670,
        // After the row, behind a separator: the way back and forward, and the words looked up.
        Back = 32900,
        Forward = 32901,
        History = 32902,
        // After them: whether searches look in the headwords or in the text of entries.
        TextSearch = 32903,
        // Beside 32822: a selection in any program is looked up in the popup.
        CheckSelection = 32904,
    };
    static constexpr int SelectorWidth = 150;
    static constexpr int ImageSize = 28;

    explicit MyToolbar(QWidget* parent = nullptr);

    // Removes whatever the bar holds and puts in the program's row: the selector, 32820,
    // separator, 32821 and 32822 (check buttons), separator, 57670.
    void BuildButtons();
    // Appends a separator, Back, Forward and History (a button that opens HistoryMenu()).
    void AddHistoryButtons();
    QMenu* HistoryMenu() const { return m_pHistoryMenu; }
    // Appends TextSearch, a check button (Ctrl+Shift+F, which the frame takes).
    void AddTextSearchButton();
    // Puts CheckSelection (a check button) right after CheckClipboard, with `menu` behind the
    // arrow at its side.
    QAction* AddSelectionButton(QMenu* menu);

    QComboBox* FilterCombo() const { return m_pFilterCombo; }
    QAction* Action(int command) const; // nullptr for an unknown command

    // The two halves of a command's text: the description and the label.
    static QString Description(int command);
    static QString Label(int command);
    // The tooltip: the name in bold, the explanation under it.
    static QString ToolTip(int command);

signals:
    void commandTriggered(int command);
    void filterChosen(int position);

private:
    QAction* AddButton(int command, bool checkable);

    QComboBox* m_pFilterCombo = nullptr;
    QMenu* m_pHistoryMenu = nullptr;
};
