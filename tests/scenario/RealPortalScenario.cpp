/*
 * Starts the real besedko-portal binary behind the recording front server, so that every request
 * the program makes is kept and also answered from real data. The constructor routes the front's
 * unmatched requests to Forward. StartPortal imports the fixture catalogue into a fresh database,
 * then serves it on a port it reads back from the portal's output. Forward must not be relied on
 * before that port is known. Forward keeps each answer body by path, and the query helpers and
 * AnswersTo read the recorded requests and answers back for the tests.
 */
#include "tests/scenario/RealPortalScenario.h"

#include <httplib.h>

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

// A pixel of a cross-reference (#2d5f9a) or of its edge on the paper; the ink (#1f2933) and
// its edges are nearly grey.
bool IsLinkPixel(QRgb pixel) {
    // Worked numbers: the link colour #2d5f9a gives 0x9a - 0x2d = 109, which passes, and the ink
    // #1f2933 gives 0x33 - 0x1f = 20, which does not.
    return qBlue(pixel) - qRed(pixel) >= 45;
}

} // namespace

RealPortalScenario::RealPortalScenario() {
    // The program is pointed at the front rather than at the portal, so each request is recorded
    // before it is forwarded.
    front.RouteOthers([this](const TestServer::Request& r) { return Forward(r); });
    serviceUrl = front.BaseUrl();
}

RealPortalScenario::~RealPortalScenario() {
    if (portalProcess.state() != QProcess::NotRunning) {
        portalProcess.terminate();
        // A polite stop is tried first, then a kill, and the second wait lets the process end
        // before portalProcess is destroyed.
        if (!portalProcess.waitForFinished(5000))
            portalProcess.kill();
        portalProcess.waitForFinished(5000);
    }
}

std::string RealPortalScenario::Param(const std::string& target, const char* name) {
    // The dummy scheme and host let QUrl parse a bare path-and-query target, and FullyDecoded
    // turns percent escapes back into text.
    return QUrlQuery(QUrl(QStringLiteral("http://portal") + QString::fromStdString(target)))
        .queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded)
        .toStdString();
}

QString RealPortalScenario::ImportFixtures() {
    const QString fixtures = QStringLiteral(BESEDKO_PORTAL_FIXTURES);
    const QString catalogue = home.filePath(QStringLiteral("catalogue.tsv"));
    QFile file(catalogue);
    if (!file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << catalogue.toStdString();
        return {};
    }
    // Each line is one tab-separated catalogue row, and %1 becomes the fixtures folder in both
    // rows.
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
    // The import fails if it does not finish within 60 s, if it crashes, or if it exits with a
    // code other than zero.
    if (!import.waitForFinished(60000) || import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0) {
        ADD_FAILURE() << "besedko-portal import failed";
        return {};
    }
    return db;
}

bool RealPortalScenario::StartPortal(const QString& db) {
    // Addresses the portal writes into its answers (the welcome page) go through the front.
    portalProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 leaves the choice of port to the portal, which reports it on standard output.
    portalProcess.start(QStringLiteral(BESEDKO_PORTAL_BINARY),
                        {QStringLiteral("serve"), QStringLiteral("--db"), db, QStringLiteral("--port"),
                         QStringLiteral("0"), QStringLiteral("--public-url"), front.BaseUrl()});
    // MultilineOption lets ^ and $ match each line of the accumulated output instead of only the
    // whole text.
    static const QRegularExpression portLine(QStringLiteral("^port (\\d+)$"), QRegularExpression::MultilineOption);
    QByteArray out;
    const bool listening = WaitFor([&] {
        // Output is accumulated across polls because a "port" line may arrive in pieces.
        out += portalProcess.readAllStandardOutput();
        const auto match = portLine.match(QString::fromUtf8(out));
        if (match.hasMatch())
            portalPort = match.captured(1).toInt();
        return portalPort > 0 || portalProcess.state() == QProcess::NotRunning;
    });
    // listening can be true with no port when the portal exited before printing one.
    if (!listening || portalPort <= 0) {
        ADD_FAILURE() << "besedko-portal serve did not start: " << out.toStdString();
        return false;
    }
    return true;
}

bool RealPortalScenario::StartPortal() {
    const QString db = ImportFixtures();
    return !db.isEmpty() && StartPortal(db);
}

QImage RealPortalScenario::StartAtWelcome() {
    if (!StartProgram(false)) {
        ADD_FAILURE() << "the program did not start";
        return {};
    }
    // Start-up ends with the portal's welcome page in the entry view.
    if (!WaitFor([this] { return !front.RequestsTo("/").empty(); })) {
        ADD_FAILURE() << "start-up showed no welcome page; requests: " << ::testing::PrintToString(front.Requests());
        return {};
    }
    const QImage painted = SettledEntry({});
    if (painted.isNull())
        ADD_FAILURE() << "the welcome page was never painted";
    return painted;
}

// The answers map is shared with AnswersTo, so it is changed only under the mutex. A portal that
// gives no answer yields a 502 reply and nothing recorded.
TestServer::Reply RealPortalScenario::Forward(const TestServer::Request& request) {
    httplib::Client client("127.0.0.1", portalPort);
    client.set_read_timeout(30, 0);
    const httplib::Result answer = client.Get(request.target);
    if (!answer)
        return TestServer::Reply{502, "<error>the portal did not answer</error>"};
    {
        std::lock_guard lock(mutex);
        answers[request.path].push_back(answer->body);
    }
    return TestServer::Reply{answer->status, answer->body, answer->get_header_value("Content-Type")};
}

std::vector<std::string> RealPortalScenario::FrontSearchedWords() const {
    std::vector<std::string> words;
    for (const std::string& target : front.RequestsTo("/1.0/search"))
        if (Param(target, "start") == "0")
            words.push_back(Param(target, "query"));
    return words;
}

std::vector<std::string> RealPortalScenario::SuggestionWords() const {
    std::vector<std::string> words;
    for (const std::string& target : front.RequestsTo("/1.0/search/suggestions"))
        words.push_back(Param(target, "query"));
    return words;
}

std::string RealPortalScenario::LastSuggestionAnswer() {
    const std::vector<std::string> given = AnswersTo("/1.0/search/suggestions");
    return given.empty() ? std::string() : given.back();
}

std::vector<std::string> RealPortalScenario::AnswersTo(const std::string& path) {
    std::lock_guard lock(mutex);
    const auto found = answers.find(path);
    // A copy is returned, so the caller reads it after the lock is released.
    return found == answers.end() ? std::vector<std::string>() : found->second;
}

QPoint RealPortalScenario::FirstLink(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    int top = -1;
    // The scan finds the first row, from the top, that holds any link pixel.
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
    // This loop ends because row top holds at least one link pixel.
    while (!column[size_t(left)])
        ++left;
    int right = left;
    // Gaps of up to four empty columns are bridged. With link columns 10–30 and 35–50, right
    // becomes 50, but if 31–35 are all empty, it stops at 30.
    for (int x = left; x < rgb.width() && x - right <= 4; ++x)
        if (column[size_t(x)])
            right = x;
    // The result is the centre of the link's box. Both coordinates are -1 when the picture has no
    // link pixel.
    return {(left + right) / 2, (top + lowest) / 2};
}
