// The main window's part of the search flow: searching, positioning the list, answering the
// list's row questions and showing the selected entry.
#include "shell/CMainFrame.h"

#include "search/CBesedkoView.h"
#include "search/CFindBar.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "service/CExecImageVersion.h"
#include "service/CIconCache.h"
#include "shell/CEntryCommands.h"
#include "shell/MyCMFCCaptionBar.h"

#include <QCoreApplication>

int CMainFrame::Search(const QString& word) {
    // The entry is what the reader waits for. Drawn in one pass with the search pane, it would
    // come after the pane's new rows, count and scroll bar (and after any page of rows that
    // drawing them fetches); so the entry view is drawn and put on the screen first, and the
    // pane right after it.
    QWidget* pane = m_wndSearchPane;
    const bool paneLater = pane && pane->isVisible() && pane->updatesEnabled();
    if (paneLater)
        pane->setUpdatesEnabled(false);
    const int row = ShowNewResult(m_api.NewSearch(word));
    if (paneLater) {
        if (CBesedkoView* view = FindEntryView(); view && view->isVisible()) {
            // A scroll area shows or hides its scroll bar a moment after the range changes, and
            // the entry is then laid out again at the new width. Setting the policy it has lays
            // the scroll bar out now, so that the entry is drawn once, as it stays.
            view->setVerticalScrollBarPolicy(view->verticalScrollBarPolicy());
            view->viewport()->repaint();
        }
        pane->setUpdatesEnabled(true);
    }
    return row;
}

int CMainFrame::ShowNewResult(int n) {
    // The portal answers again after start-up could not reach it: fetch what start-up missed and
    // search again in the filter the user had chosen.
    if (m_bCatalogueMissing && !m_api.ActionFailure().Failed() && RecoverCatalogue())
        return m_wndSearchPane->m_pList->currentIndex().row();
    m_wndSearchPane->SetResultCount(n, false);
    if (n == 0) {
        m_wndSearchPane->m_pList->viewport()->update();
        if (CBesedkoView* view = FindEntryView())
            view->ShowHtml(QString());
        if (m_pEntryCommands)
            m_pEntryCommands->FindBar()->ClosePlaces();
        m_wndSearchPane->m_pList->SelectRow(0);
        if (m_wndCaptionBar) {
            m_wndCaptionBar->SetImageToolTip(QString(), QString());
            m_wndCaptionBar->SetText(QString(), true);
            m_wndCaptionBar->update();
        }
        ShowFailure();
        m_suggestions.OfferPage(m_wndSearchPane->GetSearchText());
        return 0;
    }
    const int row = PositionList();
    m_wndSearchPane->m_pList->viewport()->update();
    ShowFailure();
    m_suggestions.OfferLine(m_wndSearchPane->GetSearchText(), row);
    return row;
}

int CMainFrame::PositionList() {
    const QString text = m_wndSearchPane->GetSearchText();
    const QString pattern = text + QLatin1Char('*');
    const int row = m_api.LocateHeadword(text, pattern);
    // The label now shows how long the positioning took.
    m_wndSearchPane->ShowCountText(m_wndSearchPane->m_nResultCount);
    if (row == -1) {
        m_wndSearchPane->m_pList->SelectRow(0);
        return 0;
    }
    m_wndSearchPane->m_pList->SelectRow(row);
    return row;
}

int CMainFrame::SearchAndCount(const QString& word, bool selectFirst) {
    const int n = m_api.NewSearch(word);
    m_wndSearchPane->SetResultCount(n, selectFirst);
    ShowFailure();
    return n;
}

void CMainFrame::ShowVersion() {
    CBesedkoView* view = FindEntryView();
    if (!view)
        return;
    const QString path = QCoreApplication::applicationFilePath().left(260);
    CExecImageVersion version;
    // The path is text, whatever characters a folder's name holds.
    view->ShowHtml(QStringLiteral("Verzija:") + version.GetFileVersion() + QStringLiteral("<br/>Pot:") +
                   path.toHtmlEscaped());
}

QString CMainFrame::GetRowText(int row) {
    return m_api.GetHitHeadword(row, m_wndSearchPane->GetSearchText());
}

void CMainFrame::LookUp(const QString& word) {
    if (m_wndSearchPane)
        m_wndSearchPane->m_pInput->LookUp(word);
}

QString CMainFrame::GetRowDictionary(int row) {
    const int first = m_api.m_nWindowFirst;
    if (first < 0 || row < first || row > m_api.m_nWindowLast)
        return {};
    return m_api.GetDictionaryNameById(m_api.m_hits[size_t(row - first)].m_nDictionaryId);
}

QString CMainFrame::GetRowToolTip(int row) {
    // From what the window holds: a tooltip never sends a request of its own.
    const int first = m_api.m_nWindowFirst;
    if (first < 0 || row < first || row > m_api.m_nWindowLast)
        return {};
    const CZadetek& hit = m_api.m_hits[size_t(row - first)];
    const QString dictionary = m_api.GetDictionaryNameById(hit.m_nDictionaryId);
    QString tip = QStringLiteral("<b>%1</b>").arg(hit.m_strHeadword.toHtmlEscaped());
    if (!dictionary.isEmpty())
        tip += QStringLiteral("<br>%1").arg(dictionary.toHtmlEscaped());
    return tip;
}

int CMainFrame::GetRowImage(int row) {
    const int id = m_api.GetHitDictionaryId(row, m_wndSearchPane->GetSearchText());
    return m_icons.PositionOf(id);
}

void CMainFrame::FillImageList(CInfiniteListView& list) {
    // The icon cache holds the catalogue in catalogue order, so a dictionary's position in the
    // cache is the index of its image here.
    for (const CSlovar& dictionary : m_api.m_dictionaries) {
        const int position = m_icons.PositionOf(dictionary.m_nId);
        if (position < 0 || m_icons.PictureAt(position).isNull())
            continue;
        list.AddImage(m_icons.PictureAt(position), QColor(255, 255, 255));
    }
    list.viewport()->update();
}

void CMainFrame::ShowEntry(int row) {
    const QString text = m_wndSearchPane->GetSearchText();
    const QString html = m_api.GetHitEntry(row, text);
    CBesedkoView* view = FindEntryView();
    if (!view)
        return;
    const int dictionary = m_api.GetHitDictionaryId(row, text);
    m_icons.ApiDictionaryIcon(dictionary);
    view->ShowHtml(html);
    // A hit of a search inside entries shows where the searched words stand in its entry.
    if (CFindBar* findBar = m_pEntryCommands ? m_pEntryCommands->FindBar() : nullptr) {
        if (m_api.CurrentSearchKind() == CPortalApi::SearchKind::Text && m_nPageMode == PageEntries)
            findBar->ShowPlaces(CFindBar::SearchedTexts(text));
        else
            findBar->ClosePlaces();
    }
    m_history.RecordStep(row);
    if (m_nPageMode == 1 && m_wndCaptionBar) {
        m_wndCaptionBar->SetImageToolTip(QStringLiteral("Slovar tooltip"), QString());
        const QString name = m_api.GetDictionaryNameById(dictionary);
        const QString author = m_api.GetDictionaryAuthorById(dictionary);
        m_wndCaptionBar->SetText(name + QStringLiteral(" - ") + author, true);
        m_wndCaptionBar->update();
    }
    ShowFailure();
}

CBesedkoView* CMainFrame::FindEntryView() const {
    return m_pView;
}
