// Speed of the local portal as users run it: the benchmark starts `besedko-portal serve` itself
// (its default options, no key) as a child process on an ephemeral port and asks
// it over HTTP on loopback. Per endpoint, selection and query: the median and 99th percentile
// of the handler time (Server-Timing) and of the whole request; cold results (pushed out of
// the service's result cache before each request); throughput with 8 concurrent clients; the
// start-up of the real program, with the store in the page cache and without; resident memory.
//
// The store is $BESEDKO_BENCH_DB (default /tmp/besedko-bench-2m.db); when it is missing it is
// generated with 50 dictionaries and $BESEDKO_BENCH_ENTRIES (default 2,000,000) headwords.
#include "bench/portal/ServedPortal.h"
#include "bench/portal/TimedAnswer.h"
#include "portal/import/SynthGenerator.h"
#include "portal/store/SqliteDb.h"
#include "portal/store/StoreCheck.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string StorePath() {
    const char* path = std::getenv("BESEDKO_BENCH_DB");
    return path && *path ? path : "/tmp/besedko-bench-2m.db";
}

// The synthetic store of the default path is made again when this portal would not serve it
// (made by an older one); a store named by $BESEDKO_BENCH_DB is used as it is.
std::string StoreReady() {
    const std::string db = StorePath();
    const char* named = std::getenv("BESEDKO_BENCH_DB");
    bool current = std::filesystem::exists(db);
    if (current && !(named && *named)) {
        try {
            StoreCheck::Verify(db);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\nmaking it again\n", e.what());
            current = false;
        }
    }
    if (!current) {
        const char* entries = std::getenv("BESEDKO_BENCH_ENTRIES");
        SynthGenerator::Run(db, 50, entries ? std::strtoull(entries, nullptr, 10) : 2'000'000, true);
    }
    return db;
}

// The portal that the request benchmarks ask: started by the first of them, ended by main.
std::unique_ptr<ServedPortal> g_portal;

ServedPortal& Shared() {
    if (!g_portal) {
        g_portal = std::make_unique<ServedPortal>(StoreReady());
        if (g_portal->Start() < 0)
            throw std::runtime_error("besedko-portal serve did not start");
    }
    return *g_portal;
}

// (dictionary id, entry id) of the headwords at random ranks, read from the store.
std::vector<std::pair<int, int>> RandomEntries(size_t count, unsigned seed) {
    SqliteDb db(StorePath(), SqliteDb::Mode::ReadOnly);
    auto total = db.Prepare("SELECT count(*) FROM headwords");
    total.Step();
    const auto headwords = static_cast<uint32_t>(total.Int(0));
    auto row = db.Prepare("SELECT dictionary_id, entry_id FROM headwords WHERE rank = ?1");
    std::mt19937 random(seed);
    std::vector<std::pair<int, int>> entries;
    for (size_t i = 0; i < count; ++i) {
        row.Reset();
        row.Bind(1, static_cast<int64_t>(random() % headwords));
        row.Step();
        entries.emplace_back(static_cast<int>(row.Int(0)), static_cast<int>(row.Int(1)));
    }
    return entries;
}

const std::vector<std::pair<std::string, std::string>> kSelections = {
    {"all", ""},
    {"one", "&dictionaryId=7"},
    {"ten", "&dictionaryId=1&dictionaryId=6&dictionaryId=11&dictionaryId=16&dictionaryId=21&dictionaryId=26"
            "&dictionaryId=31&dictionaryId=36&dictionaryId=41&dictionaryId=46"},
};
// "*", a common prefix (one letter: about a thirteenth of all headwords), a wildcard with a
// literal start and one without (a scan of every headword when cold).
const std::vector<std::pair<std::string, std::string>> kQueries = {
    {"star", "%2a"}, {"prefix_k", "k"}, {"wildcard_k*a", "k%2aa"}, {"wildcard_*ka", "%2aka"}};
