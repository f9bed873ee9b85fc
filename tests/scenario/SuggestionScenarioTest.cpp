// A word that no headword is, in the real program on the real portal: the entry view offers what
// the reader meant, and a click on it looks that up. The portal is `besedko-portal serve` over a
// store of two small dictionaries with the ids of the first start's filter (Slovene-English and
// GCIDE); a recording server in front of it keeps every request the program makes.
#include "tests/scenario/BesedkoScenario.h"

#include <httplib.h>

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <mutex>

namespace {

std::string Param(const std::string& target, const char* name) {
    return QUrlQuery(QUrl(QStringLiteral("http://portal") + QString::fromStdString(target)))
        .queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded)
        .toStdString();
}

// A pixel of a cross-reference (#2d5f9a) or of its edge on the paper; the ink (#1f2933) and
// its edges are nearly grey.
bool IsLinkPixel(QRgb pixel) {
    return qBlue(pixel) - qRed(pixel) >= 45;
}

class SuggestionScenarioTest : public BesedkoScenario {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartPortal());
        front.RouteOthers([this](const TestServer::Request& r) { return Forward(r); });
        serviceUrl = front.BaseUrl();
        ASSERT_TRUE(StartProgram(false));
        // Start-up ends with the portal's welcome page in the entry view.
        ASSERT_TRUE(WaitFor([this] { return !front.RequestsTo("/").empty(); }))
            << "start-up showed no welcome page; requests: " << ::testing::PrintToString(front.Requests());
        startUp = SettledEntry({});
        ASSERT_FALSE(startUp.isNull()) << "the welcome page was never painted";
    }

    ~SuggestionScenarioTest() override {
        if (portalProcess.state() != QProcess::NotRunning) {
            portalProcess.terminate();
            if (!portalProcess.waitForFinished(5000))
                portalProcess.kill();
            portalProcess.waitForFinished(5000);
        }
    }

    // Imports the store and starts the portal on a free port.
    bool StartPortal() {
        const QString fixtures = QStringLiteral(BESEDKO_PORTAL_FIXTURES);
        const QString catalogue = home.filePath(QStringLiteral("catalogue.tsv"));
        QFile file(catalogue);
        if (!file.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "cannot write " << catalogue.toStdString();
            return false;
        }
        file.write(QStringLiteral("58\tGCIDE – angleški slovar\tGCIDE\ten\t1\t1\t%1/gcide\n"
                                  "70\tSlovensko-angleški slovar\tFreeDict\tsl,en\t1\t2\t%1/freedict-slv-eng\n")
                       .arg(fixtures)
                       .toUtf8());
        file.close();
        const QString db = home.filePath(QStringLiteral("store.db"));
        QProcess import;
        import.setProcessChannelMode(QProcess::ForwardedChannels);
        import.start(QStringLiteral(BESEDKO_PORTAL_BINARY),
                     {QStringLiteral("import"), QStringLiteral("--db"), db, QStringLiteral("--catalogue"), catalogue,
                      QStringLiteral("--quiet")});
        if (!import.waitForFinished(60000) || import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0) {
            ADD_FAILURE() << "besedko-portal import failed";
            return false;
        }
        // Addresses the portal writes into its answers (the welcome page) go through the front.
        portalProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        portalProcess.start(QStringLiteral(BESEDKO_PORTAL_BINARY),
                            {QStringLiteral("serve"), QStringLiteral("--db"), db, QStringLiteral("--port"),
                             QStringLiteral("0"), QStringLiteral("--public-url"), front.BaseUrl()});
        static const QRegularExpression portLine(QStringLiteral("^port (\\d+)$"), QRegularExpression::MultilineOption);
        QByteArray out;
        const bool listening = WaitFor([&] {
            out += portalProcess.readAllStandardOutput();
            const auto match = portLine.match(QString::fromUtf8(out));
            if (match.hasMatch())
                portalPort = match.captured(1).toInt();
            return portalPort > 0 || portalProcess.state() == QProcess::NotRunning;
        });
        if (!listening || portalPort <= 0) {
            ADD_FAILURE() << "besedko-portal serve did not start: " << out.toStdString();
            return false;
        }
        return true;
    }

    // Asks the portal what the program asked the front, and keeps the answers to suggestions.
    TestServer::Reply Forward(const TestServer::Request& request) {
        httplib::Client client("127.0.0.1", portalPort);
        client.set_read_timeout(30, 0);
        const httplib::Result answer = client.Get(request.target);
        if (!answer)
            return TestServer::Reply{502, "<error>the portal did not answer</error>"};
        if (request.path == "/1.0/search/suggestions") {
            std::lock_guard lock(mutex);
            suggestionAnswers.push_back(answer->body);
        }
        return TestServer::Reply{answer->status, answer->body, answer->get_header_value("Content-Type")};
    }

    std::vector<std::string> FrontSearchedWords() const {
        std::vector<std::string> words;
        for (const std::string& target : front.RequestsTo("/1.0/search"))
            if (Param(target, "start") == "0")
                words.push_back(Param(target, "query"));
        return words;
    }
    std::vector<std::string> SuggestionWords() const {
        std::vector<std::string> words;
        for (const std::string& target : front.RequestsTo("/1.0/search/suggestions"))
            words.push_back(Param(target, "query"));
        return words;
    }
    std::string LastSuggestionAnswer() {
        std::lock_guard lock(mutex);
        return suggestionAnswers.empty() ? std::string() : suggestionAnswers.back();
    }

    // The middle of the first cross-reference of a page in reading order: on the first line that
    // has link pixels, the leftmost run of them whose gaps are narrower than a space.
    static QPoint FirstLink(const QImage& picture) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        int top = -1;
        for (int y = 0; y < rgb.height() && top < 0; ++y)
            for (int x = 0; x < rgb.width() && top < 0; ++x)
                if (IsLinkPixel(rgb.pixel(x, y)))
                    top = y;
        if (top < 0)
            return {-1, -1};
        // The line: from its first link pixel down to the underline, a line's height at most.
        const int bottom = std::min(rgb.height() - 1, top + 20);
        std::vector<bool> column(size_t(rgb.width()), false);
        int lowest = top;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < rgb.width(); ++x)
                if (IsLinkPixel(rgb.pixel(x, y))) {
                    column[size_t(x)] = true;
                    lowest = std::max(lowest, y);
                }
        int left = 0;
        while (!column[size_t(left)])
            ++left;
        int right = left;
        for (int x = left; x < rgb.width() && x - right <= 4; ++x)
            if (column[size_t(x)])
                right = x;
        return {(left + right) / 2, (top + lowest) / 2};
    }

    QProcess portalProcess;
    int portalPort = 0;
    QImage startUp;
    std::mutex mutex;
    std::vector<std::string> suggestionAnswers;
    // Last, so that it stops answering before what its handler uses is gone.
    TestServer front;
};

} // namespace

