/*
 * Blocks outside loads while an entry page is shown. SetEntryMode stores the mode flag and a list
 * of cleaned local paths under the mutex. interceptRequest, which may run off the UI thread,
 * checks each request with Allows, but only in entry mode. Data and about URLs always pass, and a
 * file URL passes only without a host and only if its path is listed.
 */
#include "search/CEntryRequestGuard.h"

#include <QDir>
#include <QMutexLocker>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>

CEntryRequestGuard::CEntryRequestGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

void CEntryRequestGuard::SetEntryMode(bool entryMode, const QStringList& allowedFiles) {
    QMutexLocker lock(&m_mutex);
    m_bEntryMode = entryMode;
    // Each call replaces the whole list. Cleaning the paths here and in Allows lets a request for
    // /a/./b.css match a stored /a/b.css.
    m_allowedFiles.clear();
    for (const QString& file : allowedFiles) {
        if (!file.isEmpty())
            m_allowedFiles.push_back(QDir::cleanPath(file));
    }
}

bool CEntryRequestGuard::EntryMode() const {
    QMutexLocker lock(&m_mutex);
    return m_bEntryMode;
}

bool CEntryRequestGuard::Allows(const QUrl& url) const {
    const QString scheme = url.scheme().toLower();
    // The composed page itself arrives as data; the blank page is about:blank.
    if (scheme == QLatin1String("data") || scheme == QLatin1String("about"))
        return true;
    if (scheme != QLatin1String("file") || !url.host().isEmpty())
        return false;
    QMutexLocker lock(&m_mutex);
    return m_allowedFiles.contains(QDir::cleanPath(url.toLocalFile()));
}

void CEntryRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (EntryMode() && !Allows(info.requestUrl()))
        info.block(true);
}
