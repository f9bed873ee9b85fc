#include "search/CBesedkoView.h"

#include "platform/BuiltInSettings.h"
#include "platform/HttpClient.h"
#include "platform/WebAddress.h"
#include "search/CEntryPage.h"
#include "search/CFailurePage.h"
#include "search/CSearchHost.h"
#include "search/CSuggestionPage.h"
#include "service/CPortalApi.h"
#include "service/RequestBackOff.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTimer>

CBesedkoView::CBesedkoView(CSearchHost& host, QWidget* parent)
    : HtmlView(parent), m_host(host), m_strWebSearchPrefix(BuiltInSettings::WebSearchPrefix()) {
    setObjectName(QStringLiteral("CBesedkoView"));
    setAccessibleName(QStringLiteral("Geslo"));
    setAccessibleDescription(QStringLiteral("Besedilo izbranega gesla"));
    SetResourceLoader([this](const QUrl& address) { return LoadResource(address); });
    connect(this, &HtmlView::anchorClicked, this, &CBesedkoView::OnAnchorClicked);
    connect(this, &HtmlView::linkActivated, this, &CBesedkoView::OnLinkActivated);
}

CBesedkoView::~CBesedkoView() = default;

QString CBesedkoView::RewriteFragment(const QString& fragment, const QString& webSearchPrefix) {
    return CEntryPage::RewriteFragment(fragment, webSearchPrefix);
}

QString CBesedkoView::ComposePage(const QString& rewritten, const QString& cssPath) {
    return CEntryPage::ComposePage(rewritten, cssPath);
}

bool CBesedkoView::ShowHtml(const QString& fragment) {
    if (m_host.PageMode() != CSearchHost::PageEntries)
        return true;
    m_strFragment = fragment;
    m_strPage = ComposePage(RewriteFragment(fragment, m_strWebSearchPrefix), m_host.CssPath());
    // The page goes in as it is composed; nothing of it is fetched.
    m_webPage.clear();
    SetHtml(m_strPage);
    OpenAtSubEntry();
    return true;
}

void CBesedkoView::OpenAtSubEntry() {
    // A row whose headword names a part of a longer article: the portal marks that part, and the
    // page opens there (the stylesheet marks it too).
    if (m_strFragment.contains(SubEntryId()))
        ScrollToId(SubEntryId());
}

void CBesedkoView::ShowAbove(const QString& line) {
    if (m_host.PageMode() != CSearchHost::PageEntries || !m_webPage.isEmpty())
        return;
    m_strPage = ComposePage(RewriteFragment(line + m_strFragment, m_strWebSearchPrefix), m_host.CssPath());
    SetHtml(m_strPage);
    OpenAtSubEntry();
}

void CBesedkoView::OnInitialUpdate() {
    // The address comes from the service: only a web page may open here, never a local file
    // or a script address. The welcome page is the last step of the start-up, not an action of
    // its own: after a request of the start-up that got no answer, it is not asked for either.
    if (WebAddress::IsWebAddress(m_host.WelcomeUrl()))
        LoadWebPage(WebAddress::ToUrl(m_host.WelcomeUrl()));
    else
        m_host.SetPageMode(CSearchHost::PageEntries);
}

void CBesedkoView::ShowWebPage(const QUrl& address) {
    if (!WebAddress::IsWebAddress(address.toString()))
        return;
    m_host.Api().BeginAction(); // a page the user asked for
    LoadWebPage(address);
}

void CBesedkoView::LoadWebPage(const QUrl& address) {
    m_host.SetPageMode(CSearchHost::PageWelcome);
    LoadFailure failure;
    const HttpClient::Response response = GetFromSite(address, failure);
    m_webPage = address;
    if (!failure.Failed()) {
        SetHtml(QString::fromUtf8(response.body), address);
        return;
    }
    // The page did not come: say why, as for any request to the portal.
    const QString page = ComposePage(CFailurePage::Fragment(failure, address.toString()), m_host.CssPath());
    SetHtml(page);
}

