// The store under faults: an import killed at any moment leaves the store that is served as it
// was, a finished import replaces it whole, and `serve` refuses a file that is no complete
// store with a message instead of crashing.
#include "tests/portal/serve/ServedProcess.h"
#include "tests/portal/support/PortalTestEnv.h"

#include "portal/index/SearchIndex.h"
#include "portal/store/SqliteDb.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A dictd database of `count` entries whose articles all start with `text`.
void WriteDictionary(const std::string& base, int count, const std::string& text) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < count; ++i) {
        entries.emplace_back("beseda" + std::to_string(i), text + " " + std::to_string(i) + "\n   pomen\n");
    }
    PortalTestEnv::WriteDictd(base, entries, true);
}

pid_t StartImport(const std::string& db, const std::string& catalogue) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(BESEDKO_PORTAL_BINARY, BESEDKO_PORTAL_BINARY, "import", "--db", db.c_str(), "--catalogue",
              catalogue.c_str(), "--quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

struct Served {
    long long total = -1;
    std::string entry;
};

Served Ask(int port) {
    httplib::Client client("127.0.0.1", port);
    Served served;
    if (const auto list = client.Get("/1.0/search?query=*&rows=1")) {
        pugi::xml_document doc;
        doc.load_string(list->body.c_str());
        served.total = PortalTestEnv::Number(doc, "total");
    }
    if (const auto entry = client.Get("/1.0/search/get-entry?dictionaryId=70&entryId=1")) {
        served.entry = entry->body;
    }
    return served;
}

TEST(StoreFaultTest, AnImportKilledAtAnyMomentLeavesTheServedStoreAndAFinishedOneReplacesItWhole) {
    PortalTestEnv env;
    WriteDictionary(env.Dir() + "/old", 300, "stari");
    WriteDictionary(env.Dir() + "/new", 60000, "novi");
    const std::string oldCatalogue = env.WriteFile("old.tsv", "70\tStari\tA\tsl\t1\t1\told\n");
    const std::string newCatalogue = env.WriteFile("new.tsv", "70\tNovi\tB\tsl\t1\t1\tnew\n");
    const std::string db = env.Dir() + "/store.db";

    const pid_t first = StartImport(db, oldCatalogue);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string oldBytes = ReadAll(db);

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
        kill(import, SIGKILL);
        ASSERT_EQ(waitpid(import, &status, 0), import);
        if (WIFEXITED(status)) {
            break; // this machine imports faster than the moment asked for: the rest is the same
        }
        EXPECT_TRUE(ReadAll(db) == oldBytes) << "the store changed";
        const Served during = Ask(port);
        EXPECT_EQ(during.total, before.total);
        EXPECT_EQ(during.entry, before.entry);
    }

    // A finished import replaces the store whole; the portal already serving goes on with the
    // store it started on, its entries included, and a new one serves the new store.
    const pid_t last = StartImport(db, newCatalogue);
    ASSERT_EQ(waitpid(last, &status, 0), last);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(db + ".part"));
    EXPECT_EQ(SearchIndex(db).Count(), 60000u);
    // Many requests at once, so that the portal reads entries on many connections.
    std::vector<std::thread> clients;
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
        EXPECT_EQ(after.total, before.total);
        EXPECT_EQ(after.entry, before.entry);
    }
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
    ASSERT_GT(bytes.size(), 16384u);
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
    std::filesystem::create_directory(env.Dir() + "/folder.db");
    paths.emplace_back("folder", env.Dir() + "/folder.db");
    paths.emplace_back("missing", env.Dir() + "/missing.db");

    for (const auto& [name, path] : paths) {
        SCOPED_TRACE(name);
        ServedProcess portal({BESEDKO_PORTAL_BINARY, "serve", "--db", path, "--port", "0"});
        EXPECT_EQ(portal.Port(), 0);
        const int status = portal.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << portal.Output();
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(portal.Output().find(expected.at(name)), std::string::npos) << portal.Output();
        EXPECT_NE(portal.Output().find(path), std::string::npos) << portal.Output();
    }
}

} // namespace
