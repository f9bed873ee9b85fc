// The filter editor on a started main window: opening and its remembered geometry, the filter
// box, the filter buttons and what each way of closing does to the window's search.
#include "filters/CCheckComboBox.h"
#include "filters/MyCCheckListBox.h"
#include "filters/VnosnoOknoIzberiSlovarje.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "service/CPortalApi.h"
#include "shell/MyToolbar.h"
#include "tests/gui/filters/EditorStart.h"
#include "tests/gui/shell/ModalAnswerer.h"
#include "tests/support/QtWait.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace FilterTestSupport;
using ShellTestSupport::ModalAnswerer;

namespace {

// Each test runs on a started main window. The search input holds "beseda", so any search the
// editor starts can be matched by its query.
class EditorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture cannot go on without a started window. An ASSERT in SetUp ends the test
        // before its body runs.
        ASSERT_TRUE(editorStart.Start());
        Frame().SearchPane()->m_pInput->setText(QStringLiteral("beseda"));
    }

    CMainFrame& Frame() { return editorStart.Frame(); }
    SettingsStore& Settings() { return editorStart.Settings(); }
    QComboBox* Selector() { return Frame().ToolBar()->FilterCombo(); }
    // The default of -1 tells a key that was never written apart from a stored 0. The first test
    // relies on this to show that opening alone writes no "DialogW".
    int Stored(const char* key) { return Settings().ReadProfileInt(QString::fromLatin1(key), -1); }
    // The dictionaries of filter number n, kept under that filter's key as comma-bracketed ids
    // such as ",7,70,58,".
    QString StoredDictionaries(int number) {
        return Settings().ReadString(CPortalApi::FilterKey(number), QStringLiteral("slovarji"));
    }

    // Assigning to the unique_ptr destroys any editor from an earlier call in the same test.
    // Requests are cleared only after the editor is exposed, so Searches() later counts only what
    // happened after opening.
    void OpenEditor() {
        editor = editorStart.NewEditor();
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editorStart.start.server.ClearRequests();
    }
    // setCurrentIndex alone does not emit QComboBox::activated, which Qt raises only for a user's
    // choice. It is emitted by hand so the editor reacts as it would to a pick in the box.
    void ChooseFilter(int item) {
        editor->FilterBox()->setCurrentIndex(item);
        emit editor->FilterBox()->activated(item);
    }
    // Finds the shown row whose dictionary id matches, makes it current and presses Space to
    // toggle its tick. The ASSERT leaves only this helper, but it still marks the test as failed
    // when the id is not shown.
    void Tick(int id) {
        const std::vector<int> ids = RowIds(*editor->m_pShownList);
        const auto at = std::find(ids.begin(), ids.end(), id);
        ASSERT_NE(at, ids.end());
        editor->m_pShownList->setCurrentRow(int(at - ids.begin()));
        QTest::keyClick(editor->m_pShownList, Qt::Key_Space);
    }
    void Click(int id) { QTest::mouseClick(editor->Button(id), Qt::LeftButton); }
    // The one search the editor ran, with the window's input text.
    std::vector<int> SearchedDictionaries() {
        const std::vector<std::string> searches = editorStart.Searches();
        EXPECT_EQ(searches.size(), 1u);
        if (searches.empty())
            return {-1};
        EXPECT_NE(searches.front().find("query=beseda"), std::string::npos) << searches.front();
        return DictionaryIdsOf(searches.front());
    }
    // The dictionary ids the main window will search with now.
    std::vector<int> CurrentSelection() { return Ids(Frame().m_api.m_selection); }

    EditorStart editorStart;
    std::unique_ptr<CMyDalogSlovarji> editor;
};

