// The helpers the main window owns beyond looking words up (the way back and forward, the
// entry's and the list's commands, the desktop's colours), how it wires them, and what they ask
// of it. Their keys and mouse buttons reach them through the window, which sees every event first.
#include "shell/CMainFrame.h"

#include "platform/SettingsStore.h"
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CEntryCommands.h"
#include "shell/CListCommands.h"
#include "shell/MyToolbar.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

void CMainFrame::CreateHabits() {
    if (m_wndToolBar) {
        m_wndToolBar->AddHistoryButtons();
        m_wndToolBar->AddTextSearchButton();
        connect(m_wndToolBar, &MyToolbar::commandTriggered, this, [this](int command) {
            if (command == MyToolbar::Back)
                m_history.OnBack();
            else if (command == MyToolbar::Forward)
                m_history.OnForward();
            else if (command == MyToolbar::TextSearch)
                SetTextSearch(m_wndToolBar->Action(MyToolbar::TextSearch)->isChecked());
        });
        QMenu* menu = m_wndToolBar->HistoryMenu();
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { m_history.FillMenu(*menu); });
    }
    if (m_pView) {
        m_pEntryCommands = new CEntryCommands(*m_pView, m_settings, this);
        connect(m_pEntryCommands, &CEntryCommands::lookUpRequested, this, &CMainFrame::LookUpWord);
        m_pEntryCommands->SetDocumentName(
            [this] { return m_nPageMode == PageEntries ? SelectedHeadword() : QString(); });
        m_pEntryCommands->SetDictionaryName([this] {
            const QModelIndex current = m_wndSearchPane ? m_wndSearchPane->m_pList->currentIndex() : QModelIndex();
            return m_nPageMode == PageEntries && current.isValid() ? GetRowDictionary(current.row()) : QString();
        });
    }
    m_pListCommands = new CListCommands([this] { return SelectedHeadword(); }, this);
    connect(m_pListCommands, &CListCommands::lookUpRequested, this, &CMainFrame::LookUpWord);
    m_history.UpdateButtons();
}

QString CMainFrame::SelectedHeadword() {
    const QModelIndex current = m_wndSearchPane ? m_wndSearchPane->m_pList->currentIndex() : QModelIndex();
    return current.isValid() ? GetRowText(current.row()) : QString();
}

void CMainFrame::LookUpWord(const QString& word) {
    if (!m_wndSearchPane || word.isEmpty())
        return;
    // As if typed into the input box and confirmed with Enter.
    VnosnoOknoIztocnica* input = m_wndSearchPane->m_pInput;
    input->setText(word.left(input->maxLength()));
    m_nPageMode = PageEntries;
    Search(input->text());
    FocusSearchInput();
    input->selectAll();
}

void CMainFrame::SetTextSearch(bool on) {
    m_api.SetSearchKind(on ? CPortalApi::SearchKind::Text : CPortalApi::SearchKind::Headwords);
    if (QAction* toggle = m_wndToolBar ? m_wndToolBar->Action(MyToolbar::TextSearch) : nullptr)
        toggle->setChecked(on);
}

bool CMainFrame::ResultInEntryText() const {
    return m_api.CurrentSearchKind() == CPortalApi::SearchKind::Text;
}

std::optional<bool> CMainFrame::PreTranslateHabitKey(QKeyEvent* key) {
    // Ctrl+Shift+F switches what the next searches look in, wherever the focus is; Ctrl+F alone
    // opens the find bar.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (!key->isAutoRepeat())
            SetTextSearch(!TextSearch());
        return true;
    }
    if (m_pEntryCommands && m_pEntryCommands->KeyBelongsToFindField(*key))
        return false;
    if (m_history.HandleKey(*key) || (m_pEntryCommands && m_pEntryCommands->HandleKey(*key)))
        return true;
    return std::nullopt;
}

bool CMainFrame::PreTranslateHabitMouse(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationPaletteChange && watched == this) {
        m_palette.Follow();
        return false;
    }
    // Every event of the program passes here: the rest are let through at once.
    if (type != QEvent::MouseButtonPress && type != QEvent::Wheel && type != QEvent::ContextMenu)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    if (type == QEvent::MouseButtonPress)
        return m_history.HandleMouseButton(static_cast<QMouseEvent*>(event)->button());
    const bool inEntry = m_pView && (watched == m_pView || watched == m_pView->viewport());
    if (type == QEvent::Wheel && inEntry && m_pEntryCommands)
        return m_pEntryCommands->HandleWheel(*static_cast<QWheelEvent*>(event));
    if (type == QEvent::ContextMenu) {
        const QPoint position = static_cast<QContextMenuEvent*>(event)->globalPos();
        if (inEntry && m_pEntryCommands) {
            m_pEntryCommands->ShowMenu(position);
            return true;
        }
        if (m_wndSearchPane && m_pListCommands &&
            (watched == m_wndSearchPane->m_pList || watched == m_wndSearchPane->m_pList->viewport())) {
            m_pListCommands->ShowMenu(position);
            return true;
        }
    }
    return false;
}

int CMainFrame::CurrentFilterNumber() const {
    const QComboBox* combo = m_wndToolBar ? m_wndToolBar->FilterCombo() : nullptr;
    const int position = combo ? combo->currentIndex() : 0;
    return position >= 0 && position < int(m_api.m_filters.size()) ? m_api.m_filters[size_t(position)].m_nNumber : 0;
}

void CMainFrame::SelectFilterWithoutSearch(int number) {
    QComboBox* combo = m_wndToolBar ? m_wndToolBar->FilterCombo() : nullptr;
    const int position = m_api.FilterPosition(number);
    if (!combo || position < 0 || position >= combo->count() || position == combo->currentIndex() ||
        HasNoDictionaries(position))
        return;
    m_api.MakeFilterCurrent(position);
    m_nFilterInUse = number;
    combo->setCurrentIndex(position);
    m_settings.WriteProfileInt(QStringLiteral("TrenutniFilter"), position);
}

void CMainFrame::ShowRow(const QString& word, int row, bool inEntryText, const QString& shownFor) {
    if (!m_wndSearchPane)
        return;
    // The step is searched as it was, and the toggle says so: the next Enter searches alike.
    SetTextSearch(inEntryText);
    VnosnoOknoIztocnica* input = m_wndSearchPane->m_pInput;
    input->setText(word);
    m_nPageMode = PageEntries;
    // A result that no longer has the row is shown as Enter would show it, without asking the
    // portal a second time.
    const int count = m_api.NewSearch(word);
    if (row >= 0 && row < count && !m_bCatalogueMissing) {
        m_strShownFor = shownFor; // the line stays with the headword it was shown for
        m_wndSearchPane->SetResultCount(count, false);
        m_wndSearchPane->m_pList->SelectRow(row);
        m_wndSearchPane->m_pList->viewport()->update();
        ShowFailure();
    } else {
        ShowNewResult(count, false, shownFor);
    }
    if (input->hasFocus())
        input->selectAll();
}

void CMainFrame::EnableHistoryButtons(bool back, bool forward) {
    if (!m_wndToolBar)
        return;
    if (QAction* action = m_wndToolBar->Action(MyToolbar::Back))
        action->setEnabled(back);
    if (QAction* action = m_wndToolBar->Action(MyToolbar::Forward))
        action->setEnabled(forward);
}
