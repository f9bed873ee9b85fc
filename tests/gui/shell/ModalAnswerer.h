#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace ShellTestSupport {

// Answers any modal QDialog that opens while it lives (the filter editor, its name dialog, its
// delete question), one action per dialog in order; a dialog beyond the list gets Esc. Dialogs
// already open when it is made are left to the test. Keeps the object name and title of every
// dialog it met.
class ModalAnswerer {
public:
    using Action = std::function<void(QDialog&)>;
    struct Seen {
        QString name; // the object name: the template id
        QString title;
    };

    explicit ModalAnswerer(std::vector<Action> actions = {});

    const std::vector<Seen>& Dialogs() const { return m_seen; }
    std::vector<QString> Names() const;

    // Types `text` key by key, letters beyond ASCII too.
    static void Type(QWidget* widget, const QString& text);

    static Action Escape();
    static Action ClickButton(const QString& name); // the button with this object name
    // Types `text` into the dialog's line edit and presses its "OK".
    static Action TypeAndAccept(const QString& text);
    // Runs `look` on the dialog, then answers it with `then`.
    static Action Inspect(std::function<void(QDialog&)> look, Action then = Escape());

private:
    void Answer();

    std::vector<Action> m_actions;
    std::vector<Seen> m_seen;
    QPointer<QDialog> m_pAnswered;
    std::vector<QPointer<QDialog>> m_alreadyOpen;
    QTimer m_poll;
};

} // namespace ShellTestSupport
