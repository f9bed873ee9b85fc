#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private X display for one test program: Xvfb with a window manager (openbox) on it, so
// that windows are framed, placed, focused and activated as on a desktop.
class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the server and the window manager; false (with Error()) when either fails a few
    // times over. Each step waits on the process it started, so a failure is known at once.
    bool Start(int width = 1280, int height = 1024);
    void Stop();

    // ":N", for DISPLAY.
    QString Display() const { return m_display; }
    const QString& Error() const { return m_error; }

private:
    bool StartServer(int width, int height);
    bool StartWindowManager();

    QTemporaryDir m_logs; // what the server and the window manager write to their error channels
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    QString m_display;
    QString m_error;
};
