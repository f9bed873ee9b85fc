#include "service/LoadFailure.h"

QString LoadFailure::Text() const {
    switch (m_kind) {
    case Kind::None:
        return {};
    case Kind::Unreachable:
        return QStringLiteral("Portal ni dosegljiv");
    case Kind::TimedOut:
        return QStringLiteral("Portal se ne odziva");
    case Kind::HttpStatus:
        // A portal that does not know what it was asked: an older one, or one whose store
        // lacks what the request needs (an index of the text inside entries).
        if (m_preparation.Preparing())
            return QStringLiteral("Portal pripravlja slovarje");
        if (m_nHttpStatus == 501)
            return QStringLiteral("Portal tega iskanja ne podpira");
        return QStringLiteral("Napaka portala (HTTP %1)").arg(m_nHttpStatus);
    case Kind::NotXml:
        return QStringLiteral("Neveljaven odgovor portala");
    case Kind::Skipped:
        return QStringLiteral("Portal trenutno ni na voljo");
    }
    return {};
}

QString LoadFailure::LongText() const {
    return m_strServiceMessage.isEmpty() ? Text() : Text() + QStringLiteral(": ") + m_strServiceMessage;
}

LoadFailure LoadFailure::FromResponse(const HttpClient::Response& response) {
    if (response.tooLarge)
        return {Kind::NotXml, 0, response.error};
    if (!response.transferred)
        return {response.timedOut ? Kind::TimedOut : Kind::Unreachable, 0, response.error};
    if (!response.Ok())
        return {Kind::HttpStatus, int(response.status), QStringLiteral("HTTP status %1").arg(response.status)};
    return {};
}
