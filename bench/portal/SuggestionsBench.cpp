// Speed and memory of the suggestions request as users run the portal: `besedko-portal serve`
// (its default options, the spelling dictionaries in /usr/share/hunspell) is started as a child
// process and asked over HTTP on loopback. For each selection: the first request, which opens
// the spelling dictionaries of its languages, with the memory that adds; then every word asked
// again and again, the median, 99th percentile and slowest of the handler time (Server-Timing)
// and the median of the whole request.
//
// The store is $BESEDKO_BENCH_DB (default /tmp/besedko-bench-2m.db, generated as portal_bench
// does when missing). A store of the default catalogue (it has the dictionaries 70 and 58) is
// asked the words of the quality tables (tests/portal/suggest/suggestion-cases.tsv and the
// irregular forms of cases/irregular-forms.tsv) with the client's first-start filter and with
// every dictionary; any other store, words made from 300 of its own headwords (marks dropped, an
// ending changed, neighbours swapped, a letter left out) with all, one and ten of its
// dictionaries. With BESEDKO_BENCH_NO_ANALYSERS=1 the service is started without its
// morphological analysers (their folders pointed nowhere), as it ran before them.
#include "bench/portal/ServedPortal.h"
#include "bench/portal/TimedAnswer.h"
#include "portal/import/SynthGenerator.h"
#include "portal/store/SqliteDb.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string StorePath() {
    const char* path = std::getenv("BESEDKO_BENCH_DB");
    return path && *path ? path : "/tmp/besedko-bench-2m.db";
}

std::string StoreReady() {
    const std::string db = StorePath();
    if (!std::filesystem::exists(db)) {
        const char* entries = std::getenv("BESEDKO_BENCH_ENTRIES");
        SynthGenerator::Run(db, 50, entries ? std::strtoull(entries, nullptr, 10) : 2'000'000, true);
    }
    return db;
}

bool IsCatalogue(const std::string& db) {
    SqliteDb store(db, SqliteDb::Mode::ReadOnly);
    auto count = store.Prepare("SELECT count(*) FROM dictionaries WHERE id IN (58, 70)");
    count.Step();
    return count.Int(0) == 2;
}

std::string Encode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

std::vector<std::string> CaseWords() {
    std::vector<std::string> words;
    for (const char* table : {"/suggestion-cases.tsv", "/cases/irregular-forms.tsv"}) {
        std::ifstream in(std::string(BESEDKO_SUGGESTION_CASES) + table);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            std::istringstream fields(line);
            std::string kind, word;
            std::getline(fields, kind, '\t');
            std::getline(fields, word, '\t');
            words.push_back(word);
        }
    }
    return words;
}

// Code points of a UTF-8 text, and back.
std::u32string Letters(const std::string& text) {
    return QString::fromStdString(text).toStdU32String();
}
std::string Utf8(const std::u32string& letters) {
    return QString::fromStdU32String(letters).toStdString();
}

// Words a reader might type for 300 headwords of the store, each a different kind of slip.
std::vector<std::string> StoreWords(const std::string& db) {
    SqliteDb store(db, SqliteDb::Mode::ReadOnly);
    auto total = store.Prepare("SELECT count(*) FROM headwords");
    total.Step();
    const auto headwords = static_cast<uint32_t>(total.Int(0));
    auto row = store.Prepare("SELECT headword FROM headwords WHERE rank = ?1");
    std::mt19937 random(23);
    std::vector<std::string> words;
    while (words.size() < 300) {
        row.Reset();
        row.Bind(1, static_cast<int64_t>(random() % headwords));
        row.Step();
        std::u32string w = Letters(QString::fromStdString(std::string(row.Text(0))).toLower().toStdString());
        if (w.size() < 5 || w.find(U' ') != std::u32string::npos) {
            continue;
        }
        switch (words.size() % 4) {
        case 0: // without marks
            for (char32_t& c : w) {
                c = c == U'č' ? U'c' : c == U'š' ? U's' : c == U'ž' ? U'z' : c;
            }
            break;
        case 1: // another ending
            w.back() = w.back() == U'a' ? U'o' : U'a';
            w += U"mi";
            break;
        case 2: // neighbours swapped
            std::swap(w[2], w[3]);
            break;
        default: // a letter left out
            w.erase(w.size() / 2, 1);
        }
        words.push_back(Utf8(w));
    }
    return words;
}

struct Setup {
    std::string db;
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> selections;
};

