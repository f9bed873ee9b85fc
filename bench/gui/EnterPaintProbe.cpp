// Times a key to the changed pixels of a window region, from outside the program that owns the
// window: the key goes to the X server as a real key event (XTest), the server reports each
// drawing into the window (DAMAGE), and where a drawing touches the region, the region is read
// back from the screen (MIT-SHM) and compared with what it showed before. Nothing is polled, so
// the probe takes no processor time from the program while it waits. What is timed is what a
// person sees, whatever the program does inside:
//   enter_paint_probe WINDOW X Y WIDTH HEIGHT [--settle MS] [--timeout MS] [--key KEYSYM|none]
//                     [--shot FILE.ppm]
// WINDOW is a window id (decimal or 0x…), the region is in that window's coordinates. The probe
// first waits until nothing has been drawn in the region for the settle time (whatever typing
// drew is done), then presses and releases the key at once and prints one line:
//   first FIRST_MS last LAST_MS changes N
// FIRST_MS is the first drawing that changed the region's pixels, LAST_MS the last one before the
// region stayed still for the settle time (the page as it stays); "none" and exit status 1 when
// nothing changed within the time-out. `--key none` presses nothing; `--shot` saves the region as
// it stands at the end, to check what the region covers. Needs an X server without a compositing
// manager, where a window's pixels are the screen's (Xvfb with openbox).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <sys/ipc.h>
#include <sys/select.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One region of the root window, read into shared memory.
class RegionReader {
public:
    RegionReader(Display* display, int x, int y, int width, int height)
        : m_display(display), m_x(x), m_y(y), m_width(width), m_height(height) {
        const int screen = DefaultScreen(display);
        m_image = XShmCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
                                  ZPixmap, nullptr, &m_shm, unsigned(width), unsigned(height));
        if (!m_image)
            return;
        m_bytes = size_t(m_image->bytes_per_line) * size_t(height);
        m_shm.shmid = shmget(IPC_PRIVATE, m_bytes, IPC_CREAT | 0600);
        if (m_shm.shmid < 0)
            return;
        m_shm.shmaddr = m_image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        m_attached = XShmAttach(display, &m_shm);
        XSync(display, False);
        shmctl(m_shm.shmid, IPC_RMID, nullptr); // gone once both sides detach
    }
    ~RegionReader() {
        if (m_attached)
            XShmDetach(m_display, &m_shm);
        if (m_image)
            XDestroyImage(m_image);
        if (m_shm.shmaddr)
            shmdt(m_shm.shmaddr);
    }
    bool Ok() const { return m_attached; }

    // Reads the region now; the pixels stay in Pixels() until the next read.
    bool Read() { return XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, m_x, m_y, AllPlanes); }
    const char* Pixels() const { return m_image->data; }
    size_t Bytes() const { return m_bytes; }

private:
    Display* m_display;
    int m_x, m_y, m_width, m_height;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
    size_t m_bytes = 0;
    bool m_attached = false;
};

// The drawings into one window that touch one of its areas, as the server reports them.
class DamageWatch {
public:
    DamageWatch(Display* display, Window window, XRectangle area) : m_display(display), m_area(area) {
        int error = 0;
        if (XDamageQueryExtension(display, &m_eventBase, &error))
            m_damage = XDamageCreate(display, window, XDamageReportRawRectangles);
        XSync(display, False);
    }
    ~DamageWatch() {
        if (m_damage)
            XDamageDestroy(m_display, m_damage);
    }
    bool Ok() const { return m_damage != 0; }

    // Waits until a drawing touches the area or `timeoutMs` pass; false on the time-out.
    bool Next(double timeoutMs) {
        const Clock::time_point start = Clock::now();
        for (;;) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != m_eventBase + XDamageNotify)
                    continue;
                const XRectangle& drawn = reinterpret_cast<XDamageNotifyEvent&>(event).area;
                if (drawn.x < m_area.x + m_area.width && m_area.x < drawn.x + drawn.width &&
                    drawn.y < m_area.y + m_area.height && m_area.y < drawn.y + drawn.height)
                    return true;
            }
            const double left = timeoutMs - MsSince(start);
            if (left <= 0)
                return false;
            const int fd = ConnectionNumber(m_display);
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            timeval wait{long(left / 1000), long(left * 1000) % 1000000};
            select(fd + 1, &readable, nullptr, nullptr, &wait);
        }
    }

private:
    Display* m_display;
    XRectangle m_area;
    int m_eventBase = 0;
    Damage m_damage = 0;
};

// Follows the drawings into the region: after each, the region is read and compared with
// `picture`, until it has been still for `settleMs` after a change, or for `timeoutMs` after
// `start` without one.
struct Changes {
    double first = -1, last = -1;
    int count = 0;
};

