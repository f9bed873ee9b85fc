/*
 * Tests the saved dictionary filters in a settings file. It covers the built-in filters made on
 * first start, reading stored groups 1 to 99 back, choosing the lowest free number, deleting, and
 * turning a filter into the current selection. Each test owns a settings file in a temporary
 * directory and a client pointed at an address where nothing listens. Restart opens the same file
 * with a new store and a new client to stand for a second run. Raw QSettings writes give the file
 * keys and values that the store would not produce itself.
 */
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

namespace {

class FilterStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Depends on dir being declared first, since the path is taken from the temporary directory.
    QString path = dir.filePath(QStringLiteral("Besedko.conf"));
    // settings must come before api, because NewClient passes *settings to the client it builds.
    std::unique_ptr<SettingsStore> settings = std::make_unique<SettingsStore>(path);
    std::unique_ptr<CPortalApi> api = NewClient();

    std::unique_ptr<CPortalApi> NewClient() {
        // Loopback port 1 and an empty key: these tests only work on filters and the settings
        // store.
        return std::make_unique<CPortalApi>(CPortalApi::Config{QStringLiteral("http://127.0.0.1:1"), {}}, *settings);
    }
    // A new run of the program on the same store.
    void Restart() {
        // A new store reads the file afresh, and the new client then loads the filters from that
        // store.
        settings = std::make_unique<SettingsStore>(path);
        api = NewClient();
    }
    // Many keys at once, written outside the store, as another copy of the program would.
    void StoreKeys(int from, int to) {
        {
            QSettings raw(path, QSettings::IniFormat);
            for (int n = from; n <= to; ++n) {
                // Each filter is a group named by FilterKey(n) with the keys "ime" and "slovarji".
                // "slovarji" holds ids wrapped in commas.
                raw.setValue(CPortalApi::FilterKey(n) + QStringLiteral("/ime"), QStringLiteral("F%1").arg(n));
                raw.setValue(CPortalApi::FilterKey(n) + QStringLiteral("/slovarji"), QStringLiteral(",1,"));
            }
        }
        Restart();
    }
    void StoreKey(int number, const QString& name, const QString& dictionaries) {
        settings->WriteString(CPortalApi::FilterKey(number), QStringLiteral("ime"), name);
        settings->WriteString(CPortalApi::FilterKey(number), QStringLiteral("slovarji"), dictionaries);
    }
    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        for (const CShema& f : api->m_filters)
            numbers.push_back(f.m_nNumber);
        return numbers;
    }
    static CSlovar Dictionary(int id) {
        CSlovar d;
        d.m_nId = id;
        return d;
    }
};