// Every shape of query that must build its result, measured cold: a word start, a wildcard with
// a literal start, a leading "*" with a literal end, text inside, several inner "*", a leading
// "?", a Slovene letter inside, one common letter inside (about half of all headwords).
const std::vector<std::pair<std::string, std::string>> kColdQueries = {{"prefix_k", "k"},
                                                                       {"wildcard_k*a", "k%2aa"},
                                                                       {"wildcard_*ka", "%2aka"},
                                                                       {"wildcard_*ak*", "%2aak%2a"},
                                                                       {"wildcard_*a*a*a*b", "%2aa%2aa%2aa%2ab"},
                                                                       {"wildcard_?ola", "%3fola"},
                                                                       {"wildcard_*š*", "%2a%c5%a1%2a"},
                                                                       {"wildcard_*a*", "%2aa%2a"}};

enum class Kind { FirstPage, DeepPage, Continuation, EntryIndex };

// Row of the deep page: row 1,000,000 where the result has that many, else its middle.
long long DeepRow(long long total) {
    return std::min<long long>(1'000'000, total / 2);
}

// The service keeps the last 256 results it built. Before a cold request, 256 other queries
// (word starts that no headword has, so each is cheap) push the measured one out.
void PushOutOfTheResultCache(httplib::Client& client) {
    static long long next = 0;
    for (int i = 0; i < 256; ++i)
        Request(client, "/1.0/search?licenceKey=k&query=qz" + std::to_string(next++) + "&start=0&rows=1");
}

void RunEndpoint(benchmark::State& state, Kind kind, size_t selection, const std::string& q, bool cold) {
    ServedPortal& portal = Shared();
    httplib::Client client("127.0.0.1", portal.Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true); // as libcurl does by default
    const std::string base = "/1.0/search?licenceKey=k&query=" + q + kSelections[selection].second;
    const long long total = FirstNumber(Request(client, base + "&start=0&rows=1").body, "total");
    const long long deep = DeepRow(total);
    std::string url;
    switch (kind) {
    case Kind::FirstPage:
        url = base + "&start=0&rows=200";
        break;
    case Kind::DeepPage:
        url = base + "&start=" + std::to_string(deep) + "&rows=200";
        break;
    case Kind::Continuation: {
        const std::string one = Request(client, base + "&start=" + std::to_string(deep) + "&rows=1").body;
        url = "/1.0/search/entries-after?licenceKey=k&query=" + q + kSelections[selection].second +
              "&start=" + std::to_string(FirstNumber(one, "order")) + "&rows=200";
        break;
    }
    case Kind::EntryIndex:
        // What the client sends to position the list after a search: the word followed by "*",
        // and the word itself unless it is "*".
        url = "/1.0/search/entry-index?licenceKey=k&headword=" + q + "%2a" + (q == "%2a" ? "" : "&query=" + q) +
              kSelections[selection].second;
        break;
    }
    std::vector<double> server;
    std::vector<double> whole;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            PushOutOfTheResultCache(client);
            state.ResumeTiming();
        }
        const TimedAnswer t = Request(client, url);
        server.push_back(t.serverMs);
        whole.push_back(t.totalMs);
        benchmark::DoNotOptimize(t.body.size());
    }
    state.counters["hits"] = static_cast<double>(total);
    state.counters["server_p50_ms"] = Percentile(server, 0.5);
    state.counters["http_p50_ms"] = Percentile(whole, 0.5);
    if (cold) {
        // Too few samples for a 99th percentile: the slowest one is what they can tell.
        state.counters["server_max_ms"] = Percentile(server, 1.0);
        state.counters["http_max_ms"] = Percentile(whole, 1.0);
    } else {
        state.counters["server_p99_ms"] = Percentile(server, 0.99);
        state.counters["http_p99_ms"] = Percentile(whole, 0.99);
    }
}

