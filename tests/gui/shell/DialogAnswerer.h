#pragma once

#include "shell/MessageDialog.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace ShellTestSupport {

// Answers every MessageDialog that opens while it lives, in order, with the given actions;
// a dialog beyond the list is answered with Esc. Records what each dialog showed.
class DialogAnswerer {
public:
    using Action = std::function<void(MessageDialog&)>;
    struct Seen {
        int templateId = 0;
        QString text;
        QString title;
        QString defaultButton;
        QString secondButton; // empty when the dialog has none
        bool multiLine = false;
        int lineCount = 0; // lines of the field as shown (multi-line field only)
        bool defaultHasFocus = false;
    };

    explicit DialogAnswerer(std::vector<Action> actions = {});
    ~DialogAnswerer();

    const std::vector<Seen>& Dialogs() const { return m_seen; }

    static Action PressKey(int key);
    static Action ClickDefault();
    static Action ClickSecond();
    static Action CloseBox();

private:
    void Poll();

    std::vector<Action> m_actions;
    std::vector<Seen> m_seen;
    QTimer m_timer;
    QPointer<MessageDialog> m_pLast; // a later dialog may be made at the same address
};

} // namespace ShellTestSupport
