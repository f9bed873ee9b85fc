// The filter editor's two dictionary lists: the search criteria, how the left list is found and
// ordered, and what every action on the lists and criteria does.
#include "filters/CCheckComboBox.h"
#include "filters/CMyDalogSlovarji.h"
#include "filters/CTypePicture.h"
#include "filters/ImeJezika.h"
#include "filters/MyCCheckListBox.h"
#include "filters/VnosnoOknoIzberiSlovarje.h"
#include "service/CPortalApi.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

// Texts of the type chooser, one per item. An item's index is the number MatchesTypeRule tests, so
// entry 5, "Enojezični splošni", is the rule lingualism 1 and type 1.
const std::array<QString, CMyDalogSlovarji::TypeCount> kTypeTexts{
    QStringLiteral("Vsi"),
    QStringLiteral("Enojezični"),
    QStringLiteral("Večjezični"),
    QStringLiteral("Splošni"),
    QStringLiteral("Terminološki"),
    QStringLiteral("Enojezični splošni"),
    QStringLiteral("Enojezični terminološki"),
    QStringLiteral("Večjezični splošni"),
    QStringLiteral("Večjezični terminološki"),
    QStringLiteral("Uporabniški slovar"),
};

// Height the open list of a chooser may take below its box.
constexpr int kDropHeight = 204;

// Linear search by id alone; names and authors are not compared.
bool HasId(const std::vector<CSlovar>& dictionaries, int id) {
    return std::any_of(dictionaries.begin(), dictionaries.end(), [id](const CSlovar& d) { return d.m_nId == id; });
}

} // namespace

// Orders names by their UTF-16 code units, not by a collator, so "Črni" sorts after "Zeleni"
// because U+010C is above U+005A. A name that is a prefix of another comes first. Both lists use
// this order.
bool CMyDalogSlovarji::NameLess(const QString& a, const QString& b) {
    const auto* left = reinterpret_cast<const char16_t*>(a.utf16());
    const auto* right = reinterpret_cast<const char16_t*>(b.utf16());
    return std::lexicographical_compare(left, left + a.size(), right, right + b.size());
}

// `item` is the type chooser index. Item 0 passes every dictionary, items 1 and 2 test only
// lingualism, 3 and 4 only type, 5 to 8 both together, and 9 only the user type. Any other index
// passes none.
bool CMyDalogSlovarji::MatchesTypeRule(const CSlovar& dictionary, int item) {
    const int type = dictionary.m_nType;
    const int lingualism = dictionary.m_nLingualism;
    switch (item) {
    case 0:
        return true;
    case 1:
        return lingualism == 1;
    case 2:
        return lingualism == 2;
    case 3:
        return type == 1;
    case 4:
        return type == 2;
    case 5:
        return lingualism == 1 && type == 1;
    case 6:
        return lingualism == 1 && type == 2;
    case 7:
        return lingualism == 2 && type == 1;
    case 8:
        return lingualism == 2 && type == 2;
    case 9:
        return type == UserType;
    default:
        return false;
    }
}

// An index outside the table gives an empty string instead of reading past it.
QString CMyDalogSlovarji::TypeText(int item) {
    return item >= 0 && item < TypeCount ? kTypeTexts[size_t(item)] : QString();
}

QString CMyDalogSlovarji::RowText(const CSlovar& dictionary) {
    return dictionary.m_strName + QStringLiteral(" - ") + dictionary.m_strAuthor;
}

