// The way back and forward through the entries shown, and the stored list of words looked up.
#include "platform/SettingsStore.h"
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CHistory.h"
#include "shell/MyToolbar.h"
#include "tests/gui/shell/ShownWindow.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace ShellTestSupport;

namespace {

class HistoryTest : public ShownWindow {
protected:
    // Where the window is: the word in the input box, the selected row and the entry shown.
    void ExpectAt(const QString& word, int row, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(input->text(), word);
        EXPECT_EQ(list->currentIndex().row(), row);
        EXPECT_TRUE(EntryText().startsWith(QString::fromStdString(FakePortal::HeadwordOf(row))))
            << EntryText().toStdString();
    }
    bool CanGo(int command) const { return frame->ToolBar()->Action(command)->isEnabled(); }
};

} // namespace

TEST_F(HistoryTest, BackAndForwardRestoreWordRowAndEntryAndANewLookupDropsTheWayForward) {
    EXPECT_FALSE(CanGo(MyToolbar::Back));
    EXPECT_FALSE(CanGo(MyToolbar::Forward));
    Search(QStringLiteral("miza"));
    Search(QStringLiteral("stol"));
    list->SelectRow(3); // another entry of the same word
    Search(QStringLiteral("okno"));
    ExpectAt(QStringLiteral("okno"), 0, "after the lookups");
    EXPECT_TRUE(CanGo(MyToolbar::Back));
    EXPECT_FALSE(CanGo(MyToolbar::Forward));

    // Browsing one result is one step: back returns to the row it was left at.
    Stroke(Qt::Key_Left, Qt::AltModifier);
    ExpectAt(QStringLiteral("stol"), 3, "back once");
    frame->ToolBar()->Action(MyToolbar::Back)->trigger();
    ExpectAt(QStringLiteral("miza"), 0, "back by the button");
    EXPECT_FALSE(CanGo(MyToolbar::Back));
    Stroke(Qt::Key_Left, Qt::AltModifier); // nothing further back
    ExpectAt(QStringLiteral("miza"), 0, "at the first step");

    Stroke(Qt::Key_Right, Qt::AltModifier);
    ExpectAt(QStringLiteral("stol"), 3, "forward");
    EXPECT_TRUE(CanGo(MyToolbar::Forward));

    // The mouse's own buttons, wherever the pointer is in the window.
    QTest::mouseClick(view->viewport(), Qt::ForwardButton);
    ExpectAt(QStringLiteral("okno"), 0, "forward by the mouse");
    QTest::mouseClick(list->viewport(), Qt::BackButton);
    ExpectAt(QStringLiteral("stol"), 3, "back by the mouse");

    // Moving on in a result reached by going back keeps the way forward.
    list->SelectRow(5);
    EXPECT_TRUE(CanGo(MyToolbar::Forward));

    // A new lookup from the middle: the steps ahead are gone.
    Search(QStringLiteral("luč"));
    EXPECT_FALSE(CanGo(MyToolbar::Forward));
    Stroke(Qt::Key_Right, Qt::AltModifier);
    ExpectAt(QStringLiteral("luč"), 0, "forward after the new lookup");
    Stroke(Qt::Key_Left, Qt::AltModifier);
    ExpectAt(QStringLiteral("stol"), 5, "back after the new lookup");
    EXPECT_EQ(frame->HistoryNavigator().History().Steps().size(), 3u); // miza, stol, luč
}