TEST_F(EditorDialogTest, FirstOpeningIsTheSmallestCentredOverTheWindowOnTheTemporaryFilter) {
    // The window away from the screen's corner, with room around it for the editor.
    Frame().showNormal();
    // On some window systems the new geometry arrives later, so the next line waits until the
    // frame really sits there before the editor is centred on it.
    Frame().setGeometry(10, 60, 780, 500);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Frame().geometry() == QRect(10, 60, 780, 500); }));
    OpenEditor();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Urejanje filtrov"));
    // 770 by 400 is the size of a first opening, with no remembered geometry.
    EXPECT_EQ(editor->size(), QSize(770, 400));
    const QPoint offCentre = editor->frameGeometry().center() - Frame().frameGeometry().center();
    // Centres are compared with a 2-pixel Manhattan tolerance, which absorbs rounding when odd
    // sizes are halved.
    EXPECT_LE(offCentre.manhattanLength(), 2) << "the editor is at " << editor->x() << ", " << editor->y();
    // The editor's box lists the stored filters but not position 0. Its index is therefore the
    // selector's index minus one: editor item 1 is selector position 2.
    EXPECT_EQ(editor->FilterBox()->count(), 2); // "Vsi slovarji" is left out
    EXPECT_EQ(editor->FilterBox()->currentText(), QStringLiteral("Začasni filter"));
    EXPECT_FALSE(editor->Button(CMyDalogSlovarji::IdDelete)->isEnabled());
    EXPECT_FALSE(editor->Button(CMyDalogSlovarji::IdSave)->isEnabled());
    EXPECT_FALSE(editor->Button(CMyDalogSlovarji::IdSaveAs)->isEnabled());
    EXPECT_TRUE(editor->Button(CMyDalogSlovarji::IdSave)->isDefault());
    EXPECT_EQ(editor->m_pSelectedList->count(), 0);
    // Opening alone remembers nothing.
    EXPECT_EQ(Stored("DialogW"), -1);

    // Never smaller than that.
    editor->resize(300, 200);
    // The resize to 300 by 200 is clamped, so the first size is also the smallest.
    EXPECT_EQ(editor->size(), QSize(770, 400));
}

