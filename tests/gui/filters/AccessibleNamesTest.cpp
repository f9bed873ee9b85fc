// Every control a screen reader reaches has a Slovene name (and where a name alone says too
// little, a description), read through Qt's accessibility interface as the platform's bridge
// reads it: the main window after a search, the find bar, the history menu, the filter editor
// and the small dialogs. The count label and the caption bar are read as the texts they show, so
// that each new count is a change of the label's name, which Qt tells a reader.
#include "filters/CCheckComboBox.h"
#include "filters/IzberiImeDialog.h"
#include "filters/MyCCheckListBox.h"
#include "filters/VnosnoOknoIzberiSlovarje.h"
#include "search/CBesedkoView.h"
#include "search/CFindBar.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CEntryCommands.h"
#include "shell/CMyOutlookBar.h"
#include "shell/MessageDialog.h"
#include "shell/MyCMFCCaptionBar.h"
#include "shell/MyToolbar.h"
#include "tests/gui/filters/EditorStart.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace FilterTestSupport;

namespace {

// One row of the table below. what becomes the SCOPED_TRACE text, find runs only inside the loop
// after all setup, a non-empty name must match exactly, and described demands a non-empty
// Description.
struct Control {
    const char* what;
    std::function<QObject*()> find;
    QString name; // empty: the name is what the control shows (a combo box: its choice)
    bool described;
};

// A null object gives a null interface here instead of reaching Qt, so the ASSERT in the loop
// reports the missing control. An interface Qt returns belongs to Qt's accessibility framework and
// is not deleted here.
QAccessibleInterface* Interface(QObject* object) {
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

TEST(AccessibleNames, EveryControlHasItsSloveneName) {
    EditorStart editorStart;
    // Every lookup below needs the started frame, so a failed start ends the test at once.
    ASSERT_TRUE(editorStart.Start());
    CMainFrame& frame = editorStart.Frame();
    // The search fills the result list, the count label and the caption bar that are read further
    // down.
    frame.LookUpWord(QStringLiteral("miza"));
    std::unique_ptr<CMyDalogSlovarji> editor = editorStart.NewEditor();
    // The dialogs are only constructed: their child widgets exist as objects, and findChild and
    // the accessibility interface need nothing more.
    IzberiImeDialog nameDialog;
    MessageDialog news(MessageDialog::News, QStringLiteral("Novo"));
    MessageDialog upgrade(MessageDialog::UpgradeOptional, QStringLiteral("Verzija 2"));
    QWidget* findBar = frame.EntryCommands()->FindBar();
    // Children are found by object name and come back null when missing.
    const auto child = [](QObject* root, const char* name) -> QObject* {
        return root->findChild<QWidget*>(QString::fromLatin1(name));
    };

    // Each lambda captures these locals by reference, and they outlive the loop.
    const std::vector<Control> controls = {
        {"the input box", [&]() -> QObject* { return frame.SearchPane()->m_pInput; }, QStringLiteral("Iskana beseda"),
         true},
        {"the result list", [&]() -> QObject* { return frame.SearchPane()->m_pList; }, QStringLiteral("Zadetki"), true},
        {"the count label", [&]() -> QObject* { return frame.SearchPane()->m_pCountLabel; }, {}, true},
        {"the caption bar", [&]() -> QObject* { return frame.CaptionBar(); }, {}, true},
        {"the entry view", [&]() -> QObject* { return frame.FindEntryView(); }, QStringLiteral("Geslo"), true},
        {"the left pane", [&]() -> QObject* { return frame.OutlookBar(); }, QStringLiteral("Iskanje"), false},
        {"the filter selector", [&]() -> QObject* { return frame.ToolBar()->FilterCombo(); }, {}, true},
        {"the history menu", [&]() -> QObject* { return frame.ToolBar()->HistoryMenu(); },
         QStringLiteral("Zgodovina iskanj"), false},
        {"the history button",
         [&]() -> QObject* {
             // The History action is found by an object name equal to the decimal value of the
             // enum. Its tool button is the widget a reader reaches, and a missing action gives
             // null.
             auto* action = frame.ToolBar()->findChild<QAction*>(QString::number(MyToolbar::History));
             return action ? frame.ToolBar()->widgetForAction(action) : nullptr;
         },
         QStringLiteral("Zgodovina"), true},
        {"the find bar", [&]() -> QObject* { return findBar; }, QStringLiteral("Iskanje v geslu"), false},
        {"the find field", [&]() -> QObject* { return child(findBar, "FindText"); }, QStringLiteral("Najdi v geslu"),
         true},
        {"find previous", [&]() -> QObject* { return child(findBar, "FindPrevious"); }, QStringLiteral("Prejšnji"),
         false},
        {"find next", [&]() -> QObject* { return child(findBar, "FindNext"); }, QStringLiteral("Naslednji"), false},
        {"close the find bar", [&]() -> QObject* { return child(findBar, "FindClose"); },
         QStringLiteral("Zapri iskanje"), false},
        {"the editor", [&]() -> QObject* { return editor.get(); }, QStringLiteral("Urejanje filtrov"), false},
        {"the editor's filter box", [&]() -> QObject* { return editor->FilterBox(); }, {}, true},
        {"the dictionary search field", [&]() -> QObject* { return editor->m_pSearchField; },
         QStringLiteral("Ime ali avtor slovarja"), true},
        {"the language check combo", [&]() -> QObject* { return editor->m_pLanguageBox; }, {}, true},
        {"the type box", [&]() -> QObject* { return editor->m_pTypeBox; }, {}, true},
        {"the shown dictionaries", [&]() -> QObject* { return editor->m_pShownList; },
         QStringLiteral("Prikazani slovarji"), true},
        {"the chosen dictionaries", [&]() -> QObject* { return editor->m_pSelectedList; },
         QStringLiteral("Izbrani slovarji"), true},
        {"mark shown", [&]() -> QObject* { return editor->Button(CMyDalogSlovarji::IdMarkShown); },
         QStringLiteral("Označi prikazane"), true},
        {"unmark shown", [&]() -> QObject* { return editor->Button(CMyDalogSlovarji::IdUnmarkShown); },
         QStringLiteral("Odznači prikazane"), true},
        {"show all", [&]() -> QObject* { return editor->Button(CMyDalogSlovarji::IdShowAll); },
         QStringLiteral("Prikaži vse"), true},
        {"remove all", [&]() -> QObject* { return editor->Button(CMyDalogSlovarji::IdRemoveAll); },
         QStringLiteral("Zbriši vse izbrane"), true},
        {"save as", [&]() -> QObject* { return editor->Button(CMyDalogSlovarji::IdSaveAs); },
         QStringLiteral("Shrani kot ..."), true},
        {"save", [&]() -> QObject* { return editor->Button(CMyDalogSlovarji::IdSave); }, QStringLiteral("Shrani"),
         true},
        {"delete", [&]() -> QObject* { return editor->Button(CMyDalogSlovarji::IdDelete); }, QStringLiteral("Zbriši"),
         true},
        {"the name dialog", [&]() -> QObject* { return &nameDialog; }, QStringLiteral("Izberite ime filtra"), false},
        {"the name field", [&]() -> QObject* { return nameDialog.NameEdit(); }, QStringLiteral("Ime filtra"), false},
        {"the news", [&]() -> QObject* { return child(&news, "1022"); }, QStringLiteral("Novosti"), false},
        {"the new version's text", [&]() -> QObject* { return child(&upgrade, "1022"); },
         QStringLiteral("Sporočilo o novi verziji"), false},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.what);
        QObject* object = control.find();
        // An ASSERT inside the loop ends the whole test at the first missing control, with the
        // row's text from the trace.
        ASSERT_NE(object, nullptr);
        QAccessibleInterface* iface = Interface(object);
        ASSERT_NE(iface, nullptr);
        const QString name = iface->text(QAccessible::Name);
        // An empty expected name only demands some name, for controls whose name is the text they
        // show or their current choice.
        if (!control.name.isEmpty()) {
            EXPECT_EQ(name, control.name);
        } else {
            EXPECT_FALSE(name.isEmpty());
        }
        if (control.described) {
            EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty());
        }
    }

