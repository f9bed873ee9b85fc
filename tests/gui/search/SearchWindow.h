#pragma once

#include "platform/SettingsStore.h"
#include "shell/CMainFrame.h"
#include "tests/support/PortalFixtures.h"
#include "tests/support/TestServer.h"

#include <QTemporaryDir>

#include <memory>
#include <thread>
#include <vector>

class CInfiniteListView;
class IskalnoOknoInSeznam;
class VnosnoOknoIztocnica;

// The whole main window started against a fake portal on loopback whose every search finds
// `rows` rows, shown on screen, with the input box focused. A welcome address that is a path
// names a page of the fake portal; "/dobrodoslica" is routed as a page of the portal's site
// with a stylesheet, a script and a link to "/besedko-pomoc".
class SearchWindow {
public:
    explicit SearchWindow(int rows, int locatedRow = 0, const QString& welcomeUrl = {});
    ~SearchWindow();

    // Types `text` into the input box and presses and releases Enter.
    void SearchFor(const QString& text);
    // Rows whose entries were fetched since the last ClearRequests, in order.
    std::vector<int> EntryRows() const;
    std::vector<std::string> SearchRequests() const { return server.RequestsTo("/1.0/search"); }
    void ClearRequests() { server.ClearRequests(); }
    // Presses a key on the list: one press, `repeats` auto-repeated press/release pairs, one release.
    void HoldKey(int key, int repeats);

    TestServer server;
    FakePortal portal;
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<CMainFrame> frame;
    bool created = false;
    IskalnoOknoInSeznam* pane = nullptr;
    CInfiniteListView* list = nullptr;
    VnosnoOknoIztocnica* input = nullptr;
};