// The layout is checked at the minimum and at a larger size. At W = 770, M = 385: the filter label
// starts at 391, the left group at x 6 with width 373, the right group at x 388, and both are 394
// - D tall.
TEST_F(EditorDialogTest, ControlsAreLaidOutForTheClientSize) {
    OpenEditor();
    for (const QSize size : {QSize(770, 400), QSize(1000, 640)}) {
        editor->resize(size);
        const int W = editor->width(), H = editor->height(), M = W / 2;
        SCOPED_TRACE(W);
        const auto rect = [this](int id) { return editor->Control(id)->geometry(); };
        const auto end = [](const QRect& r) { return r.x() + r.width(); };

        EXPECT_EQ(rect(CMyDalogSlovarji::IdDelete).y(), 6);
        EXPECT_EQ(end(rect(CMyDalogSlovarji::IdDelete)), W - 6);
        const QRect filterLabel = rect(CMyDalogSlovarji::IdFilterLabel);
        EXPECT_EQ(filterLabel.x(), M + 6);
        EXPECT_EQ(rect(CMyDalogSlovarji::IdFilterBox).x(), M + 6 + filterLabel.width());
        // Delete ends at W - 6, so the filter box ends 12 pixels to its left.
        EXPECT_EQ(end(rect(CMyDalogSlovarji::IdFilterBox)), W - 18 - rect(CMyDalogSlovarji::IdDelete).width());
        // D is the top of both group boxes: the taller of the filter box and Delete, plus 12.
        const int D =
            std::max(rect(CMyDalogSlovarji::IdFilterBox).height(), rect(CMyDalogSlovarji::IdDelete).height()) + 12;
        EXPECT_EQ(rect(CMyDalogSlovarji::IdLeftGroup), QRect(6, D, M - 12, H - 6 - D));
        EXPECT_EQ(rect(CMyDalogSlovarji::IdRightGroup), QRect(M + 3, D, M - 12, H - 6 - D));

        // One line height sets the height of the search field and, with gaps of 8 and 10, the
        // stacking of the search field, language box, type box and shown list.
        const int h = editor->LineHeight();
        EXPECT_EQ(editor->m_pSearchField->height(), h);
        EXPECT_EQ(editor->m_pSearchField->x(), 12 + rect(CMyDalogSlovarji::IdNameLabel).width());
        EXPECT_EQ(end(editor->m_pSearchField->geometry()), M - 12);
        EXPECT_EQ(editor->m_pLanguageBox->y(), editor->m_pSearchField->y() + h + 8);
        EXPECT_EQ(editor->m_pTypeBox->y(), editor->m_pLanguageBox->y() + h + 10);
        EXPECT_EQ(editor->m_pShownList->geometry().x(), 12);
        EXPECT_EQ(end(editor->m_pShownList->geometry()), M - 12);
        EXPECT_EQ(editor->m_pShownList->y(), editor->m_pTypeBox->y() + h + 10);
        EXPECT_EQ(editor->m_pSelectedList->x(), M + 12);
        EXPECT_EQ(end(editor->m_pSelectedList->geometry()), 2 * M - 12);

        // Bottom row: every button 12 above the bottom; left, middle and right groups.
        const QRect mark = rect(CMyDalogSlovarji::IdMarkShown);
        EXPECT_EQ(mark.x(), 12);
        EXPECT_EQ(mark.bottom() + 1, H - 12);
        // The shown list stops one button height plus 24 above the bottom: 12 of bottom margin
        // under the buttons and 12 of gap above them.
        EXPECT_EQ(editor->m_pShownList->geometry().bottom() + 1, H - mark.height() - 24);
        EXPECT_EQ(rect(CMyDalogSlovarji::IdUnmarkShown).x(), 12 + mark.width() + 6);
        EXPECT_EQ(end(rect(CMyDalogSlovarji::IdShowAll)), M - 12);
        EXPECT_EQ(rect(CMyDalogSlovarji::IdRemoveAll).x(), M + 12);
        // The right-hand buttons are laid from right to left. Close ends at W - 12, Save ends 6
        // before Close, and Save as ends 6 before Save.
        const QRect close = rect(CMyDalogSlovarji::IdClose), save = rect(CMyDalogSlovarji::IdSave);
        const QRect saveAs = rect(CMyDalogSlovarji::IdSaveAs);
        EXPECT_EQ(end(close), W - 12);
        EXPECT_EQ(end(save), close.x() - 6);
        EXPECT_EQ(end(saveAs), save.x() - 6);
        // Even at the smallest size nothing of the bottom row overlaps.
        EXPECT_LE(end(rect(CMyDalogSlovarji::IdUnmarkShown)), rect(CMyDalogSlovarji::IdShowAll).x());
        EXPECT_LE(end(rect(CMyDalogSlovarji::IdRemoveAll)), saveAs.x());
    }
}

TEST_F(EditorDialogTest, GeometryIsRememberedForTheNextOpening) {
    OpenEditor();
    editor->move(40, 50);
    // The position is stored once the move has been handled, so the value is awaited rather than
    // read at once.
    WAIT_EQ(Stored("DialogX"), 40);
    EXPECT_EQ(Stored("DialogY"), 50);
    editor->resize(900, 500);
    WAIT_EQ(Stored("DialogW"), 900);
    EXPECT_EQ(Stored("DialogH"), 500);
    EXPECT_EQ(Stored("DialogMinMax"), 0);

    editor->showMaximized();
    WAIT_EQ(Stored("DialogMinMax"), 1);
    // While maximised, only the flag changes; the last normal width stays stored.
    EXPECT_EQ(Stored("DialogW"), 900); // a maximised size is not remembered
    // A later opening uses this position, together with the 900 by 500 size stored before
    // maximising.
    const QPoint maximisedAt = editor->pos();
    Click(CMyDalogSlovarji::IdClose);

    // Where the maximised window began, with the last size that was not maximised.
    OpenEditor();
    // The editor reopens at the remembered place, at its last normal size, and not maximised.
    EXPECT_EQ(editor->pos(), maximisedAt);
    EXPECT_EQ(editor->size(), QSize(900, 500));
    EXPECT_FALSE(editor->isMaximized());
}

