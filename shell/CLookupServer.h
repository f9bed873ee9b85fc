#pragma once

#include "platform/LookupRequest.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <optional>

class QLocalServer;
class QLocalSocket;

// The program's end of the local socket through which other processes hand it a word
// (besedko-cli show and popup): one socket per user and display, which only the user may reach.
// Bad input is dropped without a word: lines that are no request, a line longer than the limit
// (its connection is closed), connections idle for IdleMs, and past MaxConnections the oldest
// ones. Requests that come at once are taken as one, the last.
class CLookupServer : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxConnections = 8;
    static constexpr int IdleMs = 5000;

    explicit CLookupServer(QObject* parent = nullptr);
    ~CLookupServer() override;

    // Listens at `path` (LookupRequest::SocketPath() when empty). A socket left there by a
    // program that ended is replaced; one that a running program answers on is left to it, and
    // the answer is false.
    bool Listen(const QString& path = {});
    QString Path() const;

signals:
    void requested(const LookupRequest& request);

private:
    void OnNewConnection();
    void DeliverPending();

    QLocalServer* m_pServer = nullptr;
    // The open connections, oldest first; a closed one is null.
    std::deque<QPointer<QLocalSocket>> m_connections;
    std::optional<LookupRequest> m_pending;
};
