// The filter editor as a dialog: its controls, opening and closing, the geometry it remembers,
// the filter box and the filter buttons.
#include "filters/CMyDalogSlovarji.h"

#include "filters/AskDeleteFilter.h"
#include "filters/CCheckComboBox.h"
#include "filters/CFilterEditorHost.h"
#include "filters/IzberiImeDialog.h"
#include "filters/MyCCheckListBox.h"
#include "filters/VnosnoOknoIzberiSlovarje.h"
#include "platform/BuiltInSettings.h"
#include "platform/SettingsStore.h"
#include "service/CPortalApi.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace {

// Settings key under which the position of the filter to use is stored after a save.
const QString kTrenutniFilter = QStringLiteral("TrenutniFilter");

// Control ids become decimal object names, which Control and Button later find with findChild.
QString Id(int id) {
    return QString::number(id);
}

// Labels show their text as plain text, never as markup.
QLabel* NewLabel(const QString& text, int id, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(Id(id));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* NewButton(const QString& text, int id, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(Id(id));
    return button;
}

QSize Hint(const QWidget* widget) {
    return widget->sizeHint();
}

} // namespace

// The order matters: LayOut does nothing until CreateListControls has made the search field, so
// the explicit LayOut after it places every control; FillFilterBox comes last because it picks the
// temporary filter and replaces the working selection.
CMyDalogSlovarji::CMyDalogSlovarji(CPortalApi& api, CFilterEditorHost& host, QWidget* parent)
    : QDialog(parent), m_allDictionaries(api.m_dictionaries), m_api(api), m_host(host), m_settings(api.Settings()) {
    setObjectName(QStringLiteral("313"));
    setWindowTitle(QStringLiteral("Urejanje filtrov"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    CreateControls();

    // The size it was last left at; the minimum size makes the first opening 770 × 400.
    setMinimumSize(MinWidth, MinHeight);
    resize(m_settings.ReadProfileInt(QStringLiteral("DialogW"), 0),
           m_settings.ReadProfileInt(QStringLiteral("DialogH"), 0));
    // Placed after the resize because the title-bar check uses the restored width.
    PlaceWhereLeft();

    CreateListControls();
    FillChoosers();
    m_pShownList->setFont(m_font);
    m_pSelectedList->setFont(m_font);
    m_pSearchField->setFont(m_font);
    m_pLanguageBox->setFont(m_font);
    ApplySearch(QString());
    LayOut(width(), height());
    RefreshLists();
    FillFilterBox();
    FocusSearchField();
}

CMyDalogSlovarji::~CMyDalogSlovarji() = default;

void CMyDalogSlovarji::PlaceWhereLeft() {
    // Never moved before, or left where no screen shows it now (a screen since taken away): a
    // dialog that is not moved opens centred over the window it belongs to.
    constexpr int none = std::numeric_limits<int>::min();
    const int x = m_settings.ReadProfileInt(QStringLiteral("DialogX"), none);
    const int y = m_settings.ReadProfileInt(QStringLiteral("DialogY"), none);
    if (x == none || y == none)
        return;
    // Its title bar must be on a screen, or the window cannot be reached to be moved back.
    const QRect titleBar(x, y, width(), 32);
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (std::any_of(screens.begin(), screens.end(),
                    [&titleBar](const QScreen* screen) { return screen->availableGeometry().intersects(titleBar); }))
        move(x, y);
}

void CMyDalogSlovarji::CreateControls() {
    // The lists, search field and language box use Arial 10, while the rest of the dialog keeps
    // Tahoma 8.
    m_font = QFont(QStringLiteral("Arial"), 10);
    m_pHelp = NewButton(QStringLiteral("Pomoč"), IdHelp, this);
    m_pFilterLabel = NewLabel(QStringLiteral("Filter:"), IdFilterLabel, this);
    m_pFilterBox = new QComboBox(this);
    m_pFilterBox->setObjectName(Id(IdFilterBox));
    // A combo box is read as its choice, with its label and its description.
    m_pFilterLabel->setBuddy(m_pFilterBox);
    m_pFilterBox->setAccessibleDescription(QStringLiteral("Filter, ki ga urejate"));
    m_pDelete = NewButton(QStringLiteral("Zbriši"), IdDelete, this);
    // Stays disabled until OnFilterBoxChanged shows a filter that is not temporary.
    m_pDelete->setEnabled(false);
    m_pDelete->setAccessibleDescription(QStringLiteral("Zbriše izbrani filter"));
    m_pLeftGroup = new QGroupBox(this);
    m_pLeftGroup->setObjectName(Id(IdLeftGroup));
    m_pSearchHeading = NewLabel(QStringLiteral("Iskanje slovarjev:"), IdSearchHeading, this);
    m_pNameLabel = NewLabel(QStringLiteral("Ime/Avtor:"), IdNameLabel, this);
    m_pLanguagesLabel = NewLabel(QStringLiteral("Jeziki:"), IdLanguagesLabel, this);
    m_pTypeLabel = NewLabel(QStringLiteral("Tip:"), IdTypeLabel, this);
    m_pRightGroup = new QGroupBox(this);
    m_pRightGroup->setObjectName(Id(IdRightGroup));
    m_pSelectedHeading = NewLabel(QStringLiteral("Izbrani slovarji:"), IdSelectedHeading, this);
    m_pMarkShown = NewButton(QStringLiteral("Označi prikazane"), IdMarkShown, this);
    m_pUnmarkShown = NewButton(QStringLiteral("Odznači prikazane"), IdUnmarkShown, this);
    m_pShowAll = NewButton(QStringLiteral("Prikaži vse"), IdShowAll, this);
    m_pRemoveAll = NewButton(QStringLiteral("Zbriši vse izbrane"), IdRemoveAll, this);
    m_pSaveAs = NewButton(QStringLiteral("Shrani kot ..."), IdSaveAs, this);
    m_pSave = NewButton(QStringLiteral("Shrani"), IdSave, this);
    // Enter in the dialog presses "Shrani".
    m_pSave->setDefault(true);
    m_pClose = NewButton(QStringLiteral("Zapri"), IdClose, this);
    m_pMarkShown->setAccessibleDescription(QStringLiteral("Doda vse prikazane slovarje v filter"));
    m_pUnmarkShown->setAccessibleDescription(QStringLiteral("Odstrani vse prikazane slovarje iz filtra"));
    m_pShowAll->setAccessibleDescription(QStringLiteral("Počisti iskanje slovarjev in prikaže vse slovarje"));
    m_pRemoveAll->setAccessibleDescription(QStringLiteral("Odstrani vse slovarje iz filtra"));
    m_pSaveAs->setAccessibleDescription(QStringLiteral("Shrani izbrane slovarje kot nov filter"));
    m_pSave->setAccessibleDescription(QStringLiteral("Shrani izbrane slovarje v ta filter"));
    // The frames stay behind the controls they hold.
    m_pLeftGroup->lower();
    m_pRightGroup->lower();

    connect(m_pHelp, &QPushButton::clicked, this, &CMyDalogSlovarji::OnHelp);
    connect(m_pFilterBox, &QComboBox::activated, this, &CMyDalogSlovarji::OnFilterBoxChanged);
    connect(m_pDelete, &QPushButton::clicked, this, &CMyDalogSlovarji::OnDelete);
    connect(m_pSaveAs, &QPushButton::clicked, this, &CMyDalogSlovarji::OnSaveAs);
    connect(m_pSave, &QPushButton::clicked, this, &CMyDalogSlovarji::OnSave);
    // "Zapri" goes through reject, so it behaves exactly like Esc and the close box.
    connect(m_pClose, &QPushButton::clicked, this, &CMyDalogSlovarji::reject);
}

// Returns the first descendant with that object name and widget type.
QWidget* CMyDalogSlovarji::Control(int id) const {
    return findChild<QWidget*>(Id(id));
}

QPushButton* CMyDalogSlovarji::Button(int id) const {
    return findChild<QPushButton*>(Id(id));
}

int CMyDalogSlovarji::LineHeight() const {
    const QFontMetrics metrics(m_pSearchField ? m_pSearchField->font() : m_font);
    return metrics.boundingRect(QRect(), Qt::TextSingleLine, QStringLiteral("GGgg88jjytT")).height() + 6;
}

void CMyDalogSlovarji::LayOut(int width, int height) {
    if (!m_pSearchField)
        return;
    // Example for a width of 770: M is 385, so both frames are 373 wide, the left one at x 6 and
    // the right one at x 388.
    const int W = width;
    const int H = height;
    const int M = W / 2;
    const int h = LineHeight();
    const auto centredOnLine = [h](QWidget* label, int x, int lineTop) {
        const QSize size = Hint(label);
        label->setGeometry(x, lineTop + (h - size.height()) / 2, size.width(), size.height());
    };

    // Top row.
    m_pHelp->setGeometry(QRect(QPoint(6, 6), Hint(m_pHelp)));
    const QSize deleteSize = Hint(m_pDelete);
    m_pDelete->setGeometry(W - 6 - deleteSize.width(), 6, deleteSize.width(), deleteSize.height());
    const int filterLabelWidth = Hint(m_pFilterLabel).width();
    centredOnLine(m_pFilterLabel, M + 6, 6);
    const int filterBoxHeight = Hint(m_pFilterBox).height();
    // The filter box runs from just after its label; for an even width it ends 12 pixels before
    // "Zbriši", and a width that would go negative is clamped to 0.
    m_pFilterBox->setGeometry(M + 6 + filterLabelWidth, 6, std::max(0, M - filterLabelWidth - deleteSize.width() - 24),
                              filterBoxHeight);
    // D is where the frames start: 12 below the taller of the filter box and "Zbriši"; with both
    // 23 high, D is 35.
    const int D = std::max(filterBoxHeight, deleteSize.height()) + 12;
    m_pLeftGroup->setGeometry(6, D, std::max(0, M - 12), std::max(0, H - 6 - D));
    m_pRightGroup->setGeometry(M + 3, D, std::max(0, M - 12), std::max(0, H - 6 - D));

    // Bottom row: every button keeps its size.
    const auto place = [H](QPushButton* button, int left) {
        const QSize size = Hint(button);
        button->setGeometry(left, H - size.height() - 12, size.width(), size.height());
        return size.width();
    };
    const int markWidth = place(m_pMarkShown, 12);
    place(m_pUnmarkShown, 12 + markWidth + 6);
    place(m_pShowAll, M - 12 - Hint(m_pShowAll).width());
    place(m_pRemoveAll, M + 12);
    int right = W - 12;
    // Placed right to left, 6 pixels apart: with W at 770 and "Zapri" 75 wide, "Zapri" starts at
    // 683 and the next button ends at 677.
    for (QPushButton* button : {m_pClose, m_pSave, m_pSaveAs})
        right -= place(button, right - Hint(button).width()) + 6;
    // Both lists end 12 pixels above the top of the bottom row of buttons, measured with "Označi
    // prikazane".
    const int listBottom = H - Hint(m_pMarkShown).height() - 12 - 12;

    // Left half: heading, three captioned rows, the list.
    const QSize searchHeading = Hint(m_pSearchHeading);
    m_pSearchHeading->setGeometry(12, D + 12, searchHeading.width(), searchHeading.height());
    // All three rows start after the width of the "Ime/Avtor:" label.
    const int controlLeft = 12 + Hint(m_pNameLabel).width();
    const int controlWidth = std::max(0, M - 12 - controlLeft);
    int y = D + 12 + searchHeading.height() + 12;
    centredOnLine(m_pNameLabel, 12, y);
    m_pSearchField->setGeometry(controlLeft, y, controlWidth, h);
    y += h + 8;
    centredOnLine(m_pLanguagesLabel, 12, y);
    m_pLanguageBox->setGeometry(controlLeft, y, controlWidth, h);
    y += h + 10;
    centredOnLine(m_pTypeLabel, 12, y);
    m_pTypeBox->setGeometry(controlLeft, y, controlWidth, h);
    y += h + 10;
    // The left list takes whatever height is left between the last row and listBottom, or 0.
    m_pShownList->setGeometry(12, y, std::max(0, M - 24), std::max(0, listBottom - y));

    // Right half: heading and the working selection.
    const QSize selectedHeading = Hint(m_pSelectedHeading);
    m_pSelectedHeading->setGeometry(M + 12, D + 12, selectedHeading.width(), selectedHeading.height());
    const int selectedTop = D + 12 + selectedHeading.height() + 12;
    m_pSelectedList->setGeometry(M + 12, selectedTop, std::max(0, M - 24), std::max(0, listBottom - selectedTop));
}

void CMyDalogSlovarji::FillFilterBox() {
    // "Vsi slovarji" (position 0) is no filter one edits: item i is position i + 1.
    m_pFilterBox->clear();
    for (size_t position = 1; position < m_api.m_filters.size(); ++position)
        m_pFilterBox->addItem(m_api.m_filters[position].m_strName);
    const int item = TemporaryItem();
    m_pFilterBox->setCurrentIndex(item);
    // Called directly because setCurrentIndex does not emit activated, which only user choices do.
    OnFilterBoxChanged(item);
}

int CMyDalogSlovarji::TemporaryItem() const {
    // Position 1 on every installation, but a list read while key 1 was missing has it last.
    for (size_t position = 1; position < m_api.m_filters.size(); ++position)
        if (m_api.m_filters[position].m_bTemporary)
            return int(position) - 1;
    // With no temporary filter, the first editable filter is chosen.
    return 0;
}

void CMyDalogSlovarji::OnFilterBoxChanged(int item) {
    const int position = item + 1;
    // Item -1 (an empty box) and items past the list of filters change nothing.
    if (item < 0 || position >= int(m_api.m_filters.size()))
        return;
    const CShema filter = m_api.GetFilter(position);
    // The temporary filter cannot be deleted.
    m_pDelete->setEnabled(!filter.m_bTemporary);
    m_selectedDictionaries.clear();
    // The selection keeps catalogue order and holds only dictionaries in m_allDictionaries whose
    // id ContainsDictionary finds in the filter's dictionary text; ids that are not in the
    // catalogue are dropped.
    for (const CSlovar& dictionary : m_allDictionaries)
        if (CPortalApi::ContainsDictionary(filter.m_strDictionaries, dictionary.m_nId))
            m_selectedDictionaries.push_back(dictionary);
    // The criteria start afresh; the left list keeps what it found until a criterion changes.
    ResetCriteria();
    RefreshLists();
}

QString CMyDalogSlovarji::TakeOverSelection() {
    // The api's selection is replaced wholesale, not merged, so it matches the working selection
    // exactly.
    m_api.m_selection.clear();
    for (const CSlovar& dictionary : m_selectedDictionaries)
        m_api.AddToSelection(dictionary.m_nId);
    // The search text is read for SearchAgain before the entry view is emptied.
    const QString text = m_host.GetSearchText();
    m_host.ClearEntryView();
    return text;
}

void CMyDalogSlovarji::SearchAgain(const QString& text) {
    // The count NewSearch returns sizes the host's result list.
    m_host.ShowSearchResult(m_api.NewSearch(text));
}

void CMyDalogSlovarji::OnSave() {
    const int position = m_pFilterBox->currentIndex() + 1;
    // No filter is ever saved without dictionaries from here.
    if (m_selectedDictionaries.empty() || position < 1 || position >= int(m_api.m_filters.size()))
        return;
    const QString text = TakeOverSelection();
    // Called only after TakeOverSelection has refilled the api's selection.
    m_api.SaveSelectionToFilter(position);
    m_host.SelectFilterItem(position);
    // Stored with the same position that the toolbar selector now shows.
    m_settings.WriteProfileInt(kTrenutniFilter, position);
    SearchAgain(text);
    done(QDialog::Accepted);
}

void CMyDalogSlovarji::OnSaveAs() {
    if (m_selectedDictionaries.empty())
        return;
    IzberiImeDialog nameDialog(this);
    if (nameDialog.exec() != IzberiImeDialog::AnswerOk)
        return;
    QString name = nameDialog.Name();
    // An empty name, including a dialog left blank, becomes "Nova shema".
    if (name.isEmpty())
        name = QStringLiteral("Nova shema");
    const QString text = TakeOverSelection();
    const int number = m_api.SaveSelectionAsFilter(name);
    SearchAgain(text);
    // With every number taken nothing was stored and the selector shows "Vsi slovarji".
    m_host.RefillFilterSelector(number);
    // Stores 0 when no number was given back; otherwise it stores the new filter's position, or 0
    // if FilterPosition gives a negative. Example: number 7 found at position 3 stores 3.
    m_settings.WriteProfileInt(kTrenutniFilter, number > 0 ? std::max(0, m_api.FilterPosition(number)) : 0);
    done(QDialog::Accepted);
}

void CMyDalogSlovarji::OnDelete() {
    const int item = m_pFilterBox->currentIndex();
    const int position = item + 1;
    if (item < 0 || position >= int(m_api.m_filters.size()) || m_api.m_filters[size_t(position)].m_bTemporary)
        return;
    // Only "Zbriši" (answer 1) goes on; "Ne", Esc and the close box leave the filter.
    if (AskDeleteFilter(this) != 1)
        return;
    m_api.DeleteFilter(position);
    // The working selection and both lists stay: "Shrani" would now store them into the
    // temporary filter.
    m_pFilterBox->removeItem(item);
    // setCurrentIndex does not emit activated, so OnFilterBoxChanged does not run and the working
    // selection stays.
    m_pFilterBox->setCurrentIndex(TemporaryItem());
    // The temporary filter is now shown, and it cannot be deleted.
    m_pDelete->setEnabled(false);
    m_host.RefillFilterSelector(0);
}

void CMyDalogSlovarji::reject() {
    // Nothing of the editor's work is kept: the filter that was in use stays in use, and its
    // dictionaries are searched again.
    const QString text = m_host.GetSearchText();
    m_host.ClearEntryView();
    m_host.KeepFilterInUse();
    SearchAgain(text);
    // The base class closes the dialog with the Rejected result after the host has been told.
    QDialog::reject();
}

void CMyDalogSlovarji::OnHelp() {
    // The result of OpenHelpAddress is not used; the address ends in the anchor of the filters
    // section.
    m_host.OpenHelpAddress(BuiltInSettings::HelpSite() + QStringLiteral("/besedko-pomoc#filtri"));
}

void CMyDalogSlovarji::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Moves made before the dialog is shown, including the one PlaceWhereLeft makes, are not
    // stored.
    if (!isVisible())
        return;
    m_settings.WriteProfileInt(QStringLiteral("DialogX"), pos().x());
    m_settings.WriteProfileInt(QStringLiteral("DialogY"), pos().y());
}

void CMyDalogSlovarji::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Controls are laid out on every resize, shown or not; only the storing is limited.
    LayOut(width(), height());
    // A minimised window's size is no size to open at again.
    if (!isVisible() || windowState().testFlag(Qt::WindowMinimized))
        return;
    // A maximised size is not stored, so DialogW and DialogH keep the last normal size.
    if (windowState().testFlag(Qt::WindowMaximized)) {
        m_settings.WriteProfileInt(QStringLiteral("DialogMinMax"), 1);
        return;
    }
    m_settings.WriteProfileInt(QStringLiteral("DialogMinMax"), 0);
    m_settings.WriteProfileInt(QStringLiteral("DialogW"), width());
    m_settings.WriteProfileInt(QStringLiteral("DialogH"), height());
}

void CMyDalogSlovarji::focusInEvent(QFocusEvent* event) {
    QDialog::focusInEvent(event);
    // Whenever the dialog itself gets focus, it passes it on to the search field.
    FocusSearchField();
}

void CMyDalogSlovarji::FocusSearchField() {
    // Null until CreateListControls has run.
    if (m_pSearchField)
        m_pSearchField->setFocus();
}