TEST_F(EditorDialogTest, APlaceNoScreenShowsOpensCentredOverTheWindow) {
    Frame().showNormal();
    Frame().setGeometry(10, 60, 780, 500);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Frame().geometry() == QRect(10, 60, 780, 500); }));
    // Left on a screen that is no longer there.
    Settings().WriteProfileInt(QStringLiteral("DialogX"), 5000);
    Settings().WriteProfileInt(QStringLiteral("DialogY"), -3000);
    OpenEditor();
    const QPoint offCentre = editor->frameGeometry().center() - Frame().frameGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "the editor is at " << editor->x() << ", " << editor->y();
}

TEST_F(EditorDialogTest, SaveStoresTheChosenFilterAndSearchesIt) {
    OpenEditor();
    // Editor item 1 is filter number 2, the preset with ",70,58,". Choosing it fills the selected
    // list and enables Delete.
    ChooseFilter(1); // "Prednastavljeni filter", ",70,58,"
    EXPECT_EQ(Ids(editor->m_selectedDictionaries), (std::vector<int>{70, 58}));
    EXPECT_TRUE(editor->Button(CMyDalogSlovarji::IdDelete)->isEnabled());
    // Ticking 7 puts it ahead of the preset's ids, which gives the ",7,70,58," stored below.
    Tick(7);
    // Moving the selector away first shows that Save itself sets the selector to the saved filter,
    // position 2.
    Selector()->setCurrentIndex(0);
    Click(CMyDalogSlovarji::IdSave);

    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(StoredDictionaries(2), QStringLiteral(",7,70,58,"));
    EXPECT_EQ(Selector()->currentIndex(), 2);
    EXPECT_EQ(Stored("TrenutniFilter"), 2);
    EXPECT_EQ(CurrentSelection(), (std::vector<int>{7, 70, 58}));
    EXPECT_EQ(SearchedDictionaries(), (std::vector<int>{7, 70, 58}));
}

TEST_F(EditorDialogTest, SaveAsStoresANewFilterUnderTheTypedName) {
    struct Case {
        QString typed, stored;
    };
    // An empty name becomes "Nova shema"; blanks stay what they are.
    const Case cases[] = {{QString(), QStringLiteral("Nova shema")},
                          {QStringLiteral(" "), QStringLiteral(" ")},
                          {QStringLiteral("Moj filter"), QStringLiteral("Moj filter")}};
    // A fresh profile holds filters 1 and 2, so the first new filter gets number 3. Each accepted
    // case adds the next number: 3, 4, 5.
    int number = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        OpenEditor();
        Tick(13);
        // The answerer handles the next modal dialog with the given actions and records the name
        // of each dialog it meets. "324" is the name prompt.
        ModalAnswerer answerer({ModalAnswerer::TypeAndAccept(c.typed)});
        Click(CMyDalogSlovarji::IdSaveAs);
        ASSERT_EQ(answerer.Names(), std::vector<QString>{QStringLiteral("324")});
        EXPECT_EQ(answerer.Dialogs()[0].title, QStringLiteral("Izberite ime filtra"));

        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(Settings().ReadString(CPortalApi::FilterKey(number), QStringLiteral("ime")), c.stored);
        EXPECT_EQ(StoredDictionaries(number), QStringLiteral(",13,"));
        const int position = Frame().m_api.FilterPosition(number);
        // Positions match numbers here because no number is skipped. The selector holds position 0
        // plus filters 1 to number, hence number + 1 items.
        EXPECT_EQ(position, number); // appended at the end
        EXPECT_EQ(Selector()->count(), number + 1);
        EXPECT_EQ(Selector()->currentIndex(), position);
        EXPECT_EQ(Stored("TrenutniFilter"), position);
        EXPECT_EQ(CurrentSelection(), (std::vector<int>{13}));
        EXPECT_EQ(SearchedDictionaries(), (std::vector<int>{13}));
        ++number;
    }
}

TEST_F(EditorDialogTest, CancellingTheNameLeavesTheEditorAsItWas) {
    OpenEditor();
    Tick(13);
    // Answering the name prompt with button "2" instead of accepting it leaves the editor open. No
    // filter 3 is written, the filter in use stays 2, and nothing is searched.
    ModalAnswerer answerer({ModalAnswerer::ClickButton(QStringLiteral("2"))});
    Click(CMyDalogSlovarji::IdSaveAs);
    EXPECT_EQ(answerer.Names(), std::vector<QString>{QStringLiteral("324")});
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(Settings().GroupExists(CPortalApi::FilterKey(3)));
    EXPECT_EQ(Stored("TrenutniFilter"), 2);
    EXPECT_TRUE(editorStart.Searches().empty());
}