TEST_F(SuggestionScenarioTest, AnInflectedWordOffersItsHeadwordAndAClickLooksItUp) {
    front.ClearRequests();
    ASSERT_TRUE(xdo.Type(QStringLiteral("mizo")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    // A request is recorded as it comes, its answer once the portal has given it.
    ASSERT_TRUE(WaitFor([this] { return !LastSuggestionAnswer().empty(); })) << "no suggestions were asked for";
    EXPECT_EQ(SuggestionWords(), std::vector<std::string>{"mizo"});
    EXPECT_EQ(FrontSearchedWords(), std::vector<std::string>{"mizo"});
    // In the first start's filter, and the portal's best answer is the headword.
    const std::string asked = front.RequestsTo("/1.0/search/suggestions").front();
    EXPECT_NE(asked.find("dictionaryId=70"), std::string::npos) << asked;
    EXPECT_NE(asked.find("dictionaryId=58"), std::string::npos) << asked;
    const std::string answer = LastSuggestionAnswer();
    const size_t first = answer.find("<headword>");
    ASSERT_NE(first, std::string::npos) << answer;
    const std::string best = "<headword>miza</headword>";
    EXPECT_EQ(answer.substr(first, best.size()), best) << answer;

    // The page in place of the welcome page, and its first link is the first suggestion.
    const QImage page = SettledEntry(startUp);
    ASSERT_FALSE(page.isNull()) << "the suggestions page was never painted";
    const QPoint link = FirstLink(page);
    ASSERT_GE(link.x(), 0) << "the page shows no link";

    front.ClearRequests();
    const QPoint onScreen = WindowRect().topLeft() + EntryPart().topLeft() + link;
    ASSERT_TRUE(xdo.Click(onScreen.x(), onScreen.y()));
    ASSERT_TRUE(WaitFor([this] { return !FrontSearchedWords().empty(); })) << "the click looked nothing up";
    EXPECT_EQ(FrontSearchedWords(), std::vector<std::string>{"miza"});
    // The headword is found, so its entry takes the page's place and nothing more is suggested.
    ASSERT_FALSE(SettledEntry(page).isNull()) << "the looked-up word's entry was never painted";
    EXPECT_FALSE(front.RequestsTo("/1.0/search/get-entry").empty());
    EXPECT_TRUE(SuggestionWords().empty());
}

TEST_F(SuggestionScenarioTest, TheKeyboardReachesASuggestionAndEnterLooksItUp) {
    ASSERT_TRUE(xdo.Type(QStringLiteral("mizo")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    const QImage page = SettledEntry(startUp);
    ASSERT_FALSE(page.isNull()) << "the suggestions page was never painted";
    ASSERT_GE(FirstLink(page).x(), 0) << "the page shows no link";

    // F6 twice: from the input box through the list to the entry; Tab marks its first link.
    front.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("F6")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("F6")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Tab")));
    const QImage marked = SettledEntry(page);
    ASSERT_FALSE(marked.isNull()) << "Tab in the entry marked no link";
    EXPECT_TRUE(FrontSearchedWords().empty()) << "moving the focus looked something up";
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([this] { return !FrontSearchedWords().empty(); })) << "Enter on the link looked nothing up";
    EXPECT_EQ(FrontSearchedWords(), std::vector<std::string>{"miza"});
}
