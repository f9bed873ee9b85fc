#pragma once

#include <QMutex>
#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// Keeps entry pages to themselves: while an entry page is shown, the browser may load nothing
// but the page itself and the local stylesheet. The welcome page is left alone.
class CEntryRequestGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit CEntryRequestGuard(QObject* parent = nullptr);

    // `allowedFiles` are the local files an entry page may read (the stylesheet, and the page
    // itself when it had to be written to a file).
    void SetEntryMode(bool entryMode, const QStringList& allowedFiles = {});
    bool EntryMode() const;
    // Whether an entry page may load `url`.
    bool Allows(const QUrl& url) const;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    mutable QMutex m_mutex; // requests may be intercepted off the UI thread
    bool m_bEntryMode = false;
    QStringList m_allowedFiles;
};
