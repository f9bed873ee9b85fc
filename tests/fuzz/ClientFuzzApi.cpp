/*
 * Builds a new portal client for each fuzz input, all of them over one settings file in the
 * scratch folder and one shared HTTP client.
 */
#include "ClientFuzzApi.h"

#include "FuzzSupport.h"

ClientFuzzApi::ClientFuzzApi()
    : m_settings(QString::fromStdString(FuzzSupport::ScratchDir() + "/Besedko.conf")),
      m_http(std::make_shared<HttpClient>(HttpClient::Options{200, 500})) {}

std::unique_ptr<CPortalApi> ClientFuzzApi::Make() {
    return std::make_unique<CPortalApi>(CPortalApi::Config{QStringLiteral("http://127.0.0.1:1"), QStringLiteral("k")},
                                        m_settings, m_http);
}
