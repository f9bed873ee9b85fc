// besedko-portal: the local portal service (import, synth, serve, status, check).
#include "portal/import/Importer.h"
#include "portal/import/SynthGenerator.h"
#include "portal/import/UserCatalogue.h"
#include "portal/index/SearchIndex.h"
#include "portal/serve/InstalledData.h"
#include "portal/serve/PortalServer.h"
#include "portal/serve/StorePreparation.h"
#include "portal/store/EntryCheck.h"
#include "portal/store/IndexFile.h"
#include "portal/store/SqliteDb.h"
#include "portal/store/StoreCheck.h"
#include "portal/store/StoreFormat.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Shown on stderr when there are no arguments, when parsing fails or when the command is unknown,
// and on stdout for --help.
const char* const kUsage =
    "Usage:\n"
    "  besedko-portal import --db FILE [--catalogue FILE] [--dictd-dir DIR] [--dictionaries DIR]\n"
    "                        [--add PATH…] [--quiet]\n"
    "  besedko-portal synth --db FILE --dictionaries N --entries M [--quiet]\n"
    "  besedko-portal status --db FILE [--dictionaries DIR] [--catalogue FILE]\n"
    "  besedko-portal check --db FILE\n"
    "  besedko-portal serve --db FILE [--host 127.0.0.1] [--port 8765] [--key KEY | --key-file FILE]\n"
    "                       [--messages FILE] [--site DIR] [--public-url URL] [--threads N]\n"
    "                       [--max-connections N] [--spelling-dir DIR] [--apertium-dir DIR]\n"
    "                       [--wordnet-dir DIR] [--log]\n"
    "                       [--catalogue FILE [--dictionaries DIR] [--dictd-dir DIR]]\n"
    "The key may also come from the environment variable BESEDKO_PORTAL_KEY.\n"
    "Without --catalogue, import reads the default catalogue installed with the portal.\n"
    "--dictionaries DIR: the reader's own StarDict, DSL and XDXF dictionaries, at any depth;\n"
    "--add PATH…: more of them (files or folders), kept for the next imports.\n"
    "With --port 0 the service picks a free port and prints it.\n"
    "With --catalogue, serve imports it first when the store is not current, answering meanwhile\n"
    "that it is preparing the store.\n"
    "status exits with 0 when serve can serve the store as it is, else with 1 and the reason.\n";

// A repeated option keeps its last value, since each one is stored by map assignment.
struct Arguments {
    std::map<std::string, std::string> values;
    std::map<std::string, bool> flags;
    std::vector<std::string> add; // the paths after --add
};

bool Parse(int argc, char** argv, Arguments& args) {
    static const char* const flags[] = {"--quiet", "--log"};
    // argv[1] is the command, so options start at index 2.
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        bool isFlag = false;
        for (const char* f : flags) {
            isFlag = isFlag || name == f;
        }
        if (isFlag) {
            args.flags[name] = true;
            continue;
        }
        if (name == "--add") {
            // Paths are taken until the next argument that begins with "--", so no path beginning
            // with "--" can be added.
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
                args.add.emplace_back(argv[++i]);
            }
            if (args.add.empty()) {
                std::fprintf(stderr, "besedko-portal: --add needs at least one path\n");
                return false;
            }
            continue;
        }
        // Every other argument must be an option name followed by a value. A trailing "--db" with
        // nothing after it is rejected.
        if (name.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::fprintf(stderr, "besedko-portal: unexpected argument %s\n", name.c_str());
            return false;
        }
        // The next argument is taken as the value as it is, even if it begins with "--".
        args.values[name] = argv[++i];
        if (name == "--key") {
            // Blank the key in the process's argument list so that `ps` shows less of it.
            std::memset(argv[i], 'x', std::strlen(argv[i]));
        }
    }
    return true;
}

// An option given with an empty value counts as missing.
std::string Need(const Arguments& args, const std::string& name) {
    const auto found = args.values.find(name);
    if (found == args.values.end() || found->second.empty()) {
        throw std::runtime_error("missing " + name);
    }
    return found->second;
}

