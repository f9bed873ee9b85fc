// The real program as a screen reader sees it: on an accessibility bus of the test's own, read
// over AT-SPI by tests/scenario/atspi-tree (the GObject reader that Orca uses). After a lookup
// the entry's meaning is there as text, the count label reads its count, and F6 takes the focus
// to the entry, which the reader hears.
#include "tests/scenario/AtSpiBus.h"
#include "tests/scenario/BesedkoScenario.h"

#include <QRegularExpression>

#include <iostream>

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
        ASSERT_TRUE(bus.Start());
        extraEnvironment = bus.Environment();
        ASSERT_TRUE(StartProgram());
    }

    // Waits until the tree has a line that `pattern` matches; that line, or empty.
    QString WaitForLine(const QString& pattern) {
        const QRegularExpression expression(pattern, QRegularExpression::MultilineOption);
        QString line;
        WaitFor(
            [&] {
                m_lastTree = bus.ReadTree(program.processId());
                const QRegularExpressionMatch match = expression.match(m_lastTree);
                line = match.hasMatch() ? match.captured(0) : QString();
                return match.hasMatch();
            },
            30000);
        return line;
    }

    AtSpiBus bus;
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
