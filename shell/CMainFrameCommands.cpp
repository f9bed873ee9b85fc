// The frame's commands: the filter selector, the toolbar's buttons, help and the clipboard
// watcher.
#include "shell/CMainFrame.h"

#include "filters/CMyDalogSlovarji.h"
#include "platform/BuiltInSettings.h"
#include "platform/SettingsStore.h"
#include "search/CBesedkoView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CLookupTriggers.h"
#include "shell/MyToolbar.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>

void CMainFrame::FillFilterCombo(int number) {
    QComboBox* combo = m_wndToolBar ? m_wndToolBar->FilterCombo() : nullptr;
    if (!combo)
        return;
    // Filling and selecting from here is no choice of the user's: only `activated` counts.
    combo->clear();
    for (const CShema& filter : m_api.m_filters)
        combo->addItem(filter.m_strName);
    const int position = m_api.FilterPosition(number);
    combo->setCurrentIndex(position >= 0 ? position : 0);
}

bool CMainFrame::HasNoDictionaries(int position) const {
    return position >= 0 && position < static_cast<int>(m_api.m_filters.size()) &&
           m_api.GetFilter(position).m_strDictionaries == QLatin1String(",,");
}

void CMainFrame::SelectFilter(int position) {
    if (position < 0 || position >= static_cast<int>(m_api.m_filters.size()))
        return;
    if (HasNoDictionaries(position)) {
        // A filter without dictionaries: the editor is where it gets some.
        OnEditFilters();
        return;
    }
    m_api.MakeFilterCurrent(position);
    m_nFilterInUse = m_api.m_filters[size_t(position)].m_nNumber;
    Search(m_wndSearchPane ? SearchedWord() : QString());
}

void CMainFrame::OnFilterChosen() {
    QComboBox* combo = m_wndToolBar ? m_wndToolBar->FilterCombo() : nullptr;
    if (!combo)
        return;
    const int position = combo->currentIndex();
    // A filter without dictionaries opens the editor, whose closing chooses the current filter,
    // shows it in the selector and stores it. Storing the empty filter's position after that
    // would leave the selector naming a filter that is not searched, and open the editor again
    // at the next start.
    const bool editor = HasNoDictionaries(position);
    SelectFilter(position);
    if (!editor)
        m_settings.WriteProfileInt(QStringLiteral("TrenutniFilter"), position);
}

void CMainFrame::SelectFilterByKey(int key) {
    QComboBox* combo = m_wndToolBar ? m_wndToolBar->FilterCombo() : nullptr;
    const int position = key - '1';
    if (!combo || position < 0 || position >= combo->count())
        return;
    const bool editor = HasNoDictionaries(position); // the editor's closing shows and stores its choice
    SelectFilter(position);
    if (editor)
        return;
    combo->setCurrentIndex(position);
    m_settings.WriteProfileInt(QStringLiteral("TrenutniFilter"), position);
}

void CMainFrame::OnEditFilters() {
    // The editor sets the filters, the selection and the selector itself; whatever its answer,
    // the list starts again from the first row.
    CMyDalogSlovarji editor(m_api, *this, this);
    if (editor.exec() == QDialog::Accepted)
        m_nFilterInUse = CurrentFilterNumber(); // the filter it saved
    if (CBesedkoView* view = FindEntryView())
        view->ShowHtml(QString());
    if (!m_wndSearchPane)
        return;
    ShowFromFirstRow(m_api.NewSearch(m_wndSearchPane->GetSearchText()));
}

void CMainFrame::OnAlwaysOnTop() {
    m_bAlwaysOnTop = 1 - m_bAlwaysOnTop;
    ApplyAlwaysOnTop();
    m_settings.WriteProfileInt(QStringLiteral("AlwaysOnTop"), m_bAlwaysOnTop);
    if (QAction* action = m_wndToolBar ? m_wndToolBar->Action(MyToolbar::AlwaysOnTop) : nullptr)
        action->setChecked(m_bAlwaysOnTop == 1);
}

void CMainFrame::ApplyAlwaysOnTop() {
    const bool onTop = m_bAlwaysOnTop != 0;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window flag hides the window; show it again where it was.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        show();
}

void CMainFrame::OnCheckClipboard() {
    m_bCheckClipboard = 1 - m_bCheckClipboard;
    m_settings.WriteProfileInt(QStringLiteral("CheckClipboard"), m_bCheckClipboard);
    if (QAction* action = m_wndToolBar ? m_wndToolBar->Action(MyToolbar::CheckClipboard) : nullptr)
        action->setChecked(m_bCheckClipboard == 1);
}

void CMainFrame::OnHelp() {
    OpenHelpAddress(BuiltInSettings::HelpSite() + QStringLiteral("/besedko-pomoc"));
}

void CMainFrame::OnClipboardChanged() {
    if (m_bCheckClipboard != 1 || !m_wndSearchPane || !m_wndSearchPane->m_pInput)
        return;
    // Only the ends are trimmed: inner blanks and line breaks are looked up as they are, however
    // wide the box is (at start-up it is not even laid out). The one cut is the box's own limit,
    // past which it would hold less than what is searched.
    VnosnoOknoIztocnica* input = m_wndSearchPane->m_pInput;
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard).trimmed().left(input->maxLength());
    if (text.isEmpty())
        return;
    input->setText(text);
    Search(text);
    input->selectAll();
    if (m_pLookups && m_pLookups->ShowOnCopy() && isMinimized())
        BringForward();
}
