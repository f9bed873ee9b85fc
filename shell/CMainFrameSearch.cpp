// The main window's part of the search flow: searching, positioning the list, answering the
// list's row questions and showing the selected entry.
#include "shell/CMainFrame.h"

#include "search/CBesedkoView.h"
#include "search/CFindBar.h"
#include "search/CInfiniteListView.h"
#include "search/CSuggestionPage.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "service/CExecImageVersion.h"
#include "service/CFirstAnswer.h"
#include "service/CIconCache.h"
#include "service/LookupText.h"
#include "shell/CEntryCommands.h"
#include "shell/MyCMFCCaptionBar.h"

#include <QCoreApplication>

int CMainFrame::Search(const QString& word) {
    return SearchWord(word, true);
}

int CMainFrame::SearchWord(const QString& typed, bool mayShowHeadword) {
    // What is looked up is the word, without the punctuation around it that a copy from a sentence
    // brings; the box shows what is searched, which its rows are fetched for. Inside entries the
    // portal splits words itself, and quotes there hold a phrase together.
    const QString word =
        m_api.NextSearchKind() == CPortalApi::SearchKind::Text ? typed.trimmed() : LookupText::Clean(typed);
    if (m_wndSearchPane && m_wndSearchPane->m_pInput->text() != word)
        m_wndSearchPane->m_pInput->setText(word);
    // The entry is what the reader waits for. Drawn in one pass with the search pane, it would
    // come after the pane's new rows, count and scroll bar (and after any page of rows that
    // drawing them fetches); so the entry view is drawn and put on the screen first, and the
    // pane right after it.
    QWidget* pane = m_wndSearchPane;
    const bool paneLater = pane && pane->isVisible() && pane->updatesEnabled();
    if (paneLater)
        pane->setUpdatesEnabled(false);
    const int row = ShowNewResult(m_api.NewSearch(word), mayShowHeadword);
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

QString CMainFrame::SearchedWord() const {
    return m_strShownFor.isEmpty() ? GetSearchText() : m_strShownFor;
}

int CMainFrame::ShowNewResult(int n, bool mayShowHeadword, const QString& shownFor) {
    // The portal answers again after start-up could not reach it: fetch what start-up missed and
    // search again in the filter the user had chosen.
    if (m_bCatalogueMissing && !m_api.ActionFailure().Failed() && RecoverCatalogue())
        return m_wndSearchPane->m_pList->currentIndex().row();
    // What the reader meant, before any entry is fetched: a word form shows its headword's entry
    // at once, and a found word asks nothing more than its row.
    const QString word = m_wndSearchPane->GetSearchText();
    const bool headwords = m_api.CurrentSearchKind() == CPortalApi::SearchKind::Headwords;
    CFirstAnswer::Options options;
    options.suggest = headwords && m_nPageMode == PageEntries && FindEntryView();
    options.showHeadword = mayShowHeadword;
    const CFirstAnswer answer = CFirstAnswer::Settle(m_api, word, n, options);
    if (answer.ShowsHeadword()) {
        m_wndSearchPane->m_pInput->setText(answer.m_strHeadword);
        m_strShownFor = word;
    } else {
        m_strShownFor = mayShowHeadword ? QString() : shownFor;
    }
    m_wndSearchPane->SetResultCount(answer.m_nCount, false);
    if (answer.m_nCount == 0) {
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
        // A word with no hits is a step of the way back too.
        m_history.RecordStep(-1);
        if (!headwords)
            m_suggestions.ShowNotInText(word);
        else if (answer.m_bAsked)
            m_suggestions.ShowPage(word, answer.m_suggestions);
        return 0;
    }
    const int row = PositionList(answer.m_nRow);
    m_wndSearchPane->m_pList->viewport()->update();
    ShowFailure();
    if (!answer.ShowsHeadword() && answer.m_bAsked)
        m_suggestions.ShowLine(answer.m_suggestions);
    return row;
}

int CMainFrame::PositionList(int located) {
    // The label shows how long the positioning took, the last timed request.
    m_wndSearchPane->ShowCountText(m_wndSearchPane->m_nResultCount);
    if (located < 0) {
        m_wndSearchPane->m_pList->SelectRow(0);
        return 0;
    }
    m_wndSearchPane->m_pList->SelectRow(located);
    return located;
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

void CMainFrame::LookUpOnly(const QString& word) {
    if (!m_wndSearchPane || word.isEmpty())
        return;
    // As Enter would, but the word's own result: the reader asked for the form, not its headword.
    VnosnoOknoIztocnica* input = m_wndSearchPane->m_pInput;
    input->setText(word.left(input->maxLength()));
    m_nPageMode = PageEntries;
    SearchWord(input->text(), false);
    FocusSearchInput();
    input->selectAll();
}

void CMainFrame::LookUpInHeadwords(const QString& word) {
    SetTextSearch(false);
    LookUpWord(word);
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
    // A headword shown for the form the reader typed says so above each of its entries, with the
    // form's own result a click away.
    view->ShowHtml(m_strShownFor.isEmpty() ? html : CSuggestionPage::ShownFor(text, m_strShownFor) + html);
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
