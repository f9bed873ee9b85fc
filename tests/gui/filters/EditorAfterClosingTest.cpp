// What the main window shows once the filter editor has closed, whichever way: the list starts
// again from its first row, and a word that no headword is keeps what the reader may have meant,
// as after Enter: with no hits the page that names the word, with hits the line above the entry.
#include "filters/MyCCheckListBox.h"
#include "search/CBesedkoView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/MyCMFCCaptionBar.h"
#include "tests/gui/filters/EditorStart.h"
#include "tests/gui/shell/ModalAnswerer.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace FilterTestSupport;
using ShellTestSupport::ModalAnswerer;

namespace {

using Way = std::vector<ModalAnswerer::Action>;

// The editor's answers: the preset filter chosen in the filter box, then closed one way.
ModalAnswerer::Action ChoosePresetThen(int button) {
    return [button](QDialog& dialog) {
        auto& editor = static_cast<CMyDalogSlovarji&>(dialog);
        editor.FilterBox()->setCurrentIndex(1);
        emit editor.FilterBox()->activated(1);
        QTest::mouseClick(editor.Button(button), Qt::LeftButton);
    };
}

const std::vector<std::pair<const char*, Way>> Ways{
    {"Shrani", {ChoosePresetThen(CMyDalogSlovarji::IdSave)}},
    {"Shrani kot", {ChoosePresetThen(CMyDalogSlovarji::IdSaveAs), ModalAnswerer::TypeAndAccept(QStringLiteral("Moj"))}},
    {"Zapri", {ChoosePresetThen(CMyDalogSlovarji::IdClose)}},
    {"Esc", {ModalAnswerer::Escape()}},
};

class EditorAfterClosingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "mizo" finds nothing; "hisa" finds rows, none of them "hisa".
        editorStart.start.portal.SetRowsFor([](const std::string& query) { return query == "mizo" ? 0 : 40; });
        editorStart.start.portal.SetSuggestions({{"miza", 70, "form"}, {"hiša", 70, "spelling"}});
        ASSERT_TRUE(editorStart.Start());
        view = Frame().FindEntryView();
        ASSERT_NE(view, nullptr);
    }

    CMainFrame& Frame() { return editorStart.Frame(); }
    QString Shown() const { return view->TextMap().Text(); }
    int SuggestionRequests() const {
        return int(editorStart.start.server.RequestsTo("/1.0/search/suggestions").size());
    }
    void CloseEditor(const Way& way) {
        ModalAnswerer answerer(way);
        Frame().OnEditFilters();
        ASSERT_FALSE(answerer.Names().empty());
        ASSERT_EQ(answerer.Names().front(), QStringLiteral("313"));
    }

    EditorStart editorStart;
    CBesedkoView* view = nullptr;
};

TEST_F(EditorAfterClosingTest, AWordWithoutHitsKeepsItsPage) {
    for (const auto& [name, way] : Ways) {
        SCOPED_TRACE(name);
        Frame().LookUpWord(QStringLiteral("mizo"));
        ASSERT_TRUE(Shown().contains(QStringLiteral("Besede »mizo« v izbranih slovarjih ni.")))
            << Shown().toStdString();
        editorStart.start.server.ClearRequests();
        CloseEditor(way);
        EXPECT_TRUE(Shown().contains(QStringLiteral("Besede »mizo« v izbranih slovarjih ni.")))
            << Shown().toStdString();
        EXPECT_TRUE(Shown().contains(QStringLiteral("Ste mislili: miza"))) << Shown().toStdString();
        EXPECT_EQ(Frame().SearchPane()->m_pCountLabel->Text().left(11), QStringLiteral("Najdenih: 0"));
        EXPECT_TRUE(Frame().CaptionBar()->Text().isEmpty()) << Frame().CaptionBar()->Text().toStdString();
        // Asked once, after the window's own last search.
        EXPECT_EQ(SuggestionRequests(), 1);
    }
}

TEST_F(EditorAfterClosingTest, AWordThatNoHitIsKeepsItsLineAboveTheFirstEntry) {
    const QString first = QString::fromStdString(FakePortal::HeadwordOf(0));
    for (const auto& [name, way] : Ways) {
        SCOPED_TRACE(name);
        Frame().LookUpWord(QStringLiteral("hisa"));
        ASSERT_TRUE(Shown().contains(QStringLiteral("Ste mislili: miza"))) << Shown().toStdString();
        editorStart.start.server.ClearRequests();
        CloseEditor(way);
        // The list starts from its first row, and the line stands above that row's entry.
        const QString shown = Shown();
        const auto line = shown.indexOf(QStringLiteral("Ste mislili: miza"));
        const auto entry = shown.indexOf(first);
        ASSERT_GE(line, 0) << shown.toStdString();
        ASSERT_GE(entry, 0) << shown.toStdString();
        EXPECT_LT(line, entry);
        EXPECT_EQ(SuggestionRequests(), 1);
    }
}

TEST_F(EditorAfterClosingTest, AFoundWordAsksForNothing) {
    // The first row's headword is the word: nothing to suggest.
    const QString first = QString::fromStdString(FakePortal::HeadwordOf(0));
    Frame().LookUpWord(first);
    editorStart.start.server.ClearRequests();
    CloseEditor({ModalAnswerer::Escape()});
    EXPECT_EQ(SuggestionRequests(), 0);
    EXPECT_FALSE(Shown().contains(QStringLiteral("Ste mislili"))) << Shown().toStdString();
    EXPECT_TRUE(Shown().contains(first));
}

} // namespace