Changes Watch(RegionReader& region, DamageWatch& damage, std::vector<char>& picture, Clock::time_point start,
              double settleMs, double timeoutMs) {
    Changes changes;
    for (;;) {
        const double until = changes.last < 0 ? timeoutMs : changes.last + settleMs;
        if (!damage.Next(until - MsSince(start)))
            return changes;
        const double at = MsSince(start);
        if (!region.Read())
            return changes;
        if (std::memcmp(picture.data(), region.Pixels(), region.Bytes()) != 0) {
            std::memcpy(picture.data(), region.Pixels(), region.Bytes());
            if (changes.first < 0)
                changes.first = at;
            changes.last = at;
            ++changes.count;
        }
    }
}

// Waits until nothing has been drawn into the region for `stillMs` (at most `timeoutMs`).
void WaitStill(DamageWatch& damage, double stillMs, double timeoutMs) {
    const Clock::time_point start = Clock::now();
    while (damage.Next(stillMs) && MsSince(start) < timeoutMs) {
    }
}

void Usage() {
    std::fprintf(stderr, "usage: enter_paint_probe WINDOW X Y WIDTH HEIGHT [--settle MS] [--timeout MS] "
                         "[--key KEYSYM|none] [--shot FILE.ppm]\n");
}

// The region as a binary PPM picture.
bool Save(const char* path, Display* display, const std::vector<char>& picture, int width, int height) {
    XImage* image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)),
                                 unsigned(DefaultDepth(display, DefaultScreen(display))), ZPixmap, 0,
                                 const_cast<char*>(picture.data()), unsigned(width), unsigned(height), 32, 0);
    FILE* file = image ? std::fopen(path, "wb") : nullptr;
    if (file) {
        std::fprintf(file, "P6\n%d %d\n255\n", width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const unsigned char rgb[3] = {(unsigned char)((pixel & image->red_mask) >> 16),
                                              (unsigned char)((pixel & image->green_mask) >> 8),
                                              (unsigned char)(pixel & image->blue_mask)};
                std::fwrite(rgb, 1, 3, file);
            }
        }
        std::fclose(file);
    }
    if (image) {
        image->data = nullptr; // the picture's own bytes
        XDestroyImage(image);
    }
    return file != nullptr;
}

struct Area {
    int x, y, width, height;
};

// Presses the key (unless "none") and watches the region; the exit status of the program.
int Probe(Display* display, Window window, const Area& area, const std::string& key, const char* shot, double settleMs,
          double timeoutMs) {
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor) || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "the X server lacks XTEST or MIT-SHM\n");
        return 2;
    }
    int rootX = 0, rootY = 0;
    Window child;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), area.x, area.y, &rootX, &rootY, &child)) {
        std::fprintf(stderr, "no such window\n");
        return 2;
    }
    RegionReader region(display, rootX, rootY, area.width, area.height);
    if (!region.Ok()) {
        std::fprintf(stderr, "could not share memory with the X server\n");
        return 2;
    }
    DamageWatch damage(
        display, window,
        XRectangle{short(area.x), short(area.y), (unsigned short)area.width, (unsigned short)area.height});
    if (!damage.Ok()) {
        std::fprintf(stderr, "the X server lacks DAMAGE\n");
        return 2;
    }
    const bool press = key != "none";
    const KeyCode code = press ? XKeysymToKeycode(display, XStringToKeysym(key.c_str())) : 0;
    if (press && code == 0) {
        std::fprintf(stderr, "no key for %s\n", key.c_str());
        return 2;
    }

    // Whatever typing the word drew (a list of matches, the text) is over before the key.
    WaitStill(damage, settleMs, timeoutMs);
    std::vector<char> picture(region.Bytes());
    region.Read();
    std::memcpy(picture.data(), region.Pixels(), region.Bytes());
    if (!press)
        return !shot || Save(shot, display, picture, area.width, area.height) ? 0 : 2;

    const Clock::time_point start = Clock::now();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    const Changes changes = Watch(region, damage, picture, start, settleMs, timeoutMs);
    if (shot)
        Save(shot, display, picture, area.width, area.height);
    if (changes.first < 0) {
        std::printf("none\n");
        return 1;
    }
    std::printf("first %.1f last %.1f changes %d\n", changes.first, changes.last, changes.count);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        Usage();
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    double settleMs = 400, timeoutMs = 5000;
    std::string key = "Return";
    const char* shot = nullptr;
    for (int i = 6; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--settle")
            settleMs = std::atof(argv[i + 1]);
        else if (option == "--timeout")
            timeoutMs = std::atof(argv[i + 1]);
        else if (option == "--key")
            key = argv[i + 1];
        else if (option == "--shot")
            shot = argv[i + 1];
        else {
            Usage();
            return 2;
        }
    }
    if (width <= 0 || height <= 0) {
        Usage();
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const int status = Probe(display, window, Area{x, y, width, height}, key, shot, settleMs, timeoutMs);
    XCloseDisplay(display);
    return status;
}
