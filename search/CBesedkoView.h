#pragma once

#include "htmlview/HtmlView.h"
#include "platform/HttpClient.h"
#include "service/LoadFailure.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

class CSearchHost;

// The entry view: shows the selected hit's entry wrapped in a fixed page that links the local
// copy of the program's stylesheet, the version page, or a page of the portal's web site (the
// welcome page at start-up, the help page). Entries are laid out from memory and fetch nothing:
// the only file an entry page may read is the stylesheet. Pages of the web site are fetched with
// the program's own HTTP client, with their stylesheets and pictures from the same site.
class CBesedkoView : public HtmlView {
    Q_OBJECT
public:
    CBesedkoView(CSearchHost& host, QWidget* parent = nullptr);
    ~CBesedkoView() override;

    // Composes the page for `fragment` and shows it; only while entries are shown (page mode
    // 1), otherwise the fragment is dropped. Always true.
    bool ShowHtml(const QString& fragment);
    // The entry shown again with `line` above it (the suggestions for a word that no hit is);
    // only while an entry is shown.
    void ShowAbove(const QString& line);
    // The first update at the end of start-up: opens the welcome page if the service named one.
    void OnInitialUpdate();
    // A page of the portal's web site that the user asked for (the help page, a link of a page
    // shown), shown until the next entry replaces it; a user action of its own.
    void ShowWebPage(const QUrl& address);
    // The web page shown, empty while an entry (or nothing) is shown.
    const QUrl& WebPage() const { return m_webPage; }

    // Text the user selected in the page, and copying it to the clipboard.
    bool HasSelection() const { return HtmlView::HasSelection(); }
    void CopySelection() { Copy(); }

    // The service's links made inert and pointed at the web search (CEntryPage).
    static QString RewriteFragment(const QString& fragment, const QString& webSearchPrefix);
    // The whole page around an already rewritten fragment (CEntryPage).
    static QString ComposePage(const QString& rewritten, const QString& cssPath);

    void SetWebSearchPrefix(const QString& prefix) { m_strWebSearchPrefix = prefix; }

    // The last page composed by ShowHtml.
    QString m_strPage;

    // The word a cross-reference looks up, when `href` is the web-search prefix and a word; empty
    // for any other address.
    QString CrossReferenceWord(const QString& href) const;
    // The id by which the portal marks, in an entry, the part that the row's headword names.
    static QString SubEntryId() { return QStringLiteral("podgeslo"); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Fetches and shows a page of the portal's web site.
    void LoadWebPage(const QUrl& address);
    // One request to the portal's site, held back like the service's requests after one that got
    // no answer; `failure` says why nothing usable came (kind None for a 2xx answer).
    HttpClient::Response GetFromSite(const QUrl& address, LoadFailure& failure);
    // What a page may load: for an entry the stylesheet file alone, for a web page what its own
    // site serves over http(s).
    QByteArray LoadResource(const QUrl& address);
    QByteArray Stylesheet(const QString& path);
    void OnAnchorClicked(const QString& href);
    void OnLinkActivated(const QString& href);
    // What a click on, or Enter at, a link of an entry page does.
    void FollowEntryLink(const QString& href);
    // Scrolls to the part of the entry that the row's headword names, when the portal marked one.
    void OpenAtSubEntry();

    CSearchHost& m_host;
    QString m_strWebSearchPrefix;
    QString m_strFragment; // the fragment of the entry page shown
    QUrl m_webPage;
    QPoint m_pressPos; // where the left button went down, to tell a click from a selection
    // The stylesheet file as last read, kept while the file is unchanged.
    QString m_strStylesheetPath;
    QDateTime m_stylesheetModified;
    QByteArray m_stylesheet;
};