// The fallback applies only when the option is absent; an option given with an empty value yields
// an empty string.
std::string Value(const Arguments& args, const std::string& name, const std::string& fallback = {}) {
    const auto found = args.values.find(name);
    return found == args.values.end() ? fallback : found->second;
}

// Compares the whole contents of both files. If either file cannot be opened, the result is false,
// so a missing kept copy reads as changed.
bool SameFile(const std::string& a, const std::string& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    if (!first || !second) {
        return false;
    }
    const std::string one((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    const std::string two((std::istreambuf_iterator<char>(second)), std::istreambuf_iterator<char>());
    return one == two;
}

// Written beside and renamed over, so that a copy is never half there.
void CopyFile(const std::string& from, const std::string& to) {
    // The stream checks come after the copy, inside the block, so that out is closed before the
    // rename.
    std::ifstream in(from, std::ios::binary);
    const std::string part = to + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
        if (!in || !out) {
            throw std::runtime_error("cannot copy " + from + " to " + to);
        }
    }
    if (std::rename(part.c_str(), to.c_str()) != 0) {
        throw std::runtime_error("cannot write " + to);
    }
}

// strtoll must use the whole text; "8765x" and "-1" are both rejected.
long long Number(const Arguments& args, const std::string& name, long long fallback) {
    const std::string text = Value(args, name);
    if (text.empty()) {
        return fallback;
    }
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || value < 0) {
        throw std::runtime_error(name + " needs a non-negative number");
    }
    return value;
}

// The key from --key, --key-file or the environment, the first of them that is given; empty
// when none is (a portal without a key check, on purpose). A key that is given but blank is
// refused: it would leave the portal open while its owner believes it closed.
std::string ReadKey(const Arguments& args) {
    // Sources are tried in order: --key, then --key-file, then the environment variable. A later
    // source is never read once an earlier one is given.
    std::string key;
    std::string source;
    if (const auto given = args.values.find("--key"); given != args.values.end()) {
        key = given->second;
        source = "--key";
    } else if (const auto file = args.values.find("--key-file"); file != args.values.end()) {
        std::ifstream in(file->second);
        if (!in) {
            throw std::runtime_error("cannot read the key file");
        }
        std::getline(in, key); // an empty file leaves the key blank
        source = "the key file";
    } else if (const char* env = std::getenv("BESEDKO_PORTAL_KEY")) {
        key = env;
        source = "BESEDKO_PORTAL_KEY";
    } else {
        return {};
    }
    // Only trailing blanks are cut, such as the carriage return a file with CRLF line endings
    // leaves after getline; leading blanks stay and fail the character check below.
    while (!key.empty() && (key.back() == '\r' || key.back() == ' ' || key.back() == '\t')) {
        key.pop_back();
    }
    if (key.empty()) {
        throw std::runtime_error("the key in " + source +
                                 " is blank; give a key, or none of --key, --key-file and BESEDKO_PORTAL_KEY "
                                 "to serve without a key check");
    }
    // Clients send the key unencoded in most requests, so only characters that survive a URL
    // unchanged can match everywhere.
    for (const char c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != ':' && c != '-') {
            throw std::runtime_error("the key may hold only letters, digits and . _ : -");
        }
    }
    return key;
}

