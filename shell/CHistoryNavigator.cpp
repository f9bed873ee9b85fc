// The way back and forward through the entries shown, and the list of the words looked up.
#include "shell/CMainFrame.h"

#include "platform/SettingsStore.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/MyToolbar.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace {

constexpr int LongestMenuWord = 60;

int CurrentFilterNumber(const CPortalApi& api, const QComboBox* combo) {
    const int position = combo ? combo->currentIndex() : 0;
    return position >= 0 && position < int(api.m_filters.size()) ? api.m_filters[size_t(position)].m_nNumber : 0;
}

} // namespace

void CMainFrame::RecordHistoryStep(int row) {
    // The start-up listing has no word; an entry shown on the way back is no new step.
    if (m_bGoingThroughHistory || m_nPageMode != 1 || !m_wndSearchPane)
        return;
    const QString word = m_wndSearchPane->GetSearchText();
    if (word.isEmpty())
        return;
    m_history.Add({word, CurrentFilterNumber(m_api, m_wndToolBar ? m_wndToolBar->FilterCombo() : nullptr), row});
    UpdateHistoryButtons();
}

void CMainFrame::OnBack() {
    if (const std::optional<CHistory::Step> step = m_history.Back())
        GoToStep(*step);
}

void CMainFrame::OnForward() {
    if (const std::optional<CHistory::Step> step = m_history.Forward())
        GoToStep(*step);
}

void CMainFrame::GoToStep(const CHistory::Step& step) {
    if (!m_wndSearchPane)
        return;
    m_bGoingThroughHistory = true;
    // The filter the word was looked up in, if it is still there and still has dictionaries;
    // it becomes the current filter as a choice in the selector would make it.
    QComboBox* combo = m_wndToolBar ? m_wndToolBar->FilterCombo() : nullptr;
    const int position = m_api.FilterPosition(step.filter);
    if (combo && position >= 0 && position < combo->count() && position != combo->currentIndex() &&
        !HasNoDictionaries(position)) {
        m_api.MakeFilterCurrent(position);
        combo->setCurrentIndex(position);
        m_settings.WriteProfileInt(QStringLiteral("TrenutniFilter"), position);
    }
    VnosnoOknoIztocnica* input = m_wndSearchPane->m_pInput;
    input->setText(step.word);
    m_nPageMode = 1;
    // The row itself, not the one the word would be positioned on: the user may have moved on
    // from there. A result that no longer has the row is shown as Enter would show it, without
    // asking the portal a second time.
    const int count = m_api.NewSearch(step.word);
    if (step.row >= 0 && step.row < count && !m_bCatalogueMissing) {
        m_wndSearchPane->SetResultCount(count, false);
        m_wndSearchPane->m_pList->SelectRow(step.row);
        m_wndSearchPane->m_pList->viewport()->update();
        ShowFailure();
    } else {
        ShowNewResult(count);
    }
    if (input->hasFocus())
        input->selectAll();
    m_bGoingThroughHistory = false;
    UpdateHistoryButtons();
}

void CMainFrame::UpdateHistoryButtons() {
    if (!m_wndToolBar)
        return;
    if (QAction* back = m_wndToolBar->Action(MyToolbar::Back))
        back->setEnabled(m_history.CanGoBack());
    if (QAction* forward = m_wndToolBar->Action(MyToolbar::Forward))
        forward->setEnabled(m_history.CanGoForward());
}

void CMainFrame::FillHistoryMenu(QMenu& menu) {
    menu.clear();
    const QStringList& words = m_history.Words();
    if (words.isEmpty()) {
        menu.addAction(QStringLiteral("Zgodovina je prazna"))->setEnabled(false);
        return;
    }
    for (const QString& word : words) {
        // A word from the clipboard may span lines: the menu shows it on one.
        QString shown = word.simplified();
        if (shown.size() > LongestMenuWord)
            shown = shown.left(LongestMenuWord - 1) + QChar(0x2026);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu.addAction(shown);
        connect(action, &QAction::triggered, this, [this, word] { LookUpWord(word); });
    }
    menu.addSeparator();
    QAction* clear = menu.addAction(QStringLiteral("Počisti zgodovino"));
    clear->setObjectName(QStringLiteral("ClearHistory"));
    connect(clear, &QAction::triggered, this, [this] {
        m_history.Clear();
        UpdateHistoryButtons();
    });
}
