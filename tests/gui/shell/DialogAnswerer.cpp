/*
 * Answers the message dialogs a test opens and records what each one showed. A 5 ms timer polls
 * the active modal widget. When it finds a visible MessageDialog it has not answered yet, it
 * copies that dialog's template, texts, buttons, focus and field lines into a Seen. It then runs
 * the action with the same index, or presses Esc once the list is used up. The static factories
 * build those actions. m_pLast is a QPointer, so a destroyed dialog no longer counts as the last
 * one answered.
 */
#include "tests/gui/shell/DialogAnswerer.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace ShellTestSupport {

DialogAnswerer::DialogAnswerer(std::vector<Action> actions) : m_actions(std::move(actions)) {
    // The timer fires only while events are processed, which includes the modal loop of the dialog
    // it is meant to answer.
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
}

DialogAnswerer::~DialogAnswerer() {
    m_timer.stop();
}

void DialogAnswerer::Poll() {
    auto* dialog = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
    // Skips modal widgets of other types, the dialog already answered (it may still be active
    // while its close is processed), and a dialog not yet shown.
    if (!dialog || dialog == m_pLast || !dialog->isVisible())
        return;
    m_pLast = dialog;
    Seen seen;
    seen.templateId = dialog->TemplateId();
    seen.text = dialog->FieldText();
    seen.title = dialog->windowTitle();
    seen.defaultButton = dialog->DefaultButton()->text();
    seen.defaultHasFocus = dialog->focusWidget() == dialog->DefaultButton();
    seen.secondButton = dialog->SecondButton() ? dialog->SecondButton()->text() : QString();
    // A QPlainTextEdit child named "1022" marks the multi-line field; blockCount counts
    // paragraphs, so one wrapped paragraph is one line.
    if (auto* field = dialog->findChild<QPlainTextEdit*>(QStringLiteral("1022"))) {
        seen.multiLine = true;
        seen.lineCount = field->document()->blockCount();
    }
    // The index is the number of dialogs seen before this one, so the third dialog runs
    // m_actions[2], and any dialog past the list gets Esc.
    const size_t index = m_seen.size();
    m_seen.push_back(seen);
    if (index < m_actions.size())
        m_actions[index](*dialog);
    else
        PressKey(Qt::Key_Escape)(*dialog);
}

DialogAnswerer::Action DialogAnswerer::PressKey(int key) {
    return [key](MessageDialog& dialog) {
        // Sends the key to the focused child, such as a button or field, so it acts as a real key
        // press would; it falls back to the dialog itself.
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    };
}

DialogAnswerer::Action DialogAnswerer::ClickDefault() {
    return [](MessageDialog& dialog) { QTest::mouseClick(dialog.DefaultButton(), Qt::LeftButton); };
}

DialogAnswerer::Action DialogAnswerer::ClickSecond() {
    return [](MessageDialog& dialog) { QTest::mouseClick(dialog.SecondButton(), Qt::LeftButton); };
}

DialogAnswerer::Action DialogAnswerer::CloseBox() {
    return [](MessageDialog& dialog) { dialog.close(); };
}

} // namespace ShellTestSupport
