// From outside any dictionary program: puts the pointer at a point, takes the primary selection
// with a word (as another program would when the reader selects it), serves the word to whoever
// asks, and times the first top-level window mapped after that and the moment the picture of
// that window stopped changing. One lookup a run; prints "mapped MS settled MS".
//
//   popup_timing WORD [X Y] [QUIET_MS]
//   popup_timing --command 'COMMAND' [X Y] [QUIET_MS]
//
// The second form runs COMMAND (through sh) in place of taking the selection, and times from
// its start, so that the whole of that process counts.
//
// "Settled" is the time of the first grab of the window's last picture, once that picture has
// stayed the same for QUIET_MS (default 400) and is not a single colour. The program under test
// must already run with its selection lookup on; close its popup between runs (xdotool key Escape).
#include <spawn.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Atoms {
    xcb_atom_t targets, utf8, text, textPlain, textPlainUtf8;
};

// Answers a request for the selection: the list of targets, or the word as text.
void Answer(xcb_connection_t* c, const xcb_selection_request_event_t& request, const Atoms& atoms,
            const std::string& word) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    const xcb_atom_t property = request.property == xcb_atom_t(XCB_ATOM_NONE) ? request.target : request.property;
    notify.property = property;
    if (request.target == atoms.targets) {
        const xcb_atom_t offered[] = {atoms.targets, atoms.utf8,      XCB_ATOM_STRING,
                                      atoms.text,    atoms.textPlain, atoms.textPlainUtf8};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                            sizeof(offered) / sizeof(offered[0]), offered);
    } else if (request.target == atoms.utf8 || request.target == XCB_ATOM_STRING || request.target == atoms.text ||
               request.target == atoms.textPlain || request.target == atoms.textPlainUtf8) {
        const xcb_atom_t type = request.target == atoms.text ? atoms.utf8 : request.target;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8, uint32_t(word.size()),
                            word.data());
    } else {
        notify.property = XCB_ATOM_NONE;
    }
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
}

// The picture of a part of the screen; empty when it cannot be had.
std::vector<uint8_t> Grab(xcb_connection_t* c, xcb_window_t root, int x, int y, int width, int height) {
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), uint16_t(width),
                                          uint16_t(height), ~0u),
                            nullptr),
        &std::free);
    if (!image)
        return {};
    const uint8_t* data = xcb_get_image_data(image.get());
    return std::vector<uint8_t>(data, data + xcb_get_image_data_length(image.get()));
}

bool OneColour(const std::vector<uint8_t>& picture) {
    for (size_t i = 4; i + 4 <= picture.size(); i += 4)
        if (std::memcmp(&picture[i], &picture[0], 3) != 0)
            return false;
    return true;
}

} // namespace

extern char** environ;

int main(int argc, char** argv) {
    std::string command;
    if (argc > 2 && std::strcmp(argv[1], "--command") == 0) {
        command = argv[2];
        ++argv;
        --argc;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: popup_timing WORD|--command COMMAND [X Y] [QUIET_MS]\n");
        return 2;
    }
    const std::string word = argv[1];
    const int pointerX = argc > 3 ? std::atoi(argv[2]) : 500;
    const int pointerY = argc > 3 ? std::atoi(argv[3]) : 400;
    const double quietMs = argc > 4 ? std::atof(argv[4]) : 400;

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "popup_timing: no X display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const Atoms atoms{Atom(c, "TARGETS"), Atom(c, "UTF8_STRING"), Atom(c, "TEXT"), Atom(c, "text/plain"),
                      Atom(c, "text/plain;charset=utf-8")};

    // The window that owns the selection; never mapped.
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const uint32_t substructure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &substructure);
    xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, int16_t(pointerX), int16_t(pointerY));
    // Everything up to here reached the server before the clock starts.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const Clock::time_point start = Clock::now();
    if (command.empty()) {
        xcb_set_selection_owner(c, owner, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
        xcb_flush(c);
    } else {
        pid_t pid = 0;
        char shell[] = "/bin/sh", dashC[] = "-c";
        char* arguments[] = {shell, dashC, command.data(), nullptr};
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, arguments, environ) != 0) {
            std::fprintf(stderr, "popup_timing: cannot run the command\n");
            return 2;
        }
    }

    double mappedMs = -1;
    xcb_window_t mapped = XCB_NONE;
    const auto handle = [&](xcb_generic_event_t* event) {
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            Answer(c, *reinterpret_cast<xcb_selection_request_event_t*>(event), atoms, word);
            break;
        case XCB_MAP_NOTIFY:
            if (mapped == XCB_NONE) {
                mappedMs = MsSince(start);
                mapped = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            }
            break;
        default:
            break;
        }
        std::free(event);
    };
    while (mapped == XCB_NONE && MsSince(start) < 10000) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(c))
            handle(event);
        else if (xcb_connection_has_error(c))
            return 2;
        else {
            // A short pause rather than spinning: the programs measured share the CPU.
            struct timespec pause {
                0, 200000
            };
            nanosleep(&pause, nullptr);
        }
    }
    if (mapped == XCB_NONE) {
        std::fprintf(stderr, "popup_timing: no window was mapped within 10 s\n");
        return 1;
    }

    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, mapped), nullptr), &std::free);
    if (!geometry)
        return 1;
    std::vector<uint8_t> last;
    double lastChangeMs = mappedMs;
    while (MsSince(start) < 10000) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            handle(event);
        const double now = MsSince(start);
        std::vector<uint8_t> picture = Grab(c, root, geometry->x, geometry->y, geometry->width, geometry->height);
        if (picture != last) {
            last = std::move(picture);
            lastChangeMs = now;
        } else if (now - lastChangeMs >= quietMs && !OneColour(last)) {
            std::printf("mapped %.1f settled %.1f\n", mappedMs, lastChangeMs);
            xcb_disconnect(c);
            return 0;
        }
        struct timespec pause {
            0, 1000000
        };
        nanosleep(&pause, nullptr);
    }
    std::fprintf(stderr, "popup_timing: the window never settled\n");
    return 1;
}
