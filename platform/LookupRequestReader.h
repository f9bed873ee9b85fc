#pragma once

#include "platform/LookupRequest.h"

#include <QByteArray>

#include <vector>

// Cuts what arrives on one connection of the local socket into requests. Lines that are no
// request are skipped; a line longer than LookupRequest::MaxLineBytes breaks the connection,
// which is then to be closed: nothing it sends afterwards counts.
class LookupRequestReader {
public:
    // The requests completed by `bytes`, in order.
    std::vector<LookupRequest> Feed(QByteArrayView bytes);
    bool Broken() const { return m_bBroken; }

private:
    QByteArray m_pending;
    bool m_bBroken = false;
};
