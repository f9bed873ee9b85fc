/*
 * Builds the entry's actions in the constructor, connects each to the view or to a handler,
 * restores the stored zoom and sets which actions are enabled. The menu, HandleKey and HandleWheel
 * all reach the same actions or StepZoom, so every way to a command shares the enabling that
 * UpdateActions keeps up to date. Every zoom change goes through SetZoomPercent, which clamps,
 * applies and stores it. Printing and PDF share PrintTo, while saving as HTML goes through
 * PageForSaving, which writes the linked stylesheet into the page.
 */
#include "shell/CEntryCommands.h"

#include "htmlview/HtmlPrinter.h"
#include "platform/SettingsStore.h"
#include "search/CBesedkoView.h"
#include "search/CFindBar.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWheelEvent>

#include <algorithm>

namespace {

// One notch of an ordinary wheel in angleDelta units; HandleWheel steps the zoom once for each
// such amount gathered.
constexpr int WheelNotch = 120;
// The longest selection, in characters, that the look-up item names in full.
constexpr int LongestShownSelection = 30;

// The selection as the menu names it: one line, cut short.
QString Shown(const QString& selection) {
    const QString line = selection.simplified();
    // A longer one keeps 29 characters and adds an ellipsis, so the shown text never exceeds 30: a
    // 40-character selection shows its first 29 and the ellipsis.
    return line.size() <= LongestShownSelection ? line : line.left(LongestShownSelection - 1) + QChar(0x2026);
}

// Copy, cut, paste, undo, select all and Ctrl+Insert, and the Shift forms of paste and cut;
// KeyBelongsToFindField uses this to leave them to the find field.
bool IsEditKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const int code = key.key();
    return (ctrl && (code == Qt::Key_C || code == Qt::Key_X || code == Qt::Key_V || code == Qt::Key_Z ||
                     code == Qt::Key_A || code == Qt::Key_Insert)) ||
           (shift && (code == Qt::Key_Insert || code == Qt::Key_Delete));
}

} // namespace

// The actions are made with this object as their parent, so Qt deletes them with it; the find bar
// is made on the view.
CEntryCommands::CEntryCommands(CBesedkoView& view, SettingsStore& settings, QWidget* window)
    : QObject(window), m_view(view), m_settings(settings), m_pWindow(window), m_pFindBar(new CFindBar(view)) {
    Make(Copy, QStringLiteral("Kopiraj"), QStringLiteral("EntryCopy"))->setShortcut(QKeySequence::Copy);
    Make(LookUpSelection, QStringLiteral("Poišči izbrano besedilo"), QStringLiteral("EntryLookUp"));
    Make(SelectAll, QStringLiteral("Izberi vse"), QStringLiteral("EntrySelectAll"))
        ->setShortcut(QKeySequence::SelectAll);
    Make(ZoomIn, QStringLiteral("Povečaj"), QStringLiteral("EntryZoomIn"))->setShortcut(Qt::CTRL | Qt::Key_Plus);
    Make(ZoomOut, QStringLiteral("Pomanjšaj"), QStringLiteral("EntryZoomOut"))->setShortcut(Qt::CTRL | Qt::Key_Minus);
    Make(ZoomReset, QStringLiteral("Izvirna velikost"), QStringLiteral("EntryZoomReset"))
        ->setShortcut(Qt::CTRL | Qt::Key_0);
    Make(Find, QStringLiteral("Najdi v geslu …"), QStringLiteral("EntryFind"))->setShortcut(Qt::CTRL | Qt::Key_F);
    Make(Print, QStringLiteral("Natisni …"), QStringLiteral("EntryPrint"))->setShortcut(Qt::CTRL | Qt::Key_P);
    Make(SaveAsPdf, QStringLiteral("Shrani kot PDF …"), QStringLiteral("EntrySavePdf"));
    Make(SaveAsHtml, QStringLiteral("Shrani kot HTML …"), QStringLiteral("EntrySaveHtml"));
    for (QAction* action : m_actions)
        // The keys reach the commands through the main window; the menu only names them.
        action->setShortcutContext(Qt::WidgetShortcut);

    connect(Action(Copy), &QAction::triggered, this, [this] { m_view.CopySelection(); });
    connect(Action(LookUpSelection), &QAction::triggered, this, [this] {
        // Whitespace is folded first, so a selection of only spaces or line breaks asks for
        // nothing.
        const QString word = m_view.SelectedText().simplified();
        if (!word.isEmpty())
            emit lookUpRequested(word);
    });
    connect(Action(SelectAll), &QAction::triggered, this, [this] { m_view.SelectAll(); });
    connect(Action(ZoomIn), &QAction::triggered, this, [this] { StepZoom(1); });
    connect(Action(ZoomOut), &QAction::triggered, this, [this] { StepZoom(-1); });
    connect(Action(ZoomReset), &QAction::triggered, this, [this] { StepZoom(0); });
    connect(Action(Find), &QAction::triggered, m_pFindBar, &CFindBar::Open);
    connect(Action(Print), &QAction::triggered, this, &CEntryCommands::OnPrint);
    connect(Action(SaveAsPdf), &QAction::triggered, this, [this] { OnSave(true); });
    connect(Action(SaveAsHtml), &QAction::triggered, this, [this] { OnSave(false); });

    // The zoom of the last run; a value edited by hand out of range gives the nearest one.
    const int stored = m_settings.ReadProfileInt(ZoomKey(), 0);
    // A missing value reads as 0 and gives 100 per cent; a stored 400 is clamped to 300 and a
    // stored 30 to 50, while a value between steps, such as 85, is kept as it is.
    m_nZoom = stored <= 0 ? 100 : std::clamp(stored, ZoomSteps().front(), ZoomSteps().back());
    m_view.SetZoom(m_nZoom / 100.0);
    // The first enabled state is set before any menu or key can use the actions.
    UpdateActions();
}

