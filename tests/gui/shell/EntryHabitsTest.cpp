// What the reader does with the entry itself: zoom, find, the right-click menus of the entry and
// the list, print and save, and the colours of a dark desktop.
#include "search/CBesedkoView.h"
#include "search/CFindBar.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CEntryCommands.h"
#include "shell/MyCMFCCaptionBar.h"
#include "tests/gui/shell/ModalAnswerer.h"
#include "tests/gui/shell/ShownWindow.h"
#include "tests/support/PdfText.h"
#include "tests/support/QtWait.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ShellTestSupport;

namespace {

class EntryHabitsTest : public ShownWindow {
protected:
    // The view's zoom factor as a whole percent; for example, 1.1 becomes 110, and qRound absorbs
    // floating-point error.
    int Zoom() const { return qRound(view->Zoom() * 100); }
    // Returns -1 when nothing is stored, so a missing key cannot be mistaken for any real zoom.
    int StoredZoom() const { return start.settings->ReadProfileInt(CEntryCommands::ZoomKey(), -1); }
    // Builds one wheel event at the widget's centre with angle delta (0, delta) and no pixel
    // delta; 120 is one notch. sendEvent delivers it synchronously, so its effect can be checked
    // on the next line.
    void Wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    // Right-clicks at the horizontal middle, 10 px from the top, then waits for the popup with the
    // given object name; the tests assert that the result is not null.
    QMenu* RightClick(QWidget* target, const QString& menuName) {
        const QPoint at(target->width() / 2, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        return WaitForMenu(menuName);
    }
    CFindBar* Bar() const { return frame->EntryCommands()->FindBar(); }
    // The find bar's counter label, for example "1/2" or the text shown when nothing matches.
    QString Count() const { return Bar()->findChild<QLabel*>(QStringLiteral("FindCount"))->text(); }
};

// Object names of the menu's items in order, with separators left out, so a test compares only the
// commands.
QStringList ActionNames(const QMenu& menu) {
    QStringList names;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            names << action->objectName();
    return names;
}

// The menu's item with this object name; a test that asks for one that is missing fails there.
QAction* Item(const QMenu& menu, const QString& name) {
    for (QAction* action : menu.actions())
        if (action->objectName() == name)
            return action;
    ADD_FAILURE() << "no item " << name.toStdString();
    // One placeholder, owned by the application, is made on first use and returned for every
    // missing name. The caller can still call text() or trigger() on it without a null dereference
    // after the failure is recorded.
    static QAction* none = new QAction(qApp);
    return none;
}

} // namespace

TEST_F(EntryHabitsTest, ZoomStepsWithKeysAndWheelIsRememberedAndLeavesTheListAlone) {
    Search(QStringLiteral("miza"));
    ASSERT_EQ(Zoom(), 100);
    const QFont listFont = list->font();
    // Steps are not even: from 100, one step up gives 110 and the next gives 125. Three steps down
    // from 125 go 125→110→100→90.
    Stroke(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 110);
    Stroke(Qt::Key_Equal, Qt::ControlModifier); // the plus key without Shift
    EXPECT_EQ(Zoom(), 125);
    // Each change is written to the settings at once, not only on exit.
    EXPECT_EQ(StoredZoom(), 125);
    Stroke(Qt::Key_Minus, Qt::ControlModifier);
    Stroke(Qt::Key_Minus, Qt::ControlModifier);
    Stroke(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 90);
    Stroke(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 100);
    // The zoom shortcuts must not reach the input box as a lookup, so the only search is still the
    // one for miza.
    EXPECT_EQ(SearchedWords(), std::vector<std::string>{"miza"}) << "a zoom key searched";

    // A notch of the wheel with Ctrl is a step; half notches add up; without Ctrl it scrolls.
    Wheel(view->viewport(), 120, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 110);
    // Half a notch down leaves the zoom at 110; the second half completes the notch and steps to
    // 100.
    Wheel(view->viewport(), -60, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 110);
    Wheel(view->viewport(), -60, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 100);
    // Without Ctrl the wheel scrolls the entry. Ctrl with the wheel over the list does not zoom
    // the entry, so the next check still sees 100.
    Wheel(view->viewport(), 120, Qt::NoModifier);
    Wheel(list->viewport(), 120, Qt::ControlModifier);
    EXPECT_EQ(Zoom(), 100);
    // Two steps up, 100→110→125, leave 125 stored; that is the value the next window is expected
    // to open with.
    Stroke(Qt::Key_Plus, Qt::ControlModifier);
    Stroke(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(list->font(), listFont);

    // A fresh window that reads the stored settings, as the next run would.
    Show();
    EXPECT_EQ(Zoom(), 125) << "the next run";
    start.settings->WriteProfileInt(CEntryCommands::ZoomKey(), 9000);
    Show();
    // A stored value far above the range is clamped to the top step of 300 rather than rejected.
    EXPECT_EQ(Zoom(), 300) << "a value out of range";
}

TEST_F(EntryHabitsTest, FindBarOpensWithCtrlFStepsWithEnterAndShiftEnterAndClosesWithEsc) {
    Search(QStringLiteral("miza"));
    // Exactly two occurrences in the entry, so the counter can only read 1/2 or 2/2.
    ASSERT_EQ(EntryText().count(QStringLiteral("beseda")), 2) << EntryText().toStdString();
    Stroke(Qt::Key_F, Qt::ControlModifier);
    WAIT_TRUE(Bar()->isVisible());
    WAIT_TRUE(Bar()->Field()->hasFocus());
    // Typed in capitals while the entry holds the word in lower case, so finding ignores case. The
    // first match is selected as the text is typed, without Enter.
    QTest::keyClicks(Bar()->Field(), QStringLiteral("BESEDA"));
    EXPECT_EQ(Count(), QStringLiteral("1/2"));
    EXPECT_EQ(view->SelectedText(), QStringLiteral("beseda"));
    const int first = view->SelectionStart();

    Stroke(Qt::Key_Return);
    EXPECT_EQ(Count(), QStringLiteral("2/2"));
    EXPECT_GT(view->SelectionStart(), first);
    // From the last match, Enter wraps to the first.
    Stroke(Qt::Key_Return);
    EXPECT_EQ(Count(), QStringLiteral("1/2")) << "round the end";
    // Shift+Enter steps backwards and, from the first match, wraps to the last.
    Stroke(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Count(), QStringLiteral("2/2"));
    EXPECT_EQ(SearchedWords(), std::vector<std::string>{"miza"}) << "Enter in the bar searched";

    // The edit keys are the field's own.
    QGuiApplication::clipboard()->setText(QStringLiteral("zzz"));
    Bar()->Field()->selectAll();
    // Ctrl+V replaces the field's selection and keeps the focus in the field, instead of being
    // taken by the window.
    Stroke(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Bar()->Field()->hasFocus());
    EXPECT_EQ(Bar()->Field()->text(), QStringLiteral("zzz"));
    Stroke(Qt::Key_Return);
    // No occurrence of "zzz", so the counter switches to its no-match text.
    EXPECT_EQ(Count(), QStringLiteral("Ni zadetkov"));

    Stroke(Qt::Key_Escape);
    WAIT_TRUE(!Bar()->isVisible());
    WAIT_TRUE(input->hasFocus()); // the focus goes back where it was
}

TEST_F(EntryHabitsTest, EntryMenuCopiesLooksUpZoomsFindsAndPrints) {
    Search(QStringLiteral("miza"));
    // Selects the word in the entry, so the menu's copy, look-up and find items act on it.
    ASSERT_TRUE(view->FindText(QStringLiteral("beseda0000001")));
    QMenu* menu = RightClick(view->viewport(), QStringLiteral("EntryMenu"));
    ASSERT_NE(menu, nullptr);
    // All ten items are expected in this order; the separators are left out by ActionNames.
    EXPECT_EQ(ActionNames(*menu),
              (QStringList{"EntryCopy", "EntryLookUp", "EntrySelectAll", "EntryZoomIn", "EntryZoomOut",
                           "EntryZoomReset", "EntryFind", "EntryPrint", "EntrySavePdf", "EntrySaveHtml"}));
    EXPECT_EQ(Item(*menu, QStringLiteral("EntryLookUp"))->text(), QStringLiteral("Poišči »beseda0000001«"));
    Item(*menu, QStringLiteral("EntryCopy"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("beseda0000001"));
    // The menu's zoom item steps the same as Ctrl+Plus: from 100 to 110.
    Item(*menu, QStringLiteral("EntryZoomIn"))->trigger();
    EXPECT_EQ(Zoom(), 110);
    Item(*menu, QStringLiteral("EntryFind"))->trigger();
    WAIT_TRUE(Bar()->isVisible());
    EXPECT_EQ(Bar()->Field()->text(), QStringLiteral("beseda0000001")) << "the selection is what is sought";
    // Triggering an action in code leaves the menu open, so it is closed before the next
    // right-click.
    menu->close();

    // Looking the selection up is a lookup of its own.
    ASSERT_TRUE(view->FindText(QStringLiteral("beseda0000001")));
    menu = RightClick(view->viewport(), QStringLiteral("EntryMenu"));
    ASSERT_NE(menu, nullptr);
    Item(*menu, QStringLiteral("EntryLookUp"))->trigger();
    menu->close();
    // Looking the selection up puts it in the input box and searches it. SearchedWords then holds
    // both lookups in order.
    EXPECT_EQ(input->text(), QStringLiteral("beseda0000001"));
    EXPECT_EQ(SearchedWords(), (std::vector<std::string>{"miza", "beseda0000001"}));

    // Nothing selected: nothing to copy or look up.
    view->ClearSelection();
    menu = RightClick(view->viewport(), QStringLiteral("EntryMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(Item(*menu, QStringLiteral("EntryCopy"))->isEnabled());
    EXPECT_FALSE(Item(*menu, QStringLiteral("EntryLookUp"))->isEnabled());
    // Print asks where to, and prints nothing when the question is dismissed.
    ModalAnswerer answerer;
    Item(*menu, QStringLiteral("EntryPrint"))->trigger();
    menu->close();
    ASSERT_EQ(answerer.Names(), std::vector<QString>{QStringLiteral("PrintDialog")});
    // Ctrl+P asks the same.
    frame->activateWindow();
    input->setFocus();
    WAIT_TRUE(input->hasFocus());
    Stroke(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(answerer.Names().size(), 2u);
}

TEST_F(EntryHabitsTest, ListMenuCopiesTheHeadwordAndLooksItUp) {
    Search(QStringLiteral("miza"));
    // Row 2 is chosen so the copied headword differs from that of the first row shown after the
    // search.
    list->SelectRow(2);
    const QString headword = QString::fromStdString(FakePortal::HeadwordOf(2));
    QMenu* menu = RightClick(list->viewport(), QStringLiteral("ListMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ActionNames(*menu), (QStringList{"ListCopy", "ListLookUp"}));
    Item(*menu, QStringLiteral("ListCopy"))->trigger();
    // Copy takes the selected row's headword, not the entry's text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), headword);
    Item(*menu, QStringLiteral("ListLookUp"))->trigger();
    menu->close();
    EXPECT_EQ(input->text(), headword);
    EXPECT_EQ(SearchedWords(), (std::vector<std::string>{"miza", headword.toStdString()}));
}

TEST_F(EntryHabitsTest, APrintedPageNamesTheDictionaryAndTheHeadwordWithinItsMargins) {
    Search(QStringLiteral("miza"));
    const QString headword = QString::fromStdString(FakePortal::HeadwordOf(0));
    // The dictionary of the first hit for the current word; its name is what the printed header
    // must show.
    const QString dictionary = frame->m_api.GetDictionaryNameById(frame->m_api.GetHitDictionaryId(0, input->text()));
    ASSERT_FALSE(dictionary.isEmpty());
    // Printed as Ctrl+P prints, through the dialog, to a file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("natis.pdf"));
    // Answers the print dialog by typing the target path into its line edit named "filename", if
    // there is one, and accepting. The print then goes to that PDF file.
    ModalAnswerer answerer({[&path](QDialog& dialog) {
        auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        if (file)
            file->setText(path);
        dialog.accept();
    }});
    frame->activateWindow();
    input->setFocus();
    WAIT_TRUE(input->hasFocus());
    Stroke(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(answerer.Names(), std::vector<QString>{QStringLiteral("PrintDialog")});
    // The file can appear after the dialog closes, so the test waits for it instead of checking at
    // once.
    WAIT_TRUE(QFile::exists(path));

    const std::vector<PdfText::Word> words = PdfText::Words(path);
    ASSERT_FALSE(words.empty());
    // The first line: the dictionary's name at the left, the headword at the right, above the
    // entry, whose own first word is the headword again.
    const double firstLine = words.front().box.top();
    QString header;
    // The header is every page-0 word whose top lies within 2 units of the first word's top. For
    // example, with the first top at 40, a word at 41.5 joins the header and one at 43 does not.
    for (const PdfText::Word& word : words)
        if (word.page == 0 && std::abs(word.box.top() - firstLine) < 2)
            header += word.text + QLatin1Char(' ');
    EXPECT_EQ(header.trimmed(), dictionary + QLatin1Char(' ') + headword);
    // Starts after the first word and looks for the headword lower than the header line by more
    // than 2 units; that is the entry's own first word.
    const auto entryHeadword = std::find_if(words.begin() + 1, words.end(), [&](const PdfText::Word& w) {
        return w.text == headword && w.box.top() > firstLine + 2;
    });
    ASSERT_NE(entryHeadword, words.end()) << "the entry is not below its header";
    // Every word within the page's margins: 18 mm at the sides, 15 mm above and below.
    for (const PdfText::Word& word : words) {
        SCOPED_TRACE(word.text.toStdString());
        // Each limit allows half a millimetre for rounding: 17.5 against the 18 mm sides and 14.5
        // against the 15 mm top and bottom.
        EXPECT_GE(PdfText::Millimetres(word.box.left()), 17.5);
        EXPECT_LE(PdfText::Millimetres(word.box.right()), PdfText::Millimetres(word.pageSize.width()) - 17.5);
        EXPECT_GE(PdfText::Millimetres(word.box.top()), 14.5);
        EXPECT_LE(PdfText::Millimetres(word.box.bottom()), PdfText::Millimetres(word.pageSize.height()) - 14.5);
    }
}

TEST_F(EntryHabitsTest, SavedPdfAndHtmlHoldTheEntry) {
    Search(QStringLiteral("miza"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("geslo.pdf"));
    const QString html = dir.filePath(QStringLiteral("geslo.html"));
    // Writes both files directly, with no dialog, and each call reports success.
    ASSERT_TRUE(frame->EntryCommands()->WritePdf(pdf));
    ASSERT_TRUE(frame->EntryCommands()->WriteHtml(html));
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    // A PDF file begins with the "%PDF" header bytes.
    EXPECT_TRUE(pdfFile.readAll().startsWith("%PDF"));
    // The entry's text is on the paper, not only a page.
    const QStringList pages = PdfText::Pages(pdf);
    // A short entry fits on one page, and its text must be extractable from that page.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.front().contains(QStringLiteral("beseda0000000"))) << pages.front().toStdString();
    EXPECT_TRUE(pages.front().contains(QStringLiteral("slovar"))) << pages.front().toStdString();
    QFile htmlFile(html);
    ASSERT_TRUE(htmlFile.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(htmlFile.readAll());
    EXPECT_TRUE(saved.contains(QStringLiteral("beseda0000000")));
    // The file stands on its own: the stylesheet is in it, not linked from the temporary folder.
    EXPECT_FALSE(saved.contains(QStringLiteral("file://")));
    EXPECT_TRUE(saved.contains(QStringLiteral("<style>")));
    // A rule of the entry's stylesheet, so the embedded style block holds the real sheet rather
    // than an empty tag.
    EXPECT_TRUE(saved.contains(QStringLiteral("p.headword")));
}

namespace {

QPalette DarkPalette() {
    // Dark backgrounds for window, base and buttons, with light text on each: the roles the
    // program reads to decide that the desktop is dark.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(32, 33, 36));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(24, 25, 28));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(45, 46, 50));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    return dark;
}

// The lightness of the entry's paper, read from the view's own drawing.
int PaperLightness(CBesedkoView& view) {
    const QImage shot = view.viewport()->grab().toImage();
    // Samples a pixel 5 px in from the bottom-right corner, away from the entry's text; lightness
    // runs from 0 to 255.
    return shot.pixelColor(shot.width() - 5, shot.height() - 5).lightness();
}

class DarkDesktopTest : public EntryHabitsTest {
protected:
    // Restores the palette the test began with, even after a failed check, so later tests run on
    // the light desktop. m_light is taken when the fixture is built, before the test changes
    // anything.
    void TearDown() override { QApplication::setPalette(m_light); }
    QPalette m_light = QApplication::palette();
};

} // namespace

TEST_F(DarkDesktopTest, DarkPaletteSwitchesTheEntryToTheDarkStylesheetAndBack) {
    Search(QStringLiteral("miza"));
    const QString light = frame->CssPath();
    EXPECT_GT(PaperLightness(*view), 200);

    QApplication::setPalette(DarkPalette());
    // The palette change reaches the window through events, so the test waits for it.
    WAIT_TRUE(frame->DesktopPalette().IsDark());
    const QString dark = frame->CssPath();
    // The dark desktop uses a separate stylesheet file, which must be the whole sheet with the
    // dark colour values in it.
    ASSERT_NE(dark, light);
    QFile file(dark);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stylesheet = file.readAll();
    EXPECT_TRUE(stylesheet.contains("p.headword")) << "the dark copy keeps the whole stylesheet";
    EXPECT_TRUE(stylesheet.contains("#1c1f24"));
    // The entry shown takes the dark colours at once, and so does the next one.
    EXPECT_TRUE(view->Html().contains(dark));
    // The entry already on screen is redrawn with the dark sheet; the test waits because the
    // repaint follows the palette change.
    WAIT_TRUE(PaperLightness(*view) < 60);
    // Choosing another row shows a new entry, which must also get the dark sheet.
    list->SelectRow(1);
    EXPECT_TRUE(view->Html().contains(dark));
    EXPECT_LT(PaperLightness(*view), 60);

    QApplication::setPalette(m_light);
    WAIT_TRUE(!frame->DesktopPalette().IsDark());
    // Going back to the light palette returns the very same stylesheet path as before.
    EXPECT_EQ(frame->CssPath(), light);
    EXPECT_TRUE(view->Html().contains(light));
    WAIT_TRUE(PaperLightness(*view) > 200);
}

TEST_F(DarkDesktopTest, HighContrastPaletteGivesInkOnPaperInTheEntryAndTheBars) {
    Search(QStringLiteral("miza"));
    const QString light = frame->CssPath();
    QPalette contrast;
    // Black for the background roles and white for the text roles, the extreme a high-contrast
    // desktop uses.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        contrast.setColor(role, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        contrast.setColor(role, Qt::white);

    QApplication::setPalette(contrast);
    WAIT_TRUE(frame->DesktopPalette().IsHighContrast());
    const QString sheet = frame->CssPath();
    ASSERT_NE(sheet, light);
    QFile file(sheet);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stylesheet = file.readAll();
    EXPECT_TRUE(stylesheet.contains("p.headword")) << "the copy keeps the whole stylesheet";
    // A sheet of its own, not the dark one reused.
    EXPECT_FALSE(stylesheet.contains("#1c1f24")) << "not the dark colours";
    EXPECT_TRUE(view->Html().contains(sheet));
    // Lightness exactly 0 means the paper is pure black.
    WAIT_TRUE(PaperLightness(*view) == 0);
    const QImage caption = frame->CaptionBar()->grab().toImage();
    // The bars the program paints itself must also turn pure black: the caption bar near its
    // top-right, and the search pane at its corner.
    EXPECT_EQ(caption.pixelColor(caption.width() - 2, 1), QColor(Qt::black));
    EXPECT_EQ(frame->SearchPane()->grab().toImage().pixelColor(1, 1), QColor(Qt::black));

    QApplication::setPalette(m_light);
    WAIT_TRUE(!frame->DesktopPalette().IsHighContrast());
    EXPECT_EQ(frame->CssPath(), light);
    WAIT_TRUE(PaperLightness(*view) > 200);
}

TEST_F(DarkDesktopTest, WindowStartedOnADarkDesktopIsDarkFromTheStart) {
    // The palette is set before the window is built, so the dark state must be picked up at start
    // and not only on a later palette change.
    QApplication::setPalette(DarkPalette());
    Show();
    EXPECT_TRUE(frame->DesktopPalette().IsDark());
    Search(QStringLiteral("miza"));
    EXPECT_TRUE(view->Html().contains(frame->CssPath()));
    EXPECT_LT(PaperLightness(*view), 60);
    // The cross-reference stands out from the dark paper: its letters are light.
    const HtmlTextMap::Run* link = nullptr;
    // Takes the last text run that contains the cross-reference word; its box locates the link on
    // screen.
    for (const HtmlTextMap::Run& run : view->TextMap().Runs())
        if (view->TextMap().Text().mid(run.start, run.length).contains(QStringLiteral("beseda0000001")))
            link = &run;
    ASSERT_NE(link, nullptr);
    const QImage shot = view->viewport()->grab().toImage();
    // The run's box is in document coordinates and is converted to viewport pixels before
    // sampling.
    const QRect box(view->DocumentToViewport(link->box.topLeft()), view->DocumentToViewport(link->box.bottomRight()));
    int lightest = 0;
    // Keeps the lightest pixel inside the box, skipping points outside the grabbed image. Light
    // letters on dark paper give a maximum above 150.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (shot.rect().contains(x, y))
                lightest = std::max(lightest, shot.pixelColor(x, y).lightness());
    EXPECT_GT(lightest, 150) << "the link is hard to read on the dark paper";
    // The parts the program paints itself follow: the pane behind the list and the caption bar.
    const QImage pane = frame->SearchPane()->grab().toImage();
    // Sampled near the top-left of the pane and the top-right of the caption bar; both must be
    // dark, below 80.
    EXPECT_LT(pane.pixelColor(1, 1).lightness(), 80);
    const QImage caption = frame->CaptionBar()->grab().toImage();
    EXPECT_LT(caption.pixelColor(caption.width() - 2, 1).lightness(), 80);
}
