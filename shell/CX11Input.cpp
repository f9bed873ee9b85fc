/*
 * Talks to the X server over an XCB connection of its own to grab global keys and to see mouse
 * buttons pressed in any program. The constructor connects, finds the root window, selects raw
 * button events when input extension 2.0 answers, and hands the socket to a QSocketNotifier that
 * calls ReadEvents. ReadEvents drains the queue and turns key presses and raw button events into
 * signals. Calls that wait for a reply may pull events off the socket, so they schedule ReadEvents
 * themselves. Without a display m_connection stays null, and GrabKey, UngrabKey, QueryPointer and
 * ReadEvents return early.
 */
#include "shell/CX11Input.h"

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

namespace {

// XCB replies and events are allocated with malloc and must be released with free; Reply does that
// when it goes out of scope.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

constexpr uint16_t kLock = 2;

} // namespace

CX11Input::CX11Input(QObject* parent) : QObject(parent) {
    // Without DISPLAY the object keeps a null connection.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even on failure, and that object must still be
    // disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // screenNumber is the screen named by DISPLAY; the iterator is walked forward to it.
    for (int i = 0; i < screenNumber && screen.rem; ++i)
        xcb_screen_next(&screen);
    m_root = screen.data->root;

    // Raw button events come from every program; version 2.0 of the extension has them.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (extension && extension->present) {
        Reply<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 0), nullptr));
        // XI2 events can only be selected after the client has announced the version it speaks, so
        // major version 2 is required.
        if (version && version->major_version >= 2) {
            // One mask header followed by one 32-bit word of bits; mask_len counts those words.
            struct {
                xcb_input_event_mask_t head;
                uint32_t bits;
            } mask{};
            mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
            mask.head.mask_len = 1;
            mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
            xcb_input_xi_select_events(m_connection, m_root, 1, &mask.head);
            // A non-zero opcode tells ReadEvents that raw events were selected and lets it
            // recognise them.
            m_nXiOpcode = extension->major_opcode;
        }
    }
    xcb_flush(m_connection);
    m_pNotifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CX11Input::ReadEvents);
}

CX11Input::~CX11Input() {
    if (m_connection)
        xcb_disconnect(m_connection);
}

uint32_t CX11Input::KeysymOf(int qtKey) {
    // Letters and digits are their lower-case Latin-1 codes; function keys and a few named keys
    // have codes of their own.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return uint32_t('a' + (qtKey - Qt::Key_A));
    // Example: Key_B gives 'a' + 1, which is 'b'. Qt's digit codes equal their keysyms, and F1 to
    // F35 run consecutively in both.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return uint32_t(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return 0xFFBE + uint32_t(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Escape:
        return 0xFF1B;
    case Qt::Key_Insert:
        return 0xFF63;
    case Qt::Key_Pause:
        return 0xFF13;
    default:
        return 0;
    }
}

uint8_t CX11Input::KeycodeOf(uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const uint8_t first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    // Fetches the whole map: count keycodes, each with keysyms_per_keycode entries in a row.
    Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, uint8_t(count)), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    // Only the first two columns of each row are searched. Example: with 7 keysyms per code,
    // keycode first + 10 is found at index 70 or 71.
    for (int code = 0; code < count; ++code)
        for (int column = 0; column < perCode && column < 2; ++column)
            if (keysyms[code * perCode + column] == keysym)
                return uint8_t(first + code);
    return 0;
}

std::vector<uint16_t> CX11Input::LockVariants(uint16_t modifiers) const {
    // A grab names its modifiers exactly: the key must also work with Caps Lock or Num Lock on.
    return {modifiers, uint16_t(modifiers | kLock), uint16_t(modifiers | m_numLock),
            uint16_t(modifiers | kLock | m_numLock)};
}

uint8_t CX11Input::GrabKey(uint32_t keysym, uint16_t modifiers) {
    if (!m_connection || keysym == 0)
        return 0;
    const uint8_t keycode = KeycodeOf(keysym);
    if (keycode == 0)
        return 0;
    std::vector<xcb_void_cookie_t> cookies;
    // All four checked requests are sent before any is checked; owner events is on and both grab
    // modes are asynchronous.
    for (uint16_t variant : LockVariants(modifiers))
        cookies.push_back(
            xcb_grab_key_checked(m_connection, 1, m_root, variant, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool taken = false;
    for (const xcb_void_cookie_t& cookie : cookies)
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            taken = true;
            std::free(error);
        }
    if (taken) {
        // Another program holds the key: none of ours stays, so that nothing half works.
        UngrabKey(keycode, modifiers);
        return 0;
    }
    // xcb_request_check waits on the socket and may have read events that the notifier will not
    // report.
    QTimer::singleShot(0, this, &CX11Input::ReadEvents);
    return keycode;
}

void CX11Input::UngrabKey(uint8_t keycode, uint16_t modifiers) {
    if (!m_connection || keycode == 0)
        return;
    // Removes all four variants, including any that failed in GrabKey.
    for (uint16_t variant : LockVariants(modifiers))
        xcb_ungrab_key(m_connection, keycode, m_root, variant);
    xcb_flush(m_connection);
}

CX11Input::Pointer CX11Input::QueryPointer() {
    Pointer pointer;
    // Without a connection or a reply, the default Pointer is returned.
    if (!m_connection)
        return pointer;
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (reply) {
        pointer.position = QPoint(reply->root_x, reply->root_y);
        pointer.mask = reply->mask;
    }
    // Waiting for the reply may have read events that the socket will not announce again.
    QTimer::singleShot(0, this, &CX11Input::ReadEvents);
    return pointer;
}

void CX11Input::ReadEvents() {
    if (!m_connection)
        return;
    std::vector<Reply<xcb_generic_event_t>> events;
    // The whole queue is drained first, so that auto-repeat pairs lie next to each other.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        events.emplace_back(event);
    if (xcb_connection_has_error(m_connection)) {
        // The display went away: nothing more will come.
        m_pNotifier->setEnabled(false);
        return;
    }
    for (size_t i = 0; i < events.size(); ++i) {
        // The high bit marks events sent by another client; masking it treats them like the rest.
        const uint8_t type = events[i]->response_type & 0x7F;
        if (type == XCB_KEY_RELEASE && i + 1 < events.size() &&
            (events[i + 1]->response_type & 0x7F) == XCB_KEY_PRESS) {
            // Auto-repeat sends a release and a press of the same key at the same moment.
            const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(events[i].get());
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(events[i + 1].get());
            // A release followed by a press with the same keycode and time is dropped together
            // with that press.
            if (release->detail == press->detail && release->time == press->time) {
                ++i;
                continue;
            }
        }
        if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(events[i].get());
            // kLock and m_numLock are removed and the state is kept to its low byte, so a press
            // reports the same modifiers whichever of those locks is on.
            emit keyPressed(press->detail, uint16_t(press->state & ~(kLock | m_numLock) & 0xFF));
        } else if (type == XCB_GE_GENERIC && m_nXiOpcode != 0) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(events[i].get());
            if (generic->extension != m_nXiOpcode)
                continue;
            // Raw press and release share this layout, so detail is read the same way for both.
            const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(events[i].get());
            // Buttons 4 and up are the wheel's: no press of a reader's finger.
            if (raw->detail < 1 || raw->detail > 3)
                continue;
            // The position comes from a fresh QueryPointer, not from the event.
            if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS)
                emit buttonPressed(QueryPointer().position);
            else if (generic->event_type == XCB_INPUT_RAW_BUTTON_RELEASE)
                emit buttonReleased();
        }
    }
}
