/*
 * Turns three outside sources, the selection watcher, the global key and the local socket's
 * requests, into popupRequested or mainWindowRequested. Start must follow construction: until then
 * the socket is not listened on and BindKey binds nothing. The key goes to a CPortalShortcut in a
 * Wayland session, else to an X11 grab on xcb, and otherwise stays unbound. The selection and
 * show-on-copy getters read the store on each call.
 */
#include "shell/CLookupTriggers.h"

#include "platform/SettingsStore.h"
#include "shell/CLookupServer.h"
#include "shell/CPortalShortcut.h"
#include "shell/CSelectionWatcher.h"
#include "shell/CX11Input.h"

#include <QClipboard>
#include <QCursor>
#include <QDBusConnection>
#include <QGuiApplication>

namespace {

// Translates Qt's modifier flags to the X11 mask the grab uses; Ctrl+Alt, for example, gives
// Control|Alt. Flags other than these four are dropped.
uint16_t X11Modifiers(Qt::KeyboardModifiers modifiers) {
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= CX11Input::Shift;
    if (modifiers & Qt::ControlModifier)
        mask |= CX11Input::Control;
    if (modifiers & Qt::AltModifier)
        mask |= CX11Input::Alt;
    if (modifiers & Qt::MetaModifier)
        mask |= CX11Input::Super;
    return mask;
}

} // namespace

QKeyCombination CLookupTriggers::DefaultKey() {
    return QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_B);
}

CLookupTriggers::CLookupTriggers(SettingsStore& settings, QObject* parent) : QObject(parent), m_settings(settings) {
    // Only under the xcb platform is there an X11 input; elsewhere m_pInput stays null and the X11
    // paths below check for it.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_pInput = new CX11Input(this);
        connect(m_pInput, &CX11Input::keyPressed, this, &CLookupTriggers::OnX11Key);
        connect(m_pInput, &CX11Input::buttonPressed, this, &CLookupTriggers::pressedAt);
    }
    m_pWatcher = new CSelectionWatcher(m_pInput, this);
    connect(m_pWatcher, &CSelectionWatcher::selected, this,
            [this](const QString& text) { emit popupRequested(text, PointerPosition()); });
    m_pServer = new CLookupServer(this);
    connect(m_pServer, &CLookupServer::requested, this, &CLookupTriggers::OnRequest);
    // 0 stands for "no key"; a stored value that names no key is taken as none too.
    const int stored = m_settings.ReadProfileInt(KeySetting, DefaultKey().toCombined());
    m_key = QKeyCombination::fromCombined(stored);
}

CLookupTriggers::~CLookupTriggers() {
    ReleaseKey();
    // The Esc grab is released too, in case the object goes while the popup shows.
    if (m_pInput && m_nEscape)
        m_pInput->UngrabKey(m_nEscape, 0);
}

bool CLookupTriggers::InWaylandSession() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

void CLookupTriggers::Start(const QString& socketPath) {
    m_bStarted = true;
    m_pWatcher->SetOn(SelectionOn());
    m_pWatcher->SetModifier(SelectionModifier());
    m_pServer->Listen(socketPath);
    // A grab under XWayland sees only the keys typed into X11 programs: a Wayland desktop is
    // asked through its portal instead.
    if (InWaylandSession()) {
        m_pPortal = new CPortalShortcut(QDBusConnection::sessionBus(), this);
        connect(m_pPortal, &CPortalShortcut::activated, this, &CLookupTriggers::OnKeyActivated);
        connect(m_pPortal, &CPortalShortcut::bindingDone, this, [this](bool bound) { m_bKeyBound = bound; });
    }
    // After the portal is created, so that BindKey sends the key there rather than to an X11 grab.
    BindKey();
}

bool CLookupTriggers::SelectionOn() const {
    return m_settings.ReadProfileInt(SelectionSetting, 0) == 1;
}

void CLookupTriggers::SetSelectionOn(bool on) {
    m_settings.WriteProfileInt(SelectionSetting, on ? 1 : 0);
    m_pWatcher->SetOn(on);
}

