// The filter editor's dictionary lists: name order, the search by name or author, type and
// language, and what each action on the lists does to the working selection.
#include "filters/CCheckComboBox.h"
#include "filters/CTypePicture.h"
#include "filters/MyCCheckListBox.h"
#include "filters/VnosnoOknoIzberiSlovarje.h"
#include "tests/gui/filters/EditorStart.h"
#include "tests/support/QtWait.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace FilterTestSupport;

namespace {

// Every dictionary of the catalogue, in name order.
const std::vector<int> kAllByName{15, 7, 70, 58, 16, 17, 12, 13, 14};

class EditorListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(editorStart.Start());
        editor = editorStart.NewEditor();
    }

    // Replaces the search field's text by typing, as a user would; the last key erases it
    // all when `text` is empty.
    void Type(const QString& text) {
        editor->m_pSearchField->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor->m_pSearchField, Qt::Key_Backspace);
        else
            ShellTestSupport::ModalAnswerer::Type(editor->m_pSearchField, text);
    }
    void TickLanguage(const QString& name) {
        const int item = editor->m_pLanguageBox->findText(name);
        ASSERT_GE(item, 0) << name.toStdString();
        editor->m_pLanguageBox->SetItemChecked(item, 1);
    }
    // Opens and closes a chooser's list, as a user who has picked something there.
    static void DropDownAndClose(QComboBox* chooser) {
        chooser->showPopup();
        WAIT_TRUE(chooser->view()->isVisible());
        chooser->hidePopup();
        WAIT_TRUE(!chooser->view()->isVisible());
    }
    // Space on a row, as a user ticks or clears its check box.
    static void ToggleRow(MyCCheckListBox* list, int id) {
        const std::vector<int> ids = RowIds(*list);
        const auto at = std::find(ids.begin(), ids.end(), id);
        ASSERT_NE(at, ids.end()) << id;
        list->setCurrentRow(int(at - ids.begin()));
        QTest::keyClick(list, Qt::Key_Space);
    }
    std::vector<int> Shown() const { return RowIds(*editor->m_pShownList); }
    std::vector<int> Selected() const { return Ids(editor->m_selectedDictionaries); }

    EditorStart editorStart;
    std::unique_ptr<CMyDalogSlovarji> editor;
};

