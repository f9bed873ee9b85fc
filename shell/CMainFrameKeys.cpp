// The keys the frame takes before any child window sees them: Tab between the input box and
// the list (and through the entry's links), the filter keys, the accelerators (Enter, F1, the edit commands, F6), and the
// focus that every activation hands to the input box.
#include "shell/CMainFrame.h"

#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

bool IsTab(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool Has(const QKeyEvent* key, Qt::KeyboardModifier modifier) {
    return key->modifiers().testFlag(modifier);
}

} // namespace

void CMainFrame::FocusSearchInput() {
    if (m_wndSearchPane && m_wndSearchPane->m_pInput)
        m_wndSearchPane->m_pInput->setFocus(Qt::OtherFocusReason);
}

CMainFrame::Pane CMainFrame::FocusedPane() const {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !m_wndSearchPane)
        return Pane::None;
    if (focus == m_wndSearchPane->m_pInput)
        return Pane::Input;
    if (focus == m_wndSearchPane->m_pList || m_wndSearchPane->m_pList->isAncestorOf(focus))
        return Pane::List;
    if (m_pView && (focus == m_pView || m_pView->isAncestorOf(focus)))
        return Pane::View;
    return Pane::None;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (PreTranslateHabitMouse(watched, event))
        return true;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    if (PreTranslateMessage(static_cast<QKeyEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::PreTranslateMessage(QKeyEvent* key) {
    const bool press = key->type() == QEvent::KeyPress;
    const int code = key->key();

    // Tab moves between the list and the input box on its release; the press does nothing, so
    // that the focus chain of the toolbar and the panes is never walked.
    if (IsTab(code)) {
        if (!press && !key->isAutoRepeat())
            OnTabReleased(code == Qt::Key_Backtab || Has(key, Qt::ShiftModifier));
        return true;
    }
    if (!press)
        return false;
    if (const std::optional<bool> habit = PreTranslateHabitKey(key))
        return *habit;

    const bool ctrl = Has(key, Qt::ControlModifier);
    const bool shift = Has(key, Qt::ShiftModifier);
    const bool alt = Has(key, Qt::AltModifier);
    if (ctrl && code == Qt::Key_O)
        return true;
    // The digits of the main keyboard choose a filter; those of the number pad do not.
    if (ctrl && !Has(key, Qt::KeypadModifier) && code >= Qt::Key_1 && code <= Qt::Key_9) {
        SelectFilterByKey('1' + (code - Qt::Key_1));
        return true;
    }

    // The accelerators: their press is taken here, so the focused control sees only the release
    // (the input box searches and pastes on the release).
    if ((IsEnter(code) && !ctrl && !alt) || code == Qt::Key_F1)
        return true;
    if ((ctrl && code == Qt::Key_C) || (ctrl && code == Qt::Key_Insert)) {
        OnEditCopy();
        return true;
    }
    if ((ctrl && code == Qt::Key_X) || (shift && code == Qt::Key_Delete)) {
        OnEditCut();
        return true;
    }
    if ((ctrl && code == Qt::Key_V) || (shift && code == Qt::Key_Insert)) {
        OnEditPaste();
        return true;
    }
    if ((ctrl && code == Qt::Key_Z) || (alt && code == Qt::Key_Backspace)) {
        OnEditUndo();
        return true;
    }
    if (code == Qt::Key_F6) {
        OnNextPane(shift);
        return true;
    }
    return false;
}

void CMainFrame::OnTabReleased(bool backwards) {
    if (!m_wndSearchPane)
        return;
    // In the entry view Tab goes from link to link, and past the last one on to the list.
    if (FocusedPane() == Pane::View && m_pView->FocusNextLink(!backwards))
        return;
    if (FocusedPane() == Pane::List) {
        m_wndSearchPane->m_pInput->m_nClickState = 3;
        m_wndSearchPane->m_pInput->setFocus(Qt::TabFocusReason);
    } else {
        m_wndSearchPane->m_pList->setFocus(Qt::TabFocusReason);
    }
}

void CMainFrame::OnNextPane(bool backwards) {
    if (!m_wndSearchPane)
        return;
    // Input box, list, entry view, and round again.
    QWidget* panes[] = {m_wndSearchPane->m_pInput, m_wndSearchPane->m_pList, m_pView};
    int current = 0;
    switch (FocusedPane()) {
    case Pane::List:
        current = 1;
        break;
    case Pane::View:
        current = 2;
        break;
    default:
        current = 0;
        break;
    }
    for (int step = 1; step <= 3; ++step) {
        const int next = (current + (backwards ? 3 - step : step)) % 3;
        if (panes[next] && panes[next]->isVisible()) {
            panes[next]->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

// The edit commands act where the user is: the focused control's own selection first, then the
// entry's. Copy never goes silent while something on screen is selected: with the focus in the
// list and nothing selected in the entry, it copies the selected headword.
void CMainFrame::OnEditCopy() {
    VnosnoOknoIztocnica* input = m_wndSearchPane ? m_wndSearchPane->m_pInput : nullptr;
    const Pane pane = FocusedPane();
    if (pane == Pane::Input && input->hasSelectedText()) {
        input->copy();
        return;
    }
    if (m_pView && m_pView->HasSelection()) {
        m_pView->CopySelection();
        return;
    }
    if (pane == Pane::List) {
        const QModelIndex current = m_wndSearchPane->m_pList->currentIndex();
        if (current.isValid())
            QGuiApplication::clipboard()->setText(GetRowText(current.row()));
    }
}

// The entry is read-only: cutting from it copies.
void CMainFrame::OnEditCut() {
    VnosnoOknoIztocnica* input = m_wndSearchPane ? m_wndSearchPane->m_pInput : nullptr;
    if (FocusedPane() == Pane::Input && input->hasSelectedText()) {
        input->cut();
        return;
    }
    OnEditCopy();
}

// The input box is the only place that takes text. It pastes on the key's release; from
// anywhere else the focus first moves there, with the whole text selected, so the pasted word
// replaces it.
void CMainFrame::OnEditPaste() {
    if (FocusedPane() != Pane::Input)
        FocusSearchInput();
}

void CMainFrame::OnEditUndo() {
    if (FocusedPane() == Pane::Input)
        m_wndSearchPane->m_pInput->undo();
}