// The profile is prepared before Start, with filter numbers 1 to 99 all stored. Together with
// position 0 that makes the 100 entries checked below.
TEST(EditorFullStoreTest, SaveAsWithEveryNumberTakenStoresNothing) {
    EditorStart editorStart;
    editorStart.Settings().WriteProfileInt(QStringLiteral("FirstRun"), 1);
    editorStart.StoreFilter(1, QStringLiteral("Začasni filter"), QStringLiteral(",,"));
    for (int number = 2; number <= 99; ++number)
        editorStart.StoreFilter(number, QStringLiteral("F%1").arg(number), QStringLiteral(",70,"));
    ASSERT_TRUE(editorStart.Start());
    CMainFrame& frame = editorStart.Frame();
    ASSERT_EQ(frame.m_api.m_filters.size(), 100u);
    // Choose an ordinary filter in the selector, so the fallback to position 0 after the failed
    // store shows up.
    frame.ToolBar()->FilterCombo()->setCurrentIndex(5);

    const auto editor = editorStart.NewEditor();
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editorStart.start.server.ClearRequests();
    editor->m_pShownList->setCurrentRow(1); // 7
    QTest::keyClick(editor->m_pShownList, Qt::Key_Space);
    ModalAnswerer answerer({ModalAnswerer::TypeAndAccept(QStringLiteral("Še eden"))});
    QTest::mouseClick(editor->Button(CMyDalogSlovarji::IdSaveAs), Qt::LeftButton);

    // The name is still asked for and the editor closes, but no filter is added: the list stays at
    // 100.
    EXPECT_EQ(answerer.Names(), std::vector<QString>{QStringLiteral("324")});
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(frame.m_api.m_filters.size(), 100u);
    // The working selection is searched, but the selector shows "Vsi slovarji".
    EXPECT_EQ(frame.ToolBar()->FilterCombo()->currentIndex(), 0);
    EXPECT_EQ(frame.ToolBar()->FilterCombo()->currentText(), QStringLiteral("Vsi slovarji"));
    EXPECT_EQ(editorStart.Settings().ReadProfileInt(QStringLiteral("TrenutniFilter"), -1), 0);
    EXPECT_EQ(Ids(frame.m_api.m_selection), std::vector<int>{7});
    ASSERT_EQ(editorStart.Searches().size(), 1u);
    EXPECT_EQ(DictionaryIdsOf(editorStart.Searches().front()), std::vector<int>{7});
}

