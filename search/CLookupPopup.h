#pragma once

#include "search/CSearchHost.h"
#include "search/CSuggestionOffer.h"
#include "service/CZadetek.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class CBesedkoView;
class QTimer;
class QToolButton;

// A small window beside the pointer that looks a word up for a reader who is in another
// program. It shows the entry of every row of the current filter whose headword is the word
// (ignoring case), each under its dictionary's name and author, at most MaxEntries of them with
// a link to the rest; for a word that no headword is, the answer the main window gives first,
// with what the reader may have meant. It shares the main window's service client and leaves
// the window's result list as it is.
//
// It takes no keyboard focus when it appears, so typing goes on where it was, until the reader
// clicks it; then Tab walks its links as in the main window, and its links look up in it. Esc,
// a press outside it and the pointer leaving it (after LeaveGraceMs) close it, unless it is
// pinned.
class CLookupPopup : public QWidget, public CSearchHost {
    Q_OBJECT
public:
    static constexpr int MaxEntries = 10;
    static constexpr int LeaveGraceMs = 600;
    // The distance from the pointer to the popup's nearer corner.
    static constexpr int PointerGap = 12;
    // The link after the last entry shown, to the rest in the main window.
    static constexpr QLatin1StringView RestAddress{"besedko:ostali"};

    // `cssPath` gives the stylesheet that entry pages link, as the main window's does.
    CLookupPopup(CPortalApi& api, std::function<QString()> cssPath, QWidget* parent = nullptr);
    ~CLookupPopup() override;

    // Looks `word` up and shows the popup beside `pointer`, a point of the screen, on the screen
    // that holds it. A pinned popup that shows stays where it is.
    void ShowAt(const QString& word, const QPoint& pointer);
    // Looks `word` up in the popup where it stands.
    void LookUp(const QString& word) override;

    const QString& Word() const { return m_strWord; }
    CBesedkoView* View() const { return m_pView; }
    bool Pinned() const;
    void SetPinned(bool pinned);
    // How many entries the last lookup stacked (0 for the main window's first answer or a page
    // that says what failed), and whether more were left for the main window.
    int EntryCount() const { return m_nEntries; }
    bool HasRest() const { return m_bRest; }
    QToolButton* PinButton() const { return m_pPin; }
    QToolButton* MainWindowButton() const { return m_pMainWindow; }

    // A mouse button went down at `global`, a point of the screen, in any program: outside the
    // popup that closes it, unless it is pinned.
    void OnPressAnywhere(const QPoint& global);

signals:
    // "Odpri v glavnem oknu", or the link to the rest: the word in the main window.
    void mainWindowRequested(const QString& word);
    // The popup appeared or went away.
    void visibilityChanged(bool visible);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the entry view and CSuggestionOffer ask: the popup is their window.
    int PageMode() const override { return PageEntries; }
    void SetPageMode(int) override {}
    CPortalApi& Api() override { return m_api; }
    int Search(const QString& word) override;
    void ShowVersion() override {}
    QString GetRowText(int) override { return {}; }
    int GetRowImage(int) override { return -1; }
    QString GetRowToolTip(int) override { return {}; }
    QString GetRowDictionary(int) override { return {}; }
    void FillImageList(CInfiniteListView&) override {}
    void ShowEntry(int) override {}
    CBesedkoView* FindEntryView() const override { return m_pView; }
    QString CssPath() const override { return m_cssPath ? m_cssPath() : QString(); }
    QString WelcomeUrl() const override { return {}; }
    // The view keeps the focus it gets: the popup has no input box.
    void FocusSearchInput() override {}
    // "Išči samo »delam«": the word's own rows, not the headword it is a form of.
    void LookUpOnly(const QString& word) override { Compose(word, false); }

    // Fills the popup for `word`. A word that no headword is shows what the main window shows
    // first: unless `mayShowHeadword` is off, the entries of the headword it is a form of.
    void Compose(const QString& word, bool mayShowHeadword = true);
    // The rows whose headword is `word`, fetched from where entry-index puts it (one more than is
    // shown tells whether the rest goes on), and how many of them are the word.
    struct Equal {
        int total = 0;
        std::vector<CZadetek> page;
        size_t count = 0;
    };
    bool FetchEqual(const QString& word, Equal& equal);
    // Shows the entries of the rows equal to the word under `above`.
    bool ShowEntries(const Equal& equal, const QString& above);
    bool ShowFailureIfAny();
    // The heading that names a dictionary above its entry.
    QString DictionaryHeading(int dictionaryId) const;
    void PlaceBeside(const QPoint& pointer);
    void OpenInMainWindow();
    void OnPageLink(const QString& href);

    CPortalApi& m_api;
    std::function<QString()> m_cssPath;
    CSuggestionOffer m_suggestions{*this};
    CBesedkoView* m_pView = nullptr;
    QToolButton* m_pPin = nullptr;
    QToolButton* m_pMainWindow = nullptr;
    QTimer* m_pLeaveTimer = nullptr;
    QString m_strWord;
    int m_nEntries = 0;
    bool m_bRest = false;
};
