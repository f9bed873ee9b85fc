// `besedko-cli text` against the real local portal over dictionaries cut from the installed
// ones: an English word finds the Slovene entries that name it.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture that imports a two-dictionary store, runs a portal on it for each test and runs the CLI
// against that portal; SetUp must finish before Cli is called, because Cli reads service.
class CliTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString fixtures = QStringLiteral(BESEDKO_PORTAL_FIXTURES);
        // The catalogue is written into the temporary directory; each tab-separated row starts
        // with the dictionary id (58 and 70) and ends with the folder of that dictionary under the
        // fixtures.
        QFile catalogue(dir.filePath(QStringLiteral("catalogue.tsv")));
        ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
        catalogue.write(("58\tGCIDE\tGCIDE\ten\t1\t1\t" + fixtures + "/gcide\n" +
                         "70\tSlovensko-angleški slovar\tFreeDict\tsl,en\t1\t2\t" + fixtures + "/freedict-slv-eng\n")
                            .toUtf8());
        catalogue.close();
        const QString store = dir.filePath(QStringLiteral("store.db"));
        // The import runs to completion before the portal starts, so the served store already
        // holds both dictionaries; a nonzero exit ends SetUp here.
        ASSERT_EQ(QProcess::execute(QStringLiteral(BESEDKO_PORTAL_BINARY),
                                    {QStringLiteral("import"), QStringLiteral("--db"), store,
                                     QStringLiteral("--catalogue"), catalogue.fileName(), QStringLiteral("--quiet")}),
                  0);
        // Port 0 leaves the choice of a free port to the portal, and the fixture reads the chosen
        // one back from its output.
        portal.start(QStringLiteral(BESEDKO_PORTAL_BINARY),
                     {QStringLiteral("serve"), QStringLiteral("--db"), store, QStringLiteral("--port"),
                      QStringLiteral("0"), QStringLiteral("--threads"), QStringLiteral("4")});
        // The portal prints "port N" once it listens.
        QByteArray printed;
        // Output can arrive in pieces, so reading goes on until "port " has been seen and the text
        // ends in a newline; each wait allows 30 seconds.
        while (!printed.contains("port ") || !printed.endsWith('\n')) {
            ASSERT_TRUE(portal.waitForReadyRead(30000)) << "the portal did not start: " << printed.toStdString();
            printed += portal.readAllStandardOutput();
        }
        // The number is the text after the last "port " (5 characters), trimmed: "port 40123\n"
        // gives "40123".
        const qsizetype at = printed.lastIndexOf("port ");
        service = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(printed.mid(at + 5).trimmed());
    }
    void TearDown() override {
        // The portal is killed and reaped, so each test starts its own.
        portal.kill();
        portal.waitForFinished();
    }

    // Returns the CLI's standard output; a timeout or a nonzero exit fails the test, with the
    // standard error shown, but the output is still returned.
    std::string Cli(const QStringList& arguments) {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the CLI's settings at the temporary directory instead of the user's
        // configuration.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(BESEDKO_CLI), QStringList{QStringLiteral("--service"), service} + arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return cli.readAllStandardOutput().toStdString();
    }

    // Holds the catalogue and the store; it is removed with the fixture.
    QTemporaryDir dir;
    QProcess portal;
    QString service;
};

// Each answer is tab-separated: the total, the first row, then one line per hit with its row,
// headword, dictionary id and dictionary name.
TEST_F(CliTextTest, AnEnglishWordFindsTheSloveneEntryBestFirst) {
    // The short entry that names the word comes before GCIDE's long articles.
    EXPECT_EQ(Cli({QStringLiteral("--filter"), QStringLiteral("0"), QStringLiteral("text"), QStringLiteral("table")}),
              "total\t3\nrow\t0\n"
              "0\tmiza\t70\tSlovensko-angleški slovar\n"
              "1\tAbacus\t58\tGCIDE\n"
              "2\tPlaten\t58\tGCIDE\n");
    EXPECT_EQ(Cli({QStringLiteral("text"), QStringLiteral("\"desk, table\""), QStringLiteral("5")}),
              "total\t1\nrow\t0\n0\tmiza\t70\tSlovensko-angleški slovar\n");
    // Three words together match no entry, so the total is 0 and no hit line follows.
    EXPECT_EQ(Cli({QStringLiteral("text"), QStringLiteral("desk"), QStringLiteral("table"), QStringLiteral("tray")}),
              "total\t0\nrow\t0\n");
}

} // namespace