// Why `serve` would not take the store as it is (empty when it would): the checks of its start,
// and with --dictionaries whether the store holds the own dictionaries that are there now, and
// with --catalogue whether it was made from that catalogue, a copy of which is kept beside it.
std::string WhyNotCurrent(const Arguments& args, const std::string& db, std::string* summary = nullptr) {
    // The checks run in order: store verification, a full index load, the own dictionaries, then
    // the catalogue. The first exception's message becomes the reason. summary is filled only when
    // every check passes.
    try {
        StoreCheck::Verify(db);
        const SearchIndex index(db);
        if (args.values.count("--dictionaries")) {
            // The kept list of own dictionaries, stored beside the store, is compared with what
            // the --dictionaries folder holds now.
            const UserCatalogue kept = UserCatalogue::Load(UserCatalogue::FileFor(db));
            std::vector<std::string> ignored;
            if (!kept.SameFiles(kept.Current(Value(args, "--dictionaries"), {}, ignored))) {
                return "the own dictionaries changed since the last import";
            }
        }
        if (args.values.count("--catalogue") && !SameFile(Value(args, "--catalogue"), db + ".catalogue")) {
            return "the catalogue changed since the last import";
        }
        if (summary) {
            *summary = std::to_string(index.Count()) + " headwords in " + std::to_string(index.Dictionaries().size()) +
                       " dictionaries";
        }
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The import that `serve --catalogue` runs on a thread of its own while it answers that it is
// preparing, then the store opened and served. A failure is told by the status request and on
// standard error; the portal goes on answering it, so that the window can say why.
void Prepare(const Arguments& args, const std::string& db, PortalServer& server) {
    // The progress callbacks pass each dictionary and stage to the preparation state, which the
    // status request reports while the import runs.
    StorePreparation& preparation = server.Preparation();
    try {
        const std::string catalogue = Value(args, "--catalogue");
        Importer::Options options;
        options.showProgress = true;
        options.reportProblems = true;
        options.dictdDir = Value(args, "--dictd-dir", "/usr/share/dictd");
        options.dictionariesDir = Value(args, "--dictionaries");
        options.onDictionary = [&](int done, int total, const std::string& name) {
            preparation.StartDictionary(done, total, name);
        };
        options.onStage = [&](const std::string& stage, uint64_t done, uint64_t total) {
            preparation.Stage(stage, done, total);
        };
        const Importer::Result result = Importer::Run(db, catalogue, options);
        // The catalogue copy is written only after a successful import, so a failed import leaves
        // the old copy. WhyNotCurrent then still finds a mismatch and the next start imports
        // again. The store is opened only after both steps.
        CopyFile(catalogue, db + ".catalogue");
        server.OpenStore();
        std::fprintf(stderr, "besedko-portal: imported %d dictionaries, %llu entries; serving them\n",
                     result.dictionaries, static_cast<unsigned long long>(result.entries));
    } catch (const std::exception& e) {
        preparation.Fail(e.what());
        std::fprintf(stderr, "besedko-portal: the store could not be prepared: %s\n", e.what());
    }
}

int Serve(const Arguments& args) {
    PortalServer::Options options;
    options.dbPath = Need(args, "--db");
    options.host = Value(args, "--host", "127.0.0.1");
    options.port = static_cast<int>(Number(args, "--port", 8765));
    options.key = ReadKey(args);
    options.messagesPath = Value(args, "--messages");
    options.siteDir = Value(args, "--site");
    options.publicUrl = Value(args, "--public-url");
    while (!options.publicUrl.empty() && options.publicUrl.back() == '/') {
        options.publicUrl.pop_back();
    }
    options.threads = static_cast<int>(Number(args, "--threads", 0));
    options.maxConnections =
        static_cast<size_t>(Number(args, "--max-connections", static_cast<long long>(options.maxConnections)));
    // A --threads of 0, which is also the value when the option is absent, passes this check and
    // goes to the server as given.
    if (options.threads > 1024 || options.maxConnections == 0) {
        throw std::runtime_error("--threads takes 1 to 1024 and --max-connections at least 1");
    }
    options.spellingDir = Value(args, "--spelling-dir", options.spellingDir);
    options.apertiumDir = Value(args, "--apertium-dir", options.apertiumDir);
    options.wordnetDir = Value(args, "--wordnet-dir", options.wordnetDir);
    options.logRequests = args.flags.count("--log") > 0;
    std::string why;
    // Without --catalogue no currency check runs here and preparing stays off.
    if (args.values.count("--catalogue")) {
        why = WhyNotCurrent(args, options.dbPath);
        options.preparing = !why.empty();
    }
    PortalServer server(options);
    // Binding comes before any printing, so that with --port 0 the printed port is the one
    // actually chosen.
    const int port = server.Bind();
    if (options.preparing) {
        std::printf("besedko-portal: preparing the store (%s); answering meanwhile that it is preparing\n",
                    why.c_str());
    } else {
        std::printf("besedko-portal: %u headwords in %zu dictionaries, loaded in %.2f s\n", server.Index().Count(),
                    server.Index().Dictionaries().size(), server.Index().LoadSeconds());
    }
    std::printf("besedko-portal: listening on http://%s:%d%s\n", options.host.c_str(), port,
                options.key.empty() ? "" : " (key required)");
    std::printf("besedko-portal: %d threads, at most %zu connections at once\n", server.Threads(),
                server.MaxConnections());
    // The last line gives only the port, in a fixed form a launching process can read.
    std::printf("port %d\n", port);
    // stdout to a pipe is block-buffered, and Run does not return until shutdown, so these lines
    // are flushed now.
    std::fflush(stdout);
    std::thread preparing;
    if (options.preparing) {
        // The thread uses args, options and server by reference; it is joined below, before any of
        // them goes out of scope.
        preparing = std::thread([&] { Prepare(args, options.dbPath, server); });
    }
    server.Run();
    if (preparing.joinable()) {
        preparing.join();
    }
    return 0;
}

// Whether `serve` takes the store as it is: the checks of its start, nothing served; with
// --dictionaries, also whether the store holds the own dictionaries that are there now.
int Status(const Arguments& args) {
    // Exit code 1 means not current; errors such as a missing --db also reach main's handler,
    // which also returns 1.
    const std::string db = Need(args, "--db");
    std::string summary;
    const std::string why = WhyNotCurrent(args, db, &summary);
    if (!why.empty()) {
        std::printf("%s: not current: %s\n", db.c_str(), why.c_str());
        return 1;
    }
    std::printf("%s: current (format %u), %s\n", db.c_str(), StoreFormat::kVersion, summary.c_str());
    return 0;
}

// The entry texts against the rules of entry XHTML, then every byte of the index file against
// its checksums.
int Check(const Arguments& args) {
    // The entry check and the index check run independently, so both reports are printed even when
    // the first one fails.
    const std::string db = Need(args, "--db");
    const EntryCheck::Report report = EntryCheck::CheckStore(db);
    std::fputs(EntryCheck::Describe(report).c_str(), stdout);
    bool indexWhole = false;
    try {
        SqliteDb store(db, SqliteDb::Mode::ReadOnly);
        // The IndexFile is a temporary, used only for the checksum pass and released right after.
        IndexFile(db, StoreCheck::Identity(store, db)).VerifyChecksums();
        std::printf("index file: whole\n");
        indexWhole = true;
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
    }
    // The exit code is 0 only if no entry failed and the index file passed.
    return report.failed == 0 && indexWhole ? 0 : 1;
}

} // namespace

// Exit codes: 2 for usage errors and unknown commands, 1 for a thrown error, otherwise what the
// command returns.
int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    Arguments args;
    if (!Parse(argc, argv, args)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    try {
        // --quiet turns off progress for import and synth. serve's own import always shows it
        // (Prepare).
        const bool progress = args.flags.count("--quiet") == 0;
        if (command == "import") {
            Importer::Options options;
            options.showProgress = progress;
            options.reportProblems = true;
            options.dictdDir = Value(args, "--dictd-dir", "/usr/share/dictd");
            options.dictionariesDir = Value(args, "--dictionaries");
            options.add = args.add;
            const auto result = Importer::Run(Need(args, "--db"),
                                              Value(args, "--catalogue", InstalledData::DefaultCatalogue()), options);
            std::printf("imported %d dictionaries, %llu entries\n", result.dictionaries,
                        static_cast<unsigned long long>(result.entries));
            // The line about own dictionaries is printed only when some were imported or left out.
            if (result.ownDictionaries > 0 || result.refused > 0) {
                std::printf("own dictionaries: %d imported, %d left out, %llu sounds and pictures left out\n",
                            result.ownDictionaries, result.refused, static_cast<unsigned long long>(result.resources));
            }
            return 0;
        }
        if (command == "synth") {
            SynthGenerator::Run(Need(args, "--db"), static_cast<int>(Number(args, "--dictionaries", 50)),
                                static_cast<uint64_t>(Number(args, "--entries", 2'000'000)), progress);
            return 0;
        }
        if (command == "serve") {
            return Serve(args);
        }
        if (command == "status") {
            return Status(args);
        }
        if (command == "check") {
            return Check(args);
        }
        std::fprintf(stderr, "besedko-portal: unknown command %s\n%s", command.c_str(), kUsage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "besedko-portal: %s\n", e.what());
        return 1;
    }
}
