/*
 * Drives a started and shown main window as a person would. Show waits until the input box has the
 * focus and then clears the server's requests, so SearchedWords counts only searches made after
 * that. Search types a word and presses Enter, Stroke sends keys to whatever has the focus, and
 * WaitForMenu and EntryText read back what appeared.
 */
#include "tests/gui/shell/ShownWindow.h"
#include "tests/support/QtWait.h"

#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace ShellTestSupport {

void ShownWindow::Show() {
    ASSERT_TRUE(start.Start());
    frame = start.frame.get();
    input = frame->SearchPane()->m_pInput;
    list = frame->SearchPane()->m_pList;
    view = frame->FindEntryView();
    frame->resize(900, 600);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    // Keys sent before the input box has the focus would reach some other control.
    WAIT_TRUE(input->hasFocus());
    start.server.ClearRequests();
}

void ShownWindow::Search(const QString& word) {
    input->setText(word);
    QTest::keyClick(input, Qt::Key_Return);
}

void ShownWindow::Stroke(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* pressed = QApplication::focusWidget();
    // The release is sent to the control focused after the press.
    QTest::keyPress(pressed, Qt::Key(key), modifiers);
    // A dialog the press opened and closed may have left the focus nowhere.
    QWidget* released = QApplication::focusWidget();
    QTest::keyRelease(released ? released : pressed, Qt::Key(key), modifiers);
}

std::vector<std::string> ShownWindow::SearchedWords() const {
    std::vector<std::string> words;
    for (const std::string& target : start.server.RequestsTo("/1.0/search")) {
        // Only the first page of a search has start=0, so pages loaded by scrolling are not
        // counted again.
        if (target.find("&start=0&") == std::string::npos)
            continue;
        // The query runs from "query=" to the next '&', or to the end, and is percent-decoded;
        // "query=pisalna%20miza&start=0&" gives "pisalna miza".
        const size_t from = target.find("query=") + 6;
        words.push_back(
            QUrl::fromPercentEncoding(QByteArray::fromStdString(target.substr(from, target.find('&', from) - from)))
                .toStdString());
    }
    return words;
}

QMenu* ShownWindow::WaitForMenu(const QString& name) {
    QMenu* found = nullptr;
    // Of the visible top-level menus with this name, the last one in the list is kept.
    const auto look = [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->objectName() == name && menu->isVisible())
                found = menu;
        return found != nullptr;
    };
    // It waits up to 5 seconds and returns nullptr if no such menu appears.
    return QTest::qWaitFor(look, 5000) ? found : nullptr;
}

QString ShownWindow::EntryText() const {
    return view->TextMap().Text();
}

} // namespace ShellTestSupport
