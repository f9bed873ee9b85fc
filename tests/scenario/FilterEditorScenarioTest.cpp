// The filter editor as a person opens it from the main window, with real keys: where it opens,
// what closing it keeps, and what the window shows after it for a word that no headword is.
#include "tests/scenario/AtSpiBus.h"
#include "tests/scenario/BesedkoScenario.h"

#include <QDir>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString EditorTitle = QStringLiteral("Urejanje filtrov");

class FilterEditorScenarioTest : public BesedkoScenario {
protected:
    // Waits for the editor to open and take the keys; its window, or 0.
    qulonglong WaitForEditor() {
        qulonglong editor = 0;
        if (!WaitFor([&] { return (editor = xdo.FindWindow(EditorTitle)) != 0; }))
            return 0;
        return WaitFor([&] { return xdo.ActiveWindow() == editor; }) ? editor : 0;
    }
    bool EditorClosed() const {
        return WaitFor([this] { return xdo.FindWindow(EditorTitle) == 0; });
    }
    int StoredFilter() const {
        const QSettings profile(home.filePath(QStringLiteral("config/Zorvat/Besedko.ini")), QSettings::IniFormat);
        return profile.value(QStringLiteral("Besedko/Settings/TrenutniFilter"), -1).toInt();
    }
    // The profile of a user who has put "Slovensko-angleški slovar" into the temporary filter and
    // keeps an empty filter third, whose choice opens the editor.
    void WriteProfile() {
        QDir().mkpath(home.filePath(QStringLiteral("config/Zorvat")));
        QSettings profile(home.filePath(QStringLiteral("config/Zorvat/Besedko.ini")), QSettings::IniFormat);
        profile.setValue(QStringLiteral("Besedko/Settings/FirstRun"), 1);
        profile.setValue(QStringLiteral("Besedko/Settings/TrenutniFilter"), 0);
        profile.setValue(QStringLiteral("FilterSlovarjev1/ime"), QStringLiteral("Začasni filter"));
        profile.setValue(QStringLiteral("FilterSlovarjev1/slovarji"), QStringLiteral(",70,"));
        profile.setValue(QStringLiteral("FilterSlovarjev3/ime"), QStringLiteral("Prazen"));
        profile.setValue(QStringLiteral("FilterSlovarjev3/slovarji"), QStringLiteral(",,"));
    }
    // The entry's picture once it has stayed the same for a few grabs in a row.
    QImage Settled() const {
        QImage last;
        int same = 0;
        const bool settled = WaitFor([&] {
            const QImage now = Grab(EntryPart());
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 5;
        });
        return settled ? last : QImage();
    }
    int Suggested(const QString& word) const {
        int count = 0;
        for (const std::string& target : server.RequestsTo("/1.0/search/suggestions")) {
            const QUrlQuery query(QUrl(QStringLiteral("http://portal") + QString::fromStdString(target)));
            count += query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded) == word;
        }
        return count;
    }

    AtSpiBus bus; // where the editor's buttons are, as a screen reader finds them
};

} // namespace

TEST_F(FilterEditorScenarioTest, CtrlTwoOnAFreshProfileOpensTheEditorAndEscKeepsTheFilterInUse) {
    ASSERT_TRUE(StartProgram());
    // A fresh profile has "Začasni filter" without dictionaries at position 1; the preset
    // (",70,58,") at position 2 is in use.
    server.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+2")));
    ASSERT_NE(WaitForEditor(), 0u) << "Ctrl+2 opened no editor";
    server.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("Escape")));
    ASSERT_TRUE(EditorClosed());
    ASSERT_TRUE(WaitFor([this] { return server.RequestsTo("/1.0/search").size() >= 2; }));
    for (const std::string& search : server.RequestsTo("/1.0/search"))
        EXPECT_NE(search.find("dictionaryId=70&dictionaryId=58"), std::string::npos) << search;
    EXPECT_EQ(StoredFilter(), 2);
}

TEST_F(FilterEditorScenarioTest, TheEditorOpensCentredOverTheWindow) {
    ASSERT_TRUE(StartProgram());
    // The window away from the middle of the screen, where the window manager lets it go.
    const QRect before = FrameRect();
    ASSERT_TRUE(xdo.Move(window, 40, 30));
    WaitFor([&] { return FrameRect() != before; }, 3000);
    const QRect main = FrameRect();
    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+2")));
    const qulonglong editor = WaitForEditor();
    ASSERT_NE(editor, 0u) << "Ctrl+2 opened no editor";
    const QRect placed = xdo.Geometry(editor);
    const QPoint offCentre = placed.center() - main.center();
    // The window manager's title bar shifts the inside a little.
    EXPECT_LE(std::abs(offCentre.x()), 8) << "the editor's inside is at " << placed.x() << ", " << placed.y();
    EXPECT_LE(std::abs(offCentre.y()), 30) << "the editor's inside is at " << placed.x() << ", " << placed.y();
    ASSERT_TRUE(xdo.Key(QStringLiteral("Escape")));
    ASSERT_TRUE(EditorClosed());
}

