#include "search/CBesedkoView.h"

#include "platform/BuiltInSettings.h"
#include "platform/WebAddress.h"
#include "search/CEntryPage.h"
#include "search/CEntryRequestGuard.h"
#include "search/CSearchHost.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QTemporaryFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>

CBesedkoView::CBesedkoView(CSearchHost& host, QWidget* parent)
    : QWebEngineView(parent), m_host(host), m_strWebSearchPrefix(BuiltInSettings::WebSearchPrefix()),
      m_pGuard(new CEntryRequestGuard(this)) {
    setContextMenuPolicy(Qt::NoContextMenu);
    page()->setUrlRequestInterceptor(m_pGuard);
}

CBesedkoView::~CBesedkoView() {
    RemovePageFile();
}

QString CBesedkoView::RewriteFragment(const QString& fragment, const QString& webSearchPrefix) {
    return CEntryPage::RewriteFragment(fragment, webSearchPrefix);
}

QString CBesedkoView::ComposePage(const QString& rewritten, const QString& cssPath) {
    return CEntryPage::ComposePage(rewritten, cssPath);
}

bool CBesedkoView::ShowHtml(const QString& fragment) {
    if (m_host.PageMode() != CSearchHost::PageEntries)
        return true;
    m_strPage = ComposePage(RewriteFragment(fragment, m_strWebSearchPrefix), m_host.CssPath());

    RemovePageFile();
    const QByteArray bytes = m_strPage.toUtf8();
    if (bytes.size() > MaxInlinePageBytes) {
        // The browser takes a local file's type from its extension.
        QTemporaryFile file(QDir::temp().filePath(QStringLiteral("ENTRY_XXXXXX.html")));
        file.setAutoRemove(false);
        if (file.open() && file.write(bytes) == bytes.size())
            m_strPageFile = file.fileName();
        else if (!file.fileName().isEmpty())
            file.remove();
    }

    page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    m_pGuard->SetEntryMode(true, {m_host.CssPath(), m_strPageFile});
    if (!m_strPageFile.isEmpty()) {
        load(QUrl::fromLocalFile(m_strPageFile));
    } else {
        const QString folder =
            m_host.CssPath().isEmpty() ? QDir::tempPath() : QFileInfo(m_host.CssPath()).absolutePath();
        setHtml(m_strPage, QUrl::fromLocalFile(folder + QLatin1Char('/')));
    }
    return true;
}

void CBesedkoView::OnInitialUpdate() {
    // The address comes from the service: only a web page may open here, never a local file
    // or a script address.
    if (WebAddress::IsWebAddress(m_host.WelcomeUrl())) {
        m_pGuard->SetEntryMode(false);
        page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        load(WebAddress::ToUrl(m_host.WelcomeUrl()));
        m_host.SetPageMode(CSearchHost::PageWelcome);
    } else {
        m_host.SetPageMode(CSearchHost::PageEntries);
    }
}

void CBesedkoView::RemovePageFile() {
    if (!m_strPageFile.isEmpty()) {
        QFile::remove(m_strPageFile);
        m_strPageFile.clear();
    }
}

bool CBesedkoView::HasSelection() const {
    return page()->hasSelection();
}

void CBesedkoView::CopySelection() {
    page()->triggerAction(QWebEnginePage::Copy);
}

void CBesedkoView::OnFocusIn(Qt::FocusReason reason) {
    if (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason)
        return;
    // Deferred: moving the focus from inside a focus-in handler would re-enter the focus chain.
    QTimer::singleShot(0, this, [this] { m_host.FocusSearchInput(); });
}

bool CBesedkoView::event(QEvent* event) {
    // The browser draws into a child widget that takes the focus for the view; watch it.
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool CBesedkoView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        OnFocusIn(static_cast<QFocusEvent*>(event)->reason());
    } else if (event->type() == QEvent::ContextMenu) {
        return true;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void CBesedkoView::focusInEvent(QFocusEvent* event) {
    QWebEngineView::focusInEvent(event);
    OnFocusIn(event->reason());
}

void CBesedkoView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}
