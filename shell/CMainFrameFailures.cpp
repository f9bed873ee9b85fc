// What the window does when the portal gives no answer: it says so in the count label and the
// entry view, and once the portal answers again the next search fetches what start-up missed.
#include "shell/CMainFrame.h"

#include "platform/SettingsStore.h"
#include "search/CBesedkoView.h"
#include "search/CFailurePage.h"
#include "search/CInfiniteListView.h"
#include "search/CPreparingPage.h"
#include "search/IskalnoOknoInSeznam.h"
#include "shell/MyCMFCCaptionBar.h"
#include "shell/MyToolbar.h"

#include <QComboBox>
#include <QTimer>

void CMainFrame::ShowFailure() {
    const LoadFailure& failure = m_api.ActionFailure();
    if (m_wndSearchPane)
        m_wndSearchPane->ShowCountText(m_wndSearchPane->m_nResultCount);
    if (!failure.Failed())
        return;
    if (failure.m_preparation.m_state != PreparationProgress::State::None) {
        ShowPreparation(failure.m_preparation);
        return;
    }
    // The page names the service's address, which holds no key.
    if (CBesedkoView* view = FindEntryView())
        view->ShowHtml(CFailurePage::Fragment(failure, m_api.m_strBaseUrl));
    if (m_wndCaptionBar) {
        m_wndCaptionBar->SetText(QString(), true);
        m_wndCaptionBar->update();
    }
}

void CMainFrame::ShowPreparation(const PreparationProgress& progress) {
    if (CBesedkoView* view = FindEntryView())
        view->ShowHtml(CPreparingPage::Fragment(progress));
    ClearCaption();
    if (!progress.Preparing()) {
        if (m_pPreparationPoll)
            m_pPreparationPoll->stop();
        return;
    }
    if (!m_pPreparationPoll) {
        m_pPreparationPoll = new QTimer(this);
        m_pPreparationPoll->setInterval(PreparationPollMs);
        connect(m_pPreparationPoll, &QTimer::timeout, this, &CMainFrame::PollPreparation);
    }
    if (!m_pPreparationPoll->isActive())
        m_pPreparationPoll->start();
}

void CMainFrame::PollPreparation() {
    PreparationProgress progress;
    // No status (the portal restarting, say): ask again at the next tick.
    if (!m_api.ApiStatus(progress))
        return;
    if (progress.m_state != PreparationProgress::State::Ready) {
        ShowPreparation(progress);
        return;
    }
    m_pPreparationPoll->stop();
    // The dictionaries are ready: the word in the box is looked up as if Enter were pressed
    // again, and start-up's catalogue is fetched with it.
    const QString text = m_wndSearchPane ? m_wndSearchPane->GetSearchText() : QString();
    if (!text.isEmpty()) {
        LookUp(text);
        return;
    }
    if (CBesedkoView* view = FindEntryView())
        view->ShowHtml(QString());
    m_api.BeginAction();
    if (!m_bCatalogueMissing || !RecoverCatalogue())
        SearchAndCount(QStringLiteral("*"), true);
}

bool CMainFrame::RecoverCatalogue() {
    std::vector<CSlovar> catalogue;
    if (m_api.ApiDictionaryList(catalogue) <= 0)
        return false;
    m_bCatalogueMissing = false;
    for (const CSlovar& dictionary : m_api.m_dictionaries)
        m_icons.ApiDictionaryIcon(dictionary.m_nId);
    if (m_wndSearchPane) {
        m_wndSearchPane->m_pList->ClearImages();
        FillImageList(*m_wndSearchPane->m_pList);
    }
    // The filters were read again with the catalogue; the one the user last chose becomes
    // current, as at start-up.
    FillFilterCombo(0);
    int position = m_settings.ReadProfileInt(QStringLiteral("TrenutniFilter"), 0);
    if (position < 0 || position >= static_cast<int>(m_api.m_filters.size()) || HasNoDictionaries(position))
        position = 0;
    if (QComboBox* combo = m_wndToolBar ? m_wndToolBar->FilterCombo() : nullptr; combo && position < combo->count())
        combo->setCurrentIndex(position);
    SelectFilter(position);
    return true;
}

void CMainFrame::ShowHelpInView(const QUrl& address) {
    CBesedkoView* view = FindEntryView();
    if (!view)
        return;
    view->ShowWebPage(address);
    // The help is no dictionary's entry: the caption names none.
    if (!view->WebPage().isEmpty())
        ClearCaption();
}

void CMainFrame::ClearCaption() {
    if (!m_wndCaptionBar)
        return;
    m_wndCaptionBar->SetImageToolTip(QString(), QString());
    m_wndCaptionBar->SetText(QString(), true);
    m_wndCaptionBar->update();
}
