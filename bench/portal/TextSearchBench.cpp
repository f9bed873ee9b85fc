// Speed of searches inside entries (`mode=text`) on the real dictionaries, as users run the
// portal: the benchmark starts `besedko-portal serve` itself (its default options) as a child
// process and asks it over HTTP on loopback. Figures are the handler's time (Server-Timing).
//
// - one word over every dictionary, first page, cold (the result pushed out of the service's
//   cache before each request), for words of every frequency; the same warm;
// - the two commonest words, "the" and "in", cold;
// - a deep page and a continuation in the middle of the result of "the", cold and warm;
// - where "miza" stands for "table" in the Slovene-English dictionary and in the first-start
//   filter (GCIDE and Slovene-English);
// - the service's resident memory after start and after the searches.
//
// The store is $BESEDKO_BENCH_DB (default /tmp/besedko-catalogue.db); when it is missing the
// default catalogue is imported into it.
#include "bench/portal/ServedPortal.h"
#include "bench/portal/TimedAnswer.h"
#include "portal/import/Importer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string StorePath() {
    const char* path = std::getenv("BESEDKO_BENCH_DB");
    return path && *path ? path : "/tmp/besedko-catalogue.db";
}

std::unique_ptr<ServedPortal> g_portal;
double g_startResidentMb = 0;

ServedPortal& Shared() {
    if (!g_portal) {
        const std::string db = StorePath();
        if (!std::filesystem::exists(db)) {
            Importer::Run(db, BESEDKO_PORTAL_CATALOGUE, true, "/usr/share/dictd");
        }
        g_portal = std::make_unique<ServedPortal>(db);
        if (g_portal->Start() < 0)
            throw std::runtime_error("besedko-portal serve did not start");
        g_startResidentMb = g_portal->ResidentMegabytes();
    }
    return *g_portal;
}

httplib::Client Client() {
    httplib::Client client("127.0.0.1", Shared().Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(60, 0);
    return client;
}

std::string TextUrl(const std::string& endpoint, const std::string& query, const std::string& more) {
    return "/1.0/search" + endpoint + "?licenceKey=k&mode=text&query=" + query + more;
}

// The service keeps the last 32 results of searches inside entries. Before a cold request, 40
// searches for words no entry has (each cheap) push the measured one out.
void PushOutOfTheResultCache(httplib::Client& client) {
    static long long next = 0;
    for (int i = 0; i < 40; ++i)
        Request(client, TextUrl("", "qzqx" + std::to_string(next++), "&rows=1"));
}

// One word from every part of the frequency range, English, Slovene and German.
const std::vector<std::string> kWords = {
    "table", "house",    "water", "computer", "dog",   "run",   "miza", "hi%C5%A1a", "haus",    "kernel",
    "green", "protocol", "stone", "horse",    "river", "bread", "book", "love",      "network", "velik",
};

void Record(benchmark::State& state, const std::vector<double>& server, double hitsMin, double hitsMax) {
    state.counters["server_p50_ms"] = Percentile(server, 0.5);
    state.counters["server_p90_ms"] = Percentile(server, 0.9);
    state.counters["server_max_ms"] = Percentile(server, 1.0);
    state.counters["hits_min"] = hitsMin;
    state.counters["hits_max"] = hitsMax;
}

// Every word of kWords in turn, one request an iteration.
void OneWordFirstPage(benchmark::State& state, bool cold) {
    httplib::Client client = Client();
    std::vector<double> server;
    double hitsMin = 1e18, hitsMax = 0;
    size_t i = 0;
    for (auto _ : state) {
        const std::string& word = kWords[i++ % kWords.size()];
        state.PauseTiming();
        if (cold)
            PushOutOfTheResultCache(client);
        else
            Request(client, TextUrl("", word, "&rows=1"));
        state.ResumeTiming();
        const TimedAnswer t = Request(client, TextUrl("", word, "&start=0&rows=200"));
        server.push_back(t.serverMs);
        const auto hits = static_cast<double>(FirstNumber(t.body, "total"));
        hitsMin = std::min(hitsMin, hits);
        hitsMax = std::max(hitsMax, hits);
    }
    Record(state, server, hitsMin, hitsMax);
}

enum class Page { First, Deep, Continuation };

void CommonWord(benchmark::State& state, const std::string& word, Page page, bool cold) {
    httplib::Client client = Client();
    const long long total = FirstNumber(Request(client, TextUrl("", word, "&rows=1")).body, "total");
    const long long middle = total / 2;
    std::string url = TextUrl("", word, "&start=0&rows=200");
    if (page == Page::Deep)
        url = TextUrl("", word, "&start=" + std::to_string(middle) + "&rows=200");
    if (page == Page::Continuation) // entries-after the order of the row before the middle
        url = TextUrl("/entries-after", word, "&start=" + std::to_string(middle - 1) + "&rows=200");
    std::vector<double> server;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            PushOutOfTheResultCache(client);
            state.ResumeTiming();
        }
        server.push_back(Request(client, url).serverMs);
    }
    Record(state, server, static_cast<double>(total), static_cast<double>(total));
    state.counters["row"] = page == Page::First ? 0 : static_cast<double>(middle);
}

// The row of "miza" in the relevance order of "table" (-1 when it is not on the first page).
void MizaForTable(benchmark::State& state) {
    httplib::Client client = Client();
    const auto row = [&](const std::string& ids) {
        const std::string body = Request(client, TextUrl("", "table", ids + "&rows=200")).body;
        long long r = 0;
        const std::string miza = "<headword>miza</headword><dictionary_id>70<";
        for (size_t at = body.find("<headword>"); at != std::string::npos; at = body.find("<headword>", at + 1), ++r) {
            if (body.compare(at, miza.size(), miza) == 0)
                return r;
        }
        return -1LL;
    };
    long long alone = -1, preset = -1;
    for (auto _ : state) {
        alone = row("&dictionaryId=70");
        preset = row("&dictionaryId=58&dictionaryId=70");
    }
    state.counters["row_in_70"] = static_cast<double>(alone);
    state.counters["row_in_58_70"] = static_cast<double>(preset);
}

void Memory(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Shared().Port());
    }
    state.counters["resident_after_start_MB"] = g_startResidentMb;
    state.counters["resident_now_MB"] = Shared().ResidentMegabytes();
}

void Register() {
    benchmark::RegisterBenchmark("miza_for_table", MizaForTable)->Iterations(1);
    benchmark::RegisterBenchmark("one_word/first_page/cold", [](benchmark::State& st) { OneWordFirstPage(st, true); })
        ->Iterations(100)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("one_word/first_page/warm", [](benchmark::State& st) { OneWordFirstPage(st, false); })
        ->Iterations(100)
        ->Unit(benchmark::kMillisecond);
    const char* const pages[] = {"first_page", "deep_page", "continuation"};
    for (const char* word : {"the", "in"}) {
        for (int p = 0; p < 3; ++p) {
            for (const bool cold : {true, false}) {
                if (std::string(word) == "in" && p != 0)
                    continue;
                const std::string name = std::string("common/") + word + "/" + pages[p] + (cold ? "/cold" : "/warm");
                benchmark::RegisterBenchmark(
                    name.c_str(),
                    [word, p, cold](benchmark::State& st) { CommonWord(st, word, static_cast<Page>(p), cold); })
                    ->Iterations(cold ? 15 : 100)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::RegisterBenchmark("memory", Memory)->Iterations(1);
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
