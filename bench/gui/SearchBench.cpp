// Speed of the desktop client on the local portal: start to a drawn window, Enter and Down to the
// new entry drawn, drawing a screen after a jump into a million-row result, and scrolling 100 000
// rows a page at a time (requests, rows asked per screen, memory). Run it under an X server
// (xvfb-run) to include the drawing on screen; see bench/README.md.
#include "bench/gui/LocalPortalProcess.h"
#include "platform/SettingsStore.h"
#include "search/CBesedkoView.h"
#include "search/CInfiniteListModel.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CMainFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The kilobytes that the line `field` of a /proc file names, -1 when there is none.
long ProcKb(const QString& path, const QByteArray& field) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // A /proc file has no size, so read it whole rather than line by line to its "end".
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

long ResidentKb() {
    return ProcKb(QStringLiteral("/proc/self/status"), "VmRSS:");
}

// Draws the list's visible rows now into an image, which measures the drawing alone.
void DrawScreen(CInfiniteListView* list) {
    QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    list->viewport()->render(&image);
}

long PssKb() {
    return ProcKb(QStringLiteral("/proc/self/smaps_rollup"), "Pss:");
}

// Counts the paint events that reach a widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// Counts the times the entry view has finished drawing.
struct DrawCount {
    explicit DrawCount(HtmlView* view) {
        QObject::connect(view, &HtmlView::painted, [this] { ++count; });
    }
    int count = 0;
};

// Runs the event loop until `done` holds, for at most ten seconds.
template <typename Done> bool WaitUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Stats {
    double median = 0, min = 0, max = 0;
};

