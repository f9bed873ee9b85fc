/*
 * Each value is read from the environment on every call, with a compiled-in default when the
 * variable is unset or empty. URL values lose their trailing slashes so callers can append paths.
 */
#include "platform/BuiltInSettings.h"

#include <QByteArray>

namespace {

QString FromEnvironment(const char* name, const QString& fallback) {
    const QByteArray value = qgetenv(name);
    // An empty variable counts as unset.
    return value.isEmpty() ? fallback : QString::fromUtf8(value);
}

QString WithoutTrailingSlash(QString url) {
    // Removes every trailing slash, so "x/a//" becomes "x/a".
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace

QString BuiltInSettings::ServiceBaseUrl() {
    return WithoutTrailingSlash(FromEnvironment("BESEDKO_SERVICE_URL", QStringLiteral("http://127.0.0.1:8765")));
}

QString BuiltInSettings::ServiceKey() {
    return FromEnvironment("BESEDKO_SERVICE_KEY", QStringLiteral("besedko-local"));
}

QString BuiltInSettings::WebSearchPrefix() {
    // The default is built from ServiceBaseUrl, so overriding the service address moves it too
    // unless it has its own variable.
    return FromEnvironment("BESEDKO_WEB_SEARCH", ServiceBaseUrl() + QStringLiteral("/Search.aspx/"));
}

QString BuiltInSettings::HelpSite() {
    return WithoutTrailingSlash(FromEnvironment("BESEDKO_HELP_SITE", ServiceBaseUrl()));
}

QString BuiltInSettings::FileVersion() {
    return QStringLiteral(BESEDKO_FILE_VERSION);
}