// On first start, position 0 is "Vsi slovarji" with every id in catalogue order and is never
// stored. Number 1 is the temporary filter, ",,". Number 2 is the preset filter, ",70,58,".
// FirstRun is then set to 1 and TrenutniFilter to 2.
TEST_F(FilterStoreTest, FirstStartMakesTheTemporaryAndThePresetFilter) {
    api->SetDictionaries({Dictionary(70), Dictionary(7), Dictionary(58)});
    ASSERT_EQ(Numbers(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(api->m_filters[0].m_strName.toStdString(), "Vsi slovarji");
    EXPECT_EQ(api->m_filters[0].m_strDictionaries.toStdString(), ",70,7,58,");
    EXPECT_EQ(api->m_filters[1].m_strName.toStdString(), "Začasni filter");
    EXPECT_EQ(api->m_filters[1].m_strDictionaries.toStdString(), ",,");
    EXPECT_TRUE(api->m_filters[1].m_bTemporary);
    EXPECT_EQ(api->m_filters[2].m_strName.toStdString(), "Prednastavljeni filter");
    EXPECT_EQ(api->m_filters[2].m_strDictionaries.toStdString(), ",70,58,");
    EXPECT_EQ(settings->ReadString(CPortalApi::FilterKey(2), QStringLiteral("slovarji")).toStdString(), ",70,58,");
    EXPECT_EQ(settings->ReadString(CPortalApi::FilterKey(1), QStringLiteral("ime")).toStdString(), "Začasni filter");
    EXPECT_FALSE(settings->GroupExists(CPortalApi::FilterKey(0)));
    EXPECT_EQ(settings->ReadProfileInt(QStringLiteral("FirstRun")), 1);
    EXPECT_EQ(settings->ReadProfileInt(QStringLiteral("TrenutniFilter")), 2);

    // The second start reads the same list back and creates nothing.
    settings->WriteProfileInt(QStringLiteral("TrenutniFilter"), 0);
    Restart();
    api->SetDictionaries({Dictionary(70)});
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(api->m_filters[2].m_strName.toStdString(), "Prednastavljeni filter");
    EXPECT_EQ(settings->ReadProfileInt(QStringLiteral("TrenutniFilter")), 0);
}

// Stored numbers 1, 2 and 5 load in number order after 0. The new filter takes 3, the lowest free
// number, and is appended at the end. The empty selection is stored as a single comma.
TEST_F(FilterStoreTest, GapsInNumbersAndNewFiltersTakeTheLowestFreeNumber) {
    settings->WriteProfileInt(QStringLiteral("FirstRun"), 1);
    StoreKey(1, QStringLiteral("Začasni filter"), QStringLiteral(",,"));
    StoreKey(2, QStringLiteral("A"), QStringLiteral(",1,"));
    StoreKey(5, QStringLiteral("B"), QStringLiteral(",2,"));
    api->LoadFilters();
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2, 5}));
    EXPECT_EQ(api->SaveSelectionAsFilter(QStringLiteral("Nov")), 3);
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2, 5, 3}));
    EXPECT_EQ(settings->ReadString(CPortalApi::FilterKey(3), QStringLiteral("slovarji")).toStdString(), ",");
}

// Without group 1, the temporary filter is appended after the loaded ones and written to the
// store. The next run reads the groups in number order, so it comes back in place.
TEST_F(FilterStoreTest, MissingKeyOneIsAppendedAndReadInPlaceNextTime) {
    settings->WriteProfileInt(QStringLiteral("FirstRun"), 1);
    StoreKey(2, QStringLiteral("A"), QStringLiteral(",1,"));
    StoreKey(3, QStringLiteral("B"), QStringLiteral(",2,"));
    api->LoadFilters();
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 2, 3, 1}));
    Restart();
    api->LoadFilters();
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(FilterStoreTest, DeletingRemovesOnlyThatFilterAndKey) {
    api->LoadFilters();
    api->SaveSelectionAsFilter(QStringLiteral("C"));
    ASSERT_EQ(Numbers(), (std::vector<int>{0, 1, 2, 3}));
    // The argument is a filter number, not a position. Only group 2 leaves the store.
    api->DeleteFilter(2);
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 3}));
    EXPECT_FALSE(settings->GroupExists(CPortalApi::FilterKey(2)));
    EXPECT_TRUE(settings->GroupExists(CPortalApi::FilterKey(3)));
    // The deleted preset is not made again, and its number is handed out again.
    Restart();
    api->LoadFilters();
    // FirstRun is already 1, so the deleted preset is not made again, and its free number 2 is the
    // lowest one handed out next.
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(api->SaveSelectionAsFilter(QStringLiteral("D")), 2);
}

