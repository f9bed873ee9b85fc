// Reading an entry in the real program: zoom, the find bar, the entry's right-click menu and the
// frame that shows F6 brought the keys to it, with real keys and clicks through the window manager.
#include "tests/scenario/BesedkoScenario.h"

namespace {

class EntryHabitsScenarioTest : public BesedkoScenario {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartProgram());
        // The portal asked for an entry is not yet the entry painted: wait for the start-up
        // entry's picture, then for the looked-up one in its place.
        const QImage startUp = SettledEntry({});
        ASSERT_FALSE(startUp.isNull()) << "the start-up entry was never painted";
        Look(QStringLiteral("beseda"));
        looked = SettledEntry(startUp);
        ASSERT_FALSE(looked.isNull()) << "the looked-up entry was never painted";
    }

    // The result list, below the input box and the count label, whose caret may blink.
    QRect ListPart() const {
        const QRect pane = PanePart();
        return pane.adjusted(0, 110, 0, -10);
    }
    bool EntryLooksLike(const QImage& picture) const { return Grab(EntryPart()) == picture; }

    QImage looked; // the looked-up entry, painted

    // The longest run, down any one column, of pixels in the colour of a focus mark (the
    // desktop's highlight, a blue): a frame's side is a long one, a row's highlight a short one.
    static int LongestMarkRun(const QImage& picture) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        int longest = 0;
        for (int x = 0; x < rgb.width(); ++x) {
            int run = 0;
            for (int y = 0; y < rgb.height(); ++y) {
                const QRgb pixel = rgb.pixel(x, y);
                run = qBlue(pixel) - qRed(pixel) > 60 && qBlue(pixel) > 100 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    }

    // The start of the looked-up entry's headword, in the window.
    QPoint HeadwordStart() const { return EntryPart().topLeft() + FirstDarkPixel(looked); }
};

} // namespace

TEST_F(EntryHabitsScenarioTest, CtrlPlusZoomsTheEntryAloneAndCtrlZeroGivesItsSizeBack) {
    const QImage entry = looked;
    const QImage list = Grab(ListPart());
    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+plus")));
    ASSERT_TRUE(WaitFor([&] { return !EntryLooksLike(entry); })) << "Ctrl+plus left the entry as it was";
    EXPECT_EQ(Grab(ListPart()), list) << "the list changed with the entry's zoom";
    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+0")));
    EXPECT_TRUE(WaitFor([&] { return EntryLooksLike(entry); })) << "Ctrl+0 did not give the entry its size back";
}

TEST_F(EntryHabitsScenarioTest, TheFindBarTakesTypingEnterAndEscWithoutSearchingThenHandsTheFocusBack) {
    server.ClearRequests();
    const QImage entry = looked;
    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+f")));
    ASSERT_TRUE(WaitFor([&] { return !EntryLooksLike(entry); })) << "Ctrl+F showed no find bar over the entry";
    ASSERT_TRUE(xdo.Type(QStringLiteral("beseda")));
    ASSERT_TRUE(
        xdo.Key(QStringList{QStringLiteral("Return"), QStringLiteral("shift+Return"), QStringLiteral("Escape")}));
    // Esc gave the focus back to the input box, where the next word goes. The program takes the
    // keys in order, so once that word is searched every key before it has been dealt with:
    // letters, Enter and Esc went to the bar, and nothing but that word was looked up.
    ASSERT_TRUE(xdo.Type(QStringLiteral("kolo")));
    ASSERT_TRUE(xdo.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([this] { return SearchedFor("kolo"); })) << "the word typed after Esc was not looked up";
    ASSERT_TRUE(WaitFor([this] { return EntryShown(LocatedRow); }));
    EXPECT_EQ(SearchedWords(), std::vector<std::string>{"kolo"});
}

TEST_F(EntryHabitsScenarioTest, TheEntryMenuLooksUpTheWordSelectedWithADoubleClick) {
    const QPoint headword = HeadwordStart();
    const QPoint onScreen = WindowRect().topLeft() + headword + QPoint(12, 5);
    server.ClearRequests();
    ASSERT_TRUE(xdo.Click(onScreen.x(), onScreen.y(), 1, 2));
    ASSERT_TRUE(xdo.Click(onScreen.x(), onScreen.y(), 3));
    // "Kopiraj", then "Poišči izbrano besedilo".
    ASSERT_TRUE(xdo.Key(QStringList{QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    const std::string word = FakePortal::HeadwordOf(LocatedRow);
    EXPECT_TRUE(WaitFor([&] { return SearchedFor(word); })) << "the menu did not look up " << word;
}

TEST_F(EntryHabitsScenarioTest, F6IntoTheEntryFramesItUntilTheFocusMovesOn) {
    // Where the pane ends and the entry begins, from below the caption bar down.
    const QRect edge(236, 80, 60, WindowRect().height() - 100);
    const QImage before = Grab(edge);
    ASSERT_LT(LongestMarkRun(before), 40);
    ASSERT_TRUE(xdo.Key(QStringList{QStringLiteral("F6"), QStringLiteral("F6")}));
    EXPECT_TRUE(WaitFor([&] { return LongestMarkRun(Grab(edge)) >= 100; }))
        << "nothing shows that the entry has the focus";
    // On to the input box: the entry is as it was.
    ASSERT_TRUE(xdo.Key(QStringLiteral("F6")));
    EXPECT_TRUE(WaitFor([&] { return LongestMarkRun(Grab(edge)) < 40; })) << "the frame stayed";
}
