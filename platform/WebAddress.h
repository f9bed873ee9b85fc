#pragma once

#include <QString>
#include <QUrl>

// Addresses that come from the service or from settings are opened only when they are web
// pages: never a local file, a script address or a program.
class WebAddress {
public:
    // An http or https address with a host.
    static bool IsWebAddress(const QString& address);
    // The address as a URL; an invalid URL when it is no web address.
    static QUrl ToUrl(const QString& address);
};
