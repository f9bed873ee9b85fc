// The real program as a screen reader sees it: on an accessibility bus of the test's own, read
// over AT-SPI by tests/scenario/atspi-tree (the GObject reader that Orca uses). After a lookup
// the entry's meaning is there as text, the count label reads its count, and F6 takes the focus
// to the entry, which the reader hears.
#include "tests/scenario/BesedkoScenario.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <iostream>

namespace {

const QString Tree = QStringLiteral(BESEDKO_SOURCE_DIR "/tests/scenario/atspi-tree");

} // namespace

class AccessibilityScenarioTest : public BesedkoScenario {
protected:
    void SetUp() override {
        // The fake portal's entry for the row that "miza" finds: senses in a list, and a link.
        server.Route("/1.0/search/get-entry", [](const TestServer::Request& r) {
            const bool miza = std::atoi(r.Param("entryId").c_str()) == LocatedRow;
            const std::string html =
                miza ? "<p><b>miza</b> <i>ž</i></p><ol><li>desk, table</li>"
                       "<li>glej <a href=\"/Search.aspx/stol\">stol</a></li></ol>"
                     : "<p><b>" + FakePortal::HeadwordOf(std::atoi(r.Param("entryId").c_str())) + "</b></p>";
            return TestServer::Reply{200, PortalFixtures::EntryXml(html)};
        });
        ASSERT_TRUE(StartBuses());
        extraEnvironment = {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress},
                            {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1")}};
        ASSERT_TRUE(StartProgram());
    }

    void TearDown() override {
        for (QProcess* process : {&m_launcher, &m_sessionBus}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // A session bus of the test's own, and on it the accessibility bus with its registry.
    bool StartBuses() {
        // An earlier bus left on the display's root window would lead the program astray.
        QProcess::execute(QStringLiteral("xprop"),
                          {QStringLiteral("-root"), QStringLiteral("-remove"), QStringLiteral("AT_SPI_BUS")});
        m_sessionBus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                           QStringLiteral("--print-address=1")});
        if (!m_sessionBus.waitForStarted(10000) ||
            !WaitFor([this] { return m_sessionBus.canReadLine() || m_sessionBus.state() == QProcess::NotRunning; }) ||
            !m_sessionBus.canReadLine()) {
            ADD_FAILURE() << "no session bus";
            return false;
        }
        m_busAddress = QString::fromUtf8(m_sessionBus.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        // Without a display the launcher leaves the root window alone; the bus is found on the
        // session bus.
        environment.remove(QStringLiteral("DISPLAY"));
        m_launcher.setProcessEnvironment(environment);
        m_launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
        if (!m_launcher.waitForStarted(10000)) {
            ADD_FAILURE() << "at-spi-bus-launcher does not start";
            return false;
        }
        return true;
    }

    // The program's tree as atspi-tree reads it; empty while the program is not on the bus.
    QString ReadTree() const {
        QProcess reader;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        environment.remove(QStringLiteral("DISPLAY"));
        reader.setProcessEnvironment(environment);
        reader.start(Tree, {QString::number(program.processId())});
        if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
            return {};
        return QString::fromUtf8(reader.readAllStandardOutput());
    }

    // Waits until the tree has a line that `pattern` matches; that line, or empty.
    QString WaitForLine(const QString& pattern) {
        const QRegularExpression expression(pattern, QRegularExpression::MultilineOption);
        QString line;
        WaitFor(
            [&] {
                m_lastTree = ReadTree();
                const QRegularExpressionMatch match = expression.match(m_lastTree);
                line = match.hasMatch() ? match.captured(0) : QString();
                return match.hasMatch();
            },
            30000);
        return line;
    }

    QProcess m_sessionBus;
    QProcess m_launcher;
    QString m_busAddress;
    QString m_lastTree;
};

TEST_F(AccessibilityScenarioTest, TheEntryTheCountAndTheFocusAreReadOverAtSpi) {
    Look(QStringLiteral("miza"));

    // The entry view is a document whose text holds the meaning, its senses numbered as drawn.
    const QString document = WaitForLine(QStringLiteral("^ *document frame \"Geslo\" text \".*desk, table.*$"));
    ASSERT_FALSE(document.isEmpty()) << "the entry's text was not read; the tree:\n" << m_lastTree.toStdString();
    EXPECT_TRUE(document.contains(QStringLiteral("miza ž\\n1. desk, table\\n2. glej stol"))) << document.toStdString();
    // Its link is a child that a reader can follow.
    EXPECT_TRUE(m_lastTree.contains(
        QRegularExpression(QStringLiteral("^ *link \"stol\"$"), QRegularExpression::MultilineOption)))
        << m_lastTree.toStdString();

    // The count label reads the count it shows; the input box its name and the word.
    EXPECT_TRUE(m_lastTree.contains(QRegularExpression(
        QStringLiteral("^ *label \"Najdenih: 100\\.000 \\(\\d+,\\d\\d ms\\)\""), QRegularExpression::MultilineOption)))
        << m_lastTree.toStdString();
    EXPECT_TRUE(m_lastTree.contains(QRegularExpression(QStringLiteral("^ *text \"Iskana beseda\" text \"miza\""),
                                                       QRegularExpression::MultilineOption)))
        << m_lastTree.toStdString();
    // The caption bar names the entry's dictionary.
    EXPECT_TRUE(m_lastTree.contains(
        QRegularExpression(QStringLiteral("^ *label \"[^\"]+ - [^\"]+\"$"), QRegularExpression::MultilineOption)))
        << m_lastTree.toStdString();
    std::cout << "The tree after looking up \"miza\":\n" << m_lastTree.toStdString() << std::flush;

    // F6 goes from the input box to the list, and on to the entry, which then has the focus.
    ASSERT_TRUE(xdo.Key(QStringLiteral("F6")));
    EXPECT_FALSE(WaitForLine(QStringLiteral("^ *table \"Zadetki\".*\\[focused\\]$")).isEmpty())
        << m_lastTree.toStdString();
    ASSERT_TRUE(xdo.Key(QStringLiteral("F6")));
    EXPECT_FALSE(WaitForLine(QStringLiteral("^ *document frame \"Geslo\".*\\[focused\\]$")).isEmpty())
        << m_lastTree.toStdString();
}