CEntryCommands::~CEntryCommands() = default;

QAction* CEntryCommands::Make(Command command, const QString& text, const QString& name) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    // The vector grows to fit each command's index, so Action() can index it by the enum; a slot
    // whose command is never made stays null.
    if (m_actions.size() <= size_t(command))
        m_actions.resize(size_t(command) + 1, nullptr);
    m_actions[size_t(command)] = action;
    return action;
}

const std::vector<int>& CEntryCommands::ZoomSteps() {
    static const std::vector<int> steps{50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
    return steps;
}

void CEntryCommands::SetZoomPercent(int percent) {
    // Clamped but not snapped to a step; the view and the settings change only when the percentage
    // does, while the actions are updated on every call.
    percent = std::clamp(percent, ZoomSteps().front(), ZoomSteps().back());
    if (percent != m_nZoom) {
        m_nZoom = percent;
        m_view.SetZoom(percent / 100.0);
        m_settings.WriteProfileInt(ZoomKey(), percent);
    }
    UpdateActions();
}

void CEntryCommands::StepZoom(int direction) {
    const std::vector<int>& steps = ZoomSteps();
    if (direction == 0) {
        SetZoomPercent(100);
    } else if (direction > 0) {
        // upper_bound finds the first step above the present zoom, so 100 goes to 110 and an
        // off-step 85 to 90; at 300 no step is above and the zoom stays.
        const auto next = std::upper_bound(steps.begin(), steps.end(), m_nZoom);
        SetZoomPercent(next != steps.end() ? *next : steps.back());
    } else {
        // lower_bound finds the first step not below the zoom, and the one before it is the next
        // smaller: 100 goes to 90 and 85 to 80; at 50 the zoom stays.
        const auto next = std::lower_bound(steps.begin(), steps.end(), m_nZoom);
        SetZoomPercent(next != steps.begin() ? *(next - 1) : steps.front());
    }
}

void CEntryCommands::UpdateActions() {
    // Copy needs any selected text, look-up needs some that is not only whitespace, the same test
    // its handler applies before it emits.
    const QString selection = m_view.SelectedText();
    Action(Copy)->setEnabled(!selection.isEmpty());
    Action(LookUpSelection)->setEnabled(!selection.simplified().isEmpty());
    Action(LookUpSelection)
        ->setText(selection.simplified().isEmpty() ? QStringLiteral("Poišči izbrano besedilo")
                                                   : QStringLiteral("Poišči »%1«").arg(Shown(selection)));
    // An empty HTML means no entry is shown, and then every command that works on the page is
    // disabled.
    const bool page = !m_view.Html().isEmpty();
    Action(SelectAll)->setEnabled(page);
    Action(Find)->setEnabled(page);
    Action(Print)->setEnabled(page);
    Action(SaveAsPdf)->setEnabled(page);
    Action(SaveAsHtml)->setEnabled(page);
    Action(ZoomIn)->setEnabled(m_nZoom < ZoomSteps().back());
    Action(ZoomOut)->setEnabled(m_nZoom > ZoomSteps().front());
    Action(ZoomReset)->setEnabled(m_nZoom != 100);
}

QMenu* CEntryCommands::ShowMenu(const QPoint& globalPosition) {
    // The selection and the page may have changed since the last update, so enabling is refreshed
    // before the menu shows it.
    UpdateActions();
    auto* menu = new QMenu(m_pWindow);
    menu->setObjectName(QStringLiteral("EntryMenu"));
    // The returned pointer stays valid only until the menu is closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Command command : {Copy, LookUpSelection, SelectAll})
        menu->addAction(Action(command));
    menu->addSeparator();
    for (const Command command : {ZoomIn, ZoomOut, ZoomReset})
        menu->addAction(Action(command));
    menu->addSeparator();
    menu->addAction(Action(Find));
    menu->addSeparator();
    for (const Command command : {Print, SaveAsPdf, SaveAsHtml})
        menu->addAction(Action(command));
    menu->popup(globalPosition);
    return menu;
}

bool CEntryCommands::HandleKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    // Ctrl with Alt is refused, and Shift is not checked, so Ctrl+Shift+F counts as Ctrl+F.
    if (!modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::AltModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_F:
        // A disabled QAction ignores trigger(), so enabling is brought up to date first; Find and
        // Print therefore do nothing while no page is shown.
        UpdateActions();
        Action(Find)->trigger();
        return true;
    case Qt::Key_P:
        UpdateActions();
        Action(Print)->trigger();
        return true;
    case Qt::Key_Plus:
    // The zoom keys go straight to StepZoom, which is already bounded by the step list.
    case Qt::Key_Equal: // plus without Shift on most layouts
        StepZoom(1);
        return true;
    case Qt::Key_Minus:
        StepZoom(-1);
        return true;
    case Qt::Key_0:
        StepZoom(0);
        return true;
    default:
        return false;
    }
}

