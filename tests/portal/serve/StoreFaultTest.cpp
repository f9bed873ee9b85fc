// The store under faults: an import killed at any moment leaves the store that is served as it
// was, a finished import replaces it whole, and `serve` refuses a file that is no complete
// store, a store of another format and an index file that is missing, damaged or another
// store's, with a message instead of crashing; damage that its start cannot see gives wrong
// answers at worst, never a crash.
#include "tests/portal/serve/ServedProcess.h"
#include "tests/portal/support/PortalTestEnv.h"

#include "portal/index/SearchIndex.h"
#include "portal/store/IndexLayout.h"
#include "portal/store/SqliteDb.h"
#include "portal/store/StoreFormat.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

// Returns the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the next command reads them.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A dictd database of `count` entries whose articles all start with `text`.
void WriteDictionary(const std::string& base, int count, const std::string& text) {
    // Headwords are "beseda0", "beseda1" and so on, and article i starts with `text` and i; with
    // "stari", entry 0 begins "stari 0", which is what Ask() looks for.
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < count; ++i) {
        entries.emplace_back("beseda" + std::to_string(i), text + " " + std::to_string(i) + "\n   pomen\n");
    }
    PortalTestEnv::WriteDictd(base, entries, true);
}

pid_t StartImport(const std::string& db, const std::string& catalogue) {
    // Returns at once without waiting, so the caller can kill the import at a moment it chooses.
    const pid_t pid = fork();
    if (pid == 0) {
        // The import's output is thrown away; only its exit status and the files it leaves are
        // checked.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(BESEDKO_PORTAL_BINARY, BESEDKO_PORTAL_BINARY, "import", "--db", db.c_str(), "--catalogue",
              catalogue.c_str(), "--quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// What a portal answered: total stays -1 when the search gets no answer, and entry stays empty
// when the entry request gets none.
struct Served {
    long long total = -1;
    std::string entry;
};

Served Ask(int port) {
    // A new connection for each call, so calls from several threads share no client.
    httplib::Client client("127.0.0.1", port);
    Served served;
    // The query "*" with one row per page, read only for its total count of entries.
    if (const auto list = client.Get("/1.0/search?query=*&rows=1")) {
        pugi::xml_document doc;
        doc.load_string(list->body.c_str());
        served.total = PortalTestEnv::Number(doc, "total");
    }
    // Dictionary 70 is the id both catalogues give, so entry 1 comes from the old or the new
    // articles, depending on the store being served.
    if (const auto entry = client.Get("/1.0/search/get-entry?dictionaryId=70&entryId=1")) {
        served.entry = entry->body;
    }
    return served;
}

TEST(StoreFaultTest, AnImportKilledAtAnyMomentLeavesTheServedStoreAndAFinishedOneReplacesItWhole) {
    PortalTestEnv env;
    WriteDictionary(env.Dir() + "/old", 300, "stari");
    // Far more entries than the old store, so the import lasts long enough to be killed partway
    // through.
    WriteDictionary(env.Dir() + "/new", 60000, "novi");
    const std::string oldCatalogue = env.WriteFile("old.tsv", "70\tStari\tA\tsl\t1\t1\told\n");
    const std::string newCatalogue = env.WriteFile("new.tsv", "70\tNovi\tB\tsl\t1\t1\tnew\n");
    const std::string db = env.Dir() + "/store.db";

    const pid_t first = StartImport(db, oldCatalogue);
    int status = 0;
    // The first import runs to its end; its store and index file are the bytes every killed import
    // must leave untouched.
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string oldBytes = ReadAll(db);
    const std::string oldIndex = ReadAll(StoreFormat::IndexPath(db));
    ASSERT_FALSE(oldIndex.empty());

    // This portal opens the old store and keeps serving for the rest of the test.
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0"});
    const int port = portal.Port();
    ASSERT_GT(port, 0) << portal.Output();
    const Served before = Ask(port);
    ASSERT_EQ(before.total, 300);
    ASSERT_NE(before.entry.find("stari 0"), std::string::npos) << before.entry;

    // Killed at moments spread over the whole import: reading, writing, ordering, at the end.
    for (const int ms : {0, 2, 5, 10, 20, 40, 70, 100, 150, 200, 300, 450, 600, 800, 1000, 1300, 1700}) {
        SCOPED_TRACE("killed after " + std::to_string(ms) + " ms");
        const pid_t import = StartImport(db, newCatalogue);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        // SIGKILL cannot be caught, so the import gets no chance to tidy up after itself.
        kill(import, SIGKILL);
        ASSERT_EQ(waitpid(import, &status, 0), import);
        if (WIFEXITED(status)) {
            break; // this machine imports faster than the moment asked for: the rest is the same
        }
        // Byte-for-byte comparison of both files, not just of the answers.
        EXPECT_TRUE(ReadAll(db) == oldBytes) << "the store changed";
        EXPECT_TRUE(ReadAll(StoreFormat::IndexPath(db)) == oldIndex) << "the index file changed";
        // The portal still answers from the old store while a killed import's leftovers may sit
        // beside it.
        const Served during = Ask(port);
        EXPECT_EQ(during.total, before.total);
        EXPECT_EQ(during.entry, before.entry);
    }

    // A finished import replaces the store whole; the portal already serving goes on with the
    // store it started on, its entries included, and a new one serves the new store.
    const pid_t last = StartImport(db, newCatalogue);
    ASSERT_EQ(waitpid(last, &status, 0), last);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Neither of the two files named with ".part" may be left behind by a finished import.
    EXPECT_FALSE(std::filesystem::exists(db + ".part"));
    EXPECT_FALSE(std::filesystem::exists(StoreFormat::IndexPath(db) + ".part"));
    // Reads the new index file directly, without a portal.
    EXPECT_EQ(SearchIndex(db).Count(), 60000u);
    // Many requests at once, so that the portal reads entries on many connections.
    std::vector<std::thread> clients;
    // Each thread writes only its own ten slots, t * 10 to t * 10 + 9, so the vector needs no
    // lock.
    std::vector<Served> seen(8 * 10);
    for (int t = 0; t < 8; ++t) {
        clients.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                seen[size_t(t * 10 + i)] = Ask(port);
            }
        });
    }
    for (std::thread& client : clients) {
        client.join();
    }
    for (const Served& after : seen) {
        // The already running portal still gives the old total and the old entry after the
        // replacement.
        EXPECT_EQ(after.total, before.total);
        EXPECT_EQ(after.entry, before.entry);
    }
    // A portal started after the import opens the new files.
    ServedProcess renewed({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0"});
    const int renewedPort = renewed.Port();
    ASSERT_GT(renewedPort, 0) << renewed.Output();
    const Served fresh = Ask(renewedPort);
    EXPECT_EQ(fresh.total, 60000);
    EXPECT_NE(fresh.entry.find("novi 0"), std::string::npos) << fresh.entry;
}

struct NoStore {
    const char* name;
    const char* expected; // words of the message
};

TEST(StoreFaultTest, ServeRefusesWhatIsNoCompleteStore) {
    PortalTestEnv env;
    const std::string store = env.MakeTableStore();
    const std::string bytes = ReadAll(store);
    // With more than 16384 bytes, "first page only" (8192 bytes) and "all but a page" are both
    // real truncations and differ from each other.
    ASSERT_GT(bytes.size(), 16384u);
    // Any picture file serves as bytes that are no store at all.
    const std::string png = ReadAll(std::string(BESEDKO_SOURCE_DIR) + "/resources/bitmaps/317.png");
    ASSERT_FALSE(png.empty());

    std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"text", "70\tA\tB\tsl\t1\t1\tx\n"},
        {"picture", png},
        {"header only", bytes.substr(0, 100)},
        {"half", bytes.substr(0, bytes.size() / 2)},
        {"all but a page", bytes.substr(0, bytes.size() - 4096)},
        {"all but a byte", bytes.substr(0, bytes.size() - 1)},
        {"first page only", bytes.substr(0, 8192)},
    };
    // Every name in paths needs a key here, because at() throws for a missing one.
    const std::map<std::string, std::string> expected = {
        {"empty", "not a Besedko store"},
        {"text", "not a Besedko store"},
        {"picture", "not a Besedko store"},
        {"header only", "cut short"},
        {"half", "cut short"},
        {"all but a page", "cut short"},
        {"all but a byte", "cut short"},
        {"first page only", "cut short"},
        {"foreign database", "no table"},
        {"folder", "not a file"},
        {"missing", "no such file"},
    };
    std::vector<std::pair<std::string, std::string>> paths;
    for (const auto& [name, content] : files) {
        paths.emplace_back(name, env.WriteFile(name + ".db", content));
    }
    {
        SqliteDb foreign(env.Dir() + "/foreign.db", SqliteDb::Mode::Create);
        foreign.Exec("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes VALUES(1, 'x');");
    }
    paths.emplace_back("foreign database", env.Dir() + "/foreign.db");
    // A directory with a store's name, and a path that is never created.
    std::filesystem::create_directory(env.Dir() + "/folder.db");
    paths.emplace_back("folder", env.Dir() + "/folder.db");
    paths.emplace_back("missing", env.Dir() + "/missing.db");

    // Each file alone, then beside the whole index file of the store it was cut from, as after
    // a copy of the two files that stopped in the store or before it: the store's fault is named.
    const std::string index = ReadAll(StoreFormat::IndexPath(store));
    for (const bool besideIndex : {false, true}) {
        for (const auto& [name, path] : paths) {
            SCOPED_TRACE(name + (besideIndex ? ", beside the index file" : ""));
            if (besideIndex) {
                // Writes a whole index file beside each store path, so the message must still name
                // the store's own fault.
                WriteBytes(StoreFormat::IndexPath(path), index);
            }
            ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", path, "--port", "0"});
            EXPECT_EQ(portal.Port(), 0);
            const int status = portal.Wait();
            // A process ended by a signal has crashed; the check wants a normal exit with status
            // 1.
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << portal.Output();
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_NE(portal.Output().find(expected.at(name)), std::string::npos) << portal.Output();
            // The message must also name the file it refuses.
            EXPECT_NE(portal.Output().find(path), std::string::npos) << portal.Output();
        }
    }
}

