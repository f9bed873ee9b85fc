#pragma once

#include <QObject>
#include <QString>

class CX11Input;

// Looks up what the reader selects in another program: a new primary selection (the toolkit's
// selection signal, which X11 delivers as an event; nothing is polled) of 1 to MaxWords words
// and 1 to MaxCharacters characters after trimming. A selection that is still growing under a
// held mouse button is taken when the button goes up. A selection made in this program is never
// taken. An optional modifier (Ctrl, Alt or Shift) must be held when the selection is made.
class CSelectionWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxWords = 5;
    static constexpr int MaxCharacters = 80;
    // The modifier that must be held; the numbers are those the profile stores.
    enum Modifier { NoModifier = 0, Control = 1, Alt = 2, Shift = 3 };

    // Without `input` (no X11) the buttons and modifiers are those this program sees.
    explicit CSelectionWatcher(CX11Input* input, QObject* parent = nullptr);

    void SetOn(bool on);
    bool On() const { return m_bOn; }
    void SetModifier(int modifier) { m_nModifier = modifier; }
    int RequiredModifier() const { return m_nModifier; }

    // The text to look up for a selection, trimmed; empty when the selection is none to look up.
    static QString LookupText(const QString& selection);

signals:
    void selected(const QString& text);

private:
    void OnSelectionChanged();
    void OnButtonReleased();
    void Take();
    // Whether the required modifier is held now (always, when none is required).
    bool ModifierHeld(uint16_t x11Mask) const;
    bool ModifierHeldNow();

    CX11Input* m_pInput;
    bool m_bOn = false;
    int m_nModifier = NoModifier;
    bool m_bWaitingForRelease = false;
    bool m_bModifierSeen = false;
};
