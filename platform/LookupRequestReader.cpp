/*
 * Collects one connection's bytes into lines and parses each finished line; an unfinished line
 * waits in m_pending for the next call, and once the line limit is exceeded all further bytes are
 * ignored.
 */
#include "platform/LookupRequestReader.h"

std::vector<LookupRequest> LookupRequestReader::Feed(QByteArrayView bytes) {
    std::vector<LookupRequest> requests;
    while (!m_bBroken && !bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView part = end < 0 ? bytes : bytes.first(end);
        // The limit counts bytes kept from earlier calls too, so a line split over many reads is
        // still bounded.
        if (m_pending.size() + part.size() > LookupRequest::MaxLineBytes) {
            m_bBroken = true;
            m_pending.clear();
            break;
        }
        m_pending += part;
        if (end < 0)
            break;
        if (auto request = LookupRequest::Parse(m_pending))
            requests.push_back(std::move(*request));
        m_pending.clear();
        bytes = bytes.sliced(end + 1);
    }
    return requests;
}
