/*
 * Drives the real program and checks it through what the fake portal recorded and what the screen
 * shows. The constructor sets the portal's located row and serves a fixed icon. StartProgram()
 * launches the program with its own profile folder, temporary folder and portal address, then
 * waits for its window. The request helpers read query parameters out of the targets the
 * TestServer recorded. The screen helpers turn parts of the window's inside into screen grabs, and
 * the destructor stops the program if it still runs.
 */
#include "tests/scenario/BesedkoScenario.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

namespace {

// Recorded targets are a path and query only, so a host is put in front to make them parse as a
// URL.
QUrlQuery QueryOf(const std::string& target) {
    return QUrlQuery(QUrl(QStringLiteral("http://portal") + QString::fromStdString(target)));
}

std::string Param(const std::string& target, const char* name) {
    // Fully decoded, so a percent-encoded word comes back as its text; a parameter that is absent
    // gives an empty string.
    return QueryOf(target).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded).toStdString();
}

// One 16×16 PNG of a single colour, served for every icon request.
std::string IconPng() {
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(QColor(200, 60, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace

BesedkoScenario::BesedkoScenario() : xdo(qEnvironmentVariable("DISPLAY")) {
    portal.SetLocatedRow(LocatedRow);
    server.Route("/1.0/dictionary/icon", TestServer::Reply{200, IconPng(), "image/png"});
}

BesedkoScenario::~BesedkoScenario() {
    if (program.state() != QProcess::NotRunning) {
        program.terminate();
        if (!program.waitForFinished(5000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
}

// Tries the condition before it looks at the clock. Between tries it handles this process's events
// for up to 20 ms and sleeps 20 ms, so polls come about every 20–40 ms until `ceilingMs` has
// passed.
bool BesedkoScenario::WaitFor(const std::function<bool()>& condition, int ceilingMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ceilingMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

bool BesedkoScenario::StartProgram(bool listing) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Forces X11 and hides Wayland, so the program's window is on the display that xdo drives and
    // the grabs read.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The profile lives under `home`; StoredWindow() reads it back from the same place.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    // An empty serviceUrl means the program talks to the test's own server.
    environment.insert(QStringLiteral("BESEDKO_SERVICE_URL"), serviceUrl.isEmpty() ? server.BaseUrl() : serviceUrl);
    // Inserted last, so these entries override any earlier value of the same name.
    for (const auto& [name, value] : extraEnvironment)
        environment.insert(name, value);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(BESEDKO_PROGRAM), {});
    if (!program.waitForStarted(10000)) {
        ADD_FAILURE() << "besedko does not start: " << program.errorString().toStdString();
        return false;
    }
    // `window` is set inside the condition; it is non-zero once a window with that title exists.
    if (!WaitFor([this] { return (window = xdo.FindWindow(QStringLiteral("Besedko"))) != 0; })) {
        ADD_FAILURE() << "no window titled Besedko";
        return false;
    }
    // The start-up listing selects its first row, whose entry is the last thing start-up asks.
    if (listing && !WaitFor([this] { return EntryShown(0); })) {
        ADD_FAILURE() << "the start-up listing showed no entry";
        return false;
    }
    return true;
}

std::vector<std::string> BesedkoScenario::SearchedWords() const {
    std::vector<std::string> words;
    for (const std::string& target : server.RequestsTo("/1.0/search")) {
        // Only first pages count as new searches; later pages of the same query have a non-zero
        // start.
        if (Param(target, "start") == "0")
            words.push_back(Param(target, "query"));
    }
    return words;
}

std::vector<int> BesedkoScenario::EntryRows() const {
    std::vector<int> rows;
    for (const std::string& target : server.RequestsTo("/1.0/search/get-entry"))
        rows.push_back(std::stoi(Param(target, "entryId")));
    return rows;
}

int BesedkoScenario::PageRequestsFrom(int first, int last) const {
    int count = 0;
    for (const std::string& target : server.RequestsTo("/1.0/search")) {
        // A search's start is already a row. Example: a request with start=50 is counted for [50,
        // 99].
        const int start = std::stoi(Param(target, "start"));
        count += start >= first && start <= last;
    }
    for (const std::string& target : server.RequestsTo("/1.0/search/entries-after")) {
        // entries-after gives the order of the row before the page, so its row plus one is the
        // page's first row.
        const int start = FakePortal::RowOfOrder(std::stoi(Param(target, "start"))) + 1;
        count += start >= first && start <= last;
    }
    return count;
}

bool BesedkoScenario::SearchedFor(const std::string& word) const {
    const std::vector<std::string> words = SearchedWords();
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool BesedkoScenario::EntryShown(int row) const {
    const std::vector<int> rows = EntryRows();
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

QRect BesedkoScenario::WindowRect() const {
    return xdo.Geometry(window);
}

QRect BesedkoScenario::FrameRect() const {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished(10000))
        return {};
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QString output = QString::fromUtf8(xprop.readAllStandardOutput());
    // The text after '=' split at commas. Example: " 1, 1, 28, 1" gives left 1, right 1, top 28,
    // bottom 1; any other count of parts gives a null rectangle.
    const QStringList extents = output.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (extents.size() != 4)
        return {};
    const int left = extents[0].trimmed().toInt(), right = extents[1].trimmed().toInt();
    const int top = extents[2].trimmed().toInt(), bottom = extents[3].trimmed().toInt();
    // Grows the inside by the frame's extents on each side.
    return WindowRect().adjusted(-left, -top, right, bottom);
}

QImage BesedkoScenario::Grab(const QRect& windowPart) const {
    const QRect inside = WindowRect();
    // Parts are given relative to the inside's top-left corner and moved to screen coordinates;
    // window 0 grabs from the whole screen.
    const QRect part = windowPart.translated(inside.topLeft());
    return QGuiApplication::primaryScreen()->grabWindow(0, part.x(), part.y(), part.width(), part.height()).toImage();
}

QRect BesedkoScenario::PanePart() const {
    // Inside the 250-pixel pane: the input box, the count label and the list.
    const QRect inside = WindowRect();
    // Fixed offsets that assume the pane's layout; the height follows the window.
    return QRect(6, 0, 230, inside.height());
}

QRect BesedkoScenario::EntryPart() const {
    const QRect inside = WindowRect();
    // Starts 262 px from the left and 80 px from the top; 290 px less width keeps the scroll bar
    // out, and 90 px less height stays clear of the bottom.
    return QRect(262, 80, inside.width() - 290, inside.height() - 90);
}

// `same` counts grabs in a row that equal the one before; `last` starts null, so the first grab
// never counts. The condition needs six equal grabs, a picture unlike `previous`, and at least one
// dark pixel.
QImage BesedkoScenario::SettledEntry(const QImage& previous) const {
    QImage last;
    int same = 0;
    const bool settled = WaitFor([&] {
        const QImage now = Grab(EntryPart());
        same = now == last ? same + 1 : 0;
        last = now;
        return same >= 5 && now != previous && FirstDarkPixel(now).x() >= 0;
    });
    return settled ? last : QImage();
}

QPoint BesedkoScenario::FirstDarkPixel(const QImage& picture) {
    // Pixels are read row by row, and the first one whose grey level is below 100 counts as text.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (qGray(rgb.pixel(x, y)) < 100)
                return {x, y};
    return {-1, -1};
}

bool BesedkoScenario::DoubleClickTitle() const {
    // The frame's top edge, the title bar included, lies above the inside.
    const QRect inside = WindowRect();
    const QRect frame = FrameRect();
    // The distance from the frame's top to the inside's top. Example: frame top 72 and inside top
    // 100 give 28, so the click lands 14 px above the inside, in the middle of the title bar.
    const int top = inside.top() - frame.top();
    if (frame.isNull() || top <= 0)
        return false;
    return xdo.ClickInWindow(window, inside.width() / 2, -top / 2, 1, 2);
}

BesedkoScenario::StoredPlace BesedkoScenario::StoredWindow() const {
    // The program's profile under the test's configuration folder.
    const QSettings profile(home.filePath(QStringLiteral("config/Zorvat/Besedko.ini")), QSettings::IniFormat);
    // The geometry is stored as Base64 text and is decoded before use. An empty value, or one
    // QWidget cannot restore, gives a StoredPlace whose size is invalid.
    const QByteArray geometry =
        QByteArray::fromBase64(profile.value(QStringLiteral("Besedko/Settings/WindowGeometry")).toString().toLatin1());
    // Read back the way the program reads it.
    QWidget probe;
    if (geometry.isEmpty() || !probe.restoreGeometry(geometry))
        return {};
    return {probe.size(), probe.isMaximized()};
}

bool BesedkoScenario::WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool BesedkoScenario::HasColour(const QImage& image, const QColor& colour) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Compares only the red, green and blue bits; alpha is masked off on both sides.
            if ((line[x] & 0xffffff) == (colour.rgb() & 0xffffff))
                return true;
        }
    }
    return false;
}

void BesedkoScenario::Look(const QString& word) {
    // Requests are cleared first, so EntryShown() sees only requests made after this lookup began.
    server.ClearRequests();
    ASSERT_TRUE(xdo.Type(word));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([this] { return EntryShown(LocatedRow); }))
        << "no entry after looking up " << word.toStdString();
}
