// Besedko beside dictd on the same FreeDict dictionary (Slovene-English), in one run:
//  1. a terminal lookup as a whole process: `besedko-cli entry WORD 0` against
//     `dict -d fd-slv-eng WORD`, each pair timed by hyperfine (one run each, the order
//     alternating from pair to pair), the ratio taken per pair;
//  2. per-lookup latency: the portal's search and get-entry (what the client asks to show a
//     word's entry) against one DEFINE, alternating word by word; once on connections kept
//     open (HTTP keep-alive, one DICT session), once with a new connection per lookup (dictd
//     forks a process for each connection, the portal hands it to a waiting thread).
// Both servers run on loopback as children of the benchmark: `besedko-portal serve` over a
// store imported from the dictd files, and a dictd of our own on a free port with its own
// configuration (never the system's service).
#include "bench/portal/ServedPortal.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const QString kDictdFiles = QStringLiteral("/usr/share/dictd/freedict-slv-eng");
const QString kDatabase = QStringLiteral("fd-slv-eng");

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread {
    double median = 0, low = 0, high = 0; // median and the quartiles
};

Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const auto at = [&](double p) { return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)]; };
    return v.empty() ? Spread{} : Spread{at(0.5), at(0.25), at(0.75)};
}

std::string LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').mid(0, 3).join(' ').toStdString() : "?";
}

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("no free port");
    }
    close(fd);
    return ntohs(address.sin_port);
}

// A DICT protocol connection (RFC 2229): the banner, then one DEFINE at a time.
class DictConnection {
public:
    explicit DictConnection(int port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(m_fd);
            m_fd = -1;
            return;
        }
        m_open = ReadUntilStatus().rfind("220", 0) == 0;
    }
    ~DictConnection() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    bool Open() const { return m_open; }

    // The definitions of `word`; empty when the server found none.
    std::string Define(const std::string& word) {
        const std::string command = "DEFINE " + kDatabase.toStdString() + " \"" + word + "\"\r\n";
        if (send(m_fd, command.data(), command.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(command.size())) {
            throw std::runtime_error("dictd closed the connection");
        }
        const std::string answer = ReadUntilStatus();
        return answer.rfind("150", 0) == 0 ? answer : std::string();
    }

private:
    // Reads up to a final status line: 2xx after definitions, or any 5xx (no match, error).
    std::string ReadUntilStatus() {
        std::string answer;
        for (;;) {
            size_t lineStart = 0;
            while (true) {
                const size_t end = m_buffer.find("\r\n", lineStart);
                if (end == std::string::npos) {
                    break;
                }
                const std::string_view line(m_buffer.data() + lineStart, end - lineStart);
                lineStart = end + 2;
                const bool final = line.size() >= 3 && (line[0] == '2' || line[0] == '5' || line[0] == '4') &&
                                   std::isdigit(static_cast<unsigned char>(line[1])) &&
                                   (line.size() == 3 || line[3] == ' ');
                if (final) {
                    answer += m_buffer.substr(0, lineStart);
                    m_buffer.erase(0, lineStart);
                    return answer;
                }
            }
            // dictd writes an answer in several pieces with Nagle's algorithm on: an ACK delayed
            // by us would hold the next piece back for 40 ms, which no client of its sees on a
            // fresh connection (Linux acknowledges at once there). So acknowledge at once here too.
            const int one = 1;
            setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
            char chunk[65536];
            const ssize_t n = recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                throw std::runtime_error("dictd closed the connection");
            }
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    int m_fd = -1;
    bool m_open = false;
    std::string m_buffer;
};

// Words of the dictionary spread over its index, one word each, that both sides answer.
std::vector<std::string> IndexWords(size_t wanted) {
    QFile index(kDictdFiles + QStringLiteral(".index"));
    if (!index.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + index.fileName().toStdString());
    }
    std::vector<std::string> all;
    for (const QByteArray& line : index.readAll().split('\n')) {
        const QByteArray word = line.left(line.indexOf('\t'));
        if (!word.isEmpty() && !word.startsWith("00-") && !word.contains(' ') && !word.startsWith('-')) {
            all.push_back(word.toStdString());
        }
    }
    std::vector<std::string> words;
    for (size_t i = 0; i < wanted && !all.empty(); ++i) {
        words.push_back(all[(i * 2 + 1) * all.size() / (wanted * 2)]);
    }
    return words;
}

struct Pair {
    double ours = 0, theirs = 0;
};

