#pragma once

#include "platform/LookupRequest.h"

#include <QKeyCombination>
#include <QObject>
#include <QPoint>
#include <QString>

#include <cstdint>

class CLookupServer;
class CPortalShortcut;
class CSelectionWatcher;
class CX11Input;
class SettingsStore;

// What brings a word from another program to Besedko, and its settings: a new selection (the
// toolbar's "Išči izbrano besedo"), the global key (the current selection, else the clipboard),
// and the local socket (besedko-cli show and popup). The settings are profile integers beside
// "CheckClipboard", written at once when they change.
//
// On X11 the key is a grab on the whole screen; in a Wayland session it goes through the desktop
// portal where the desktop offers one. While the popup shows, Esc and a mouse press anywhere on
// the screen are told to it, so that it closes without having taken the keyboard.
class CLookupTriggers : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView SelectionSetting{"CheckSelection"};
    static constexpr QLatin1StringView ModifierSetting{"SelectionModifier"};
    static constexpr QLatin1StringView KeySetting{"LookupKey"};
    static constexpr QLatin1StringView ShowOnCopySetting{"ShowOnCopy"};
    // Ctrl+Alt+B.
    static QKeyCombination DefaultKey();

    explicit CLookupTriggers(SettingsStore& settings, QObject* parent = nullptr);
    ~CLookupTriggers() override;

    // Listens on the socket (`socketPath`, the user's when empty), binds the key and starts
    // watching the selection as the settings say.
    void Start(const QString& socketPath = {});

    bool SelectionOn() const;
    void SetSelectionOn(bool on);
    int SelectionModifier() const;
    void SetSelectionModifier(int modifier);
    // The key; an empty combination (Qt::Key_unknown) when the reader wants none.
    QKeyCombination Key() const { return m_key; }
    void SetKey(QKeyCombination key);
    // Whether the key is bound now: grabbed on X11, bound by the desktop portal.
    bool KeyBound() const { return m_bKeyBound; }
    // "Pokaži okno ob kopiranju": a copy that "Spremljaj odložišče" looks up also brings a
    // minimised main window forward.
    bool ShowOnCopy() const;
    void SetShowOnCopy(bool on);

    // The popup appeared or went away.
    void PopupVisible(bool visible);
    // The key was pressed: the selection, else the clipboard, in the popup.
    void OnKeyActivated();

    CLookupServer* Server() const { return m_pServer; }
    CSelectionWatcher* SelectionWatcher() const { return m_pWatcher; }
    bool UsesPortal() const { return m_pPortal != nullptr; }

signals:
    void popupRequested(const QString& word, const QPoint& pointer);
    void mainWindowRequested(const QString& word);
    // While the popup shows: Esc pressed, a mouse button pressed at a point of the screen.
    void escapePressed();
    void pressedAt(const QPoint& position);

private:
    void BindKey();
    void ReleaseKey();
    void OnX11Key(uint8_t keycode, uint16_t modifiers);
    void OnRequest(const LookupRequest& request);
    QPoint PointerPosition();
    static bool InWaylandSession();

    SettingsStore& m_settings;
    CX11Input* m_pInput = nullptr;
    CSelectionWatcher* m_pWatcher = nullptr;
    CLookupServer* m_pServer = nullptr;
    CPortalShortcut* m_pPortal = nullptr;
    QKeyCombination m_key;
    bool m_bKeyBound = false;
    bool m_bStarted = false;
    // The grabs on X11: the key, and Esc while the popup shows.
    uint8_t m_nKeycode = 0;
    uint16_t m_nKeyModifiers = 0;
    uint8_t m_nEscape = 0;
};
