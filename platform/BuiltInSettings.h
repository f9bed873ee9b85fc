#pragma once

#include <QString>

// Values fixed for the run, with compiled-in defaults that point at the local portal.
// The environment may override each one (BESEDKO_SERVICE_URL and the others).
namespace BuiltInSettings {
QString ServiceBaseUrl();  // scheme and host, no trailing slash
QString ServiceKey();      // the licenceKey; never written to a log
QString WebSearchPrefix(); // the web site's scheme and host followed by "/Search.aspx/"
QString HelpSite();        // scheme and host of the help pages, no trailing slash
QString FileVersion();     // the program's file version, "1.0.0.0"
} // namespace BuiltInSettings