void GetEntry(benchmark::State& state) {
    ServedPortal& portal = Shared();
    const auto entries = RandomEntries(static_cast<size_t>(state.max_iterations), 7);
    httplib::Client client("127.0.0.1", portal.Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true); // as libcurl does by default
    std::vector<double> server;
    std::vector<double> whole;
    size_t i = 0;
    for (auto _ : state) {
        const auto& [dictionary, entry] = entries[i++ % entries.size()];
        const TimedAnswer t =
            Request(client, "/1.0/search/get-entry?licenceKey=k&dictionaryId=" + std::to_string(dictionary) +
                                "&entryId=" + std::to_string(entry));
        server.push_back(t.serverMs);
        whole.push_back(t.totalMs);
    }
    state.counters["server_p50_ms"] = Percentile(server, 0.5);
    state.counters["server_p99_ms"] = Percentile(server, 0.99);
    state.counters["http_p50_ms"] = Percentile(whole, 0.5);
    state.counters["http_p99_ms"] = Percentile(whole, 0.99);
}

// 8 clients at once, each with its own connection, asking a mix of the requests above.
void Throughput(benchmark::State& state) {
    ServedPortal& portal = Shared();
    const auto entries = RandomEntries(1000, static_cast<unsigned>(state.thread_index() + 1));
    httplib::Client client("127.0.0.1", portal.Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true); // as libcurl does by default
    std::mt19937 random(static_cast<unsigned>(state.thread_index() + 1));
    const char* const prefixes[] = {"k", "mi", "po", "%c5%a1", "%c4%8da", "s", "bra", "%2a"};
    int64_t requests = 0;
    for (auto _ : state) {
        const uint32_t r = random();
        const std::string q = prefixes[r % 8];
        const std::string sel = kSelections[(r >> 4) % 3].second;
        switch ((r >> 8) % 4) {
        case 0:
            Request(client, "/1.0/search?licenceKey=k&query=" + q + sel + "&start=0&rows=200");
            break;
        case 1:
            Request(client,
                    "/1.0/search?licenceKey=k&query=" + q + sel + "&start=" + std::to_string(r % 5000) + "&rows=200");
            break;
        case 2:
            Request(client, "/1.0/search/entry-index?licenceKey=k&headword=" + q + "%2a" +
                                (q == "%2a" ? "" : "&query=" + q) + sel);
            break;
        default: {
            const auto& [dictionary, entry] = entries[(r >> 10) % entries.size()];
            Request(client, "/1.0/search/get-entry?licenceKey=k&dictionaryId=" + std::to_string(dictionary) +
                                "&entryId=" + std::to_string(entry));
        }
        }
        ++requests;
    }
    state.counters["requests_per_s"] = benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kIsRate);
    if (state.thread_index() == 0) {
        state.counters["serve_resident_MB"] = portal.ResidentMegabytes();
        state.counters["serve_pss_MB"] = portal.ProportionalMegabytes();
    }
}

