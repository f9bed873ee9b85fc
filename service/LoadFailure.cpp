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
        return QStringLiteral("Napaka portala (HTTP %1)").arg(m_nHttpStatus);
    case Kind::NotXml:
        return QStringLiteral("Neveljaven odgovor portala");
    case Kind::Skipped:
        return QStringLiteral("Portal trenutno ni na voljo");
    }
    return {};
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
