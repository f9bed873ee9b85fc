// A selection made in another program is looked up; one made in this program never is; what is
// selected must be a few words. On a real X server, with xclip as the other program.
#include "shell/CSelectionWatcher.h"
#include "shell/CX11Input.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class SelectionWatcherTest : public ::testing::Test {
protected:
    ~SelectionWatcherTest() override {
        for (const std::unique_ptr<QProcess>& xclip : xclips)
            if (xclip->state() != QProcess::NotRunning) {
                xclip->kill();
                xclip->waitForFinished(5000);
            }
    }

    // Another program takes the primary selection with `text` and holds it until the next one
    // takes it (then it ends), so each step is one change of owner.
    void SelectElsewhere(const QString& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        QStringList seen;
        const QMetaObject::Connection watch = QObject::connect(clipboard, &QClipboard::selectionChanged,
                                                               [&] { seen << clipboard->text(QClipboard::Selection); });
        auto& xclip = *xclips.emplace_back(std::make_unique<QProcess>());
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("primary"),
                                              QStringLiteral("-quiet"), QStringLiteral("-i")});
        const bool started = xclip.waitForStarted(5000);
        xclip.write(text.toUtf8());
        xclip.closeWriteChannel();
        // Until this program has been told of it, as the watcher was, so each step is seen in its turn.
        const bool told = started && QTest::qWaitFor([&] { return seen.contains(text); }, 10000);
        QObject::disconnect(watch);
        ASSERT_TRUE(told) << "never told of xclip's selection " << text.left(40).toStdString();
    }

    CX11Input input;
    CSelectionWatcher watcher{&input};
    QSignalSpy spy{&watcher, &CSelectionWatcher::selected};
    std::vector<std::unique_ptr<QProcess>> xclips;
};

TEST_F(SelectionWatcherTest, AnotherProgramsSelectionIsLookedUpAndOurOwnNever) {
    ASSERT_TRUE(input.Valid()) << "no X display";
    watcher.SetOn(true);
    // Ours first: the entry's or the input box's selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("nasa"), QClipboard::Selection);
    SelectElsewhere(QStringLiteral("  miza \n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 1; }, 10000)) << spy.count();
    EXPECT_EQ(spy.front().front().toString(), QStringLiteral("miza"));
    // Taking the selection back for ourselves looks nothing up; the next one from outside is.
    QGuiApplication::clipboard()->setText(QStringLiteral("nasa"), QClipboard::Selection);
    SelectElsewhere(QStringLiteral("pisalna miza"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 2; }, 10000)) << spy.count();
    EXPECT_EQ(spy.at(1).front().toString(), QStringLiteral("pisalna miza"));
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(SelectionWatcherTest, OffOrTooLongSelectionsAreNotLookedUp) {
    ASSERT_TRUE(input.Valid()) << "no X display";
    SelectElsewhere(QStringLiteral("izklopljeno"));
    watcher.SetOn(true);
    SelectElsewhere(QStringLiteral("ena dva tri stiri pet sest"));
    SelectElsewhere(QStringLiteral("x").repeated(CSelectionWatcher::MaxCharacters + 1));
    SelectElsewhere(QStringLiteral("ena dva tri stiri pet"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 1; }, 10000)) << spy.count();
    EXPECT_EQ(spy.front().front().toString(), QStringLiteral("ena dva tri stiri pet"));
    EXPECT_EQ(spy.count(), 1);
}

TEST(SelectionWatcherTextTest, OneToFiveWordsOfOneToEightyCharacters) {
    EXPECT_EQ(CSelectionWatcher::LookupText(QStringLiteral(" \tmiza\n")), QStringLiteral("miza"));
    EXPECT_EQ(CSelectionWatcher::LookupText(QStringLiteral("a b c d e")), QStringLiteral("a b c d e"));
    EXPECT_EQ(CSelectionWatcher::LookupText(QStringLiteral("a b c d e f")), QString());
    EXPECT_EQ(CSelectionWatcher::LookupText(QStringLiteral("   ")), QString());
    EXPECT_EQ(CSelectionWatcher::LookupText(QString(80, QLatin1Char('x'))), QString(80, QLatin1Char('x')));
    EXPECT_EQ(CSelectionWatcher::LookupText(QString(81, QLatin1Char('x'))), QString());
    EXPECT_EQ(CSelectionWatcher::LookupText(QStringLiteral("dve\nvrstici")), QStringLiteral("dve\nvrstici"));
}

} // namespace
