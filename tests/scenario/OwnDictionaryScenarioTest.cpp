// A reader's own StarDict dictionary, as a person adds one: dropped into the dictionaries
// folder, then `scripts/run`, whose import takes it in and whose portal serves it. The real
// window's filter editor lists it under the type "Uporabniški slovar"; a filter of it alone
// searches it, and looking up its word paints its entry. A recording server in front of the
// portal keeps every request the program makes.
#include "tests/scenario/BesedkoScenario.h"
#include "tests/support/FreePort.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <mutex>

#include <unistd.h>

namespace {

std::string Param(const std::string& target, const char* name) {
    return QUrlQuery(QUrl(QStringLiteral("http://portal") + QString::fromStdString(target)))
        .queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded)
        .toStdString();
}

QByteArray BigEndian32(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

class OwnDictionaryScenarioTest : public BesedkoScenario {
protected:
    void SetUp() override {
        ASSERT_TRUE(DropDictionary());
        ASSERT_TRUE(RunScript());
        front.RouteOthers([this](const TestServer::Request& r) { return Forward(r); });
        serviceUrl = front.BaseUrl();
        ASSERT_TRUE(StartProgram(false));
        // Start-up lists every headword, then shows the portal's welcome page (which the program
        // fetches from the portal's own address, not through the front).
        ASSERT_TRUE(WaitFor([this] { return !front.RequestsTo("/1.0/search").empty(); }))
            << "start-up listed nothing; requests: " << ::testing::PrintToString(front.Requests());
        startUp = SettledEntry({});
        ASSERT_FALSE(startUp.isNull()) << "the welcome page was never painted";
    }

    ~OwnDictionaryScenarioTest() override {
        // scripts/run leaves its portal serving, as it does for a person; the test ends it.
        if (portalPid > 0)
            QProcess::execute(QStringLiteral("kill"), {QString::number(portalPid)});
    }

    // A StarDict dictionary of one article in Pango markup, deep in the dictionaries folder.
    bool DropDictionary() {
        const QString folder = home.filePath(QStringLiteral("data/besedko/dictionaries/moji/zmaji"));
        if (!QDir().mkpath(folder))
            return false;
        const QByteArray article = QStringLiteral("<b>dragon</b> <i>(bajeslovno bitje)</i>\nognjen zmaj").toUtf8();
        const QByteArray idx = QByteArray("zmaj") + '\0' + BigEndian32(0) + BigEndian32(quint32(article.size()));
        const QByteArray ifo = QStringLiteral("StarDict's dict ifo file\nversion=2.4.2\nbookname=Moj zmajski slovar\n"
                                              "wordcount=1\nidxfilesize=%1\nauthor=Janez\nsametypesequence=g\n")
                                   .arg(idx.size())
                                   .toUtf8();
        return WriteFile(folder + QStringLiteral("/sl-en.ifo"), ifo) &&
               WriteFile(folder + QStringLiteral("/sl-en.idx"), idx) &&
               WriteFile(folder + QStringLiteral("/sl-en.dict"), article);
    }

    // scripts/run on a new data folder, with a small catalogue and a free port, and no display:
    // it starts the portal, which imports, and stops where it would open the window, which the
    // test opens itself once the portal says its dictionaries are ready.
    bool RunScript() {
        const QString fixtures = QStringLiteral(BESEDKO_PORTAL_FIXTURES);
        const QString catalogue = home.filePath(QStringLiteral("catalogue.tsv"));
        if (!WriteFile(catalogue,
                       QStringLiteral("58\tGCIDE – angleški slovar\tGCIDE\ten\t1\t1\t%1/gcide\n"
                                      "70\tSlovensko-angleški slovar\tFreeDict\tsl,en\t1\t2\t%1/freedict-slv-eng\n")
                           .arg(fixtures)
                           .toUtf8()))
            return false;
        portalPort = FreePort();
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("BESEDKO_BUILD_DIR"), QStringLiteral(BESEDKO_BUILD_DIR));
        environment.insert(QStringLiteral("BESEDKO_CATALOGUE"), catalogue);
        environment.insert(QStringLiteral("BESEDKO_PORT"), QString::number(portalPort));
        script.setProcessEnvironment(environment);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"), {QStringLiteral(BESEDKO_SOURCE_DIR) + QStringLiteral("/scripts/run")});
        const bool finished = script.waitForFinished(100000);
        const QString out = QString::fromUtf8(script.readAll());
        static const QRegularExpression pidLine(QStringLiteral("portal running as process (\\d+)"));
        const auto match = pidLine.match(out);
        if (match.hasMatch())
            portalPid = match.captured(1).toLongLong();
        if (!finished || portalPid <= 0 || !out.contains(QStringLiteral("no display"))) {
            ADD_FAILURE() << "scripts/run did not import and serve:\n" << out.toStdString();
            return false;
        }
        httplib::Client client("127.0.0.1", portalPort);
        if (!WaitFor(
                [&] {
                    const auto status = client.Get("/1.0/status");
                    return status && status->body.find("<state>ready</state>") != std::string::npos;
                },
                60000)) {
            ADD_FAILURE() << "the portal did not get its dictionaries ready";
            return false;
        }
        return true;
    }

    TestServer::Reply Forward(const TestServer::Request& request) {
        httplib::Client client("127.0.0.1", portalPort);
        client.set_read_timeout(30, 0);
        const httplib::Result answer = client.Get(request.target);
        if (!answer)
            return TestServer::Reply{502, "<error>the portal did not answer</error>"};
        if (request.path == "/1.0/search/get-entry" && Param(request.target, "dictionaryId") == "60000") {
            std::lock_guard lock(mutex);
            entryAnswer = answer->body;
        }
        return TestServer::Reply{answer->status, answer->body, answer->get_header_value("Content-Type")};
    }

    // The portal's last answer with an entry of the dropped dictionary.
    std::string EntryAnswer() {
        std::lock_guard lock(mutex);
        return entryAnswer;
    }

    // The dictionaryId values of the last new search (start=0).
    std::vector<std::string> LastSearchedDictionaries() const {
        std::vector<std::string> ids;
        const std::vector<std::string> searches = front.RequestsTo("/1.0/search");
        for (auto it = searches.rbegin(); it != searches.rend(); ++it) {
            if (Param(*it, "start") != "0")
                continue;
            const QUrlQuery query(QUrl(QStringLiteral("http://portal") + QString::fromStdString(*it)));
            for (const QString& id : query.allQueryItemValues(QStringLiteral("dictionaryId")))
                ids.push_back(id.toStdString());
            break;
        }
        return ids;
    }

    std::mutex mutex;
    std::string entryAnswer;
    long long portalPid = 0;
    int portalPort = 0;
    QImage startUp;
    // Last, so that it stops answering before what its handler uses is gone.
    TestServer front;
};

} // namespace

