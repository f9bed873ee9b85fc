// How fast the readers of the reader's own dictionaries read and format them: StarDict on a real
// dictionary (Debian's stardict-xmlittre: 103 MB of text in a 30 MB dictzip file, or
// $BESEDKO_BENCH_STARDICT), DSL and XDXF on files made here of a few thousand cards in each
// construct of the formats (UTF-16 DSL, visual XDXF, about 20 MB each). Bytes are the
// dictionary's text (inflated), per second of processor time; each iteration reads the files
// from the page cache as an import does. What the store then costs (SQLite, the index of entry
// text) is measured by timing the import itself (bench/README.md).
#include "portal/dsl/DslSource.h"
#include "portal/format/DslFormatter.h"
#include "portal/format/StarDictFormatter.h"
#include "portal/format/XdxfFormatter.h"
#include "portal/stardict/StarDictSource.h"
#include "portal/xdxf/XdxfSource.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Reads the environment on each call. An unset variable and an empty one both fall back to the
// system path, so an empty value never names a file.
std::string StarDictPath() {
    const char* path = std::getenv("BESEDKO_BENCH_STARDICT");
    return path && *path ? path : "/usr/share/stardict/dic/XMLittre.ifo";
}

// Re-encodes UTF-8 text as UTF-16 little-endian behind an FF FE byte-order mark, decoding
// sequences of one, two or three bytes. For example "ž" (C5 BE) gives 0x05<<6 | 0x3E = 0x17E,
// written as 7E 01, and "—" (E2 80 94) gives 0x2014, written as 14 20.
std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (size_t i = 0; i < ascii.size();) {
        const auto c = static_cast<unsigned char>(ascii[i]);
        uint32_t code = c;
        // A lead byte of 0xE0 or above starts three bytes and one of 0xC0 or above starts two.
        // Anything lower is taken as a single byte as it stands.
        size_t length = c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > 1) {
            code = c & (length == 3 ? 0x0F : 0x1F);
            for (size_t k = 1; k < length; ++k) {
                code = (code << 6) | (static_cast<unsigned char>(ascii[i + k]) & 0x3F);
            }
        }
        // The low byte comes first and the high byte second, which matches the FF FE mark at the
        // start.
        out.push_back(static_cast<char>(code & 0xFF));
        out.push_back(static_cast<char>(code >> 8));
        i += length;
    }
    return out;
}

const std::string& DslFile() {
    // The static initialiser builds the file once per process, so every benchmark iteration reads
    // the same file and the writing stays out of the timing. An existing file of that name is
    // overwritten.
    static const std::string path = [] {
        const std::string file = std::filesystem::temp_directory_path() / "besedko-bench-own.dsl";
        std::string text = "#NAME \"Preizkus\"\n#INDEX_LANGUAGE \"Slovenian\"\n#CONTENTS_LANGUAGE \"English\"\n\n";
        // The loop stops once the UTF-8 text passes 10,000,000 bytes. Because the text is mostly
        // ASCII, it roughly doubles in size as UTF-16.
        for (int i = 0; text.size() < 10'000'000; ++i) {
            const std::string n = std::to_string(i);
            // The number n keeps each headword, its {se } alternative and its links distinct. Each
            // card holds markup, a translation, an example, a reference, an unsorted part, escapes
            // and a sound file, so every one of these is read.
            text += "miza" + n + "\n{se }mizica" + n +
                    "\n\t[m1][b]miza[/b] [p]ž[/p] [c red]samostalnik[/c][/m]\n"
                    "\t[m2][trn]1. table, [i]desk[/i][/trn] [com](pisalna)[/com][/m]\n"
                    "\t[m3][*][ex][lang id=1033]za mizo[/lang] — at the table[/ex][/*][/m]\n"
                    "\t[m1]Glej tudi [ref]stol" +
                    n + "[/ref] in <<klop" + n +
                    ">>. {{opomba}} \\[x\\] ~[/m]\n"
                    "\t[s]miza.wav[/s]\n";
        }
        // The stream is a temporary, so the file is flushed and closed before the path is
        // returned.
        std::ofstream(file, std::ios::binary) << Utf16Le(text);
        return file;
    }();
    return path;
}

const std::string& XdxfFile() {
    static const std::string path = [] {
        const std::string file = std::filesystem::temp_directory_path() / "besedko-bench-own.xdxf";
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xdxf lang_from=\"ENG\" lang_to=\"SLV\" "
                           "format=\"visual\">\n<full_name>Preizkus</full_name>\n";
        // The size is checked before each card is added, so the file ends a little over 20,000,000
        // bytes. It is written as UTF-8 with no conversion.
        for (int i = 0; text.size() < 20'000'000; ++i) {
            const std::string n = std::to_string(i);
            text += "<ar><k>table" + n + "</k>\n<k><opt>the </opt>board" + n +
                    "</k>\n<tr>ˈteɪbl</tr>\n<abr>n.</abr> <b>miza</b>; <i>tabela</i> &amp; <c c=\"red\">deska</c>\n"
                    "<ex>at the table — za mizo</ex>\nsee <kref>desk" +
                    n + "</kref> <co>(pisarna)</co></ar>\n";
        }
        // The root element is closed only after the loop, so the document is well-formed.
        text += "</xdxf>\n";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }();
    return path;
}

// With format false only reading is measured. With true, each entry is also turned into HTML.
void StarDict(benchmark::State& state, bool format) {
    // A missing dictionary marks the benchmark as skipped with an error instead of stopping the
    // whole run.
    if (!std::filesystem::exists(StarDictPath())) {
        state.SkipWithError("no StarDict dictionary (install stardict-xmlittre or set BESEDKO_BENCH_STARDICT)");
        return;
    }
    uint64_t bytes = 0, entries = 0, html = 0;
    for (auto _ : state) {
        // A new source is built in each iteration, so each iteration reads the whole dictionary
        // from its start.
        StarDictSource source(StarDictPath());
        StarDictSource::Entry entry;
        while (source.Next(entry)) {
            ++entries;
            if (format) {
                html += StarDictFormatter::Format(entry).size();
            }
        }
        // TextBytes is read once the source is exhausted. The sum over all iterations is passed to
        // SetBytesProcessed, which the library divides by the time to give bytes per second.
        bytes += source.TextBytes();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // This is the entries per iteration: three iterations of N entries give N.
    state.counters["entries"] = static_cast<double>(entries) / static_cast<double>(state.iterations());
    // Keeping the sum of formatted sizes live stops the Format calls from being optimised away.
    benchmark::DoNotOptimize(html);
}

void Dsl(benchmark::State& state) {
    uint64_t bytes = 0, entries = 0, html = 0;
    for (auto _ : state) {
        DslSource source(DslFile());
        DslSource::Entry entry;
        while (source.Next(entry)) {
            ++entries;
            html += DslFormatter::Format(entry).size();
        }
        bytes += source.TextBytes();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["entries"] = static_cast<double>(entries) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(html);
}

void Xdxf(benchmark::State& state) {
    uint64_t bytes = 0, entries = 0, html = 0;
    for (auto _ : state) {
        XdxfSource source(XdxfFile());
        XdxfSource::Entry entry;
        while (source.Next(entry)) {
            ++entries;
            html += XdxfFormatter::Format(entry.article, false).size();
        }
        bytes += source.TextBytes();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["entries"] = static_cast<double>(entries) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(html);
}

} // namespace

// Each benchmark runs a fixed three iterations, because every iteration reads a whole file.
BENCHMARK_CAPTURE(StarDict, read, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StarDict, read_and_format, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Dsl)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Xdxf)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