int CLookupTriggers::SelectionModifier() const {
    const int modifier = m_settings.ReadProfileInt(ModifierSetting, 0);
    // Values outside the watcher's range, such as a hand-edited 9, read as 0.
    return modifier >= CSelectionWatcher::NoModifier && modifier <= CSelectionWatcher::Shift ? modifier : 0;
}

void CLookupTriggers::SetSelectionModifier(int modifier) {
    m_settings.WriteProfileInt(ModifierSetting, modifier);
    // Reads back through SelectionModifier so the watcher gets the clamped value, not an
    // out-of-range one.
    m_pWatcher->SetModifier(SelectionModifier());
}

void CLookupTriggers::SetKey(QKeyCombination key) {
    // Qt::Key_unknown is stored as 0, which BindKey treats as no key too.
    m_settings.WriteProfileInt(KeySetting, key.key() == Qt::Key_unknown ? 0 : key.toCombined());
    ReleaseKey();
    m_key = key;
    BindKey();
}

bool CLookupTriggers::ShowOnCopy() const {
    return m_settings.ReadProfileInt(ShowOnCopySetting, 0) == 1;
}

void CLookupTriggers::SetShowOnCopy(bool on) {
    m_settings.WriteProfileInt(ShowOnCopySetting, on ? 1 : 0);
}

void CLookupTriggers::BindKey() {
    // Cleared first so KeyBound is false whenever no binding is made; with the portal it turns
    // true only when bindingDone reports success.
    m_bKeyBound = false;
    if (!m_bStarted || m_key.key() == Qt::Key_unknown || m_key.toCombined() == 0)
        return;
    if (m_pPortal) {
        m_pPortal->Start(m_key);
        return;
    }
    if (!m_pInput)
        return;
    m_nKeyModifiers = X11Modifiers(m_key.keyboardModifiers());
    m_nKeycode = m_pInput->GrabKey(CX11Input::KeysymOf(m_key.key()), m_nKeyModifiers);
    m_bKeyBound = m_nKeycode != 0;
}

void CLookupTriggers::ReleaseKey() {
    // The portal keeps its session for the run: a new key is bound in it again.
    if (m_pInput && m_nKeycode)
        m_pInput->UngrabKey(m_nKeycode, m_nKeyModifiers);
    m_nKeycode = 0;
    m_bKeyBound = false;
}

void CLookupTriggers::PopupVisible(bool visible) {
    if (!m_pInput)
        return;
    // Grabbed only while the popup shows, so Esc reaches other programs the rest of the time; a
    // second visible call does not grab again.
    if (visible && !m_nEscape)
        m_nEscape = m_pInput->GrabKey(CX11Input::KeysymOf(Qt::Key_Escape), 0);
    else if (!visible && m_nEscape) {
        m_pInput->UngrabKey(m_nEscape, 0);
        m_nEscape = 0;
    }
}

void CLookupTriggers::OnX11Key(uint8_t keycode, uint16_t modifiers) {
    // A press counts only with exactly the grabbed modifiers; Esc only with none.
    if (keycode == m_nKeycode && modifiers == m_nKeyModifiers)
        OnKeyActivated();
    else if (keycode == m_nEscape && modifiers == 0)
        emit escapePressed();
}

void CLookupTriggers::OnKeyActivated() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The primary selection comes first where the platform has one; an empty one falls back to the
    // clipboard, and nothing is shown when both are empty.
    QString text = clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection).simplified() : QString();
    if (text.isEmpty())
        text = clipboard->text(QClipboard::Clipboard).simplified();
    if (text.isEmpty())
        return;
    emit popupRequested(text.left(LookupRequest::MaxWordLength), PointerPosition());
}

void CLookupTriggers::OnRequest(const LookupRequest& request) {
    if (request.where == LookupRequest::Where::Popup)
        emit popupRequested(request.word, PointerPosition());
    else
        emit mainWindowRequested(request.word);
}

QPoint CLookupTriggers::PointerPosition() {
    // The X11 pointer query when the connection is valid, else Qt's own cursor position.
    if (m_pInput && m_pInput->Valid())
        return m_pInput->QueryPointer().position;
    return QCursor::pos();
}