// The labels, buttons and filter box used below must already exist, since buddies and the Tab
// chain refer to them.
void CMyDalogSlovarji::CreateListControls() {
    // Made in Tab order, after the filter box and "Zbriši".
    m_pSearchField = new VnosnoOknoIzberiSlovarje(this);
    m_pLanguageBox = new CCheckComboBox(this);
    m_pSearchField->setAccessibleName(QStringLiteral("Ime ali avtor slovarja"));
    m_pSearchField->setAccessibleDescription(
        QStringLiteral("Prikaže slovarje, katerih ime ali avtor vsebuje besedilo"));
    m_pLanguageBox->setObjectName(QString::number(IdLanguageBox));
    m_pLanguageBox->setAccessibleDescription(QStringLiteral("Prikaže slovarje označenih jezikov"));
    m_pTypeBox = new QComboBox(this);
    m_pTypeBox->setObjectName(QString::number(IdTypeBox));
    m_pTypeBox->setAccessibleDescription(QStringLiteral("Prikaže slovarje izbranega tipa"));
    m_pTypeBox->setIconSize(CTypePicture::Size());
    m_pShownList = new MyCCheckListBox(this);
    m_pShownList->setObjectName(QString::number(IdShownList));
    m_pShownList->setAccessibleName(QStringLiteral("Prikazani slovarji"));
    m_pShownList->setAccessibleDescription(QStringLiteral("Označeni slovarji so v filtru"));
    m_pSelectedList = new MyCCheckListBox(this);
    m_pSelectedList->setObjectName(QString::number(IdSelectedList));
    m_pSelectedList->setAccessibleName(QStringLiteral("Izbrani slovarji"));
    m_pSelectedList->setAccessibleDescription(QStringLiteral("Slovarji v filtru"));
    // With click focus only, the selected list is left out of the Tab chain below. It is reached
    // with the mouse, and then eventFilter handles Enter and Delete on it.
    m_pSelectedList->setFocusPolicy(Qt::ClickFocus);
    m_pNameLabel->setBuddy(m_pSearchField);
    m_pLanguagesLabel->setBuddy(m_pLanguageBox);
    m_pTypeLabel->setBuddy(m_pTypeBox);

    // Each control in this array gets its successor as its next Tab stop, giving one chain from
    // Help to Close.
    QWidget* const order[] = {m_pHelp,      m_pFilterBox, m_pDelete,    m_pSearchField, m_pLanguageBox,
                              m_pTypeBox,   m_pShownList, m_pMarkShown, m_pUnmarkShown, m_pShowAll,
                              m_pRemoveAll, m_pSaveAs,    m_pSave,      m_pClose};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    ConnectListActions();
}

void CMyDalogSlovarji::ConnectListActions() {
    // The search runs after every key release, so the shown list follows the text as it is typed,
    // with the chooser settings applied as well.
    connect(m_pSearchField, &VnosnoOknoIzberiSlovarje::keyReleased, this,
            [this] { ApplySearch(m_pSearchField->text()); });
    // A chooser acts when its open list closes, however it was closed.
    m_pLanguageBox->view()->window()->installEventFilter(this);
    m_pTypeBox->view()->window()->installEventFilter(this);
    // Filters on the lists let eventFilter take Enter and Delete before the lists handle them.
    m_pShownList->installEventFilter(this);
    m_pSelectedList->installEventFilter(this);
    connect(m_pShownList, &MyCCheckListBox::checkChanged, this, &CMyDalogSlovarji::OnShownCheckChanged);
    connect(m_pSelectedList, &MyCCheckListBox::checkChanged, this,
            [this](int row, bool) { OnSelectedCheckChanged(row); });

    // AddSelected skips dictionaries already selected. The refresh then checks the new ones in the
    // left list.
    connect(m_pMarkShown, &QPushButton::clicked, this, [this] {
        for (const CSlovar& dictionary : m_shownDictionaries)
            AddSelected(dictionary);
        RefreshLists();
        FocusSearchField();
    });
    connect(m_pUnmarkShown, &QPushButton::clicked, this, [this] {
        for (const CSlovar& dictionary : m_shownDictionaries)
            RemoveSelected(dictionary.m_nId);
        RefreshLists();
        FocusSearchField();
    });
    // Shows the whole catalogue by copying it, not by searching. ResetCriteria does not search
    // either, so the copy stays on screen while the choosers and field return to their show-all
    // state.
    connect(m_pShowAll, &QPushButton::clicked, this, [this] {
        m_shownDictionaries = m_allDictionaries;
        ResetCriteria();
        RefreshLists();
        FocusSearchField();
    });
    // RefreshLists then unchecks every shown row and disables Save and Save As.
    connect(m_pRemoveAll, &QPushButton::clicked, this, [this] {
        m_selectedDictionaries.clear();
        RefreshLists();
        FocusSearchField();
    });
}