// The real program from its start to its first answer (the messages, which read nothing of the
// store), then the first search on a new connection (`ka`, a word start that reads the
// word-start index and the headwords). "cold" drops the store's pages from the page cache
// before each start (the program and its libraries stay cached). Memory is taken after the
// first answer, before the search. `threads`: the workers of `serve`, 0 for its default.
void Startup(benchmark::State& state, bool cold, int threads) {
    const std::string db = StoreReady();
    double resident = 0;
    double proportional = 0;
    double search = 0;
    double wildcard = 0;
    double proportionalLater = 0;
    int running = 0;
    std::vector<double> seconds;
    for (auto _ : state) {
        if (cold && !ServedPortal::DropFromPageCache(db)) {
            state.SkipWithError("the store's pages could not be dropped from the page cache");
            break;
        }
        ServedPortal portal(db, threads > 0 ? std::vector<std::string>{"--threads", std::to_string(threads)}
                                            : std::vector<std::string>{});
        seconds.push_back(portal.Start());
        if (seconds.back() < 0) {
            state.SkipWithError("besedko-portal serve did not start");
            break;
        }
        state.SetIterationTime(seconds.back());
        resident = portal.ResidentMegabytes();
        proportional = portal.ProportionalMegabytes();
        running = portal.Threads();
        search += portal.TimeRequest("/1.0/search?licenceKey=k&query=ka&start=0&rows=200");
        // A user who comes a little later: a leading wildcard reads the letter index's sets,
        // which no earlier request read, in the handler (Server-Timing).
        std::this_thread::sleep_for(std::chrono::seconds(2));
        httplib::Client client("127.0.0.1", portal.Port());
        wildcard += Request(client, "/1.0/search?licenceKey=k&query=%2Aka&start=0&rows=200").serverMs;
        proportionalLater = portal.ProportionalMegabytes();
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = seconds.empty() ? 0 : seconds[seconds.size() / 2] * 1000;
    state.counters["resident_MB"] = resident;
    state.counters["pss_MB"] = proportional;
    state.counters["threads"] = running;
    state.counters["first_search_ms"] = search / static_cast<double>(std::max<size_t>(seconds.size(), 1));
    state.counters["wildcard_after_2s_ms"] = wildcard / static_cast<double>(std::max<size_t>(seconds.size(), 1));
    state.counters["pss_after_2s_MB"] = proportionalLater;
    std::error_code none;
    const auto index = std::filesystem::file_size(db + ".index", none);
    state.counters["store_MB"] = static_cast<double>(std::filesystem::file_size(db)) / 1e6;
    state.counters["index_MB"] = index == static_cast<std::uintmax_t>(-1) ? 0 : static_cast<double>(index) / 1e6;
}

void Register() {
    // Start-up first, while no other copy of the service holds memory.
    // Start-up with the default workers, then with 8: what the pool of workers costs.
    for (const int threads : {0, 8}) {
        for (const bool cold : {false, true}) {
            const std::string name = std::string("startup_serve/") + (cold ? "cold" : "warm") +
                                     (threads > 0 ? "/threads:" + std::to_string(threads) : "");
            benchmark::RegisterBenchmark(name.c_str(),
                                         [cold, threads](benchmark::State& st) { Startup(st, cold, threads); })
                ->Iterations(5)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    const char* const kinds[] = {"first_page", "deep_page", "continuation", "entry_index"};
    for (int k = 0; k < 4; ++k) {
        for (size_t s = 0; s < kSelections.size(); ++s) {
            for (size_t q = 0; q < kQueries.size(); ++q) {
                const std::string name = std::string(kinds[k]) + "/" + kSelections[s].first + "/" + kQueries[q].first;
                benchmark::RegisterBenchmark(name.c_str(),
                                             [k, s, q](benchmark::State& st) {
                                                 RunEndpoint(st, static_cast<Kind>(k), s, kQueries[q].second, false);
                                             })
                    ->Iterations(300)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::RegisterBenchmark("get_entry", GetEntry)->Iterations(1000)->Unit(benchmark::kMillisecond);
    // Cold: the result is pushed out of the service's cache before every request.
    for (size_t s = 0; s < kSelections.size(); ++s) {
        for (size_t q = 0; q < kColdQueries.size(); ++q) {
            const std::string name = "cold_first_page/" + kSelections[s].first + "/" + kColdQueries[q].first;
            benchmark::RegisterBenchmark(
                name.c_str(),
                [s, q](benchmark::State& st) { RunEndpoint(st, Kind::FirstPage, s, kColdQueries[q].second, true); })
                ->Iterations(30)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("throughput_8_clients", Throughput)
        ->Threads(8)
        ->Iterations(1500)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv); // for QProcess
    benchmark::Initialize(&argc, argv);
    Register();
    benchmark::RunSpecifiedBenchmarks();
    g_portal.reset(); // the child ends with the benchmark
    benchmark::Shutdown();
    return 0;
}