TEST_F(OwnDictionaryScenarioTest, DroppedIntoTheFolderItIsListedAsTheUsersOwnAndItsEntryIsPainted) {
    // The portal lists it with the catalogue's two, as the user's own type.
    const auto list = httplib::Client("127.0.0.1", portalPort).Get("/1.0/dictionary/list?licenceKey=");
    ASSERT_TRUE(list);
    ASSERT_NE(list->body.find("<id>60000</id><name>Moj zmajski slovar</name><author>Janez</author>"
                              "<language>sl</language><language>en</language><type>3</type>"),
              std::string::npos)
        << list->body;

    // A fresh profile's temporary filter has no dictionaries, so Ctrl+2 opens the editor, its
    // focus in the search field. In the type chooser (two Tabs on) "U" chooses "Uporabniški
    // slovar", which keeps only the user's own dictionaries once the list is found again (as it
    // is at a key released in the search field); "Označi prikazane" (four Tabs on) takes them,
    // and Enter saves the filter.
    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+2")));
    qulonglong editor = 0;
    ASSERT_TRUE(WaitFor([&] { return (editor = xdo.FindWindow(QStringLiteral("Urejanje filtrov"))) != 0; }))
        << "Ctrl+2 opened no editor";
    ASSERT_TRUE(WaitFor([&] { return xdo.ActiveWindow() == editor; }));
    front.ClearRequests();
    ASSERT_TRUE(xdo.Key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("U")}));
    ASSERT_TRUE(xdo.Key(
        {QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("x"), QStringLiteral("BackSpace")}));
    ASSERT_TRUE(xdo.Key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                         QStringLiteral("space")}));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([&] { return xdo.FindWindow(QStringLiteral("Urejanje filtrov")) == 0; }))
        << "Enter did not save the filter";
    ASSERT_TRUE(WaitFor([this] { return !LastSearchedDictionaries().empty(); }))
        << "no search after saving; requests: " << ::testing::PrintToString(front.Requests());
    EXPECT_EQ(LastSearchedDictionaries(), std::vector<std::string>{"60000"});

    // Its word, looked up in that filter, finds its entry, and the entry takes the welcome
    // page's place.
    front.ClearRequests();
    ASSERT_TRUE(xdo.Type(QStringLiteral("zmaj")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([this] {
        for (const std::string& search : front.RequestsTo("/1.0/search"))
            if (Param(search, "query") == "zmaj")
                return true;
        return false;
    })) << "the word was not looked up; requests: "
        << ::testing::PrintToString(front.Requests());
    ASSERT_TRUE(WaitFor([this] { return EntryAnswer().find("dragon") != std::string::npos; }))
        << "its entry was not fetched; requests: " << ::testing::PrintToString(front.Requests());
    const QImage painted = SettledEntry(startUp);
    ASSERT_FALSE(painted.isNull()) << "the entry was never painted";
    EXPECT_GE(FirstDarkPixel(painted).x(), 0) << "the entry shows no text";
}