TEST_F(EditorDialogTest, DeleteAsksThenKeepsTheDictionariesForTheTemporaryFilter) {
    // Filter 3 ("Tretji") is added, and the selector is refilled with position 2 as its current
    // item.
    Frame().m_api.SetFilter(3, QStringLiteral("Tretji"), QStringLiteral(",14,13,"));
    Frame().FillFilterCombo(2);
    OpenEditor();
    // Editor item 2 is filter 3. Its ids ",14,13," appear as 13, 14, in catalogue order.
    ChooseFilter(2);
    ASSERT_EQ(Ids(editor->m_selectedDictionaries), (std::vector<int>{13, 14}));

    // "Ne" keeps the filter.
    {
        QString question;
        // The first answer reads the question's label text, then presses button "2", which keeps
        // the filter.
        ModalAnswerer no(
            {ModalAnswerer::Inspect([&question](QDialog& dialog) { question = dialog.findChild<QLabel*>()->text(); },
                                    ModalAnswerer::ClickButton(QStringLiteral("2")))});
        Click(CMyDalogSlovarji::IdDelete);
        EXPECT_EQ(no.Names(), std::vector<QString>{QStringLiteral("325")});
        EXPECT_EQ(no.Dialogs()[0].title, QStringLiteral("Briši filter"));
        EXPECT_EQ(question, QStringLiteral("Ali naj izbrišem filter?"));
        EXPECT_TRUE(Settings().GroupExists(CPortalApi::FilterKey(3)));
        EXPECT_EQ(editor->FilterBox()->count(), 3);
    }
    {
        // Button "1" in the same question deletes the filter.
        ModalAnswerer yes({ModalAnswerer::ClickButton(QStringLiteral("1"))});
        Click(CMyDalogSlovarji::IdDelete);
        EXPECT_EQ(yes.Names(), std::vector<QString>{QStringLiteral("325")});
    }
    EXPECT_FALSE(Settings().GroupExists(CPortalApi::FilterKey(3)));
    EXPECT_EQ(Frame().m_api.FilterPosition(3), -1);
    // With filter 3 gone, the box falls back to the temporary filter and Delete is disabled. The
    // selected list still holds 13 and 14, ready to be saved.
    EXPECT_EQ(editor->FilterBox()->count(), 2);
    EXPECT_EQ(editor->FilterBox()->currentText(), QStringLiteral("Začasni filter"));
    EXPECT_FALSE(editor->Button(CMyDalogSlovarji::IdDelete)->isEnabled());
    EXPECT_EQ(RowIds(*editor->m_pSelectedList), (std::vector<int>{13, 14}));
    // The selector loses filter 3 at once, but the stored filter in use is written only when the
    // editor closes.
    EXPECT_EQ(Selector()->count(), 3);
    EXPECT_EQ(Selector()->currentIndex(), 0);
    EXPECT_EQ(Stored("TrenutniFilter"), 2); // unchanged until the editor closes
    EXPECT_TRUE(editorStart.Searches().empty());

    // "Shrani" now stores them into the temporary filter.
    Click(CMyDalogSlovarji::IdSave);
    EXPECT_EQ(StoredDictionaries(1), QStringLiteral(",13,14,"));
    EXPECT_EQ(Selector()->currentIndex(), 1);
    EXPECT_EQ(Stored("TrenutniFilter"), 1);
}

TEST_F(EditorDialogTest, EveryWayOfClosingWithoutSavingKeepsTheFilterInUse) {
    Frame().m_api.SetFilter(3, QStringLiteral("Tretji"), QStringLiteral(",14,13,"));
    Frame().FillFilterCombo(2);
    const std::vector<std::pair<const char*, std::function<void(CMyDalogSlovarji&)>>> ways{
        {"Zapri", [](CMyDalogSlovarji& e) { QTest::mouseClick(e.Button(CMyDalogSlovarji::IdClose), Qt::LeftButton); }},
        {"Esc", [](CMyDalogSlovarji& e) { QTest::keyClick(e.focusWidget(), Qt::Key_Escape); }},
        {"close box", [](CMyDalogSlovarji& e) { e.close(); }},
    };
    // "Vsi slovarji" stays every dictionary; a filter of the user's stays what it was, in
    // catalogue order.
    const std::vector<std::pair<int, std::vector<int>>> filters{{0, {7, 12, 13, 14, 15, 16, 17, 58, 70}},
                                                                {3, {13, 14}}};
    // Two starting filters, each closed three ways, make six rounds. Each round opens a fresh
    // editor and chooses the preset in it.
    for (const auto& [position, dictionaries] : filters) {
        for (const auto& [name, close] : ways) {
            SCOPED_TRACE(std::string(name) + " with the filter at " + std::to_string(position));
            Selector()->setCurrentIndex(position);
            // Emitted by hand, so the window switches its filter as it does for a user's pick.
            emit Selector()->activated(position); // chosen as the user chooses it
            OpenEditor();
            ChooseFilter(1);
            // Ticking 7 on the preset is an edit that no way of closing here stores, so filter 2
            // keeps ",70,58,".
            Tick(7); // work that is not kept
            close(*editor);

            EXPECT_FALSE(editor->isVisible());
            EXPECT_EQ(Selector()->currentIndex(), position);
            EXPECT_EQ(Stored("TrenutniFilter"), position);
            std::vector<int> selection = CurrentSelection();
            // Selection and search are sorted, so the lists are compared as sets of ids whatever
            // order the window keeps them in.
            std::sort(selection.begin(), selection.end());
            EXPECT_EQ(selection, dictionaries);
            std::vector<int> searched = SearchedDictionaries();
            std::sort(searched.begin(), searched.end());
            EXPECT_EQ(searched, dictionaries);
            EXPECT_EQ(StoredDictionaries(2), QStringLiteral(",70,58,"));
        }
    }
}