Setup& Current() {
    static Setup setup = [] {
        Setup s;
        s.db = StoreReady();
        if (IsCatalogue(s.db)) {
            s.words = CaseWords();
            s.selections = {{"preset", "&dictionaryId=70&dictionaryId=58"}, {"every", ""}};
        } else {
            s.words = StoreWords(s.db);
            s.selections = {
                {"all", ""},
                {"one", "&dictionaryId=7"},
                {"ten", "&dictionaryId=1&dictionaryId=6&dictionaryId=11&dictionaryId=16&dictionaryId=21"
                        "&dictionaryId=26&dictionaryId=31&dictionaryId=36&dictionaryId=41&dictionaryId=46"},
            };
        }
        return s;
    }();
    return setup;
}

std::unique_ptr<ServedPortal> g_portal;

// A portal of its own, started by the first benchmark: the first request of each selection is
// then the one that opens its languages' spelling dictionaries.
ServedPortal& Shared() {
    if (!g_portal) {
        std::vector<std::string> arguments;
        const char* without = std::getenv("BESEDKO_BENCH_NO_ANALYSERS");
        if (without && std::string(without) == "1") {
            arguments = {"--apertium-dir", "/nonexistent", "--wordnet-dir", "/nonexistent"};
        }
        g_portal = std::make_unique<ServedPortal>(Current().db, arguments);
        if (g_portal->Start() < 0)
            throw std::runtime_error("besedko-portal serve did not start");
    }
    return *g_portal;
}

std::string Url(const std::string& word, const std::string& selection) {
    return "/1.0/search/suggestions?licenceKey=k&query=" + Encode(word) + selection;
}

// The first request of a selection, the word "mizo" (any word will do), and what the spelling
// dictionaries it opened added to the memory of the service.
void FirstRequest(benchmark::State& state, size_t selection) {
    ServedPortal& portal = Shared();
    httplib::Client client("127.0.0.1", portal.Port());
    client.set_read_timeout(60, 0);
    const double rssBefore = portal.ResidentMegabytes();
    const double pssBefore = portal.ProportionalMegabytes();
    TimedAnswer t;
    for (auto _ : state) {
        t = Request(client, Url("mizo", Current().selections[selection].second));
        state.SetIterationTime(t.totalMs / 1000);
    }
    state.counters["server_ms"] = t.serverMs;
    state.counters["rss_before_MB"] = rssBefore;
    state.counters["rss_added_MB"] = portal.ResidentMegabytes() - rssBefore;
    state.counters["pss_before_MB"] = pssBefore;
    state.counters["pss_added_MB"] = portal.ProportionalMegabytes() - pssBefore;
}

void Warm(benchmark::State& state, size_t selection) {
    ServedPortal& portal = Shared();
    httplib::Client client("127.0.0.1", portal.Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true); // as libcurl does by default
    const auto& words = Current().words;
    const std::string& chosen = Current().selections[selection].second;
    std::vector<double> server;
    std::vector<double> whole;
    size_t i = 0;
    for (auto _ : state) {
        const TimedAnswer t = Request(client, Url(words[i++ % words.size()], chosen));
        server.push_back(t.serverMs);
        whole.push_back(t.totalMs);
    }
    state.counters["words"] = static_cast<double>(words.size());
    state.counters["server_p50_ms"] = Percentile(server, 0.5);
    state.counters["server_p99_ms"] = Percentile(server, 0.99);
    state.counters["server_max_ms"] = Percentile(server, 1.0);
    state.counters["http_p50_ms"] = Percentile(whole, 0.5);
    state.counters["resident_MB"] = portal.ResidentMegabytes();
    state.counters["pss_MB"] = portal.ProportionalMegabytes();
}

void Register() {
    const Setup& setup = Current();
    for (size_t s = 0; s < setup.selections.size(); ++s) {
        const std::string name = "first_request/" + setup.selections[s].first;
        benchmark::RegisterBenchmark(name.c_str(), [s](benchmark::State& st) { FirstRequest(st, s); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (size_t s = 0; s < setup.selections.size(); ++s) {
        const std::string name = "warm/" + setup.selections[s].first;
        benchmark::RegisterBenchmark(name.c_str(), [s](benchmark::State& st) { Warm(st, s); })
            ->Iterations(static_cast<benchmark::IterationCount>(setup.words.size() * 5))
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv); // for QProcess
    benchmark::Initialize(&argc, argv);
    Register();
    benchmark::RunSpecifiedBenchmarks();
    g_portal.reset();
    benchmark::Shutdown();
    return 0;
}