void CMyDalogSlovarji::FillChoosers() {
    // The language chooser keeps its items in alphabetical order, as a Slovene reader expects.
    QCollator collator(QLocale(QLocale::Slovenian, QLocale::Slovenia));
    for (const CJezik& language : m_api.m_languages) {
        const QString name = ImeJezika(language.m_strCode);
        int at = 0;
        // Insertion sort: the new name goes after every item that compares less or equal, so equal
        // names keep the order the service gave them. With items "angleščina" and "nemščina",
        // "francoščina" stops at 1.
        while (at < m_pLanguageBox->count() && collator.compare(m_pLanguageBox->itemText(at), name) <= 0)
            ++at;
        m_pLanguageBox->insertItem(at, name, 0);
    }
    // Fits the open list into kDropHeight: with items 17 pixels high, 204 / 17 gives 12 visible
    // items. At least one item is always allowed.
    m_pLanguageBox->setMaxVisibleItems(std::max(1, kDropHeight / m_pLanguageBox->ItemHeight()));

    m_typeImages.clear();
    for (int item = 0; item < TypeCount; ++item) {
        // One icon per item, drawn by CTypePicture for the same index as the text beside it.
        m_typeImages.push_back(CTypePicture::Icon(item));
        m_pTypeBox->addItem(m_typeImages.back(), TypeText(item));
    }
    // Item 0, "Vsi", passes every dictionary.
    m_pTypeBox->setCurrentIndex(0);
}

// Returns every criterion to its show-all state without searching; the caller decides what the
// lists then show.
void CMyDalogSlovarji::ResetCriteria() {
    for (int item = 0; item < m_pLanguageBox->count(); ++item)
        m_pLanguageBox->SetItemChecked(item, 0);
    m_pTypeBox->setCurrentIndex(0);
    m_pSearchField->clear();
}

// Rebuilds the shown dictionaries from the whole catalogue. A dictionary is shown when the text is
// in its name or author, it fits the chosen type and it has every checked language. An empty text
// is contained in every string, so it filters nothing.
void CMyDalogSlovarji::ApplySearch(const QString& text) {
    m_shownDictionaries.clear();
    // Both sides are lowered, so "slo" finds "Slovar" and "SLO".
    const QString folded = text.toLower();
    const int type = m_pTypeBox->currentIndex();
    for (int i = 0; i < int(m_allDictionaries.size()); ++i) {
        const CSlovar& dictionary = m_allDictionaries[size_t(i)];
        const bool textFound =
            dictionary.m_strName.toLower().contains(folded) || dictionary.m_strAuthor.toLower().contains(folded);
        if (textFound && MatchesType(i, type) && MatchesLanguages(i))
            m_shownDictionaries.push_back(dictionary);
    }
    // RefreshLists puts them in name order.
    RefreshLists();
}

// `i` indexes m_allDictionaries; an index outside it matches nothing.
bool CMyDalogSlovarji::MatchesType(int i, int item) const {
    return i >= 0 && i < int(m_allDictionaries.size()) && MatchesTypeRule(m_allDictionaries[size_t(i)], item);
}

// The chooser holds language names, not codes, so each of the dictionary's codes is turned into
// its name before comparing. Every checked language must be present: with "nemščina" and
// "angleščina" checked, a dictionary with only "de" is left out. With nothing checked, every
// dictionary passes.
bool CMyDalogSlovarji::MatchesLanguages(int i) const {
    if (i < 0 || i >= int(m_allDictionaries.size()))
        return false;
    // A dictionary without a language list fails as soon as any language is checked.
    const std::shared_ptr<const LanguageList>& codes = m_allDictionaries[size_t(i)].m_pLanguages;
    for (int item = 0; item < m_pLanguageBox->count(); ++item) {
        if (!m_pLanguageBox->IsItemChecked(item))
            continue;
        const QString name = m_pLanguageBox->itemText(item);
        const bool has = codes && std::any_of(codes->begin(), codes->end(),
                                              [&name](const QString& code) { return ImeJezika(code) == name; });
        if (!has)
            return false;
    }
    return true;
}

// Sorting here keeps row n of the left list and entry n of m_shownDictionaries the same
// dictionary, which OnShownCheckChanged relies on. A row is checked when its id is in the
// selection.
void CMyDalogSlovarji::RefreshLists() {
    m_pShownList->RemoveAllRows();
    // Stable, so dictionaries with equal names keep their relative order.
    std::stable_sort(m_shownDictionaries.begin(), m_shownDictionaries.end(),
                     [](const CSlovar& a, const CSlovar& b) { return NameLess(a.m_strName, b.m_strName); });
    for (const CSlovar& dictionary : m_shownDictionaries)
        m_pShownList->AddRow(RowText(dictionary), dictionary.m_nId, HasId(m_selectedDictionaries, dictionary.m_nId));
    RefreshSelectedList();
}

