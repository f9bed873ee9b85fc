/*
 * Polls every 5 ms for the active modal dialog and answers each new one once: it records the
 * dialog's object name and title, picks the action at the same position in the list, and runs that
 * action later on the event loop. Once the list runs out, every further dialog gets Escape.
 * Dialogs already visible when the answerer is built are remembered and never answered. The static
 * helpers build actions: key presses, clicks on a button found by object name, typing followed by
 * accept, and an inspect-then-answer chain.
 */
#include "tests/gui/shell/ModalAnswerer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace ShellTestSupport {

ModalAnswerer::ModalAnswerer(std::vector<Action> actions) : m_actions(std::move(actions)) {
    // The snapshot is taken before the timer starts, so a dialog the test opened itself is never
    // answered.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            m_alreadyOpen.emplace_back(dialog);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { Answer(); });
    m_poll.start(5);
}

void ModalAnswerer::Answer() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A later dialog may be made at the address of one answered before: the guard forgets it.
    if (!dialog || !dialog->isVisible() || dialog == m_pAnswered ||
        std::find(m_alreadyOpen.begin(), m_alreadyOpen.end(), dialog) != m_alreadyOpen.end())
        return;
    m_pAnswered = dialog;
    m_seen.push_back({dialog->objectName(), dialog->windowTitle()});
    const size_t index = m_seen.size() - 1;
    // The n-th dialog met gets the n-th action. With two actions, for example, the third dialog
    // gets Escape.
    const Action action = index < m_actions.size() ? m_actions[index] : Escape();
    // Acted on from a timer of its own: an action that opens another dialog blocks there, and
    // the poll must go on meanwhile to answer that one too.
    QTimer::singleShot(0, dialog, [action, dialog] { action(*dialog); });
}

std::vector<QString> ModalAnswerer::Names() const {
    std::vector<QString> names;
    for (const Seen& seen : m_seen)
        names.push_back(seen.name);
    return names;
}

void ModalAnswerer::Type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // ASCII characters go through keyClick, which maps each one to a key. Any other character
        // is sent as a key event with Qt::Key_unknown that carries the character as text, so an
        // edit still inserts it.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

ModalAnswerer::Action ModalAnswerer::Escape() {
    return [](QDialog& dialog) {
        // Escape goes to the focused child when there is one, so it travels the usual key path up
        // to the dialog.
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(target, Qt::Key_Escape);
    };
}

ModalAnswerer::Action ModalAnswerer::ClickButton(const QString& name) {
    return [name](QDialog& dialog) {
        if (auto* button = dialog.findChild<QPushButton*>(name))
            QTest::mouseClick(button, Qt::LeftButton);
    };
}

ModalAnswerer::Action ModalAnswerer::TypeAndAccept(const QString& text) {
    return [text](QDialog& dialog) {
        if (auto* edit = dialog.findChild<QLineEdit*>())
            Type(edit, text);
        // After typing, the button whose object name is "1" is pressed. If no such button exists,
        // nothing is clicked and the dialog stays open.
        ClickButton(QStringLiteral("1"))(dialog);
    };
}

ModalAnswerer::Action ModalAnswerer::Inspect(std::function<void(QDialog&)> look, Action then) {
    return [look = std::move(look), then = std::move(then)](QDialog& dialog) {
        look(dialog);
        then(dialog);
    };
}

} // namespace ShellTestSupport
