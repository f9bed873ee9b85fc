#pragma once

#include "platform/SettingsStore.h"
#include "shell/CMainFrame.h"
#include "shell/MessageDialog.h"
#include "tests/support/PortalFixtures.h"
#include "tests/support/TestServer.h"

#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ShellTestSupport {

// The bytes of `picture` in an image file format Qt writes ("PNG", "BMP", "JPG").
std::string Encoded(const QImage& picture, const char* format);
// A small picture that no fallback looks like: 12 x 10, a red and a green half.
QImage Sample();
// A loopback port where nothing listens, held for the object's life.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    QString BaseUrl() const;

private:
    int m_fd = -1;
    int m_port = 0;
};

// Answers every MessageDialog that opens while it lives, in order, with the given actions;
// a dialog beyond the list is answered with Esc. Records what each dialog showed.
class DialogAnswerer {
public:
    using Action = std::function<void(MessageDialog&)>;
    struct Seen {
        int templateId = 0;
        QString text;
        QString title;
        QString defaultButton;
        QString secondButton; // empty when the dialog has none
        bool multiLine = false;
        int lineCount = 0; // lines of the field as shown (multi-line field only)
    };

    explicit DialogAnswerer(std::vector<Action> actions = {});
    ~DialogAnswerer();

    const std::vector<Seen>& Dialogs() const { return m_seen; }

    static Action PressKey(int key);
    static Action ClickDefault();
    static Action ClickSecond();
    static Action CloseBox();

private:
    void Poll();

    std::vector<Action> m_actions;
    std::vector<Seen> m_seen;
    QTimer m_timer;
    MessageDialog* m_pLast = nullptr;
};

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
    std::unique_ptr<CMainFrame> frame;
};

} // namespace ShellTestSupport