// The filter the window is using is deleted inside the editor. On closing, the window has no
// filter to return to and falls back to position 0.
TEST_F(EditorDialogTest, ClosingAfterDeletingTheFilterInUseSearchesEveryDictionary) {
    Frame().m_api.SetFilter(3, QStringLiteral("Tretji"), QStringLiteral(",14,13,"));
    Frame().FillFilterCombo(2);
    Selector()->setCurrentIndex(3);
    emit Selector()->activated(3);
    OpenEditor();
    // Editor item 2 is filter 3, the one selected in the selector.
    ChooseFilter(2);
    ModalAnswerer yes({ModalAnswerer::ClickButton(QStringLiteral("1"))});
    Click(CMyDalogSlovarji::IdDelete);
    ASSERT_EQ(Frame().m_api.FilterPosition(3), -1);
    Click(CMyDalogSlovarji::IdClose);
    EXPECT_EQ(Selector()->currentIndex(), 0);
    EXPECT_EQ(Stored("TrenutniFilter"), 0);
    // Position 0 means every dictionary, so both the selection and the search cover the whole
    // catalogue.
    EXPECT_EQ(CurrentSelection().size(), Frame().m_api.m_dictionaries.size());
    EXPECT_EQ(SearchedDictionaries().size(), Frame().m_api.m_dictionaries.size());
}

TEST_F(EditorDialogTest, HelpOpensTheFiltersSectionOfWebHelpOnly) {
    OpenEditor();
    // The help site comes from the environment at each click. The https site is opened with
    // "/besedko-pomoc#filtri" added.
    qputenv("BESEDKO_HELP_SITE", "https://pomoc.example");
    Click(CMyDalogSlovarji::IdHelp);
    // With a file: URL as the site, the second click adds nothing to what was opened, as the count
    // of 1 below shows.
    qputenv("BESEDKO_HELP_SITE", "file:///etc");
    Click(CMyDalogSlovarji::IdHelp);
    // The variable is removed so later tests see no help site.
    qunsetenv("BESEDKO_HELP_SITE");
    ASSERT_EQ(editorStart.start.opened.size(), 1u);
    EXPECT_EQ(editorStart.start.opened[0], QUrl(QStringLiteral("https://pomoc.example/besedko-pomoc#filtri")));
    EXPECT_TRUE(editor->isVisible());
}

TEST(EditorEmptyCatalogueTest, ListsStayEmptyAndNothingCanBeOverwritten) {
    EditorStart editorStart;
    // A 503 answer to the dictionary list leaves the catalogue empty, while filters 1 and 2 are
    // still stored in the profile.
    editorStart.start.server.Route("/1.0/dictionary/list", TestServer::Reply{503, "nedosegljiv"});
    editorStart.Settings().WriteProfileInt(QStringLiteral("FirstRun"), 1);
    editorStart.StoreFilter(1, QStringLiteral("Začasni filter"), QStringLiteral(",58,"));
    editorStart.StoreFilter(2, QStringLiteral("Moj"), QStringLiteral(",70,"));
    ASSERT_TRUE(editorStart.Start());
    const auto editor = editorStart.NewEditor();
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));

    // The two stored filters appear, without "Vsi slovarji".
    EXPECT_EQ(editor->FilterBox()->count(), 2);
    // Both items are chosen in turn. With no catalogue, neither fills either list, and Save and
    // Save as stay disabled.
    for (int item : {1, 0}) {
        editor->FilterBox()->setCurrentIndex(item);
        emit editor->FilterBox()->activated(item);
        EXPECT_EQ(editor->m_pShownList->count(), 0);
        EXPECT_EQ(editor->m_pSelectedList->count(), 0);
        EXPECT_FALSE(editor->Button(CMyDalogSlovarji::IdSave)->isEnabled());
        EXPECT_FALSE(editor->Button(CMyDalogSlovarji::IdSaveAs)->isEnabled());
    }
    // Enter would press the default button; it is disabled and nothing is written.
    QTest::keyClick(editor->m_pSearchField, Qt::Key_Return);
    QTest::mouseClick(editor->Button(CMyDalogSlovarji::IdClose), Qt::LeftButton);
    const SettingsStore& settings = editorStart.Settings();
    EXPECT_EQ(settings.ReadString(CPortalApi::FilterKey(1), QStringLiteral("slovarji")), QStringLiteral(",58,"));
    EXPECT_EQ(settings.ReadString(CPortalApi::FilterKey(2), QStringLiteral("slovarji")), QStringLiteral(",70,"));
}

