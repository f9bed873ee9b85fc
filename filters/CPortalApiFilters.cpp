// The filter list of the service client: named sets of dictionaries, stored one group per
// filter ("FilterSlovarjev<N>" with "ime" and "slovarji"), and the current selection.
#include "service/CPortalApi.h"

#include "platform/SettingsStore.h"

#include <stdexcept>

namespace {

const QString kName = QStringLiteral("ime");
const QString kDictionaries = QStringLiteral("slovarji");
const QString kTemporaryName = QStringLiteral("Začasni filter");

// Builds the stored form: a comma, then each id followed by a comma. Ids 3 and 12 give ",3,12,",
// and an empty list gives ",". Every id then sits between two commas, as ContainsDictionary
// expects.
QString IdString(const std::vector<CSlovar>& dictionaries) {
    QString text = QStringLiteral(",");
    for (const CSlovar& dictionary : dictionaries)
        text += QString::number(dictionary.m_nId) + QLatin1Char(',');
    return text;
}

} // namespace

// Settings group of a filter number: 7 gives "FilterSlovarjev7".
QString CPortalApi::FilterKey(int number) {
    return QStringLiteral("FilterSlovarjev%1").arg(number);
}

// The commas around the id keep it from matching part of another id: 5 is not found in ",15,51,".
bool CPortalApi::ContainsDictionary(const QString& dictionaries, int id) {
    return dictionaries.contains(QLatin1Char(',') + QString::number(id) + QLatin1Char(','));
}

// Returns the filter count in every case. FirstRun is written before a free number is looked for,
// so the preset filter is tried only on the first run, even when no number is free.
int CPortalApi::LoadFilters() {
    ReadFilters();
    if (FilterPosition(1) < 0)
        SetFilter(1, kTemporaryName, QStringLiteral(",,"));
    if (m_settings.ReadProfileInt(QStringLiteral("FirstRun"), 0) != 0)
        return int(m_filters.size());
    m_settings.WriteProfileInt(QStringLiteral("FirstRun"), 1);
    const int number = FindFreeFilterNumber();
    if (number <= 0)
        return int(m_filters.size());
    SetFilter(number, QStringLiteral("Prednastavljeni filter"), QStringLiteral(",70,58,"));
    m_settings.WriteProfileInt(QStringLiteral("TrenutniFilter"), FilterPosition(number));
    return int(m_filters.size());
}

// Position 0 is "Vsi slovarji", built from the catalogue and never stored. Stored filters follow
// in number order and missing numbers are skipped, so a position is not a number: with groups 1, 4
// and 9, filter 9 is at position 3.
void CPortalApi::ReadFilters() {
    m_filters.clear();
    SetFilter(0, QStringLiteral("Vsi slovarji"), CatalogueString());
    for (int number = 1; number <= 99; ++number) {
        const QString key = FilterKey(number);
        if (!m_settings.GroupExists(key))
            continue;
        CShema filter;
        filter.m_strName = m_settings.ReadString(key, kName);
        filter.m_nNumber = number;
        filter.m_strDictionaries = m_settings.ReadString(key, kDictionaries);
        filter.m_bTemporary = number == 1;
        m_filters.push_back(std::move(filter));
    }
}

// An existing filter gets only its dictionaries replaced and keeps its name. A new one is
// appended, and filter 1 is always named kTemporaryName. Filter 0 lives only in memory; every
// other number is written to the settings at once.
void CPortalApi::SetFilter(int number, const QString& name, const QString& dictionaries) {
    const int position = FilterPosition(number);
    if (position >= 0) {
        m_filters[size_t(position)].m_strDictionaries = dictionaries;
    } else {
        CShema filter;
        filter.m_strName = number == 1 ? kTemporaryName : name;
        filter.m_nNumber = number;
        filter.m_strDictionaries = dictionaries;
        filter.m_bTemporary = number == 1;
        m_filters.push_back(std::move(filter));
    }
    if (number != 0)
        WriteFilter(number);
}

void CPortalApi::WriteFilter(int number) {
    const int position = FilterPosition(number);
    if (position < 0)
        return;
    const CShema& filter = m_filters[size_t(position)];
    const QString key = FilterKey(number);
    m_settings.WriteString(key, kName, filter.m_strName);
    m_settings.WriteString(key, kDictionaries, filter.m_strDictionaries);
}

// Checks the settings groups, not m_filters, starting from 2 because 0 and 1 are reserved. Returns
// -1 when 2 to 99 are all used.
int CPortalApi::FindFreeFilterNumber() const {
    for (int number = 2; number <= 99; ++number)
        if (!m_settings.GroupExists(FilterKey(number)))
            return number;
    return -1;
}

void CPortalApi::DeleteFilterKey(int number) {
    m_settings.RemoveGroup(FilterKey(number));
}

void CPortalApi::DeleteFilter(int position) {
    // GetFilter throws std::out_of_range for a position outside the list, before anything is
    // removed.
    const CShema filter = GetFilter(position);
    // "Vsi slovarji" must stay first, as position 0 means every dictionary, and the temporary
    // filter is where the editor keeps unsaved choices: neither is the user's to delete.
    if (filter.m_nNumber == 0 || filter.m_bTemporary)
        return;
    m_filters.erase(m_filters.begin() + position);
    DeleteFilterKey(filter.m_nNumber);
}

// Returns the number used, or -1 with nothing stored when no number is free.
int CPortalApi::SaveSelectionAsFilter(const QString& name) {
    const int number = FindFreeFilterNumber();
    if (number > 0)
        SetFilter(number, name, SelectionString());
    return number;
}

// Keeps the filter's number and name and replaces its dictionaries with the current selection.
void CPortalApi::SaveSelectionToFilter(int position) {
    const CShema filter = GetFilter(position);
    SetFilter(filter.m_nNumber, filter.m_strName, SelectionString());
}

CShema CPortalApi::GetFilter(int position) const {
    if (position < 0 || size_t(position) >= m_filters.size())
        throw std::out_of_range("filter position outside the filter list");
    return m_filters[size_t(position)];
}

QString CPortalApi::SelectionString() const {
    return IdString(m_selection);
}

QString CPortalApi::CatalogueString() const {
    return IdString(m_dictionaries);
}

void CPortalApi::AddToSelection(int dictionaryId) {
    for (const CSlovar& dictionary : m_dictionaries)
        if (dictionary.m_nId == dictionaryId)
            m_selection.push_back(dictionary);
}

// Position 0 selects the whole catalogue without reading its id string. Otherwise the selection
// follows catalogue order, and ids in the filter that the catalogue lacks are dropped.
void CPortalApi::MakeFilterCurrent(int position) {
    const CShema filter = GetFilter(position);
    m_selection.clear();
    for (const CSlovar& dictionary : m_dictionaries)
        if (position == 0 || ContainsDictionary(filter.m_strDictionaries, dictionary.m_nId))
            m_selection.push_back(dictionary);
}

// Linear search by number; -1 when no filter has it.
int CPortalApi::FilterPosition(int number) const {
    for (size_t i = 0; i < m_filters.size(); ++i)
        if (m_filters[i].m_nNumber == number)
            return int(i);
    return -1;
}
