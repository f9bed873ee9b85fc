/*
 * Starts the portal executable as a child process and counts the requests it logs. When the store
 * file is missing, the constructor first runs the executable's "synth" mode and waits for it
 * without limit. It then runs "serve" with its stderr going to a log file named after this
 * process's id, and reads stdout until a "port N" line gives the port. The destructor stops the
 * child and deletes the log. RequestCounts rereads the whole log on each call, so its counts
 * always run from the server's start.
 */
#include "bench/gui/LocalPortalProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

LocalPortalProcess::LocalPortalProcess(const QString& dbPath, int dictionaries, long long entries) {
    const QString exe = QStringLiteral(BESEDKO_PORTAL_EXE);
    if (!QFileInfo::exists(dbPath)) {
        std::fprintf(stderr, "making the synthetic store %s (%lld headwords)\n", qPrintable(dbPath), entries);
        QProcess synth;
        synth.setProcessChannelMode(QProcess::ForwardedChannels);
        synth.start(exe, {QStringLiteral("synth"), QStringLiteral("--db"), dbPath, QStringLiteral("--dictionaries"),
                          QString::number(dictionaries), QStringLiteral("--entries"), QString::number(entries)});
        synth.waitForFinished(-1);
    }
    m_logPath =
        QDir::temp().filePath(QStringLiteral("besedko-gui-bench-%1.log").arg(QCoreApplication::applicationPid()));
    m_process.setStandardErrorFile(m_logPath);
    // Port 0 has the server choose a free port, which it reports on stdout.
    m_process.start(exe, {QStringLiteral("serve"), QStringLiteral("--db"), dbPath, QStringLiteral("--port"),
                          QStringLiteral("0"), QStringLiteral("--log")});
    static const QRegularExpression portLine(QStringLiteral("^port (\\d+)$"), QRegularExpression::MultilineOption);
    QByteArray out;
    // Each try waits up to 100 ms, and the loop stops early once the child has exited with nothing
    // left to read. With no port found, m_port stays 0 and Started() is false.
    for (int i = 0; i < 1200 && m_port == 0; ++i) { // loading a big store takes a while; at most 2 minutes
        if (!m_process.waitForReadyRead(100) && m_process.state() == QProcess::NotRunning)
            break;
        out += m_process.readAllStandardOutput();
        // The whole output gathered so far is matched each time, so a "port N" line split across
        // two reads is still found.
        const auto match = portLine.match(QString::fromUtf8(out));
        if (match.hasMatch())
            m_port = match.captured(1).toInt();
    }
    std::fprintf(stderr, "%s", out.constData());
}

LocalPortalProcess::~LocalPortalProcess() {
    m_process.terminate();
    m_process.waitForFinished(5000);
    QFile::remove(m_logPath);
}

QString LocalPortalProcess::BaseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

std::map<std::string, int> LocalPortalProcess::RequestCounts() const {
    QThread::msleep(30); // the log line follows the answer
    std::map<std::string, int> counts;
    QFile log(m_logPath);
    if (!log.open(QIODevice::ReadOnly))
        return counts;
    while (!log.atEnd()) {
        const QList<QByteArray> parts = log.readLine().trimmed().split(' ');
        // Only three-field GET lines count; "GET /1.0/search x" adds one to "/1.0/search".
        if (parts.size() == 3 && parts[0] == "GET")
            ++counts[parts[1].toStdString()];
    }
    return counts;
}