bool CEntryCommands::HandleWheel(const QWheelEvent& wheel) {
    if (!wheel.modifiers().testFlag(Qt::ControlModifier))
        return false;
    // A fine-grained wheel turns in small steps; a zoom step is a whole notch.
    m_nWheelDelta += wheel.angleDelta().y();
    for (; m_nWheelDelta >= WheelNotch; m_nWheelDelta -= WheelNotch)
        StepZoom(1);
    for (; m_nWheelDelta <= -WheelNotch; m_nWheelDelta += WheelNotch)
        StepZoom(-1);
    // The event counts as handled even when it gathered less than a notch.
    return true;
}

bool CEntryCommands::FindFieldHasFocus() const {
    return m_pFindBar->isVisible() && m_pFindBar->Field()->hasFocus();
}

bool CEntryCommands::KeyBelongsToFindField(const QKeyEvent& key) const {
    return FindFieldHasFocus() && IsEditKey(key);
}

bool CEntryCommands::PrintTo(QPagedPaintDevice& device) const {
    if (m_view.Html().isEmpty())
        return false;
    // The printer gets the view's base URL and resource loader along with the HTML, so that what
    // the page links can be resolved.
    HtmlPrinter printer(m_view.Html(), m_view.BaseUrl(), m_view.ResourceLoader());
    // A printed page says what it is: the dictionary and the headword, which the page itself
    // does not name apart from its text.
    printer.SetPageHeader(m_dictionaryName ? m_dictionaryName() : QString(),
                          m_documentName ? m_documentName() : QString());
    return printer.Print(device);
}