TEST_F(FilterStoreTest, AllDictionariesAndTheTemporaryFilterCannotBeDeleted) {
    api->LoadFilters();
    ASSERT_EQ(Numbers(), (std::vector<int>{0, 1, 2}));
    // Numbers 0 and 1 are refused, so the list and group 1 stay as they were.
    api->DeleteFilter(0);
    api->DeleteFilter(1);
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(api->m_filters[0].m_strName.toStdString(), "Vsi slovarji");
    EXPECT_TRUE(settings->GroupExists(CPortalApi::FilterKey(1)));

    // Where a missing key 1 put the temporary filter last, it is still the one kept.
    Restart();
    // Removing group 1 before LoadFilters puts the temporary filter last, at position 2. This
    // shows that DeleteFilter(2) below removes number 2 and that the temporary filter, even when
    // placed last, is still protected by its number.
    settings->RemoveGroup(CPortalApi::FilterKey(1));
    api->LoadFilters();
    ASSERT_EQ(Numbers(), (std::vector<int>{0, 2, 1}));
    api->DeleteFilter(2);
    api->DeleteFilter(1);
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(settings->GroupExists(CPortalApi::FilterKey(1)));
    EXPECT_FALSE(settings->GroupExists(CPortalApi::FilterKey(2)));
}

TEST_F(FilterStoreTest, AllNumbersTaken) {
    // Groups 2 to 99, plus the built-in 0 and the temporary 1, fill all 100 places.
    StoreKeys(2, 99);
    api->LoadFilters(); // first start: no room for the preset filter
    EXPECT_EQ(api->m_filters.size(), 100u);
    EXPECT_EQ(settings->ReadProfileInt(QStringLiteral("FirstRun")), 1);
    // With every number from 1 to 99 taken, no number is free, so both calls return -1 and nothing
    // is added.
    EXPECT_EQ(api->FindFreeFilterNumber(), -1);
    EXPECT_EQ(api->SaveSelectionAsFilter(QStringLiteral("X")), -1);
    EXPECT_EQ(api->m_filters[0].m_strName.toStdString(), "Vsi slovarji");
}

TEST_F(FilterStoreTest, KeysOutsideOneToNinetyNineAreIgnored) {
    settings->WriteProfileInt(QStringLiteral("FirstRun"), 1);
    // Group 0, group 100 and a group name without a number are all skipped. Only 0 and the
    // appended temporary filter remain.
    StoreKey(0, QStringLiteral("zero"), QStringLiteral(",1,"));
    StoreKey(100, QStringLiteral("hundred"), QStringLiteral(",1,"));
    settings->WriteString(QStringLiteral("FilterSlovarjevX"), QStringLiteral("ime"), QStringLiteral("x"));
    api->LoadFilters();
    EXPECT_EQ(Numbers(), (std::vector<int>{0, 1}));
}

// Group 4 has only "slovarji" and group 6 only "ime"; the missing key reads as empty. Group 8's
// name is a list, which also reads as empty. The non-numeric TrenutniFilter falls back to the
// given default of 0.
TEST_F(FilterStoreTest, MissingOrWrongValuesReadAsEmpty) {
    settings->WriteProfileInt(QStringLiteral("FirstRun"), 1);
    settings->WriteString(CPortalApi::FilterKey(4), QStringLiteral("slovarji"), QStringLiteral(",9,"));
    settings->WriteString(CPortalApi::FilterKey(6), QStringLiteral("ime"), QStringLiteral("Šest"));
    {
        // A value of another kind than a string, and a profile number that is not a number.
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(CPortalApi::FilterKey(8) + QStringLiteral("/ime"),
                     QStringList{QStringLiteral("a"), QStringLiteral("b")});
        raw.setValue(CPortalApi::FilterKey(8) + QStringLiteral("/slovarji"), QStringLiteral(",3,"));
        raw.setValue(SettingsStore::ProfileGroup() + QStringLiteral("/TrenutniFilter"), QStringLiteral("dva"));
    }
    Restart();
    api->LoadFilters();
    ASSERT_EQ(Numbers(), (std::vector<int>{0, 4, 6, 8, 1}));
    EXPECT_EQ(api->m_filters[3].m_strName.toStdString(), "");
    EXPECT_EQ(api->m_filters[3].m_strDictionaries.toStdString(), ",3,");
    EXPECT_EQ(settings->ReadProfileInt(QStringLiteral("TrenutniFilter"), 0), 0);
    EXPECT_EQ(api->m_filters[1].m_strName.toStdString(), "");
    EXPECT_EQ(api->m_filters[1].m_strDictionaries.toStdString(), ",9,");
    EXPECT_EQ(api->m_filters[2].m_strName.toStdString(), "Šest");
    EXPECT_EQ(api->m_filters[2].m_strDictionaries.toStdString(), "");
}

