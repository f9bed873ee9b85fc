#pragma once

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

// What the program hears of the keyboard and the mouse beyond its own windows, on an X11
// display: keys grabbed on the whole screen (the global key, Esc while the popup shows), the
// mouse buttons pressed and released in any program (XInput 2 raw events), and where the pointer
// is with which buttons and modifiers held. It talks over a connection of its own, so that
// neither its grabs nor its events pass through the toolkit's.
class CX11Input : public QObject {
    Q_OBJECT
public:
    // The modifier bits of the X protocol that a grab and a key event name.
    enum Modifier : uint16_t { Shift = 1, Control = 4, Alt = 8, Super = 64 };
    enum Button : uint16_t { Button1 = 256, Button2 = 512, Button3 = 1024 };

    struct Pointer {
        QPoint position;   // on the screen
        uint16_t mask = 0; // buttons and modifiers held
        bool ButtonHeld() const { return (mask & (Button1 | Button2 | Button3)) != 0; }
    };

    // Connects to the display in DISPLAY; without one (or without X11) Valid() is false and
    // every call does nothing.
    explicit CX11Input(QObject* parent = nullptr);
    ~CX11Input() override;

    bool Valid() const { return m_connection != nullptr; }
    bool HasRawButtons() const { return m_nXiOpcode != 0; }

    // Grabs the key of `keysym` with exactly `modifiers` (Caps Lock and Num Lock aside) on the
    // whole screen. Its key code, or 0 when the key is not on the keyboard or another program
    // holds it.
    uint8_t GrabKey(uint32_t keysym, uint16_t modifiers);
    void UngrabKey(uint8_t keycode, uint16_t modifiers);
    // The keysym of a key written as Qt names it ("B", "F5", "Space"), 0 for one it cannot name.
    static uint32_t KeysymOf(int qtKey);

    Pointer QueryPointer();

signals:
    // A grabbed key went down (auto-repeat aside); `modifiers` without Caps Lock and Num Lock.
    void keyPressed(uint8_t keycode, uint16_t modifiers);
    // Button 1, 2 or 3 went down or up in any program.
    void buttonPressed(const QPoint& position);
    void buttonReleased();

private:
    void ReadEvents();
    uint8_t KeycodeOf(uint32_t keysym);
    std::vector<uint16_t> LockVariants(uint16_t modifiers) const;

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    uint8_t m_nXiOpcode = 0;
    uint16_t m_numLock = 16; // Mod2 on nearly every keyboard map
    QSocketNotifier* m_pNotifier = nullptr;
};