HttpClient::Response CBesedkoView::GetFromSite(const QUrl& address, LoadFailure& failure) {
    // The site is the portal's: a request that got no answer holds back the rest of the action,
    // the page's other pictures and stylesheets as much as the service's own requests, so that
    // a stalled site freezes the window for one time-out, not one for every resource.
    RequestBackOff& backOff = *m_host.Api().BackOff();
    if (!backOff.MaySend()) {
        failure = {LoadFailure::Kind::Skipped, 0, QStringLiteral("not sent: a request of this action failed")};
        return {};
    }
    const HttpClient::Response response = m_host.Api().Http().Get(address.toString(QUrl::FullyEncoded));
    failure = LoadFailure::FromResponse(response);
    // An error status is an answer: a missing picture says nothing of the rest of the site.
    if (!response.transferred && !response.tooLarge)
        backOff.Record(failure);
    return response;
}

QByteArray CBesedkoView::LoadResource(const QUrl& address) {
    if (m_webPage.isEmpty()) {
        // An entry page reads the stylesheet file and nothing else.
        const QString path = m_host.CssPath();
        if (!path.isEmpty() && address.isLocalFile() && address.toLocalFile() == path)
            return Stylesheet(path);
        return {};
    }
    // A page of the portal's site may use what that site serves, over the web only.
    const bool sameSite = address.scheme() == m_webPage.scheme() && address.host() == m_webPage.host() &&
                          address.port() == m_webPage.port();
    if (!sameSite || !WebAddress::IsWebAddress(address.toString()))
        return {};
    LoadFailure failure;
    const HttpClient::Response response = GetFromSite(address, failure);
    return failure.Failed() ? QByteArray() : QByteArray::fromStdString(response.body);
}

QByteArray CBesedkoView::Stylesheet(const QString& path) {
    // Read again only when the file changed: each entry is a new page that links it.
    const QFileInfo info(path);
    if (path == m_strStylesheetPath && info.lastModified() == m_stylesheetModified && !m_stylesheet.isEmpty())
        return m_stylesheet;
    QFile file(path);
    m_strStylesheetPath = path;
    m_stylesheetModified = info.lastModified();
    m_stylesheet = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return m_stylesheet;
}

void CBesedkoView::OnAnchorClicked(const QString& href) {
    // Entry pages have no links (their anchors were made inert); a web page's links lead to
    // other pages of the web, shown here as the browser view showed them.
    if (m_webPage.isEmpty())
        return;
    const QUrl target = m_webPage.resolved(QUrl(href));
    if (WebAddress::IsWebAddress(target.toString()))
        ShowWebPage(target);
}

void CBesedkoView::OnLinkActivated(const QString& href) {
    // Enter on a link does what a click does: a cross-reference of an entry looks its word up,
    // a link of a web page leads to its page.
    if (!m_webPage.isEmpty()) {
        OnAnchorClicked(href);
        return;
    }
    FollowEntryLink(href);
}

void CBesedkoView::FollowEntryLink(const QString& href) {
    // The links of the program's own lines, then the entry's cross-references.
    QString word;
    switch (CSuggestionPage::LinkCommand(href, word)) {
    case CSuggestionPage::Command::WordOnly:
        m_host.LookUpOnly(word);
        return;
    case CSuggestionPage::Command::InHeadwords:
        m_host.LookUpInHeadwords(word);
        return;
    case CSuggestionPage::Command::None:
        break;
    }
    word = CrossReferenceWord(href);
    if (!word.isEmpty())
        m_host.LookUp(word);
}

QString CBesedkoView::CrossReferenceWord(const QString& href) const {
    if (m_strWebSearchPrefix.isEmpty() || !href.startsWith(m_strWebSearchPrefix))
        return {};
    return QUrl::fromPercentEncoding(href.mid(m_strWebSearchPrefix.size()).toUtf8());
}

void CBesedkoView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->position().toPoint();
    HtmlView::mousePressEvent(event);
}

void CBesedkoView::mouseReleaseEvent(QMouseEvent* event) {
    HtmlView::mouseReleaseEvent(event);
    // A click on a cross-reference of an entry looks its word up, as typing it would. The page
    // keeps it an inert span with its address; every other address stays inert.
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !m_webPage.isEmpty() ||
        (at - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        return;
    FollowEntryLink(AttributeAt(ViewportToDocumentPoint(at), "href"));
}

void CBesedkoView::focusInEvent(QFocusEvent* event) {
    HtmlView::focusInEvent(event);
    // Focus that the window hands to the view goes on to the input box; a click into the page
    // (to select text) or F6 keeps it here. Deferred: moving the focus from inside a focus-in
    // handler would re-enter the focus chain.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ShortcutFocusReason)
        QTimer::singleShot(0, this, [this] { m_host.FocusSearchInput(); });
}
