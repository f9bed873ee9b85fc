// Words from other programs in the real program on the real portal: another X client's primary
// selection, the global key and `besedko-cli popup` open the popup beside the pointer with the
// word's entry; Esc closes it. The portal's log shows what the popup looked up; the screen shows
// where the popup is and that it has painted its entry.
#include "tests/scenario/RealPortalScenario.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSettings>

#include <memory>

namespace {

class PopupScenarioTest : public RealPortalScenario {
protected:
    ~PopupScenarioTest() override {
        for (const std::unique_ptr<QProcess>& xclip : xclips)
            if (xclip->state() != QProcess::NotRunning) {
                xclip->kill();
                xclip->waitForFinished(5000);
            }
    }

    // Starts on the real portal with these profile settings, and waits until start-up is over.
    void Start(const std::vector<std::pair<QString, int>>& settings) {
        QDir().mkpath(home.filePath(QStringLiteral("config/Zorvat")));
        {
            QSettings profile(home.filePath(QStringLiteral("config/Zorvat/Besedko.ini")), QSettings::IniFormat);
            for (const auto& [key, value] : settings)
                profile.setValue(QStringLiteral("Besedko/Settings/") + key, value);
        }
        ASSERT_TRUE(StartPortal());
        ASSERT_TRUE(StartProgram(false));
        // Start-up ends with the portal's welcome page in the entry view.
        ASSERT_TRUE(WaitFor([this] { return !front.RequestsTo("/").empty(); })) << "start-up showed no welcome page";
        ASSERT_FALSE(SettledEntry({}).isNull()) << "the welcome page was never painted";
        ASSERT_TRUE(xdo.MovePointer(Pointer.x(), Pointer.y()));
        front.ClearRequests();
    }

    // xclip, another X client, takes the primary selection with `text` and holds it until the next
    // one takes it. Returns once the X server has it as the owner, so that input that follows
    // reaches the program after the news of the selection.
    void SelectElsewhere(const QString& text) {
        auto& xclip = *xclips.emplace_back(std::make_unique<QProcess>());
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("primary"),
                                              QStringLiteral("-quiet"), QStringLiteral("-i")});
        ASSERT_TRUE(xclip.waitForStarted(5000)) << "xclip does not start";
        xclip.write(text.toUtf8());
        xclip.closeWriteChannel();
        ASSERT_TRUE(WaitFor([&] { return QGuiApplication::clipboard()->text(QClipboard::Selection) == text; }))
            << "xclip never owned the selection";
    }

    // The words the popup looked up: its headword requests, in order.
    std::vector<std::string> PopupWords() const {
        std::vector<std::string> words;
        for (const std::string& target : front.RequestsTo("/1.0/search/entry-index")) {
            std::string headword = Param(target, "headword");
            if (!headword.empty() && headword.back() == '*')
                headword.pop_back();
            words.push_back(headword);
        }
        return words;
    }
    bool EntryWithDeskTableGiven() {
        for (const std::string& answer : AnswersTo("/1.0/search/get-entry"))
            if (answer.find("desk, table") != std::string::npos)
                return true;
        return false;
    }

    // The popup: the program's second visible window titled "Besedko"; 0 while there is none.
    qulonglong Popup() const {
        for (const qulonglong found : xdo.FindWindows(QStringLiteral("Besedko")))
            if (found != window)
                return found;
        return 0;
    }

    // Waits for the popup with the entry of "miza": it is beside the pointer, and its picture
    // holds text and has stopped changing.
    void ExpectMizaBesideThePointer() {
        ASSERT_TRUE(WaitFor([this] { return EntryWithDeskTableGiven(); }))
            << "the portal gave no entry of miza; requests: " << ::testing::PrintToString(front.Requests());
        ASSERT_FALSE(PopupWords().empty());
        EXPECT_EQ(PopupWords().back(), "miza");
        qulonglong popup = 0;
        ASSERT_TRUE(WaitFor([&] { return (popup = Popup()) != 0; })) << "no popup was mapped";
        const QRect place = xdo.Geometry(popup);
        ASSERT_FALSE(place.isEmpty());
        // Below and right of the pointer, a little apart from it, so that it does not cover the word.
        EXPECT_FALSE(place.contains(Pointer)) << place.x() << "," << place.y();
        EXPECT_GT(place.left(), Pointer.x());
        EXPECT_GT(place.top(), Pointer.y());
        EXPECT_LT(place.left() - Pointer.x(), 40);
        EXPECT_LT(place.top() - Pointer.y(), 40);
        // Its entry painted: text on it, the same over a few grabs in a row.
        QImage last;
        int same = 0;
        const QRect inside = place.adjusted(4, 30, -4, -4);
        const bool painted = WaitFor([&] {
            const QImage now = QGuiApplication::primaryScreen()
                                   ->grabWindow(0, inside.x(), inside.y(), inside.width(), inside.height())
                                   .toImage();
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 5 && FirstDarkPixel(now).x() >= 0;
        });
        EXPECT_TRUE(painted) << "the popup never showed its entry";
    }

    void ExpectEscCloses() {
        ASSERT_TRUE(xdo.Key(QStringLiteral("Escape")));
        EXPECT_TRUE(WaitFor([this] { return Popup() == 0; })) << "Esc left the popup open";
    }

    static constexpr QPoint Pointer{500, 400};
    std::vector<std::unique_ptr<QProcess>> xclips;
};

} // namespace

