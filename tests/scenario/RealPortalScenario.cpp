#include "tests/scenario/RealPortalScenario.h"

#include <httplib.h>

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

RealPortalScenario::~RealPortalScenario() {
    if (portalProcess.state() != QProcess::NotRunning) {
        portalProcess.terminate();
        if (!portalProcess.waitForFinished(5000))
            portalProcess.kill();
        portalProcess.waitForFinished(5000);
    }
}

std::string RealPortalScenario::Param(const std::string& target, const char* name) {
    return QUrlQuery(QUrl(QStringLiteral("http://portal") + QString::fromStdString(target)))
        .queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded)
        .toStdString();
}

bool RealPortalScenario::StartPortal() {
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
    front.RouteOthers([this](const TestServer::Request& r) { return Forward(r); });
    serviceUrl = front.BaseUrl();
    return true;
}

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

std::vector<std::string> RealPortalScenario::AnswersTo(const std::string& path) {
    std::lock_guard lock(mutex);
    const auto found = answers.find(path);
    return found == answers.end() ? std::vector<std::string>() : found->second;
}