TEST_F(EditorDialogTest, EditCommandRunsTheEditorThenSearchesOnceMore) {
    ModalAnswerer answerer;
    // The toolbar command opens the editor as modal dialog "313"; the answerer records it.
    Frame().ToolBar()->Action(MyToolbar::EditFilters)->trigger();
    EXPECT_EQ(answerer.Names(), std::vector<QString>{QStringLiteral("313")});
    EXPECT_EQ(answerer.Dialogs()[0].title, QStringLiteral("Urejanje filtrov"));
    // The editor's closing and the window after it: both in the filter in use, the first
    // start's preset.
    const std::vector<std::string> searches = editorStart.Searches();
    // Two searches: one from the editor's closing and one from the window after it. Both use the
    // preset filter, 70 and 58, that a first start puts in use.
    ASSERT_EQ(searches.size(), 2u);
    for (const std::string& search : searches)
        EXPECT_EQ(DictionaryIdsOf(search), (std::vector<int>{70, 58})) << search;
    // No entry-index request means the window's list starts from its first row and does not look
    // for the typed word.
    EXPECT_TRUE(editorStart.start.server.RequestsTo("/1.0/search/entry-index").empty()); // first row, not the word
    EXPECT_EQ(Selector()->currentIndex(), 2);
    EXPECT_EQ(Stored("TrenutniFilter"), 2);
}

TEST_F(EditorDialogTest, AFilterWithoutDictionariesOpensTheEditorAndClosingKeepsTheFilterInUse) {
    // A fresh profile has "Začasni filter" without dictionaries at position 1; the preset at
    // position 2 is in use. Chosen by Ctrl+2, and in the selector, which shows it at once.
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"Ctrl+2",
         [this] {
             // Ctrl+2 is sent with the search input focused, so the shortcut reaches the window.
             VnosnoOknoIztocnica* input = Frame().SearchPane()->m_pInput;
             input->setFocus();
             QTest::keyClick(input, Qt::Key_2, Qt::ControlModifier);
         }},
        {"the selector",
         [this] {
             Selector()->setCurrentIndex(1);
             emit Selector()->activated(1);
         }},
    };
    for (const auto& [name, choose] : ways) {
        SCOPED_TRACE(name);
        // Clearing requests per round keeps each way's searches apart.
        editorStart.start.server.ClearRequests();
        ModalAnswerer answerer;
        // Choosing the temporary filter, which has no dictionaries, opens the editor ("313")
        // instead of switching to it.
        choose();
        EXPECT_EQ(answerer.Names(), std::vector<QString>{QStringLiteral("313")});
        const std::vector<std::string> searches = editorStart.Searches();
        ASSERT_FALSE(searches.empty());
        // After the editor closes, the last search and the selection are back on the preset. The
        // selector and the stored filter in use also return to position 2.
        EXPECT_EQ(DictionaryIdsOf(searches.back()), (std::vector<int>{70, 58})) << searches.back();
        EXPECT_EQ(CurrentSelection(), (std::vector<int>{70, 58}));
        EXPECT_EQ(Selector()->currentIndex(), 2);
        EXPECT_EQ(Selector()->currentText(), QStringLiteral("Prednastavljeni filter"));
        EXPECT_EQ(Stored("TrenutniFilter"), 2);
    }
}

} // namespace