TEST_F(FilterEditorScenarioTest, AWordWithoutHitsKeepsItsPageAfterShraniKot) {
    portal.SetRowsFor([](const std::string& query) { return query == "mizo" ? 0 : Rows; });
    portal.SetSuggestions({{"miza", 70, "form"}, {"mize", 70, "form"}});
    WriteProfile();
    ASSERT_TRUE(bus.Start());
    extraEnvironment = bus.Environment();
    ASSERT_TRUE(StartProgram(false));
    server.ClearRequests();
    ASSERT_TRUE(xdo.Type(QStringLiteral("mizo")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([this] { return Suggested(QStringLiteral("mizo")) == 1; })) << "no suggestions were asked for";
    const QImage page = Settled();
    ASSERT_FALSE(page.isNull());
    ASSERT_GE(FirstDarkPixel(page).x(), 0) << "the page for mizo was never painted";

    // Ctrl+3 chooses the empty filter, which opens the editor on the temporary filter; a click
    // on "Shrani kot ...", found where a screen reader finds it.
    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+3")));
    ASSERT_NE(WaitForEditor(), 0u) << "choosing the empty filter opened no editor";
    QRect saveAs;
    ASSERT_TRUE(WaitFor([&] {
        return !(saveAs =
                     bus.Find(program.processId(), QStringLiteral("push button"), QStringLiteral("Shrani kot ...")))
                    .isEmpty();
    })) << "the editor shows no \"Shrani kot ...\"";
    server.ClearRequests();
    ASSERT_TRUE(xdo.Click(saveAs.center().x(), saveAs.center().y()));
    qulonglong name = 0;
    ASSERT_TRUE(WaitFor([&] { return (name = xdo.FindWindow(QStringLiteral("Izberite ime filtra"))) != 0; }))
        << "Shrani kot asked for no name";
    ASSERT_TRUE(WaitFor([&] { return xdo.ActiveWindow() == name; }));
    ASSERT_TRUE(xdo.Type(QStringLiteral("Moj")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(EditorClosed());
    // The window searched the word in the new filter, and shows its page as before.
    ASSERT_TRUE(WaitFor([this] { return Suggested(QStringLiteral("mizo")) >= 1; }))
        << "nothing was suggested after the editor";
    // The editor's search and the window's after it (a move of the window may add one).
    const std::vector<std::string> searched = SearchedWords();
    EXPECT_GE(searched.size(), 2u);
    for (const std::string& word : searched)
        EXPECT_EQ(word, "mizo");
    const QImage after = Settled();
    EXPECT_FALSE(after.isNull());
    EXPECT_EQ(after, page) << "the page for mizo is lost";
}

TEST_F(FilterEditorScenarioTest, AWordThatNoHitIsKeepsItsLineAfterZapri) {
    portal.SetSuggestions({{"hiša", 70, "spelling"}});
    ASSERT_TRUE(StartProgram());
    Look(QStringLiteral("hisa"));
    ASSERT_TRUE(WaitFor([this] { return Suggested(QStringLiteral("hisa")) == 1; })) << "no suggestions were asked for";

    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+2")));
    ASSERT_NE(WaitForEditor(), 0u) << "Ctrl+2 opened no editor";
    server.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("Escape")));
    ASSERT_TRUE(EditorClosed());
    // The list starts again from its first row, whose entry has the line above it.
    ASSERT_TRUE(WaitFor([this] { return Suggested(QStringLiteral("hisa")) == 1; }))
        << "nothing was suggested after the editor";
    ASSERT_TRUE(WaitFor([this] { return EntryShown(0); }));
    const QImage withLine = Settled();
    ASSERT_FALSE(withLine.isNull());
    // The same entry alone, as the list shows it when the row is chosen again: no line.
    ASSERT_TRUE(xdo.Key(QStringList{QStringLiteral("F6"), QStringLiteral("Down")}));
    ASSERT_TRUE(WaitFor([this] { return EntryShown(1); }));
    server.ClearRequests();
    ASSERT_TRUE(xdo.Key(QStringLiteral("Up")));
    ASSERT_TRUE(WaitFor([this] { return EntryShown(0); }));
    const QImage alone = Settled();
    ASSERT_FALSE(alone.isNull());
    EXPECT_NE(withLine, alone) << "the line above the first entry is lost";
}