// Runs besedko-portal to its end: its exit status (-1 after a signal, -2 when it went on
// serving) and what it wrote.
std::pair<int, std::string> RunPortal(std::vector<std::string> args) {
    // The binary becomes argv[0], since ServedProcess runs args[0].
    args.insert(args.begin(), BESEDKO_PORTAL_BINARY);
    ServedProcess process(args);
    // A port line means the command went on serving; the ServedProcess destructor then ends it.
    if (process.Port() > 0) {
        return {-2, process.Output()};
    }
    const int status = process.Wait();
    // A raw wait status is turned into an exit code, or -1 when a signal ended the process.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, process.Output()};
}

std::string CopyStore(const std::string& from, const std::string& to) {
    // Both the store and its index file are copied, overwriting any earlier copy, so a path can be
    // reused each round.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(StoreFormat::IndexPath(from), StoreFormat::IndexPath(to),
                               std::filesystem::copy_options::overwrite_existing);
    return to;
}

IndexLayout::Header IndexHeader(const std::string& bytes) {
    IndexLayout::Header header{};
    // Copies at most the header's size; a shorter file leaves the rest of the header zero. memcpy
    // also avoids reading an unaligned struct straight from the string.
    std::memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof header));
    return header;
}

template <typename T> std::string Bytes(T value) {
    // The value's bytes in the machine's own order, for overwriting a field of the index file at
    // its offset.
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Requests of every kind over a synthetic store of 6 dictionaries: each query shape, pages at
// several depths, continuations, positioning, suggestions, searches inside entries, entries,
// icons and word pages.
std::vector<std::string> EveryKindOfRequest() {
    std::vector<std::string> paths;
    // No dictionary chosen, one, and three.
    const std::vector<std::string> selections = {"", "&dictionaryId=2",
                                                 "&dictionaryId=1&dictionaryId=3&dictionaryId=5"};
    // Words the synthetic headwords have, near them (carons left out, a letter off, an ending
    // changed), and none.
    for (const std::string word : {"hisa", "ka", "kasa", "pri", "brelati", "slovarju", "mizo", "%c5%beaba", "stane",
                                   "trimo", "zz", "pomenu", "glejte"}) {
        for (const std::string& selection : selections) {
            paths.push_back("/1.0/search/suggestions?query=" + word + selection);
        }
    }
    // Searches inside entries: every text says "pomen N v slovarju D; glej WORD".
    for (const std::string text :
         {"pomen", "glej", "slovarju%203", "%22pomen%201%22", "%22v%20slovarju%22", "ka", "nobena"}) {
        for (const std::string& selection : selections) {
            // Text searches at the first page and a deep one, continued after position 77, and
            // asked for their entry index.
            paths.push_back("/1.0/search?mode=text&query=" + text + selection + "&start=0&rows=40");
            paths.push_back("/1.0/search?mode=text&query=" + text + selection + "&start=700&rows=40");
            paths.push_back("/1.0/search/entries-after?mode=text&query=" + text + selection + "&start=77&rows=20");
            paths.push_back("/1.0/search/entry-index?mode=text&query=" + text + selection);
        }
    }
    // %2a and %3f are the URL-encoded "*" and "?", so patterns are mixed with plain prefixes.
    for (const std::string query : {"%2a", "k", "ka", "br", "pri", "k%2aa", "%2aka", "%2aak%2a", "%3fola",
                                    "%2a%c5%a1%2a", "%2aa%2a", "%c5%be", "zz", "%3f", "%2a%3f%2a", "mia%20b"}) {
        for (const std::string& selection : selections) {
            for (const int start : {0, 3, 500, 9000}) {
                paths.push_back("/1.0/search?query=" + query + selection + "&start=" + std::to_string(start) +
                                "&rows=40");
            }
            for (const int order : {0, 77, 4321, 29999}) {
                paths.push_back("/1.0/search/entries-after?query=" + query + selection +
                                "&start=" + std::to_string(order) + "&rows=20");
            }
            // Positions by headword: the query plus a trailing "*"; the bare "*" query sends no
            // query parameter.
            paths.push_back("/1.0/search/entry-index?headword=" + query + "%2a" + selection +
                            (query == "%2a" ? "" : "&query=" + query));
        }
    }
    // Ids 1 to 7 over a store of six dictionaries, so at least one id names none, and entry 999999
    // lies past any dictionary here.
    for (int dictionary = 1; dictionary <= 7; ++dictionary) {
        for (const int entry : {1, 2, 100, 4999, 999999}) {
            paths.push_back("/1.0/search/get-entry?dictionaryId=" + std::to_string(dictionary) +
                            "&entryId=" + std::to_string(entry));
        }
        paths.push_back("/1.0/dictionary/icon?dictionaryId=" + std::to_string(dictionary));
    }
    paths.push_back("/1.0/dictionary/list");
    for (const char* word : {"ka", "brelativika", "%c5%a1a", "x"}) {
        paths.push_back(std::string("/Search.aspx/") + word);
    }
    return paths;
}

// Each request's status and body from `serve` over the store.
std::map<std::string, std::string> Answers(const std::string& db) {
    // One portal and one connection answer every request in turn.
    ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0"});
    const int port = portal.Port();
    // EXPECT rather than ASSERT, because ASSERT returns from the function and this one has to
    // return a map.
    EXPECT_GT(port, 0) << portal.Output();
    httplib::Client client("127.0.0.1", port);
    // The first suggestions read the spelling dictionaries of eight languages, seconds of work
    // on a loaded machine; an answer is awaited, not timed.
    client.set_read_timeout(120, 0);
    std::map<std::string, std::string> answers;
    for (const std::string& path : EveryKindOfRequest()) {
        const auto answer = client.Get(path.c_str());
        // Status and body are kept as one string, so any difference in either one shows.
        answers[path] = answer ? std::to_string(answer->status) + " " + answer->body : "no answer";
    }
    return answers;
}

TEST(StoreFaultTest, AStoreMadeClosedAndServedAgainAnswersIdentically) {
    PortalTestEnv env;
    const std::string db = env.Dir() + "/store.db";
    const std::vector<std::string> synth = {"synth", "--dictionaries", "6", "--entries", "30000", "--quiet", "--db"};
    auto args = synth;
    args.push_back(db);
    // The synthetic store has to be made successfully before anything is served.
    ASSERT_EQ(RunPortal(args).first, 0);
    const auto first = Answers(db);
    size_t found = 0;
    for (const auto& [path, answer] : first) {
        // Counts successful answers that list at least one entry.
        found += answer.rfind("200 ", 0) == 0 && answer.find("<entry>") != std::string::npos;
    }
    EXPECT_GT(found, first.size() / 3) << "the requests should find something";

    // Served again from the same files.
    const auto again = Answers(db);
    for (const auto& [path, answer] : first) {
        EXPECT_EQ(again.at(path), answer) << path;
    }
    // Made again from the same headwords: the same files, byte for byte, and the same answers.
    const std::string remade = env.Dir() + "/remade.db";
    args = synth;
    args.push_back(remade);
    ASSERT_EQ(RunPortal(args).first, 0);
    // The same arguments give an identical index file, byte for byte.
    EXPECT_TRUE(ReadAll(StoreFormat::IndexPath(remade)) == ReadAll(StoreFormat::IndexPath(db)));
    const auto remadeAnswers = Answers(remade);
    for (const auto& [path, answer] : first) {
        EXPECT_EQ(remadeAnswers.at(path), answer) << path;
    }
}

TEST(StoreFaultTest, AStoreOfAnotherFormatIsRefusedWithTheCommandThatMakesItAgain) {
    PortalTestEnv env;
    const std::string made = env.MakeTableStore();
    // One past the format this build writes.
    const uint32_t later = StoreFormat::kVersion + 1;
    const auto setFormat = [](uint32_t format) {
        return [format](const std::string& db) {
            // The format is stored in SQLite's user_version; Create mode is used here to open the
            // existing file and change it.
            SqliteDb(db, SqliteDb::Mode::Create).Exec(("PRAGMA user_version=" + std::to_string(format)).c_str());
        };
    };
    struct Case {
        std::string name;
        std::function<void(const std::string& db)> change;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"format 0", setFormat(0), "is a store of format 0"},
        {"a later format", setFormat(later), "is a store of format " + std::to_string(later)},
        // As every importer before formats made it: no format, no identity, no index file.
        {"before formats",
         [&](const std::string& db) {
             // Format 0, no meta table and no index file together.
             setFormat(0)(db);
             SqliteDb(db, SqliteDb::Mode::Create).Exec("DROP TABLE meta");
             std::filesystem::remove(StoreFormat::IndexPath(db));
         },
         "is a store of format 0"},
        {"an index file of a later format",
         [&](const std::string& db) {
             std::string index = ReadAll(StoreFormat::IndexPath(db));
             // Overwrites only the version field of the index header, leaving the store's own
             // format as it is.
             index.replace(offsetof(IndexLayout::Header, version), 4, Bytes(later));
             WriteBytes(StoreFormat::IndexPath(db), index);
         },
         "is of format " + std::to_string(later)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes its own copy, named after the case.
        const std::string db = CopyStore(made, env.Dir() + "/" + c.name + ".db");
        c.change(db);
        const std::string remake = "besedko-portal import --db " + db;
        for (const char* command : {"status", "serve"}) {
            SCOPED_TRACE(command);
            // --port is passed to status as well; both commands must refuse in the same way.
            const auto [status, output] = RunPortal({command, "--db", db, "--port", "0"});
            EXPECT_EQ(status, 1) << output;
            EXPECT_NE(output.find(c.expected), std::string::npos) << output;
            EXPECT_NE(output.find(remake), std::string::npos) << output;
        }
    }
    // The unchanged store passes status and is reported as current.
    const auto [status, output] = RunPortal({"status", "--db", made});
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("current"), std::string::npos) << output;
}