bool CEntryCommands::WritePdf(const QString& path) const {
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Besedko"));
    writer.setTitle(m_documentName ? m_documentName() : QString());
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(PageMargins(), QPageLayout::Millimeter);
    // 600 dots per inch; size, margins and resolution are all set before PrintTo lays the entry
    // out.
    writer.setResolution(600);
    return PrintTo(writer);
}

QString CEntryCommands::PageForSaving() const {
    QString page = m_view.Html();
    // The page links a copy of the stylesheet in the temporary folder: the file carries it
    // instead, with the encoding it is written in.
    static const QRegularExpression link(
        QStringLiteral("<link type=\"text/css\" rel=\"stylesheet\" href=\"(file://[^\"]*)\" />"));
    // Only the first link of exactly this form is replaced, and a page without one comes back
    // unchanged; with no loader the style element is written empty.
    const QRegularExpressionMatch match = link.match(page);
    if (match.hasMatch()) {
        const auto& loader = m_view.ResourceLoader();
        const QByteArray stylesheet = loader ? loader(QUrl(match.captured(1))) : QByteArray();
        page.replace(match.capturedStart(), match.capturedLength(),
                     QStringLiteral("<meta charset=\"utf-8\" /><style>\n") + QString::fromUtf8(stylesheet) +
                         QStringLiteral("</style>"));
    }
    return page;
}

bool CEntryCommands::WriteHtml(const QString& path) const {
    const QString page = PageForSaving();
    // With no page nothing is written and false is returned.
    if (page.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(page.toUtf8());
    return file.commit();
}

QString CEntryCommands::SuggestedPath(const QString& extension) const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // Path separators, the characters Windows refuses in file names and control characters each
    // become an underscore: "a/b" gives "a_b".
    static const QRegularExpression unfit(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    QString name = (m_documentName ? m_documentName() : QString()).simplified();
    name.replace(unfit, QStringLiteral("_"));
    // A missing headword, or one of only whitespace, falls back to a fixed name.
    if (name.isEmpty())
        name = QStringLiteral("geslo");
    // The name is cut to 100 characters before the dot and extension are added.
    return QDir(folder).filePath(name.left(100) + QLatin1Char('.') + extension);
}

void CEntryCommands::OnPrint() {
    if (m_view.Html().isEmpty())
        return;
    // High resolution gives the layout the printer's full resolution rather than the screen's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_documentName ? m_documentName() : QStringLiteral("Besedko"));
    // A page's margins, which the dialog offers and the user may change; a printer that cannot
    // print that close to the edge keeps its own. Left to itself, Qt's printer has 10 points.
    printer.setPageMargins(PageMargins(), QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, m_pWindow);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(QStringLiteral("Natisni geslo"));
    // A cancelled dialog prints nothing and shows no message.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Any false from PrintTo is reported, whatever its cause.
    if (!PrintTo(printer))
        QMessageBox::warning(m_pWindow, QStringLiteral("Besedko"), QStringLiteral("Gesla ni bilo mogoče natisniti."));
}

void CEntryCommands::OnSave(bool pdf) {
    // Both save commands share this path; the file dialog starts from SuggestedPath, and an empty
    // path means the user cancelled.
    if (m_view.Html().isEmpty())
        return;
    const QString path = QFileDialog::getSaveFileName(
        m_pWindow, pdf ? QStringLiteral("Shrani geslo kot PDF") : QStringLiteral("Shrani geslo kot HTML"),
        SuggestedPath(pdf ? QStringLiteral("pdf") : QStringLiteral("html")),
        pdf ? QStringLiteral("Dokumenti PDF (*.pdf)") : QStringLiteral("Strani HTML (*.html *.htm)"));
    if (path.isEmpty())
        return;
    // The format is chosen once more here, PDF through WritePdf and HTML through WriteHtml, and
    // either failing shows the same warning with the path in native separators.
    if (!(pdf ? WritePdf(path) : WriteHtml(path)))
        QMessageBox::warning(
            m_pWindow, QStringLiteral("Besedko"),
            QStringLiteral("Datoteke %1 ni bilo mogoče shraniti.").arg(QDir::toNativeSeparators(path)));
}
