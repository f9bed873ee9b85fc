#pragma once

#include <QString>
#include <QWebEngineView>

class CEntryRequestGuard;
class CSearchHost;

// The entry view: shows the selected hit's entry wrapped in a fixed page that links the local
// copy of the portal's stylesheet, the version page, or at start-up the service's welcome page.
// Entry pages are put in from memory, run without JavaScript and load nothing but the
// stylesheet; the welcome page is an ordinary web page.
class CBesedkoView : public QWebEngineView {
    Q_OBJECT
public:
    CBesedkoView(CSearchHost& host, QWidget* parent = nullptr);
    ~CBesedkoView() override;

    // Composes the page for `fragment` and shows it; only while entries are shown (page mode
    // 1), otherwise the fragment is dropped. Always true.
    bool ShowHtml(const QString& fragment);
    // The first update at the end of start-up: opens the welcome page if the service named one.
    void OnInitialUpdate();

    // Text the user selected in the page, and copying it to the clipboard.
    bool HasSelection() const;
    void CopySelection();

    // The service's links made inert and pointed at the web search (CEntryPage).
    static QString RewriteFragment(const QString& fragment, const QString& webSearchPrefix);
    // The whole page around an already rewritten fragment (CEntryPage).
    static QString ComposePage(const QString& rewritten, const QString& cssPath);

    void SetWebSearchPrefix(const QString& prefix) { m_strWebSearchPrefix = prefix; }
    CEntryRequestGuard& Guard() { return *m_pGuard; }
    // The page file of a page too large to be put in from memory; empty otherwise.
    const QString& PageFile() const { return m_strPageFile; }

    // Pages larger than this (as UTF-8) are written to a temporary file and loaded from there,
    // because a page put in from memory travels as a data URL, which is limited to 2 MB.
    static constexpr qsizetype MaxInlinePageBytes = 600 * 1024;

    QString m_strPage;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Focus that the window hands to the view goes on to the input box; a click or F6 keeps it.
    void OnFocusIn(Qt::FocusReason reason);
    void RemovePageFile();

    CSearchHost& m_host;
    QString m_strWebSearchPrefix;
    CEntryRequestGuard* m_pGuard;
    QString m_strPageFile;
};
