#include "shell/CLookupServer.h"

#include "platform/LookupRequestReader.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(LookupRequest)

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
    if (m_pServer->listen(path))
        return true;
    if (m_pServer->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Another program of ours may be listening there; only a socket nobody answers on is stale.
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
        if (m_nConnections >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_nConnections;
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
        connect(socket, &QObject::destroyed, this, [this] { --m_nConnections; });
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
