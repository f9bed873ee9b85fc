/*
 * Turns changes of the primary selection into selected(text) signals. OnSelectionChanged takes the
 * selection at once or, while a mouse button is held and raw button events arrive, defers it to
 * OnButtonReleased. Both paths end in Take. m_bModifierSeen records whether the required modifier
 * was held at any check since the last Take, which reads and clears it and then filters the text
 * through LookupText.
 */
#include "shell/CSelectionWatcher.h"

#include "shell/CX11Input.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

CSelectionWatcher::CSelectionWatcher(CX11Input* input, QObject* parent) : QObject(parent), m_pInput(input) {
    if (input)
        connect(input, &CX11Input::buttonReleased, this, &CSelectionWatcher::OnButtonReleased);
    connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, this, &CSelectionWatcher::OnSelectionChanged);
}

// Clearing the wait means a release after switching on or off never takes an old selection.
void CSelectionWatcher::SetOn(bool on) {
    m_bOn = on;
    m_bWaitingForRelease = false;
}

QString CSelectionWatcher::LookupText(const QString& selection) {
    const QString text = selection.trimmed();
    // Example: "  one two  " trims to "one two", two words, and is returned; six words or 81
    // characters give an empty string.
    if (text.isEmpty() || text.size() > MaxCharacters)
        return {};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    if (text.split(blanks, Qt::SkipEmptyParts).size() > MaxWords)
        return {};
    return text;
}

bool CSelectionWatcher::ModifierHeld(uint16_t x11Mask) const {
    switch (m_nModifier) {
    case Control:
        return x11Mask & CX11Input::Control;
    case Alt:
        return x11Mask & CX11Input::Alt;
    case Shift:
        return x11Mask & CX11Input::Shift;
    // NoModifier and any number the enum does not name need no key.
    default:
        return true;
    }
}

bool CSelectionWatcher::ModifierHeldNow() {
    if (m_pInput && m_pInput->Valid())
        return ModifierHeld(m_pInput->QueryPointer().mask);
    // Without X11 input, Qt's modifiers are turned into the same X11 bits so one test serves both
    // cases.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    uint16_t mask = 0;
    if (held & Qt::ControlModifier)
        mask |= CX11Input::Control;
    if (held & Qt::AltModifier)
        mask |= CX11Input::Alt;
    if (held & Qt::ShiftModifier)
        mask |= CX11Input::Shift;
    return ModifierHeld(mask);
}

void CSelectionWatcher::OnSelectionChanged() {
    // Text selected in our own windows (the entry, the input box) is the reader working here.
    if (!m_bOn || QGuiApplication::clipboard()->ownsSelection())
        return;
    bool buttonHeld = false;
    if (m_pInput && m_pInput->Valid()) {
        const CX11Input::Pointer pointer = m_pInput->QueryPointer();
        // Waits only when raw releases will come; otherwise no buttonReleased would ever end the
        // wait.
        buttonHeld = pointer.ButtonHeld() && m_pInput->HasRawButtons();
        m_bModifierSeen = m_bModifierSeen || ModifierHeld(pointer.mask);
    } else {
        m_bModifierSeen = m_bModifierSeen || ModifierHeldNow();
    }
    if (buttonHeld) {
        // Still dragging: the selection grows until the button goes up.
        m_bWaitingForRelease = true;
        return;
    }
    Take();
}

void CSelectionWatcher::OnButtonReleased() {
    // buttonReleased fires for button releases in any program; only one that ends a deferred
    // selection matters.
    if (!m_bWaitingForRelease)
        return;
    m_bWaitingForRelease = false;
    m_bModifierSeen = m_bModifierSeen || ModifierHeldNow();
    if (m_bOn && !QGuiApplication::clipboard()->ownsSelection())
        Take();
}

void CSelectionWatcher::Take() {
    const bool modifier = m_bModifierSeen;
    // Cleared before the test, so the next selection starts without this one's modifier.
    m_bModifierSeen = false;
    if (!modifier)
        return;
    const QString text = LookupText(QGuiApplication::clipboard()->text(QClipboard::Selection));
    if (!text.isEmpty())
        emit selected(text);
}