TEST_F(PopupScenarioTest, AnotherProgramsSelectionOpensThePopupBesideThePointerAndEscClosesIt) {
    Start({{QStringLiteral("CheckSelection"), 1}});
    SelectElsewhere(QStringLiteral("miza"));
    ExpectMizaBesideThePointer();
    EXPECT_EQ(PopupWords(), std::vector<std::string>{"miza"});
    ExpectEscCloses();
}

TEST_F(PopupScenarioTest, TheKeyLooksTheSelectionUpAndARequiredModifierMustBeHeldForASelection) {
    // 3: Shift, which the key Ctrl+Alt+B does not press.
    Start({{QStringLiteral("CheckSelection"), 1}, {QStringLiteral("SelectionModifier"), 3}});
    SelectElsewhere(QStringLiteral("stol"));
    // The key comes to the program after the selection: once the key has looked "stol" up, the
    // selection would have been too, had the rule let it.
    ASSERT_TRUE(xdo.Key(QStringLiteral("ctrl+alt+b")));
    ASSERT_TRUE(WaitFor([this] { return !PopupWords().empty(); })) << "the key looked nothing up";
    ASSERT_TRUE(WaitFor([this] { return Popup() != 0; })) << "the key opened no popup";
    ExpectEscCloses();
    EXPECT_EQ(PopupWords(), std::vector<std::string>{"stol"});

    ASSERT_TRUE(xdo.KeyDown(QStringLiteral("shift")));
    SelectElsewhere(QStringLiteral("miza"));
    ASSERT_TRUE(WaitFor([this] { return PopupWords().size() == 2; })) << "a selection with Shift held was ignored";
    ASSERT_TRUE(xdo.KeyUp(QStringLiteral("shift")));
    ExpectMizaBesideThePointer();
    EXPECT_EQ(PopupWords(), (std::vector<std::string>{"stol", "miza"}));
    ExpectEscCloses();
}

TEST_F(PopupScenarioTest, BesedkoCliPopupFromASecondProcessOpensIt) {
    Start({});
    QProcess cli;
    cli.setProcessEnvironment(program.processEnvironment());
    cli.setProcessChannelMode(QProcess::ForwardedChannels);
    cli.start(QStringLiteral(BESEDKO_CLI), {QStringLiteral("popup"), QStringLiteral("miza")});
    ASSERT_TRUE(cli.waitForFinished(20000));
    EXPECT_EQ(cli.exitCode(), 0);
    ExpectMizaBesideThePointer();
    ExpectEscCloses();
}
