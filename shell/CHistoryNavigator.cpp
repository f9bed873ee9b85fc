#include "shell/CHistoryNavigator.h"

#include "search/CSearchHost.h"
#include "shell/CHistoryHost.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace {

constexpr int LongestMenuWord = 60;

} // namespace

CHistoryNavigator::CHistoryNavigator(CHistoryHost& host, SettingsStore& settings) : m_host(host), m_history(settings) {}

void CHistoryNavigator::RecordStep(int row) {
    // The start-up listing has no word; an entry shown on the way back is no new step.
    if (m_bGoingThroughHistory || m_host.PageMode() != CSearchHost::PageEntries)
        return;
    const QString word = m_host.GetSearchText();
    if (word.isEmpty())
        return;
    m_history.Add({word, m_host.CurrentFilterNumber(), row, m_host.ResultInEntryText(), m_host.ShownFor()});
    UpdateButtons();
}

void CHistoryNavigator::OnBack() {
    if (const std::optional<CHistory::Step> step = m_history.Back())
        GoToStep(*step);
}

void CHistoryNavigator::OnForward() {
    if (const std::optional<CHistory::Step> step = m_history.Forward())
        GoToStep(*step);
}

void CHistoryNavigator::GoToStep(const CHistory::Step& step) {
    m_bGoingThroughHistory = true;
    // The filter the word was looked up in, if it is still there and still has dictionaries.
    m_host.SelectFilterWithoutSearch(step.filter);
    // The row itself, not the one the word would be positioned on: the user may have moved on
    // from there.
    m_host.ShowRow(step.word, step.row, step.inEntryText, step.shownFor);
    m_bGoingThroughHistory = false;
    UpdateButtons();
}

void CHistoryNavigator::UpdateButtons() {
    m_host.EnableHistoryButtons(m_history.CanGoBack(), m_history.CanGoForward());
}

void CHistoryNavigator::FillMenu(QMenu& menu) {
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
        connect(action, &QAction::triggered, this, [this, word] { m_host.LookUpWord(word); });
    }
    menu.addSeparator();
    QAction* clear = menu.addAction(QStringLiteral("Počisti zgodovino"));
    clear->setObjectName(QStringLiteral("ClearHistory"));
    connect(clear, &QAction::triggered, this, [this] {
        m_history.Clear();
        UpdateButtons();
    });
}

bool CHistoryNavigator::HandleKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::AltModifier || (key.key() != Qt::Key_Left && key.key() != Qt::Key_Right))
        return false;
    key.key() == Qt::Key_Left ? OnBack() : OnForward();
    return true;
}

bool CHistoryNavigator::HandleMouseButton(Qt::MouseButton button) {
    if (button != Qt::BackButton && button != Qt::ForwardButton)
        return false;
    button == Qt::BackButton ? OnBack() : OnForward();
    return true;
}
