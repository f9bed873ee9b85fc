// Speed of the HTML view on entry pages as the program composes them, styled by the program's
// stylesheet: a typical entry of about 5 KB and one of 1 MB, each parsed, laid out and one
// screen painted into an image, offscreen; and the memory that entries in many font sizes leave
// behind. See bench/README.md.
#include "htmlview/HtmlNestingLimit.h"
#include "htmlview/HtmlView.h"
#include "tests/support/HtmlSamples.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

// The most memory the process has held so far.
double PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// What the process holds now (VmRSS).
double ResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
}

// One view for every benchmark, as the program keeps one entry view for its whole run.
std::unique_ptr<HtmlView> theView;

HtmlView& View() {
    if (!theView) {
        theView = std::make_unique<HtmlView>();
        const QString cssPath = HtmlSamples::StylesheetPath();
        const QByteArray css = HtmlSamples::ReadFile(cssPath);
        theView->SetResourceLoader(
            [cssPath, css](const QUrl& url) { return url == QUrl::fromLocalFile(cssPath) ? css : QByteArray(); });
        theView->resize(800, 600);
        theView->show();
        QApplication::processEvents();
    }
    return *theView;
}

QString Page(const QString& fragment) {
    return HtmlSamples::EntryPage(fragment, HtmlSamples::StylesheetPath());
}

// The screen the reader sees, painted as the view paints it.
void PaintScreen(HtmlView& view, QImage& image) {
    view.viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void ParseLayoutPaint(benchmark::State& state, const QString& page) {
    HtmlView& view = View();
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.SetHtml(page);
        PaintScreen(view, image);
    }
    state.counters["page_kb"] = double(page.toUtf8().size()) / 1024;
    state.counters["height_px"] = view.DocumentSize().height();
    state.counters["peak_rss_mb"] = PeakResidentMb();
}

void ParseLayout(benchmark::State& state, const QString& page) {
    HtmlView& view = View();
    for (auto _ : state)
        view.SetHtml(page);
}

void PaintMiddleScreen(benchmark::State& state, const QString& page) {
    HtmlView& view = View();
    view.SetHtml(page);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        PaintScreen(view, image);
}

// The depth check every page goes through before litehtml: gumbo's parse and a walk of its tree.
void NestingCheck(benchmark::State& state, const QString& page) {
    const QByteArray utf8 = page.toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(HtmlNestingLimit::Bounded(utf8).constData());
}

void Relayout(benchmark::State& state, const QString& page) {
    HtmlView& view = View();
    view.SetHtml(page);
    int width = 800;
    for (auto _ : state) {
        width = width == 800 ? 780 : 800;
        view.resize(width, 600); // a new width: laid out again at once
    }
    view.resize(800, 600);
}

// 2,000 entries one after another, each in a font size of its own, then a typical entry: what
// the process holds before and after. The view keeps the fonts the shown entry uses and a few
// more, not every font it was ever asked for.
void FontSizes(benchmark::State& state) {
    HtmlView& view = View();
    const QString typical = Page(HtmlSamples::TypicalEntry());
    view.SetHtml(typical);
    const double before = ResidentMb();
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i)
            view.SetHtml(Page(QStringLiteral("<p style=\"font-size: %1px\">miza</p>").arg(8 + i)));
        view.SetHtml(typical);
    }
    state.counters["rss_before_mb"] = before;
    state.counters["rss_after_mb"] = ResidentMb();
}

void Register(const char* name, void (*run)(benchmark::State&, const QString&), const QString& page, int repetitions) {
    benchmark::RegisterBenchmark(name, [run, page](benchmark::State& state) { run(state, page); })
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        // The best repetition: what the code costs when no other work shares the cores.
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString typical = Page(HtmlSamples::TypicalEntry());
    const QString large = Page(HtmlSamples::LargeEntry(1 << 20));
    Register("typical_5kb/parse_layout_paint", ParseLayoutPaint, typical, 10);
    Register("typical_5kb/parse_layout", ParseLayout, typical, 10);
    Register("typical_5kb/paint_screen", PaintMiddleScreen, typical, 10);
    Register("typical_5kb/relayout", Relayout, typical, 10);
    Register("typical_5kb/nesting_check", NestingCheck, typical, 10);
    Register("large_1mb/parse_layout_paint", ParseLayoutPaint, large, 5);
    Register("large_1mb/parse_layout", ParseLayout, large, 5);
    Register("large_1mb/paint_screen", PaintMiddleScreen, large, 5);
    Register("large_1mb/relayout", Relayout, large, 5);
    Register("large_1mb/nesting_check", NestingCheck, large, 5);
    // Run it alone (--benchmark_filter=font_sizes): the others leave memory of their own.
    benchmark::RegisterBenchmark("font_sizes_2000", FontSizes)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theView.reset(); // before the application
    return 0;
}
