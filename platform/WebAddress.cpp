/*
 * Accepts a trimmed, strictly parsed URL only when it has a host and a scheme of http or https, in
 * any case; ToUrl parses it again the same way.
 */
#include "platform/WebAddress.h"

bool WebAddress::IsWebAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QUrl WebAddress::ToUrl(const QString& address) {
    if (!IsWebAddress(address))
        return {};
    return QUrl(address.trimmed(), QUrl::StrictMode);
}
