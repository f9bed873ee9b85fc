#pragma once

#include "platform/HttpClient.h"
#include "platform/SettingsStore.h"
#include "platform/TickCounter.h"
#include "service/CPortalApi.h"
#include "tests/support/TestServer.h"

#include <QTemporaryDir>

#include <memory>

// A client on a scripted server with its own settings file in a temporary folder.
struct ClientOnServer {
    TestServer server;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("Besedko.conf"))};
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>(HttpClient::Options{2000, 3000});
    CPortalApi api{{server.BaseUrl(), QStringLiteral("KEY")}, settings, http};
};

// A clock that moves only when told to.
class ManualClock : public TickCounter {
public:
    int64_t Now() const override { return m_now; }
    int64_t Frequency() const override { return 1'000'000'000; }
    int64_t m_now = 1;
};

inline std::string Utf8(const QString& text) {
    return text.toStdString();
}
