#pragma once

#include "platform/SettingsStore.h"
#include "shell/CMainFrame.h"
#include "tests/support/PortalFixtures.h"
#include "tests/support/TestServer.h"

#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace ShellTestSupport {

// One start of the real main window against a fake portal on loopback, with the settings in a
// temporary folder and opened addresses recorded instead of opened.
class ShellStart {
public:
    explicit ShellStart(int rows = 40);
    ~ShellStart();

    // Makes the frame and runs its creation; the result of OnCreate.
    bool Start(bool showSplash = false);
    void SetMessages(const PortalFixtures::Messages& messages) { portal.SetMessages(messages); }

    TestServer server;
    FakePortal portal;
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    std::vector<QUrl> opened;
    bool openFails = false; // as on a desktop without a browser
    std::unique_ptr<CMainFrame> frame;
};

// The dictionary ids that a search request named, in order.
std::vector<int> DictionaryIdsOf(const std::string& target);

} // namespace ShellTestSupport
