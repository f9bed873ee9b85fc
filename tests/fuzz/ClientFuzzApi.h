#pragma once

#include "platform/HttpClient.h"
#include "platform/SettingsStore.h"
#include "platform/XmlDocument.h"
#include "service/CPortalApi.h"

#include <memory>
#include <string_view>

// A service client for the answer readers' fuzz targets: a fresh client per input over one
// settings file in the scratch folder. Its base URL is a closed port, so a request that a
// target lets slip out fails at once instead of reaching anything.
class ClientFuzzApi {
public:
    ClientFuzzApi();
    std::unique_ptr<CPortalApi> Make();

    // The answer as the client parses it.
    static void Load(XmlDocument& doc, std::string_view body) { doc.LoadString(body); }

private:
    SettingsStore m_settings;
    std::shared_ptr<HttpClient> m_http;
};
