#pragma once

#include "tests/gui/shell/ShellStart.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CBesedkoView;
class CInfiniteListView;
class QMenu;
class VnosnoOknoIztocnica;

namespace ShellTestSupport {

// A started main window, shown, with the focus in its input box, and the ways a person drives
// it: words confirmed with Enter, keys pressed where the focus is, the menus that pop up.
class ShownWindow : public ::testing::Test {
protected:
    void SetUp() override { Show(); }
    // (Re)starts the window on the same settings.
    void Show();

    void Search(const QString& word);
    // Press and release as the desktop delivers them: each to whichever control has the focus.
    static void Stroke(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The words searched anew since the requests were last cleared, in order.
    std::vector<std::string> SearchedWords() const;
    // The visible popup menu with this object name, once it shows (nullptr when none came).
    static QMenu* WaitForMenu(const QString& name);
    // The text of the entry shown.
    QString EntryText() const;

    ShellStart start{5000};
    CMainFrame* frame = nullptr;
    VnosnoOknoIztocnica* input = nullptr;
    CInfiniteListView* list = nullptr;
    CBesedkoView* view = nullptr;
};

} // namespace ShellTestSupport