Stats Summarise(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

int Count(const std::map<std::string, int>& counts, const char* path) {
    const auto it = counts.find(path);
    return it == counts.end() ? 0 : it->second;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer appTimer;
    appTimer.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double appMs = appTimer.nsecsElapsed() / 1e6;

    const QString db = qEnvironmentVariableIsEmpty("BESEDKO_BENCH_DB") ? QStringLiteral("/tmp/besedko-bench-2m.db")
                                                                       : qEnvironmentVariable("BESEDKO_BENCH_DB");
    const long long entries = qEnvironmentVariableIsEmpty("BESEDKO_BENCH_ENTRIES")
                                  ? 2000000
                                  : qEnvironmentVariable("BESEDKO_BENCH_ENTRIES").toLongLong();
    LocalPortalProcess portal(db, 50, entries);
    if (!portal.Started()) {
        std::fprintf(stderr, "the local portal did not start\n");
        return 1;
    }

    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("besedko.ini")));
    CMainFrame::Environment environment;
    environment.settings = &settings;
    environment.baseUrl = portal.BaseUrl();
    environment.openUrl = [](const QUrl&) { return true; };
    environment.programFolder = dir.path();
    environment.showSplash = false;

    // Start: the window made, its start-up requests answered, shown, and both the list and the
    // entry drawn.
    QElapsedTimer startTimer;
    startTimer.start();
    CMainFrame frame(environment);
    if (!frame.OnCreate()) {
        std::fprintf(stderr, "the main window did not start\n");
        return 1;
    }
    const double createdMs = startTimer.nsecsElapsed() / 1e6;
    PaintWatch listPainted(frame.SearchPane()->m_pList->viewport());
    DrawCount viewPainted(frame.FindEntryView());
    frame.resize(900, 600);
    frame.show();
    const bool drawn = WaitUntil([&] { return listPainted.count > 0 && viewPainted.count > 0; });
    const double startMs = startTimer.nsecsElapsed() / 1e6;
    CInfiniteListView* list = frame.SearchPane()->m_pList;
    VnosnoOknoIztocnica* input = frame.SearchPane()->m_pInput;
    const int allRows = frame.SearchPane()->m_nResultCount;
    std::printf("start: application %.1f ms; window made with its start-up requests %.1f ms; list and entry drawn "
                "%.1f ms after the window was begun%s; %d rows for \"*\", %zu dictionaries, resident %ld kB\n",
                appMs, createdMs, startMs, drawn ? "" : " (NOT DRAWN)", allRows, frame.m_api.m_dictionaries.size(),
                ResidentKb());

    // 1. Enter to the new entry drawn, for words spread over the whole store: the search, the
    // positioning, the entry request, the page laid out, and its first paint on screen.
    std::vector<QString> words;
    for (int k = 0; k < 21; ++k)
        words.push_back(frame.GetRowText(int((long long)allRows * k / 21) + 7));
    std::vector<double> serviceMs, shownMs;
    int missed = 0;
    for (const QString& word : words) {
        input->setFocus();
        input->setText(word);
        QApplication::processEvents();
        const int paintsBefore = viewPainted.count;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(input, Qt::Key_Return);
        serviceMs.push_back(timer.nsecsElapsed() / 1e6);
        if (!WaitUntil([&] { return viewPainted.count > paintsBefore; })) {
            ++missed;
            continue;
        }
        shownMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    const Stats service = Summarise(serviceMs), shown = Summarise(shownMs);
    // The window as it stands after the last search, for whoever looks at the figures.
    if (!qEnvironmentVariableIsEmpty("BESEDKO_SCREENSHOT_DIR")) {
        const QString path =
            QDir(qEnvironmentVariable("BESEDKO_SCREENSHOT_DIR")).filePath(QStringLiteral("besedko-bench.png"));
        if (frame.grab().save(path))
            std::printf("screenshot: %s\n", qPrintable(path));
    }
    std::printf("Enter to the entry drawn (%zu words, %d never drawn): median %.2f ms (min %.2f, max %.2f); of that, "
                "search + position + entry request + layout: median %.2f ms\n",
                shownMs.size(), missed, shown.median, shown.min, shown.max, service.median);

    // Down in the list to the next entry drawn.
    list->setFocus();
    QApplication::processEvents();
    std::vector<double> downMs;
    for (int k = 0; k < 20; ++k) {
        const int paintsBefore = viewPainted.count;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(list, Qt::Key_Down);
        if (WaitUntil([&] { return viewPainted.count > paintsBefore; }))
            downMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    const Stats down = Summarise(downMs);
    std::printf("Down to the next entry drawn (%zu presses): median %.2f ms (min %.2f, max %.2f)\n", downMs.size(),
                down.median, down.min, down.max);
    std::printf("after start and %zu lookups: resident %ld kB, proportional set size %ld kB\n",
                shownMs.size() + downMs.size(), ResidentKb(), PssKb());
    const long rssStart = ResidentKb();

    // 2. A jump into the middle of a million-row result: half of the dictionaries.
    frame.m_api.m_selection.clear();
    for (size_t i = 0; i < frame.m_api.m_dictionaries.size() / 2; ++i)
        frame.m_api.AddToSelection(frame.m_api.m_dictionaries[i].m_nId);
    input->setText(QStringLiteral("*"));
    const int halfRows = frame.SearchAndCount(QStringLiteral("*"), true);
    QTest::qWait(200);
    std::vector<double> jumpMs;
    std::vector<int> jumpRows;
    auto before = portal.RequestCounts();
    const int jumps = 20;
    for (int k = 0; k < jumps; ++k) {
        const int target = halfRows / 2 + k * 9973;
        list->scrollTo(list->model()->index(target, 0), QAbstractItemView::PositionAtTop);
        list->Model()->ClearRequestLog();
        QElapsedTimer timer;
        timer.start();
        DrawScreen(list);
        jumpMs.push_back(timer.nsecsElapsed() / 1e6);
        jumpRows.push_back(int(list->Model()->RequestedRows().size()));
    }
    auto after = portal.RequestCounts();
    const Stats jump = Summarise(jumpMs);
    const int visibleRows = list->viewport()->height() / CListViewEx::RowHeight() + 1;
    std::printf("jump into a %d-row result: a screen of rows drawn in median %.1f ms (min %.1f, max %.1f); "
                "rows asked per screen %d..%d (screen holds %d); search requests %d for %d jumps\n",
                halfRows, jump.median, jump.min, jump.max, *std::min_element(jumpRows.begin(), jumpRows.end()),
                *std::max_element(jumpRows.begin(), jumpRows.end()), visibleRows,
                Count(after, "/1.0/search") - Count(before, "/1.0/search"), jumps);

    // 3. Down through 100 000 rows of the whole result, a page at a time.
    frame.m_api.MakeFilterCurrent(0);
    QElapsedTimer layoutTimer;
    layoutTimer.start();
    const int allAgain = frame.SearchAndCount(QStringLiteral("*"), true);
    list->doItemsLayout();
    std::printf("a new search of %d rows, the list laid out: %.1f ms\n", allAgain, layoutTimer.nsecsElapsed() / 1e6);
    list->scrollToTop();
    DrawScreen(list);
    QScrollBar* bar = list->verticalScrollBar();
    before = portal.RequestCounts();
    int pages = 0, maxAsked = 0;
    long long asked = 0;
    bool contiguous = true;
    int previousTop = list->TopRow();
    long rssMiddle = -1; // at row 50 000: equal to the end when memory stays flat
    QElapsedTimer timer;
    timer.start();
    while (list->TopRow() < 100000 && pages < 100000) {
        list->Model()->ClearRequestLog();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        DrawScreen(list);
        const auto& rows = list->Model()->RequestedRows();
        const int top = list->TopRow();
        // Every screen asks for its own rows, one after the other, starting at the top row.
        for (size_t i = 0; i < rows.size(); ++i)
            contiguous = contiguous && rows[i] == top + int(i);
        contiguous = contiguous && top == previousTop + bar->pageStep();
        previousTop = top;
        asked += (long long)rows.size();
        maxAsked = std::max(maxAsked, int(rows.size()));
        ++pages;
        if (rssMiddle < 0 && top >= 50000)
            rssMiddle = ResidentKb();
    }
    const double scrollMs = timer.nsecsElapsed() / 1e6;
    after = portal.RequestCounts();
    const long rssAfter = ResidentKb();
    const int continuations = Count(after, "/1.0/search/entries-after") - Count(before, "/1.0/search/entries-after");
    const int searches = Count(after, "/1.0/search") - Count(before, "/1.0/search");
    std::printf("scroll to row %d in %d pages of %d rows: %.0f ms (%.2f ms a page); requests: %d entries-after, "
                "%d search (one per %.0f rows); rows asked per screen: mean %.1f, max %d; screens contiguous: %s\n",
                list->TopRow(), pages, bar->pageStep(), scrollMs, scrollMs / pages, continuations, searches,
                double(list->TopRow()) / std::max(1, continuations + searches), double(asked) / pages, maxAsked,
                contiguous ? "yes" : "no");
    std::printf("resident memory: %ld kB at start, %ld kB at row 50000, %ld kB after the scroll; hit window holds "
                "%zu hits\n",
                rssStart, rssMiddle, rssAfter, frame.m_api.m_hits.size());
    return 0;
}
