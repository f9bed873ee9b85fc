#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// Real input on an X display through xdotool (XTEST): key presses and releases reach the
// focused window exactly as a person's would, through the window manager.
class XDoTool {
public:
    explicit XDoTool(QString display) : m_display(std::move(display)) {}

    // Presses and releases each key in turn ("Return", "ctrl+c", "F6").
    bool Key(const QStringList& keys) const;
    bool Key(const QString& key) const { return Key(QStringList{key}); }
    bool KeyRepeated(const QString& key, int times) const;
    bool Type(const QString& text) const;
    // Clicks `button` (1 left, 3 right) `times` times in a row at a point of the screen.
    bool Click(int x, int y, int button = 1, int times = 1) const;
    // The same at a point given from the inside's top left corner of `window`; a point above it
    // (y < 0) is on the window manager's title bar.
    bool ClickInWindow(qulonglong window, int x, int y, int button = 1, int times = 1) const;

    // Puts the pointer at a point of the screen; "keydown"/"keyup" hold and let go of a key.
    bool MovePointer(int x, int y) const;
    bool KeyDown(const QString& key) const;
    bool KeyUp(const QString& key) const;

    // The first visible window with exactly this title; 0 when there is none.
    qulonglong FindWindow(const QString& title) const;
    // Every visible window with exactly this title.
    QList<qulonglong> FindWindows(const QString& title) const;
    qulonglong ActiveWindow() const;
    // The window's inside, on the screen.
    QRect Geometry(qulonglong window) const;
    bool Resize(qulonglong window, int width, int height) const;
    // Moves the window's frame to a point of the screen.
    bool Move(qulonglong window, int x, int y) const;
    bool Activate(qulonglong window) const;

private:
    bool Run(const QStringList& arguments, QString* output = nullptr) const;

    QString m_display;
};