TEST_F(FilterStoreTest, SetFilterOnNumberOneKeepsItsName) {
    api->LoadFilters();
    // Number 1 always keeps the name "Začasni filter"; only its dictionaries change.
    api->SetFilter(1, QStringLiteral("Drugo ime"), QStringLiteral(",5,"));
    EXPECT_EQ(api->m_filters[1].m_strName.toStdString(), "Začasni filter");
    EXPECT_EQ(api->m_filters[1].m_strDictionaries.toStdString(), ",5,");
    // When filter 1 does not exist, it is named "Začasni filter" whatever name was passed.
    api->m_filters.erase(api->m_filters.begin() + 1);
    // With filter 1 gone, SetFilter appends a new filter 1 at the end rather than failing.
    api->SetFilter(1, QStringLiteral("Drugo ime"), QStringLiteral(",6,"));
    EXPECT_EQ(api->m_filters.back().m_strName.toStdString(), "Začasni filter");
}

TEST_F(FilterStoreTest, MembershipNeedsCommasOnBothSides) {
    // The id is matched with a comma on each side. This is why 7 is not found inside ",70,", and
    // why 0 is not in ",," (which has no ",0,").
    EXPECT_TRUE(CPortalApi::ContainsDictionary(QStringLiteral(",7,70,"), 7));
    EXPECT_TRUE(CPortalApi::ContainsDictionary(QStringLiteral(",7,70,"), 70));
    EXPECT_FALSE(CPortalApi::ContainsDictionary(QStringLiteral(",70,"), 7));
    EXPECT_FALSE(CPortalApi::ContainsDictionary(QStringLiteral(",70,"), 0));
    EXPECT_FALSE(CPortalApi::ContainsDictionary(QStringLiteral(",,"), 0));
}

TEST_F(FilterStoreTest, MakingAFilterCurrentKeepsCatalogueOrder) {
    api->SetDictionaries({Dictionary(58), Dictionary(7), Dictionary(70), Dictionary(3)});
    // Id 99 is not in the catalogue, so the selection can only ever hold 58 and 70.
    api->SetFilter(2, QString(), QStringLiteral(",70,58,99,"));
    // The selection follows catalogue order rather than the filter's order: 58 comes before 70
    // because 58 is first in the catalogue.
    api->MakeFilterCurrent(2);
    ASSERT_EQ(api->m_selection.size(), 2u);
    EXPECT_EQ(api->m_selection[0].m_nId, 58);
    EXPECT_EQ(api->m_selection[1].m_nId, 70);
    EXPECT_EQ(api->SelectionString().toStdString(), ",58,70,");
    api->m_filters[0].m_strDictionaries = QStringLiteral(",,"); // position 0 takes all whatever it says
    // Position 0 selects the whole catalogue, whatever its string says.
    api->MakeFilterCurrent(0);
    EXPECT_EQ(api->SelectionString().toStdString(), ",58,7,70,3,");
    api->m_selection.clear();
    api->AddToSelection(3);
    // AddToSelection skips 12345 because no dictionary in the catalogue has that id.
    api->AddToSelection(12345);
    EXPECT_EQ(api->SelectionString().toStdString(), ",3,");
    api->SaveSelectionToFilter(1);
    EXPECT_EQ(settings->ReadString(CPortalApi::FilterKey(1), QStringLiteral("slovarji")).toStdString(), ",3,");
    api->SaveSelectionToFilter(0); // the all-dictionaries filter is never written
    EXPECT_FALSE(settings->GroupExists(CPortalApi::FilterKey(0)));
    // GetFilter(99) reaches no filter and throws std::out_of_range rather than returning an empty
    // one.
    EXPECT_THROW(api->GetFilter(99), std::out_of_range);
}

} // namespace