TEST(StoreFaultTest, ServeRefusesAnIndexFileThatIsMissingCutShortDamagedOrAnotherStores) {
    PortalTestEnv env;
    const std::string made = env.MakeTableStore();
    const std::string index = ReadAll(StoreFormat::IndexPath(made));
    const IndexLayout::Header header = IndexHeader(index);
    // Guards the header read: the table store has 24 headwords.
    ASSERT_EQ(header.headwords, 24u);
    // A whole index file, but one made for a different store.
    const std::string others = ReadAll(StoreFormat::IndexPath(env.MakeStore({{3, "drugo"}}, "other.db")));
    const auto patched = [&](uint64_t at, const std::string& bytes) {
        // Returns a changed copy, so every case starts from the intact index.
        std::string copy = index;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    // Where a section starts in the file, as its header records it.
    const auto section = [&](IndexLayout::Section s) { return header.sections[s].offset; };
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"empty", "", "cut short"},
        {"header only", index.substr(0, sizeof header), "cut short"},
        {"half", index.substr(0, index.size() / 2), "cut short"},
        {"all but a byte", index.substr(0, index.size() - 1), "cut short"},
        {"a byte more", index + "x", "damaged"},
        {"zeros", std::string(index.size(), '\0'), "no index file"},
        {"text", "70\tA\tB\tsl\t1\t1\tx\n", "cut short"},
        {"header damaged", patched(offsetof(IndexLayout::Header, headwords), Bytes(header.headwords - 1)), "damaged"},
        {"section table damaged",
         patched(offsetof(IndexLayout::Header, sections) + sizeof(IndexLayout::SectionEntry) * IndexLayout::WordStarts,
                 Bytes(uint64_t{1} << 40)),
         "damaged"},
        {"rank ranges damaged", patched(section(IndexLayout::DictionaryRankStarts) + 4, Bytes(~uint32_t{0})),
         "damaged"},
        {"letter directory damaged", patched(section(IndexLayout::Sets) + 8, Bytes(uint64_t{1} << 40)), "damaged"},
        {"letter table damaged", patched(section(IndexLayout::LowLetters) + 2 * 'a', Bytes(uint16_t{60000})),
         "damaged"},
        {"another store's", others, "belongs to another store"},
    };
    std::vector<std::pair<std::string, std::string>> paths;
    for (const auto& [name, content, expected] : cases) {
        // Each case gets its own copy of the store with its index file replaced.
        const std::string db = CopyStore(made, env.Dir() + "/" + name + ".db");
        WriteBytes(StoreFormat::IndexPath(db), content);
        paths.emplace_back(db, expected);
    }
    const std::string missing = CopyStore(made, env.Dir() + "/missing.db");
    // The store is intact and its index file removed.
    std::filesystem::remove(StoreFormat::IndexPath(missing));
    paths.emplace_back(missing, "is missing");
    const std::string folder = CopyStore(made, env.Dir() + "/folder.db");
    std::filesystem::remove(StoreFormat::IndexPath(folder));
    // A directory stands where the index file belongs.
    std::filesystem::create_directory(StoreFormat::IndexPath(folder));
    paths.emplace_back(folder, "not a file");

    for (const auto& [db, expected] : paths) {
        SCOPED_TRACE(db);
        for (const char* command : {"serve", "status"}) {
            SCOPED_TRACE(command);
            const auto [status, output] = RunPortal({command, "--db", db, "--port", "0"});
            EXPECT_EQ(status, 1) << output;
            EXPECT_NE(output.find(expected), std::string::npos) << output;
            // The message names the index file and the command that makes the store again.
            EXPECT_NE(output.find(StoreFormat::IndexPath(db)), std::string::npos) << output;
            EXPECT_NE(output.find("besedko-portal import --db " + db), std::string::npos) << output;
        }
    }
}

