/*
 * Sets up the filter editor tests: a nine-dictionary catalogue served by a fake portal, a main
 * window started and shown against it, editors built on that window, and filters written into
 * settings. Helpers read dictionary ids from vectors and check lists. Start must run before
 * NewEditor. It clears the server's requests last, so Searches sees only requests made after
 * start-up.
 */
#include "tests/gui/filters/EditorStart.h"

#include "filters/MyCCheckListBox.h"
#include "service/CPortalApi.h"

#include <QTest>

namespace FilterTestSupport {

std::vector<PortalFixtures::Dictionary> EditorCatalogue() {
    // Listed out of name order, so tests can tell catalogue order from name order; 58 comes before
    // 16, which share a name.
    return {
        {70, "Slovensko-angleški slovar", "FreeDict", {"sl", "en"}, 1, 2},
        {58, "Splošni angleški slovar", "GCIDE", {"en"}, 1, 1},
        {7, "Računalniški slovar", "FOLDOC", {"en"}, 2, 1},
        {12, "Zakonodaja EU", "Evropska komisija", {"sl", "en", "de"}, 2, 2},
        {13, "angleško-nemški", "Čebelar", {"en", "de"}, 1, 2},
        {14, "Čebelarski terminološki slovar", "ZRC", {"sl"}, 2, 1},
        {15, "Brez jezikov", "", {}, 3, 0},
        {16, "Splošni angleški slovar", "Drugi", {"en"}, 1, 1},
        {17, "Xenski slovar", "Neznan", {"xx", "cs"}, 1, 1},
    };
}

EditorStart::EditorStart(std::vector<PortalFixtures::Dictionary> catalogue) {
    // The route is registered in the constructor, so it exists before Start runs.
    start.server.Route("/1.0/dictionary/list", TestServer::Reply{200, PortalFixtures::DictionaryListXml(catalogue)});
}

bool EditorStart::Start() {
    if (!start.Start())
        return false;
    start.frame->show();
    if (!QTest::qWaitForWindowExposed(start.frame.get()))
        return false;
    start.server.ClearRequests();
    return true;
}

std::unique_ptr<CMyDalogSlovarji> EditorStart::NewEditor() {
    return std::make_unique<CMyDalogSlovarji>(start.frame->m_api, *start.frame, start.frame.get());
}

void EditorStart::StoreFilter(int number, const QString& name, const QString& dictionaries) {
    // The name and the dictionary list go under the same filter key, e.g. ",12,99,7,".
    start.settings->WriteString(CPortalApi::FilterKey(number), QStringLiteral("ime"), name);
    start.settings->WriteString(CPortalApi::FilterKey(number), QStringLiteral("slovarji"), dictionaries);
}

std::vector<int> Ids(const std::vector<CSlovar>& dictionaries) {
    std::vector<int> ids;
    for (const CSlovar& dictionary : dictionaries)
        ids.push_back(dictionary.m_nId);
    return ids;
}

std::vector<int> RowIds(const MyCCheckListBox& list) {
    std::vector<int> ids;
    for (int row = 0; row < list.count(); ++row)
        ids.push_back(list.RowId(row));
    return ids;
}

// Ids come in row order, and unchecked rows are skipped.
std::vector<int> CheckedRowIds(const MyCCheckListBox& list) {
    std::vector<int> ids;
    for (int row = 0; row < list.count(); ++row)
        if (list.IsRowChecked(row))
            ids.push_back(list.RowId(row));
    return ids;
}

} // namespace FilterTestSupport
