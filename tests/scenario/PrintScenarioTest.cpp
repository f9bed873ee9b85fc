// Printing an entry in the real program: Ctrl+P opens Qt's print dialog in Slovene (read over
// AT-SPI, as a screen reader reads it), Enter prints to the file the dialog offers when the
// desktop has no printer, and the paper names the dictionary and the headword above the entry,
// within the page's margins.
#include "tests/scenario/AtSpiBus.h"
#include "tests/scenario/BesedkoScenario.h"
#include "tests/support/PdfText.h"

#include <QFile>

#include <cmath>

namespace {

class PrintScenarioTest : public BesedkoScenario {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.Start());
        extraEnvironment = bus.Environment();
        // Where the dialog offers to write the file: the home folder, as the headword's name.
        extraEnvironment.emplace_back(QStringLiteral("HOME"), home.path());
        program.setWorkingDirectory(home.path());
        ASSERT_TRUE(StartProgram());
        Look(QStringLiteral("miza"));
        ASSERT_FALSE(SettledEntry({}).isNull()) << "the entry was never painted";
    }

    bool Showing(const QString& role, const QString& name) const {
        return WaitFor([&] { return !bus.Find(program.processId(), role, name).isEmpty(); }, 30000);
    }

    AtSpiBus bus;
};

} // namespace

TEST_F(PrintScenarioTest, CtrlPPrintsTheEntryUnderItsDictionaryAndHeadwordInSlovene) {
    const QString headword = QString::fromStdString(FakePortal::HeadwordOf(LocatedRow));
    const QString dictionary = QString::fromStdString(portal.Catalogue()[LocatedRow % portal.Catalogue().size()].name);
    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+p")));
    qulonglong dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = xdo.FindWindow(QStringLiteral("Natisni geslo"))) != 0; }))
        << "Ctrl+P opened no print dialog";
    // Qt's own texts of the dialog, in Slovene.
    EXPECT_TRUE(Showing(QStringLiteral("push button"), QStringLiteral("Natisni")))
        << bus.ReadTree(program.processId()).toStdString();
    EXPECT_TRUE(Showing(QStringLiteral("push button"), QStringLiteral("Prekliči")));
    EXPECT_TRUE(bus.Find(program.processId(), QStringLiteral("push button"), QStringLiteral("Cancel")).isEmpty());

    ASSERT_TRUE(WaitFor([&] { return xdo.ActiveWindow() == dialog; }));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    const QString path = home.filePath(headword + QStringLiteral(".pdf"));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(path) && !PdfText::Words(path).empty(); }))
        << "nothing was printed to " << path.toStdString();

    const std::vector<PdfText::Word> words = PdfText::Words(path);
    const double firstLine = words.front().box.top();
    QString header;
    for (const PdfText::Word& word : words)
        if (word.page == 0 && std::abs(word.box.top() - firstLine) < 2)
            header += word.text + QLatin1Char(' ');
    EXPECT_EQ(header.trimmed(), dictionary + QLatin1Char(' ') + headword);
    // Every word within the margins: 18 mm at the sides, 15 mm above and below, not Qt's 3.5 mm.
    for (const PdfText::Word& word : words) {
        SCOPED_TRACE(word.text.toStdString());
        EXPECT_GE(PdfText::Millimetres(word.box.left()), 17.5);
        EXPECT_GE(PdfText::Millimetres(word.box.top()), 14.5);
        EXPECT_LE(PdfText::Millimetres(word.box.right()), PdfText::Millimetres(word.pageSize.width()) - 17.5);
    }
}