TEST_F(HistoryTest, GoingBackRestoresTheFilterTheWordWasLookedUpIn) {
    QComboBox* combo = frame->ToolBar()->FilterCombo();
    combo->setCurrentIndex(0); // every dictionary
    emit combo->activated(0);
    Search(QStringLiteral("miza"));
    combo->setCurrentIndex(2); // ",70,58,"
    emit combo->activated(2);
    Search(QStringLiteral("stol"));
    start.server.ClearRequests();

    Stroke(Qt::Key_Left, Qt::AltModifier); // miza in the preset filter
    Stroke(Qt::Key_Left, Qt::AltModifier); // miza in every dictionary
    EXPECT_EQ(input->text(), QStringLiteral("miza"));
    EXPECT_EQ(combo->currentIndex(), 0);
    const std::vector<std::string> searches = start.server.RequestsTo("/1.0/search");
    ASSERT_FALSE(searches.empty());
    EXPECT_EQ(DictionaryIdsOf(searches.back()), (std::vector<int>{70, 58, 7}));
    EXPECT_EQ(start.settings->ReadProfileInt(QStringLiteral("TrenutniFilter"), -1), 0);

    Stroke(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(DictionaryIdsOf(start.server.RequestsTo("/1.0/search").back()), (std::vector<int>{70, 58}));
}

TEST_F(HistoryTest, AStepWhoseRowIsGoneAsksThePortalOnce) {
    struct Case {
        const char* name;
        std::function<void(TestServer&, FakePortal&)> change; // what became of the earlier word
    };
    const Case cases[] = {
        {"the word finds nothing now",
         [](TestServer&, FakePortal& portal) {
             portal.SetRowsFor([](const std::string& query) { return query == "stol" ? 0 : 5000; });
         }},
        {"the result is shorter than the row",
         [](TestServer&, FakePortal& portal) {
             portal.SetRowsFor([](const std::string& query) { return query == "stol" ? 2 : 5000; });
         }},
        // Last: the portal's search stays broken.
        {"the portal fails",
         [](TestServer& server, FakePortal&) {
             server.Route("/1.0/search", TestServer::Reply{503, "<error/>"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show();
        Search(QStringLiteral("stol"));
        list->SelectRow(3);
        Search(QStringLiteral("okno"));
        c.change(start.server, start.portal);
        start.server.ClearRequests();

        Stroke(Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(input->text(), QStringLiteral("stol"));
        // One step, one search: a second would start a new action and wait out the portal again.
        EXPECT_EQ(SearchedWords(), std::vector<std::string>{"stol"});
        start.portal.SetRowsFor([](const std::string&) { return 5000; });
    }
}

TEST_F(HistoryTest, TheWordsAreStoredLatestFirstOfferedInTheMenuAndCleared) {
    Search(QStringLiteral("miza"));
    Search(QStringLiteral("stol"));
    Search(QStringLiteral("miza"));
    EXPECT_EQ(frame->HistoryNavigator().History().Words(),
              (QStringList{QStringLiteral("miza"), QStringLiteral("stol")}));

    // The next run has them.
    Show();
    EXPECT_EQ(frame->HistoryNavigator().History().Words(),
              (QStringList{QStringLiteral("miza"), QStringLiteral("stol")}));
    EXPECT_FALSE(frame->ToolBar()->Action(MyToolbar::Back)->isEnabled()) << "steps last one run";

    // A word chosen in the list is looked up again.
    QMenu* menu = frame->ToolBar()->HistoryMenu();
    emit menu->aboutToShow();
    QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4); // two words, a separator, clearing
    EXPECT_EQ(actions[1]->text(), QStringLiteral("stol"));
    actions[1]->trigger();
    EXPECT_EQ(input->text(), QStringLiteral("stol"));
    EXPECT_EQ(SearchedWords(), std::vector<std::string>{"stol"});

    emit menu->aboutToShow();
    menu->findChild<QAction*>(QStringLiteral("ClearHistory"))->trigger();
    EXPECT_TRUE(frame->HistoryNavigator().History().Words().isEmpty());
    Show();
    EXPECT_TRUE(frame->HistoryNavigator().History().Words().isEmpty());
    emit frame->ToolBar()->HistoryMenu()->aboutToShow();
    ASSERT_EQ(frame->ToolBar()->HistoryMenu()->actions().size(), 1);
    EXPECT_FALSE(frame->ToolBar()->HistoryMenu()->actions()[0]->isEnabled());
}

TEST_F(HistoryTest, AWordReachesTheSettingsFileOnceTheLookupsPauseNotDuringTheLookup) {
    QFile file(start.settings->FilePath());
    const auto stored = [&file](const char* word) {
        file.close();
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(word);
    };
    Search(QStringLiteral("miza"));
    Search(QStringLiteral("stol"));
    ExpectAt(QStringLiteral("stol"), 0, "after the lookups");
    // Writing the file waits for the disk: the entry is shown first.
    EXPECT_FALSE(stored("miza"));
    EXPECT_FALSE(stored("stol"));
    EXPECT_TRUE(frame->HistoryNavigator().History().StorePending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored("stol") && stored("miza"); }, 5000));
    EXPECT_FALSE(frame->HistoryNavigator().History().StorePending());
}

TEST(HistoryListTest, KeepsTheLatestWordsWholeAndNoMoreThanItsLimit) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("besedko.ini")));
    const QStringList awkward{QStringLiteral("a, b"), QStringLiteral("\"navedek\""), QStringLiteral("dve\nvrstici"),
                              QStringLiteral("šček")};
    {
        CHistory history(settings);
        for (int i = 0; i < CHistory::MaxWords + 10; ++i)
            history.Add({QStringLiteral("w%1").arg(i), 0, 0});
        for (const QString& word : awkward)
            history.Add({word, 0, 1});
        EXPECT_EQ(history.Steps().size(), size_t(CHistory::MaxSteps));
    }
    CHistory reread(settings);
    ASSERT_EQ(reread.Words().size(), CHistory::MaxWords);
    EXPECT_EQ(reread.Words().mid(0, 4), (QStringList{awkward[3], awkward[2], awkward[1], awkward[0]}));
    EXPECT_EQ(reread.Words().back(), QStringLiteral("w%1").arg(CHistory::MaxWords + 10 - (CHistory::MaxWords - 4)));
}