    // The labels the program draws itself are read as the texts they show.
    StaticSteviloRezultatov* count = frame.SearchPane()->m_pCountLabel;
    // The prefix proves the search set the label, so the name check below cannot pass on two empty
    // strings.
    ASSERT_TRUE(count->Text().startsWith(QStringLiteral("Najdenih: ")));
    EXPECT_EQ(Interface(count)->text(QAccessible::Name), count->Text());
    EXPECT_EQ(Interface(count)->role(), QAccessible::StaticText);
    ASSERT_FALSE(frame.CaptionBar()->Text().isEmpty());
    EXPECT_EQ(Interface(frame.CaptionBar())->text(QAccessible::Name), frame.CaptionBar()->Text());
    EXPECT_EQ(Interface(frame.CaptionBar())->role(), QAccessible::StaticText);
    // The entry view is a document, not static text like the two labels above.
    EXPECT_EQ(Interface(frame.FindEntryView())->role(), QAccessible::Document);

    // A list row reads as "headword, dictionary".
    QAccessibleInterface* list = Interface(frame.SearchPane()->m_pList);
    // cellAt needs the table interface, and the row is read through its cell in column 0.
    ASSERT_NE(list->tableInterface(), nullptr);
    const QModelIndex current = frame.SearchPane()->m_pList->currentIndex();
    // A valid current index depends on the search having selected a row.
    ASSERT_TRUE(current.isValid());
    QAccessibleInterface* row = list->tableInterface()->cellAt(current.row(), 0);
    ASSERT_NE(row, nullptr);
    const QString headword = current.data(Qt::DisplayRole).toString();
    EXPECT_TRUE(row->text(QAccessible::Name).startsWith(headword + QStringLiteral(", ")))
        << row->text(QAccessible::Name).toStdString();
    // This makes the dictionary part after ", " non-empty: for "miza" (4 characters) the name must
    // be longer than 6.
    EXPECT_GT(row->text(QAccessible::Name).size(), headword.size() + 2);

    // Another search: the name is the new count. (Telling a reader of it is Qt's, on the name's
    // change: the scenario test reads it over AT-SPI.)
    frame.SearchPane()->m_pCountLabel->SetText(QString());
    // The label was cleared just before, so a non-empty text afterwards can only come from this
    // second search.
    frame.LookUpWord(QStringLiteral("stol"));
    EXPECT_EQ(Interface(count)->text(QAccessible::Name), count->Text());
    EXPECT_FALSE(count->Text().isEmpty());
}

} // namespace