void CMyDalogSlovarji::RefreshSelectedList() {
    // Save and Save As are enabled only while at least one dictionary is selected.
    const bool any = !m_selectedDictionaries.empty();
    m_pSave->setEnabled(any);
    m_pSaveAs->setEnabled(any);
    // The row is read before the list is emptied and clamped after the refill. When the last of
    // five rows (row 4) is removed, four rows remain and row 3 becomes current.
    const int current = m_pSelectedList->currentRow();
    m_pSelectedList->RemoveAllRows();
    // Every row of the right list starts checked; unchecking one is how a dictionary is taken out.
    for (const CSlovar& dictionary : m_selectedDictionaries)
        m_pSelectedList->AddRow(RowText(dictionary), dictionary.m_nId, true);
    // A keyboard user goes on from where the removed row was.
    if (current >= 0 && m_pSelectedList->count() > 0)
        m_pSelectedList->setCurrentRow(std::min(current, m_pSelectedList->count() - 1));
}

// Keeps m_selectedDictionaries sorted by NameLess and free of repeated ids; a dictionary whose id
// is already there is ignored.
void CMyDalogSlovarji::AddSelected(const CSlovar& dictionary) {
    if (HasId(m_selectedDictionaries, dictionary.m_nId))
        return;
    // The count of names strictly smaller is the insert position. In [Ana, Cene], Boris has one
    // smaller name and goes to index 1; a name equal to an existing one goes before it. This holds
    // only while the vector is already sorted, as it stays when entries come in only through here.
    const auto smaller = std::count_if(m_selectedDictionaries.begin(), m_selectedDictionaries.end(),
                                       [&](const CSlovar& d) { return NameLess(d.m_strName, dictionary.m_strName); });
    m_selectedDictionaries.insert(m_selectedDictionaries.begin() + smaller, dictionary);
}

// Removes the first entry with the id; an absent id changes nothing.
void CMyDalogSlovarji::RemoveSelected(int id) {
    const auto at = std::find_if(m_selectedDictionaries.begin(), m_selectedDictionaries.end(),
                                 [id](const CSlovar& d) { return d.m_nId == id; });
    if (at != m_selectedDictionaries.end())
        m_selectedDictionaries.erase(at);
}

// `row` indexes m_shownDictionaries, which matches the list row for row after RefreshLists. Rows
// outside it are ignored.
void CMyDalogSlovarji::OnShownCheckChanged(int row, bool checked) {
    if (row < 0 || row >= int(m_shownDictionaries.size()))
        return;
    const CSlovar& dictionary = m_shownDictionaries[size_t(row)];
    if (checked)
        AddSelected(dictionary);
    else
        RemoveSelected(dictionary.m_nId);
    // Only the right list is refilled. The left list already shows the new check, and refilling it
    // here would delete the item whose change is still being announced.
    RefreshSelectedList();
}

// Any check change in the right list removes that dictionary, since every row there starts
// checked.
void CMyDalogSlovarji::OnSelectedCheckChanged(int row) {
    if (row < 0 || row >= int(m_selectedDictionaries.size()))
        return;
    // The list that announced the change is refilled only once its own handling is over.
    const int id = m_selectedDictionaries[size_t(row)].m_nId;
    // Queued on this object, the call runs after the list has finished handling the change.
    // RefreshLists then also unchecks the dictionary in the left list.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            RemoveSelected(id);
            RefreshLists();
        },
        Qt::QueuedConnection);
}

// Acts on the current row of the list that received Return, Enter or Delete; with no current row
// nothing happens.
void CMyDalogSlovarji::OnListKey(MyCCheckListBox* list, int key) {
    const int row = list->currentRow();
    if (row < 0 || row >= list->count())
        return;
    if (list == m_pShownList) {
        // Enter moves the highlighted dictionary into the selection, Delete takes it out; the
        // check box then announces the change like a click.
        const bool add = key == Qt::Key_Return || key == Qt::Key_Enter;
        // The state is set only when it differs, so Enter on an already checked row announces
        // nothing.
        if (list->IsRowChecked(row) != add)
            list->item(row)->setCheckState(add ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // In the right list each of these keys removes the current dictionary. No check signal is
    // involved, so both lists are refilled at once.
    RemoveSelected(list->RowId(row));
    RefreshLists();
}

// A Hide of either chooser's open list runs the search with the current text, so choices made in
// an open list take effect when it closes.
bool CMyDalogSlovarji::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide &&
        (watched == m_pLanguageBox->view()->window() || watched == m_pTypeBox->view()->window())) {
        ApplySearch(m_pSearchField->text());
    } else if (event->type() == QEvent::KeyPress && (watched == m_pShownList || watched == m_pSelectedList)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete) {
            OnListKey(static_cast<MyCCheckListBox*>(watched), key);
            // Returning true consumes the key, so the list's own handling of it does not also run.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