TEST(NameOrderTest, ComparesUtf16CodeUnits) {
    struct Case {
        QString a, b;
        bool less;
    };
    const Case cases[] = {
        {QStringLiteral("Zakonodaja"), QStringLiteral("angleški"), true}, // every capital before every small letter
        {QStringLiteral("angleški"), QStringLiteral("Čebelarski"), true}, // Č after all ASCII letters
        {QStringLiteral("Zakonodaja"), QStringLiteral("Čebelarski"), true},
        {QStringLiteral("Čebelarski"), QStringLiteral("angleški"), false},
        {QStringLiteral("slovar"), QStringLiteral("slovarji"), true}, // a prefix comes first
        {QStringLiteral("slovarji"), QStringLiteral("slovar"), false},
        {QStringLiteral("slovar"), QStringLiteral("slovar"), false},
        {QString(), QStringLiteral("a"), true},
        // Code units, not code points: a surrogate pair sorts before U+FF21.
        {QString::fromUtf16(u"\U0001F600"), QString::fromUtf16(u"\uFF21"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMyDalogSlovarji::NameLess(c.a, c.b), c.less) << c.a.toStdString() << " < " << c.b.toStdString();
}

TEST(TypeRuleTest, EachItemTestsOnlyItsFields) {
    struct Kind {
        int type, lingualism;
        const char* passes; // items 0..9 that pass, as digits
    };
    const Kind kinds[] = {
        {1, 1, "0135"}, // general monolingual
        {1, 2, "0237"}, // general multilingual
        {2, 1, "0146"}, // terminological monolingual
        {2, 2, "0248"}, // terminological multilingual
        {3, 1, "019"},  // the reader's own: the items that do not test the type, and "Uporabniški slovar"
        {3, 2, "029"},  {4, 1, "01"}, // an unknown type passes only the items that do not test it
        {1, 0, "03"},                 // an unknown lingualism likewise
        {0, 0, "0"},
    };
    for (const Kind& kind : kinds) {
        CSlovar dictionary;
        dictionary.m_nType = kind.type;
        dictionary.m_nLingualism = kind.lingualism;
        for (int item = -1; item <= CMyDalogSlovarji::TypeCount; ++item) {
            const bool expected = item >= 0 && std::strchr(kind.passes, '0' + item) != nullptr;
            EXPECT_EQ(CMyDalogSlovarji::MatchesTypeRule(dictionary, item), expected)
                << "type " << kind.type << ", lingualism " << kind.lingualism << ", item " << item;
        }
    }
    EXPECT_EQ(CMyDalogSlovarji::TypeText(5), QStringLiteral("Enojezični splošni"));
    EXPECT_EQ(CMyDalogSlovarji::TypeText(9), QStringLiteral("Uporabniški slovar"));
}

TEST(TypePictureTest, DrawnSharpAtEveryPixelRatio) {
    const QColor blue(0, 110, 240), orange(250, 135, 0), grey(128, 128, 128);
    const auto at = [](const QImage& image, int x, int y) { return image.pixelColor(x, y); };

    // 1 × : two squares joined by a plus; "Vsi" has no picture at all.
    const QImage one = CTypePicture::Icon(1).pixmap(CTypePicture::Size(), 1.0).toImage();
    EXPECT_EQ(one.size(), QSize(40, 16));
    EXPECT_EQ(at(one, 8, 8), blue);
    EXPECT_EQ(at(one, 20, 8), grey);
    EXPECT_EQ(at(one, 32, 8), orange);
    const QImage none = CTypePicture::Icon(0).pixmap(CTypePicture::Size(), 1.0).toImage();
    for (int x = 0; x < 40; x += 3)
        EXPECT_EQ(at(none, x, 8).alpha(), 0) << x;

    // 2 × is drawn anew, not scaled up: edges and the split stay one device pixel sharp.
    const QPixmap twice = CTypePicture::Icon(7).pixmap(CTypePicture::Size(), 2.0);
    EXPECT_EQ(twice.size(), QSize(80, 32));
    EXPECT_EQ(twice.devicePixelRatio(), 2.0);
    const QImage split = twice.toImage();
    EXPECT_EQ(at(split, 1, 16).alpha(), 0);
    EXPECT_EQ(at(split, 2, 16), blue);
    EXPECT_EQ(at(split, 13, 16), blue);
    EXPECT_EQ(at(split, 14, 16).alpha(), 0);
    EXPECT_EQ(at(split, 17, 16).alpha(), 0);
    EXPECT_EQ(at(split, 18, 16), blue);
    EXPECT_EQ(at(split, 29, 16), blue);
    EXPECT_EQ(at(split, 30, 16).alpha(), 0);

    // The reader's own dictionaries: a green square with a white figure, nothing beside it.
    const QImage user = CTypePicture::Icon(9).pixmap(CTypePicture::Size(), 1.0).toImage();
    const QColor green(40, 150, 70);
    EXPECT_EQ(at(user, 2, 8), green);
    EXPECT_EQ(at(user, 8, 5), QColor(Qt::white));  // the head
    EXPECT_EQ(at(user, 8, 13), QColor(Qt::white)); // the shoulders
    EXPECT_EQ(at(user, 32, 8).alpha(), 0);
}

TEST_F(EditorListsTest, OpensOnTheWholeCatalogueInNameOrder) {
    EXPECT_EQ(Shown(), kAllByName);
    EXPECT_EQ(editor->m_pShownList->item(0)->text(), QStringLiteral("Brez jezikov - ")); // no author
    EXPECT_EQ(editor->m_pShownList->item(1)->text(), QStringLiteral("Računalniški slovar - FOLDOC"));
    EXPECT_TRUE(CheckedRowIds(*editor->m_pShownList).empty());
    EXPECT_EQ(editor->m_pSelectedList->count(), 0);
    // Two dictionaries of one name keep catalogue order.
    EXPECT_EQ(editor->m_shownDictionaries[3].m_strAuthor, QStringLiteral("GCIDE"));
    EXPECT_EQ(editor->m_pTypeBox->count(), 10);
    EXPECT_EQ(editor->m_pTypeBox->itemText(9), QStringLiteral("Uporabniški slovar"));
    EXPECT_EQ(editor->m_pTypeBox->currentText(), QStringLiteral("Vsi"));
    EXPECT_EQ(editor->m_pTypeBox->iconSize(), QSize(40, 16));
}

TEST(EditorListsOpenTest, TheTemporaryFiltersDictionariesAreTicked) {
    EditorStart editorStart;
    editorStart.Settings().WriteProfileInt(QStringLiteral("FirstRun"), 1);
    editorStart.StoreFilter(1, QStringLiteral("Začasni filter"), QStringLiteral(",12,99,7,"));
    ASSERT_TRUE(editorStart.Start());
    const auto editor = editorStart.NewEditor();
    EXPECT_EQ(RowIds(*editor->m_pShownList), kAllByName);
    EXPECT_EQ(CheckedRowIds(*editor->m_pShownList), (std::vector<int>{7, 12}));
    // Catalogue order, and a number the catalogue lacks is left out.
    EXPECT_EQ(RowIds(*editor->m_pSelectedList), (std::vector<int>{7, 12}));
    EXPECT_EQ(CheckedRowIds(*editor->m_pSelectedList), (std::vector<int>{7, 12}));
}

TEST_F(EditorListsTest, SearchTextIsFoundInNameOrAuthorWhateverTheCase) {
    struct Case {
        QString text;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {QStringLiteral("slovar"), {7, 70, 58, 16, 17, 14}},
        {QStringLiteral("SLOVAR"), {7, 70, 58, 16, 17, 14}},
        {QStringLiteral("č"), {7, 13, 14}}, // "Računalniški", the author "Čebelar", "Čebelarski"
        {QStringLiteral("Č"), {7, 13, 14}},
        {QStringLiteral("foldoc"), {7}}, // an author only
        {QStringLiteral("ški sl"), {7, 70, 58, 16, 14}},
        {QStringLiteral("xyz"), {}},
        {QString(), kAllByName},
    };
    for (const Case& c : cases) {
        Type(c.text);
        // Typing recomputes the list on every key release, so the erasing did too.
        EXPECT_EQ(Shown(), c.shown) << c.text.toStdString();
    }
}

TEST_F(EditorListsTest, TypeChoiceActsWhenItsListCloses) {
    editor->m_pTypeBox->setCurrentIndex(5); // "Enojezični splošni"
    EXPECT_EQ(Shown(), kAllByName);         // nothing until the list closes
    DropDownAndClose(editor->m_pTypeBox);
    EXPECT_EQ(Shown(), (std::vector<int>{58, 16, 17}));

    editor->m_pTypeBox->setCurrentIndex(3); // "Splošni": monolingual and multilingual
    DropDownAndClose(editor->m_pTypeBox);
    EXPECT_EQ(Shown(), (std::vector<int>{70, 58, 16, 17, 13}));

    editor->m_pTypeBox->setCurrentIndex(8); // "Večjezični terminološki"
    DropDownAndClose(editor->m_pTypeBox);
    EXPECT_EQ(Shown(), (std::vector<int>{12}));
}

TEST_F(EditorListsTest, LanguageChooserListsNamesAlphabetically) {
    // "xx" is no code the table knows: an item without text.
    std::vector<QString> items;
    for (int i = 0; i < editor->m_pLanguageBox->count(); ++i)
        items.push_back(editor->m_pLanguageBox->itemText(i));
    EXPECT_EQ(items, (std::vector<QString>{QString(), QStringLiteral("angleščina"), QStringLiteral("češčina"),
                                           QStringLiteral("nemščina"), QStringLiteral("slovenščina")}));
    EXPECT_EQ(editor->m_pLanguageBox->WindowText(), QString());
}

TEST_F(EditorListsTest, EveryTickedLanguageNarrowsTheList) {
    TickLanguage(QStringLiteral("angleščina"));
    DropDownAndClose(editor->m_pLanguageBox);
    EXPECT_EQ(Shown(), (std::vector<int>{7, 70, 58, 16, 12, 13}));

    // Both languages: the monolingual English dictionaries drop out.
    TickLanguage(QStringLiteral("nemščina"));
    DropDownAndClose(editor->m_pLanguageBox);
    EXPECT_EQ(Shown(), (std::vector<int>{12, 13}));
    EXPECT_EQ(editor->m_pLanguageBox->WindowText(), QStringLiteral("angleščina in nemščina"));

    // The dictionary without languages (catalogue entry 6) passes only while nothing is ticked.
    EXPECT_FALSE(editor->MatchesLanguages(6));
    for (int i = 0; i < editor->m_pLanguageBox->count(); ++i)
        editor->m_pLanguageBox->SetItemChecked(i, 0);
    EXPECT_TRUE(editor->MatchesLanguages(6));

    // The nameless item stands for the codes the table does not know.
    TickLanguage(QString());
    DropDownAndClose(editor->m_pLanguageBox);
    EXPECT_EQ(Shown(), (std::vector<int>{17}));
}

TEST_F(EditorListsTest, TickingAndClearingRowsChangesTheSelection) {
    ToggleRow(editor->m_pShownList, 13);
    ToggleRow(editor->m_pShownList, 70);
    // Placed by name: "Slovensko-..." before "angleško-...".
    EXPECT_EQ(Selected(), (std::vector<int>{70, 13}));
    EXPECT_EQ(RowIds(*editor->m_pSelectedList), (std::vector<int>{70, 13}));
    EXPECT_TRUE(editor->Button(CMyDalogSlovarji::IdSave)->isEnabled());
    EXPECT_TRUE(editor->Button(CMyDalogSlovarji::IdSaveAs)->isEnabled());

    // Clearing a row on the right takes it out there and clears its tick on the left.
    ToggleRow(editor->m_pSelectedList, 70);
    WAIT_EQ(Selected(), (std::vector<int>{13}));
    EXPECT_EQ(RowIds(*editor->m_pSelectedList), (std::vector<int>{13}));
    EXPECT_EQ(CheckedRowIds(*editor->m_pShownList), (std::vector<int>{13}));

    // Clearing the last one on the left leaves nothing to save.
    ToggleRow(editor->m_pShownList, 13);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(editor->m_pSelectedList->count(), 0);
    EXPECT_FALSE(editor->Button(CMyDalogSlovarji::IdSave)->isEnabled());
    EXPECT_FALSE(editor->Button(CMyDalogSlovarji::IdSaveAs)->isEnabled());
}

TEST_F(EditorListsTest, MarkShownAddsAtNamePositionsAndKeepsTheSelected) {
    ToggleRow(editor->m_pShownList, 14);
    ToggleRow(editor->m_pShownList, 7);
    EXPECT_EQ(Selected(), (std::vector<int>{7, 14}));
    Type(QStringLiteral("slovar"));
    QTest::mouseClick(editor->Button(CMyDalogSlovarji::IdMarkShown), Qt::LeftButton);
    // 7 stays first; of the two "Splošni angleški slovar" the later added goes before the other.
    EXPECT_EQ(Selected(), (std::vector<int>{7, 70, 16, 58, 17, 14}));
    EXPECT_EQ(CheckedRowIds(*editor->m_pShownList), Shown());
    EXPECT_EQ(editor->focusWidget(), editor->m_pSearchField);

    Type(QStringLiteral("splošni"));
    QTest::mouseClick(editor->Button(CMyDalogSlovarji::IdUnmarkShown), Qt::LeftButton);
    EXPECT_EQ(Selected(), (std::vector<int>{7, 70, 17, 14}));

    QTest::mouseClick(editor->Button(CMyDalogSlovarji::IdRemoveAll), Qt::LeftButton);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(CheckedRowIds(*editor->m_pShownList).empty());
    EXPECT_FALSE(editor->Button(CMyDalogSlovarji::IdSave)->isEnabled());
}

TEST_F(EditorListsTest, ShowAllClearsEveryCriterion) {
    Type(QStringLiteral("slovar"));
    TickLanguage(QStringLiteral("angleščina"));
    editor->m_pTypeBox->setCurrentIndex(3);
    DropDownAndClose(editor->m_pTypeBox);
    EXPECT_EQ(Shown(), (std::vector<int>{70, 58, 16}));

    QTest::mouseClick(editor->Button(CMyDalogSlovarji::IdShowAll), Qt::LeftButton);
    EXPECT_EQ(Shown(), kAllByName);
    EXPECT_EQ(editor->m_pSearchField->text(), QString());
    EXPECT_EQ(editor->m_pLanguageBox->WindowText(), QString());
    EXPECT_EQ(editor->m_pTypeBox->currentIndex(), 0);
    EXPECT_EQ(editor->focusWidget(), editor->m_pSearchField);
}

TEST_F(EditorListsTest, KeyboardMovesDictionariesWithoutClosingTheDialog) {
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    // The dialog's own focus, whichever window the test platform keeps active.
    EXPECT_EQ(editor->focusWidget(), editor->m_pSearchField);

    // Tab goes down the left half; the right list is no Tab stop.
    std::vector<QString> order;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(editor->focusWidget(), Qt::Key_Tab);
        order.push_back(editor->focusWidget()->objectName());
    }
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("778"), QStringLiteral("779"), QStringLiteral("777")}));
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(editor->focusWidget(), Qt::Key_Tab);
        EXPECT_NE(editor->focusWidget(), editor->m_pSelectedList);
    }
    editor->m_pShownList->setFocus();

    // Enter moves the highlighted dictionary over; "Shrani" is not pressed.
    editor->m_pShownList->setCurrentRow(2); // 70
    QTest::keyClick(editor->m_pShownList, Qt::Key_Return);
    editor->m_pShownList->setCurrentRow(1); // 7
    QTest::keyClick(editor->m_pShownList, Qt::Key_Enter);
    EXPECT_EQ(Selected(), (std::vector<int>{7, 70}));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->result(), 0);

    // Delete takes it out again, on the left and on the right.
    QTest::keyClick(editor->m_pShownList, Qt::Key_Delete);
    EXPECT_EQ(Selected(), (std::vector<int>{70}));
    EXPECT_EQ(CheckedRowIds(*editor->m_pShownList), (std::vector<int>{70}));
    ToggleRow(editor->m_pShownList, 14);
    editor->m_pSelectedList->setCurrentRow(0);
    QTest::keyClick(editor->m_pSelectedList, Qt::Key_Delete);
    EXPECT_EQ(Selected(), (std::vector<int>{14}));
    EXPECT_EQ(editor->m_pSelectedList->currentRow(), 0); // the next row is highlighted
    QTest::keyClick(editor->m_pSelectedList, Qt::Key_Delete);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(EditorListsTest, ChoosingAFilterLoadsItAndResetsTheCriteria) {
    editorStart.Frame().m_api.SetFilter(3, QStringLiteral("Tretji"), QStringLiteral(",14,13,"));
    editor = editorStart.NewEditor();
    QComboBox* box = editor->FilterBox();
    ASSERT_EQ(box->count(), 3); // every filter but "Vsi slovarji"
    EXPECT_EQ(box->currentText(), QStringLiteral("Začasni filter"));

    Type(QStringLiteral("slovar"));
    TickLanguage(QStringLiteral("slovenščina"));
    editor->m_pTypeBox->setCurrentIndex(2);
    box->setCurrentIndex(2);
    emit box->activated(2);

    // Its dictionaries in catalogue order, criteria cleared, the left list as it was found.
    EXPECT_EQ(Selected(), (std::vector<int>{13, 14}));
    EXPECT_EQ(editor->m_pSearchField->text(), QString());
    EXPECT_EQ(editor->m_pLanguageBox->WindowText(), QString());
    EXPECT_EQ(editor->m_pTypeBox->currentIndex(), 0);
    EXPECT_EQ(Shown(), (std::vector<int>{7, 70, 58, 16, 17, 14}));
    EXPECT_EQ(CheckedRowIds(*editor->m_pShownList), (std::vector<int>{14}));
    EXPECT_TRUE(editor->Button(CMyDalogSlovarji::IdDelete)->isEnabled());

    box->setCurrentIndex(0);
    emit box->activated(0);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(editor->Button(CMyDalogSlovarji::IdDelete)->isEnabled());
}

} // namespace
