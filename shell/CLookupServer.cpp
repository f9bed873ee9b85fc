#include "shell/CLookupServer.h"

#include "platform/LookupRequestReader.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

CLookupServer::CLookupServer(QObject* parent) : QObject(parent), m_pServer(new QLocalServer(this)) {
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    m_pServer->setMaxPendingConnections(MaxConnections);
    connect(m_pServer, &QLocalServer::newConnection, this, &CLookupServer::OnNewConnection);
}

CLookupServer::~CLookupServer() = default;

bool CLookupServer::Listen(const QString& given) {
    const QString path = given.isEmpty() ? LookupRequest::SocketPath() : given;
    if (path.isEmpty())
        return false;
    // Another program of ours may be listening there: it keeps its socket (listening with access
    // options would put ours in its place). Only a socket nobody answers on is stale.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(path);
    return m_pServer->listen(path);
}

QString CLookupServer::Path() const {
    return m_pServer->fullServerName();
}

void CLookupServer::OnNewConnection() {
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        // The newest connection is the one a reader has just made: past the limit, the oldest
        // ones give way to it, so that idle or hung clients never lock the reader out.
        m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                           [](const QPointer<QLocalSocket>& open) { return open.isNull(); }),
                            m_connections.end());
        while (int(m_connections.size()) >= MaxConnections) {
            QLocalSocket* oldest = m_connections.front();
            m_connections.pop_front();
            oldest->disconnect(this);
            oldest->abort();
            oldest->deleteLater();
        }
        m_connections.emplace_back(socket);
        auto reader = std::make_shared<LookupRequestReader>();
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->start(IdleMs);
        connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader, idle] {
            idle->start(IdleMs);
            for (LookupRequest& request : reader->Feed(socket->readAll()))
                m_pending = std::move(request);
            if (reader->Broken())
                socket->abort();
            if (m_pending)
                QTimer::singleShot(0, this, &CLookupServer::DeliverPending);
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // What arrived before the connection was taken.
        if (socket->bytesAvailable() > 0)
            emit socket->readyRead();
    }
}

void CLookupServer::DeliverPending() {
    if (!m_pending)
        return;
    const LookupRequest request = std::move(*m_pending);
    m_pending.reset();
    emit requested(request);
}
