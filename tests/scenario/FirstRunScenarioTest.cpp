// The first run as a newcomer meets it: `scripts/run` on a new data folder opens the window at
// once, while the portal still prepares its dictionaries; the entry view says in Slovene how far
// it is, as a screen reader reads it too; a word looked up meanwhile has its entry painted once
// the dictionaries are ready, with no key pressed after Enter. The catalogue's last dictionary
// is read from a named pipe, so that the test decides when the preparation may end.
#include "tests/scenario/AtSpiBus.h"
#include "tests/scenario/BesedkoScenario.h"
#include "tests/support/FreePort.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FirstRunScenarioTest : public BesedkoScenario {
protected:
    ~FirstRunScenarioTest() override {
        // scripts/run leaves its portal serving, as it does for a person; the test ends it.
        if (portalPid > 0)
            QProcess::execute(QStringLiteral("kill"), {QString::number(portalPid)});
    }

    bool WriteCatalogue() {
        gate = home.filePath(QStringLiteral("vrata"));
        if (mkfifo(QFile::encodeName(gate + QStringLiteral(".index")).constData(), 0600) != 0)
            return false;
        const QString catalogue = home.filePath(QStringLiteral("catalogue.tsv"));
        return WriteFile(gate + QStringLiteral(".dict"), "vrata\ndoor, gate\n") &&
               WriteFile(catalogue,
                         QStringLiteral("70\tSlovensko-angleški slovar\tFreeDict\tsl,en\t1\t2\t%1/freedict-slv-eng\n"
                                        "71\tVrata – preizkusni slovar\tPreizkus\tsl\t1\t1\t%2\n")
                             .arg(QStringLiteral(BESEDKO_PORTAL_FIXTURES), gate)
                             .toUtf8());
    }

    // scripts/run with a display: it starts the portal and the window, which is the program the
    // test then drives.
    bool RunScript() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("BESEDKO_SERVICE_URL"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("TMPDIR"), home.path());
        environment.insert(QStringLiteral("BESEDKO_BUILD_DIR"), QStringLiteral(BESEDKO_BUILD_DIR));
        environment.insert(QStringLiteral("BESEDKO_CATALOGUE"), home.filePath(QStringLiteral("catalogue.tsv")));
        environment.insert(QStringLiteral("BESEDKO_PORT"), QString::number(FreePort()));
        for (const auto& [name, value] : bus.Environment())
            environment.insert(name, value);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral("bash"), {QStringLiteral(BESEDKO_SOURCE_DIR) + QStringLiteral("/scripts/run")});
        static const QRegularExpression pidLine(QStringLiteral("portal running as process (\\d+)"));
        const bool started = WaitFor(
            [&] {
                output += QString::fromUtf8(program.readAll());
                const auto match = pidLine.match(output);
                if (match.hasMatch())
                    portalPid = match.captured(1).toLongLong();
                return portalPid > 0 || program.state() == QProcess::NotRunning;
            },
            120000);
        if (!started || portalPid <= 0) {
            ADD_FAILURE() << "scripts/run started no portal:\n" << output.toStdString();
            return false;
        }
        return true;
    }

    // The entry view as a screen reader reads it: its document's text, once `pattern` matches it.
    bool EntryReads(const QString& pattern, int ceilingMs = 20000) {
        const QRegularExpression expression(QStringLiteral("^ *document frame \"Geslo\" text \".*") + pattern +
                                                QStringLiteral(".*$"),
                                            QRegularExpression::MultilineOption);
        return WaitFor(
            [&] {
                tree = bus.ReadTree(program.processId());
                return expression.match(tree).hasMatch();
            },
            ceilingMs);
    }

    // Lets the portal read the last dictionary: its index arrives through the pipe.
    bool OpenGate() const {
        const int fd = open(QFile::encodeName(gate + QStringLiteral(".index")).constData(), O_WRONLY);
        if (fd < 0)
            return false;
        const std::string line = "vrata\tA\tR\n"; // offset 0, length 17
        const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        close(fd);
        return written;
    }

    AtSpiBus bus;
    QString gate;
    QString output;
    QString tree;
    long long portalPid = 0;
};

} // namespace

TEST_F(FirstRunScenarioTest, TheWindowShowsTheProgressAndTheWordLookedUpMeanwhileIsPaintedWhenReady) {
    ASSERT_TRUE(WriteCatalogue());
    ASSERT_TRUE(bus.Start());
    ASSERT_TRUE(RunScript());
    ASSERT_TRUE(WaitFor([this] { return (window = xdo.FindWindow(QStringLiteral("Besedko"))) != 0; }, 60000))
        << "no window while the portal prepares:\n"
        << output.toStdString();

    // The first dictionary is read, the portal waits at the second: the page says so, in words
    // that a screen reader reads, and draws its bar.
    EXPECT_TRUE(EntryReads(QStringLiteral("Pripravljam slovarje: 2 od 2 \\(Vrata – preizkusni slovar\\) …")))
        << tree.toStdString();
    EXPECT_TRUE(WaitFor([this] { return HasColour(Grab(EntryPart()), QColor(0x24, 0x5a, 0x8c)); }))
        << "the progress bar is not drawn";

    // A word looked up meanwhile waits with the page.
    ASSERT_TRUE(xdo.Type(QStringLiteral("miza")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    EXPECT_TRUE(EntryReads(QStringLiteral("Pripravljam slovarje")));

    // The dictionaries are ready: the entry of "miza" is painted with no key pressed.
    ASSERT_TRUE(OpenGate());
    EXPECT_TRUE(EntryReads(QStringLiteral("desk, table"), 30000)) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("Pripravljam")));
}
