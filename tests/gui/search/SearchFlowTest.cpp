// The search flow as the user drives it: Enter in the input box, the version command, the
// clipboard keys, the clicks, and where the list ends up after a search.
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/MyCMFCCaptionBar.h"
#include "tests/gui/search/SearchWindow.h"
#include "tests/support/PortalFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString QueryOf(const std::string& target) {
    const QString text = QString::fromStdString(target);
    return QUrlQuery(text.mid(text.indexOf(QLatin1Char('?')) + 1))
        .queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
}

TEST(SearchFlow, LettersDoNotSearchAndTheReleaseOfEnterDoes) {
    SearchWindow window(50);
    ASSERT_TRUE(window.created);
    window.ClearRequests();
    window.input->clear();
    QTest::keyClicks(window.input, QStringLiteral("miza"));
    EXPECT_TRUE(window.server.Requests().empty());

    // The press alone does nothing: the search runs on the release.
    QTest::keyPress(window.input, Qt::Key_Return);
    EXPECT_TRUE(window.SearchRequests().empty());
    QTest::keyRelease(window.input, Qt::Key_Return);
    const auto searches = window.SearchRequests();
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(QueryOf(searches[0]), QStringLiteral("miza"));
    EXPECT_EQ(window.frame->m_nPageMode, 1);
    // The whole text is selected, so the next letter replaces it.
    EXPECT_EQ(window.input->selectedText(), QStringLiteral("miza"));
    EXPECT_EQ(window.pane->m_pCountLabel->Text().left(13), QStringLiteral("Najdenih: 50 "));
}

TEST(SearchFlow, TheWordIsSearchedWithoutItsSurroundingsEvenWhenEmpty) {
    SearchWindow window(5);
    ASSERT_TRUE(window.created);
    // Blanks and punctuation around the word go, in the box as in the request; its case stays,
    // and the version command with a blank before it is a word like any other.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral(" Miza "), QStringLiteral("Miza")},
        {QStringLiteral("»Miza«,"), QStringLiteral("Miza")},
        {QString(), QString()},
        {QStringLiteral(" besedko:verzija"), QStringLiteral("besedko:verzija")},
        {QStringLiteral("!!"), QStringLiteral("!!")},
    };
    for (const auto& [typed, word] : cases) {
        SCOPED_TRACE(typed.toStdString());
        window.ClearRequests();
        window.SearchFor(typed);
        const auto searches = window.SearchRequests();
        ASSERT_EQ(searches.size(), 1u);
        // The service client sends an empty text as "*".
        EXPECT_EQ(QueryOf(searches[0]), word.isEmpty() ? QStringLiteral("*") : word);
        EXPECT_EQ(window.input->text(), word);
        EXPECT_EQ(window.input->selectedText(), word);
    }
}

TEST(SearchFlow, TheVersionCommandInAnyCaseShowsTheVersionPage) {
    SearchWindow window(5);
    ASSERT_TRUE(window.created);
    window.ClearRequests();
    window.SearchFor(QStringLiteral("BeSeDkO:VerZija"));
    EXPECT_TRUE(window.SearchRequests().empty());
    const QString page = window.frame->FindEntryView()->m_strPage;
    EXPECT_TRUE(page.contains(QStringLiteral("<li>Verzija:1.0.0.0<br/>Pot:") + QCoreApplication::applicationFilePath() +
                              QStringLiteral("</li>")))
        << page.toStdString();
}

TEST(SearchFlow, CtrlVPastesOnceAndCtrlASelectsAll) {
    SearchWindow window(5);
    ASSERT_TRUE(window.created);
    QApplication::clipboard()->setText(QStringLiteral("xy"));
    window.input->setText(QStringLiteral("ab"));
    window.input->setCursorPosition(2);
    QTest::keyClick(window.input, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window.input->text(), QStringLiteral("abxy"));
    QTest::keyClick(window.input, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.input->selectedText(), QStringLiteral("abxy"));
}