// One run of each command, timed by hyperfine, in the order given.
Pair HyperfinePair(const QString& json, const QString& first, const QString& second, bool oursFirst) {
    const int status = QProcess::execute(
        QStringLiteral("hyperfine"), {QStringLiteral("-N"), QStringLiteral("--warmup"), QStringLiteral("1"),
                                      QStringLiteral("--runs"), QStringLiteral("1"), QStringLiteral("--style"),
                                      QStringLiteral("none"), QStringLiteral("--export-json"), json, first, second});
    QFile file(json);
    if (status != 0 || !file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("hyperfine failed");
    }
    const QJsonArray results =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("results")).toArray();
    const double a = results.at(0).toObject().value(QStringLiteral("mean")).toDouble() * 1000;
    const double b = results.at(1).toObject().value(QStringLiteral("mean")).toDouble() * 1000;
    return oursFirst ? Pair{a, b} : Pair{b, a};
}

void PrintRow(const char* what, const std::vector<Pair>& pairs) {
    std::vector<double> ours, theirs, ratios;
    for (const Pair& p : pairs) {
        ours.push_back(p.ours);
        theirs.push_back(p.theirs);
        ratios.push_back(p.ours / p.theirs);
    }
    const Spread o = SpreadOf(ours), t = SpreadOf(theirs), r = SpreadOf(ratios);
    std::printf("%-34s %5zu  %8.3f  %8.3f  %6.2f  (%.2f-%.2f)\n", what, pairs.size(), o.median, t.median, r.median,
                r.low, r.high);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    size_t pairs = 30;
    size_t lookups = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--pairs") {
            pairs = std::strtoul(argv[i + 1], nullptr, 10);
        } else if (option == "--lookups") {
            lookups = std::strtoul(argv[i + 1], nullptr, 10);
        }
    }
    if (pairs == 0 || lookups == 0) {
        std::fputs("usage: peers_bench [--pairs 30] [--lookups 300]\n", stderr);
        return 2;
    }
    QTemporaryDir dir;
    // dictd drops its privileges after the start and still writes its pid file here.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    const QString catalogue = dir.filePath(QStringLiteral("catalogue.tsv"));
    const QString db = dir.filePath(QStringLiteral("slv.db"));
    const QString config = dir.filePath(QStringLiteral("dictd.conf"));
    const QString settings = dir.filePath(QStringLiteral("config"));
    try {
        QFile file(catalogue);
        file.open(QIODevice::WriteOnly);
        file.write(
            QStringLiteral("70\tSlovensko-angleški slovar\tFreeDict\tsl,en\t1\t2\t%1\n").arg(kDictdFiles).toUtf8());
        file.close();
        if (QProcess::execute(QStringLiteral(BESEDKO_PORTAL_BINARY),
                              {QStringLiteral("import"), QStringLiteral("--db"), db, QStringLiteral("--catalogue"),
                               catalogue, QStringLiteral("--quiet")}) != 0) {
            throw std::runtime_error("besedko-portal import failed");
        }
        ServedPortal portal(db.toStdString());
        if (portal.Start() < 0) {
            throw std::runtime_error("besedko-portal serve did not start");
        }
        QFile conf(config);
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("global {\n  listen_to 127.0.0.1\n}\naccess {\n  allow 127.0.0.1\n}\n"
                                  "database %1 {\n  data %2.dict.dz\n  index %2.index\n}\n")
                       .arg(kDatabase, kDictdFiles)
                       .toUtf8());
        conf.close();
        const int dictPort = FreePort();
        QProcess dictd;
        dictd.start(QStringLiteral("dictd"),
                    {QStringLiteral("-c"), config, QStringLiteral("-p"), QString::number(dictPort),
                     QStringLiteral("--pid-file"), dir.filePath(QStringLiteral("dictd.pid")), QStringLiteral("-d"),
                     QStringLiteral("nodetach")});
        std::unique_ptr<DictConnection> dict;
        for (int i = 0; i < 500 && !(dict && dict->Open()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            dict = std::make_unique<DictConnection>(dictPort);
        }
        if (!dict->Open()) {
            throw std::runtime_error("dictd did not start");
        }

        const QString service = QStringLiteral("http://127.0.0.1:%1").arg(portal.Port());
        qputenv("XDG_CONFIG_HOME", settings.toUtf8()); // the CLI's filter store, made by its first run
        const auto cli = [&](const std::string& word) {
            return QStringLiteral("%1 --service %2 entry %3 0")
                .arg(QStringLiteral(BESEDKO_CLI), service, QString::fromStdString(word));
        };
        const auto dictCommand = [&](const std::string& word) {
            return QStringLiteral("dict -h 127.0.0.1 -p %1 -d %2 %3")
                .arg(dictPort)
                .arg(kDatabase, QString::fromStdString(word));
        };
        std::vector<std::string> words;
        for (const std::string& word : IndexWords(pairs)) {
            // Only words both sides find: a miss costs each side something else.
            QProcess probe;
            probe.start(QStringLiteral(BESEDKO_CLI), {QStringLiteral("--service"), service, QStringLiteral("entry"),
                                                      QString::fromStdString(word), QStringLiteral("0")});
            probe.waitForFinished();
            if (probe.exitCode() == 0 && !dict->Define(word).empty()) {
                words.push_back(word);
            }
        }
        if (words.empty()) {
            throw std::runtime_error("no word that both sides find");
        }
        std::printf("besedko-portal serve on %s, dictd %d on 127.0.0.1:%d; %zu words from %s.index\n",
                    service.toStdString().c_str(), static_cast<int>(dictd.processId()), dictPort, words.size(),
                    kDictdFiles.toStdString().c_str());
        std::printf("load average before: %s\n\n", LoadAverage().c_str());
        std::printf("%-34s %5s  %8s  %8s  %6s  %s\n", "", "pairs", "ours ms", "dictd ms", "ratio", "(quartiles)");

        std::vector<Pair> process;
        const QString json = dir.filePath(QStringLiteral("pair.json"));
        for (size_t i = 0; i < pairs; ++i) {
            const std::string& word = words[i % words.size()];
            const bool oursFirst = i % 2 == 0;
            process.push_back(oursFirst ? HyperfinePair(json, cli(word), dictCommand(word), true)
                                        : HyperfinePair(json, dictCommand(word), cli(word), false));
        }
        PrintRow("process: start + one lookup", process);

        // One lookup: the entry of the word's first hit, as the client shows it after a search.
        const auto portalLookup = [&](httplib::Client& http, const std::string& word) {
            const auto hits = http.Get(("/1.0/search?licenceKey=k&query=" +
                                        QUrl::toPercentEncoding(QString::fromStdString(word)).toStdString() +
                                        "&dictionaryId=70&start=0&rows=200")
                                           .c_str());
            const size_t at = hits ? hits->body.find("<entry_id>") : std::string::npos;
            if (at == std::string::npos) {
                throw std::runtime_error("the portal lost " + word);
            }
            const std::string entry = hits->body.substr(at + 10, hits->body.find('<', at + 10) - at - 10);
            const auto text = http.Get(("/1.0/search/get-entry?licenceKey=k&dictionaryId=70&entryId=" + entry).c_str());
            if (!text || text->status != 200) {
                throw std::runtime_error("get-entry failed for " + word);
            }
        };
        const auto dictLookup = [&](DictConnection& connection, const std::string& word) {
            if (connection.Define(word).empty()) {
                throw std::runtime_error("dictd lost " + word);
            }
        };
        const auto run = [&](bool fresh) {
            httplib::Client open("127.0.0.1", portal.Port());
            open.set_keep_alive(true);
            open.set_tcp_nodelay(true); // as libcurl does by default
            std::vector<Pair> timed;
            for (size_t i = 0; i < lookups; ++i) {
                const std::string& word = words[i % words.size()];
                Pair pair;
                const auto ours = [&] {
                    const auto started = Clock::now();
                    if (fresh) {
                        httplib::Client http("127.0.0.1", portal.Port());
                        http.set_tcp_nodelay(true);
                        portalLookup(http, word);
                    } else {
                        portalLookup(open, word);
                    }
                    pair.ours = Ms(Clock::now() - started);
                };
                const auto theirs = [&] {
                    const auto started = Clock::now();
                    if (fresh) {
                        DictConnection connection(dictPort);
                        dictLookup(connection, word);
                    } else {
                        dictLookup(*dict, word);
                    }
                    pair.theirs = Ms(Clock::now() - started);
                };
                if (i % 2 == 0) {
                    ours();
                    theirs();
                } else {
                    theirs();
                    ours();
                }
                timed.push_back(pair);
            }
            return timed;
        };
        PrintRow("lookup on an open connection", run(false));
        PrintRow("lookup on a new connection", run(true));
        std::printf("\nload average after: %s\n", LoadAverage().c_str());
        std::printf("ratio: ours / dictd per pair, the median of the pairs (their quartiles in brackets)\n");
        dictd.terminate();
        dictd.waitForFinished(5000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "peers_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