// Whether a child process runs, and has not ended unawaited (which signal 0 cannot tell).
bool Alive(pid_t pid) {
    // The state letter follows the ")" that closes the command name; rfind is used because the
    // name itself may contain ")". A process that has ended but has not been waited for shows 'Z',
    // and a missing file gives an empty line and so false.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] != 'Z';
}

// The large arrays are not read at start (that would cost what the index file saves), so damage
// inside them is found by `check`, and until then `serve` must keep to the file: every request
// gets an answer, wrong perhaps, and the process lives on. Each section is filled with noise;
// the word starts, whose noise reads as nothing at all, are also damaged field by field, as a
// failing disk or a bad copy might: their dictionaries past the last one, their words past the
// end of their headwords.
TEST(StoreFaultTest, DamageInsideTheIndexArraysNeverCrashesServeAndCheckFindsIt) {
    PortalTestEnv env;
    const std::string made = env.Dir() + "/store.db";
    // A small synthetic store whose sections are still larger than 64 bytes.
    ASSERT_EQ(RunPortal({"synth", "--dictionaries", "6", "--entries", "3000", "--quiet", "--db", made}).first, 0);
    const std::string index = ReadAll(StoreFormat::IndexPath(made));
    const IndexLayout::Header header = IndexHeader(index);
    using Damage = std::function<void(const IndexLayout::SectionEntry&, std::string&)>;
    struct Case {
        std::string name;
        IndexLayout::Section section;
        Damage damage;
    };
    std::vector<Case> cases;
    for (const IndexLayout::Section damaged :
         {IndexLayout::HeadwordOffsets, IndexLayout::Headwords, IndexLayout::FoldedOffsets, IndexLayout::Folded,
          IndexLayout::DictionaryOfRank, IndexLayout::EntryIds, IndexLayout::DictionaryRanks, IndexLayout::WordStarts,
          IndexLayout::SetBits, IndexLayout::SetLists}) {
        // All but the first and last four bytes: the start reads where the offsets begin and end.
        cases.push_back({"noise", damaged, [damaged](const IndexLayout::SectionEntry& entry, std::string& bytes) {
                             // Seeded with the section number, so every run writes the same noise.
                             std::mt19937 random(damaged);
                             // For a section of 100 bytes this changes bytes 4 to 95.
                             for (uint64_t i = 4; i + 4 < entry.bytes; ++i) {
                                 bytes[entry.offset + i] = static_cast<char>(random());
                             }
                         }});
    }
    const auto eachWordStart = [](const std::function<void(size_t, IndexLayout::WordStart&)>& change) {
        return [change](const IndexLayout::SectionEntry& entry, std::string& bytes) {
            // Changes every whole record in the section, copied out and back in with memcpy.
            for (size_t i = 0; (i + 1) * sizeof(IndexLayout::WordStart) <= entry.bytes; ++i) {
                IndexLayout::WordStart start{};
                char* at = bytes.data() + entry.offset + i * sizeof start;
                std::memcpy(&start, at, sizeof start);
                change(i, start);
                std::memcpy(at, &start, sizeof start);
            }
        };
    };
    cases.push_back({"dictionaries past the last", IndexLayout::WordStarts,
                     eachWordStart([](size_t i, IndexLayout::WordStart& start) {
                         // Values range from 6 to 6 + 65529 = 65535, which fits in 16 bits; record
                         // 0 gets 6 and record 1 gets 7925.
                         start.dictionary = static_cast<uint16_t>(6 + (i * 7919) % 65530);
                     })});
    cases.push_back({"words past their headwords", IndexLayout::WordStarts,
                     eachWordStart([](size_t i, IndexLayout::WordStart& start) {
                         // Every third record's offset moves ahead by 100 plus i % 1000, so record
                         // 3 moves by 103; the 16-bit cast wraps any value that overflows.
                         if (i % 3 == 0) {
                             start.offset = static_cast<uint16_t>(start.offset + 100 + i % 1000);
                         }
                     })});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " in section " + std::to_string(c.section));
        const std::string db = CopyStore(made, env.Dir() + "/damaged.db");
        std::string bytes = index;
        const IndexLayout::SectionEntry& entry = header.sections[c.section];
        // A section must be large enough to hold the noise.
        ASSERT_GT(entry.bytes, 64u);
        c.damage(entry, bytes);
        // The damage must really change the file, or the test would prove nothing.
        ASSERT_NE(bytes, index);
        WriteBytes(StoreFormat::IndexPath(db), bytes);

        ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", db, "--port", "0"});
        const int port = portal.Port();
        ASSERT_GT(port, 0) << portal.Output();
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(120, 0); // see Answers()
        for (const std::string& path : EveryKindOfRequest()) {
            const auto answer = client.Get(path.c_str());
            // Tells a hung portal apart from one that ended, in the failure message.
            ASSERT_TRUE(answer) << path << ": no answer, "
                                << (Alive(portal.Pid()) ? "serve still runs" : "serve ended");
            // A wrong answer is allowed, but only as one of these statuses.
            EXPECT_TRUE(answer->status == 200 || answer->status == 400 || answer->status == 404)
                << path << " " << answer->status;
        }
        EXPECT_TRUE(Alive(portal.Pid()));

        // check has to find the damage the start did not see, and name its section.
        const auto [status, output] = RunPortal({"check", "--db", db});
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find("section " + std::to_string(c.section) + " does not match its checksum"),
                  std::string::npos)
            << output;
    }
    // The undamaged store passes check, so the failures above come from the damage alone.
    const auto [status, output] = RunPortal({"check", "--db", made});
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("index file: whole"), std::string::npos) << output;
}

} // namespace
