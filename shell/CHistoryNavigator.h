#pragma once

#include "shell/CHistory.h"

#include <QObject>

class CHistoryHost;
class QKeyEvent;
class QMenu;
class SettingsStore;

// The way back and forward through the entries shown, and the menu of the words looked up. It
// keeps the steps in a CHistory and reaches the main window only through CHistoryHost; the window
// passes on to it the toolbar's back and forward commands, the keys and the mouse's side buttons.
class CHistoryNavigator : public QObject {
    Q_OBJECT
public:
    CHistoryNavigator(CHistoryHost& host, SettingsStore& settings);

    CHistory& History() { return m_history; }
    // After an entry was shown: a new step, unless the entry is one the way back brought.
    void RecordStep(int row);
    void OnBack();
    void OnForward();
    // The words looked up, each looked up again when chosen, and the command that forgets them.
    void FillMenu(QMenu& menu);
    // The toolbar's back and forward buttons are enabled where there is a step that way.
    void UpdateButtons();
    // Alt+Left and Alt+Right go back and forward; true when the key was one of them.
    bool HandleKey(const QKeyEvent& key);
    // So do the mouse's back and forward buttons; true when the button was one of them.
    bool HandleMouseButton(Qt::MouseButton button);

private:
    void GoToStep(const CHistory::Step& step);

    CHistoryHost& m_host;
    CHistory m_history;
    bool m_bGoingThroughHistory = false; // the entries shown now are no new steps
};