TEST(SearchFlow, TheClickThatBringsTheFocusSelectsAllAndTheNextPlacesTheCaret) {
    SearchWindow window(5);
    ASSERT_TRUE(window.created);
    window.input->setText(QStringLiteral("prekomerno"));
    window.list->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(window.input->m_nClickState, 0);

    const QPoint inside(window.input->width() / 4, window.input->height() / 2);
    QTest::mouseClick(window.input, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(window.input->selectedText(), QStringLiteral("prekomerno"));
    EXPECT_NE(window.input->m_nClickState, 0);
    QTest::mouseClick(window.input, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_FALSE(window.input->hasSelectedText());
}

TEST(SearchFlow, TheBoxScrollsAndKeepsWhatIsTypedAndPastedWhole) {
    SearchWindow window(5);
    ASSERT_TRUE(window.created);
    window.input->clear();
    // Far wider than the box: every letter stays, and the caret stays in sight at the end.
    const QString longWord = QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitaen").repeated(3);
    ASSERT_GT(window.input->fontMetrics().horizontalAdvance(longWord), window.input->width());
    QTest::keyClicks(window.input, longWord);
    EXPECT_EQ(window.input->text(), longWord);
    window.input->repaint(); // the box works out how far it scrolls as it paints
    const QRect caret = window.input->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(window.input->rect().contains(caret.topLeft()))
        << "the box did not scroll: caret at " << caret.x() << "+" << caret.width() << ", box "
        << window.input->width();
    window.ClearRequests();
    QTest::keyClick(window.input, Qt::Key_Return);
    ASSERT_EQ(window.SearchRequests().size(), 1u);
    EXPECT_EQ(QueryOf(window.SearchRequests()[0]), longWord);

    // A paste takes the clipboard's first line whole, at the caret.
    window.input->setText(QStringLiteral("ab"));
    window.input->setCursorPosition(1);
    QApplication::clipboard()->setText(longWord + QStringLiteral("\nzzz"));
    QTest::keyClick(window.input, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window.input->text(), QStringLiteral("a") + longWord + QStringLiteral("b"));

    // Only the box's own limit cuts what is typed or pasted.
    window.input->clear();
    QApplication::clipboard()->setText(QStringLiteral("x").repeated(window.input->maxLength() + 10));
    QTest::keyClick(window.input, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window.input->text().size(), window.input->maxLength());
}

struct PositionCase {
    int rows;
    int located;
    int selected;
};

class PositionListTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionListTest, SelectsTheLocatedRowAsTheTopRow) {
    const PositionCase& c = GetParam();
    SearchWindow window(c.rows, c.located);
    ASSERT_TRUE(window.created);
    window.ClearRequests();
    window.SearchFor(QStringLiteral("miza"));

    EXPECT_EQ(window.list->currentIndex().row(), c.selected);
    ASSERT_EQ(window.list->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(window.list->selectionModel()->selectedIndexes().first().row(), c.selected);
    QScrollBar* bar = window.list->verticalScrollBar();
    if (bar->value() < bar->maximum())
        EXPECT_EQ(window.list->TopRow(), c.selected);
    else // scrolled as far as it goes: the row is still on screen
        EXPECT_TRUE(window.list->viewport()->rect().intersects(window.list->visualRect(window.list->currentIndex())));
    // The selection showed that row's entry, once, and named its dictionary.
    EXPECT_EQ(window.EntryRows(), std::vector<int>{c.selected});
    const auto& catalogue = window.portal.Catalogue();
    const auto& dictionary = catalogue[size_t(c.selected) % catalogue.size()];
    EXPECT_EQ(window.frame->CaptionBar()->Text().toStdString(), dictionary.name + " - " + dictionary.author);
}

INSTANTIATE_TEST_SUITE_P(Rows, PositionListTest,
                         ::testing::Values(PositionCase{5000, 1234, 1234}, PositionCase{5000, -1, 0},
                                           PositionCase{5000, 0, 0}, PositionCase{300, 298, 298}));

// The widgets, in the order they were drawn.
class PaintOrder : public QObject {
public:
    explicit PaintOrder(const std::vector<QWidget*>& widgets) {
        for (QWidget* widget : widgets)
            widget->installEventFilter(this);
    }
    std::vector<QObject*> order;
    int Count(QObject* widget) const { return int(std::count(order.begin(), order.end(), widget)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            order.push_back(watched);
        return false;
    }
};

TEST(SearchFlow, TheNewEntryIsDrawnBeforeTheSearchPaneOnceAtItsWidthAndThePaneRightAfter) {
    // A located row far down: drawing the list there asks for a page of rows of its own. Its
    // entry is long where the one shown before was short, so the view gains its scroll bar and
    // lays the entry out again at the narrower width: it is drawn once, at that width.
    SearchWindow window(5000, 1234);
    ASSERT_TRUE(window.created);
    std::string sense = "<p>";
    for (int i = 0; i < 40; ++i)
        sense += "pomen besede miza ";
    sense += "</p>";
    std::string longEntry;
    for (int i = 0; i < 30; ++i)
        longEntry += sense;
    window.server.Route("/1.0/search/get-entry", [&window, longEntry](const TestServer::Request& request) {
        if (request.Param("entryId") == "1234")
            return TestServer::Reply{200, PortalFixtures::EntryXml(longEntry)};
        return window.portal.Answer("/1.0/search/get-entry", request);
    });
    CBesedkoView* view = window.frame->FindEntryView();
    ASSERT_FALSE(view->verticalScrollBar()->isVisible()) << "the entry before is short";
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QWidget* entry = view->viewport();
    QWidget* rows = window.list->viewport();
    QWidget* count = window.pane->m_pCountLabel;
    PaintOrder paints({entry, rows, count});
    window.ClearRequests();
    window.SearchFor(QStringLiteral("miza"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.Count(rows) > 0 && paints.Count(count) > 0; }))
        << "the pane is drawn after the entry";
    ASSERT_FALSE(paints.order.empty());
    EXPECT_EQ(paints.order.front(), entry) << "the entry comes first";
    EXPECT_EQ(paints.Count(entry), 1) << "and once";
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_EQ(view->viewport()->width(), view->DocumentSize().width());
    // The pane shows the new search all the same.
    EXPECT_EQ(window.list->currentIndex().row(), 1234);
    EXPECT_EQ(window.list->TopRow(), 1234);
    EXPECT_EQ(window.pane->m_pCountLabel->Text().left(16), QStringLiteral("Najdenih: 5000 ("));
    EXPECT_EQ(window.EntryRows(), std::vector<int>{1234});
}

TEST(SearchFlow, ASearchWithoutHitsEmptiesListViewAndCaption) {
    SearchWindow window(20);
    ASSERT_TRUE(window.created);
    window.portal.SetRowsFor([](const std::string& query) { return query == "nic" ? 0 : 20; });
    window.ClearRequests();
    window.SearchFor(QStringLiteral("nic"));
    EXPECT_EQ(window.list->model()->rowCount(), 0);
    EXPECT_TRUE(window.EntryRows().empty());
    EXPECT_TRUE(window.frame->CaptionBar()->Text().isEmpty());
    EXPECT_EQ(window.frame->FindEntryView()->m_strPage,
              CBesedkoView::ComposePage(QString(), window.frame->m_strCssPath));
    EXPECT_EQ(window.pane->m_pCountLabel->Text().left(12), QStringLiteral("Najdenih: 0 "));
}

} // namespace
