// What the filter editor asks of the main window: the input box's text, an empty entry view, the
// new result, the toolbar selector and the help page.
#include "shell/CMainFrame.h"

#include "platform/WebAddress.h"
#include "shell/WebPageOpener.h"

#include "platform/SettingsStore.h"
#include "search/CBesedkoView.h"
#include "search/CFindBar.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "shell/CEntryCommands.h"
#include "shell/MyToolbar.h"

#include <QComboBox>

QString CMainFrame::GetSearchText() const {
    return m_wndSearchPane ? m_wndSearchPane->GetSearchText() : QString();
}

void CMainFrame::ClearEntryView() {
    if (CBesedkoView* view = FindEntryView())
        view->ShowHtml(QString());
}

void CMainFrame::ShowSearchResult(int count) {
    if (!m_wndSearchPane)
        return;
    m_strShownFor.clear(); // a search of the box's word, from the first row
    m_wndSearchPane->SetResultCount(count, true);
    if (m_wndSearchPane->m_pList)
        m_wndSearchPane->m_pList->viewport()->update();
    ShowFailure();
}

void CMainFrame::SelectFilterItem(int position) {
    // Showing an item from here is no choice of the user's: only `activated` counts.
    QComboBox* combo = m_wndToolBar ? m_wndToolBar->FilterCombo() : nullptr;
    if (combo && position >= 0 && position < combo->count())
        combo->setCurrentIndex(position);
}

void CMainFrame::RefillFilterSelector(int number) {
    FillFilterCombo(number);
}

void CMainFrame::KeepFilterInUse() {
    // Looked up by its number: deleting another filter moves it up the list.
    int position = m_api.FilterPosition(m_nFilterInUse);
    if (position < 0 || HasNoDictionaries(position))
        position = 0;
    m_api.MakeFilterCurrent(position);
    m_nFilterInUse = m_api.m_filters[size_t(position)].m_nNumber;
    SelectFilterItem(position);
    m_settings.WriteProfileInt(QStringLiteral("TrenutniFilter"), position);
}

void CMainFrame::ShowFromFirstRow(int count) {
    m_strShownFor.clear(); // a search of the box's word, from the first row
    m_wndSearchPane->SetResultCount(count, true);
    m_wndSearchPane->m_pList->viewport()->update();
    ShowFailure();
    // As after Enter: a word that no headword is keeps its page, or its line above the entry.
    const QString text = m_wndSearchPane->GetSearchText();
    if (count > 0) {
        m_suggestions.OfferLine(text, 0);
        return;
    }
    if (m_pEntryCommands)
        m_pEntryCommands->FindBar()->ClosePlaces();
    ClearCaption();
    m_suggestions.OfferPage(text);
}

bool CMainFrame::OpenHelpAddress(const QString& address) {
    // Without a browser the help page shows in the entry view, as the welcome page's links do.
    const QUrl url = WebAddress::ToUrl(address);
    if (!url.isValid())
        return false;
    if (m_env.openUrl) {
        if (!m_env.openUrl(url))
            ShowHelpInView(url);
        return true;
    }
    WebPageOpener::Open(url, this, [this, url] { ShowHelpInView(url); });
    return true;
}
