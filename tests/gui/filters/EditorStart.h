#pragma once

#include "filters/CMyDalogSlovarji.h"
#include "tests/gui/shell/ShellTestSupport.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class MyCCheckListBox;

namespace FilterTestSupport {

// Nine dictionaries that between them meet every rule of the editor: names that sort by code
// units ("Zakonodaja" < "angleško" < "Čebelarski"), two with the same name, one without
// languages and of no known type, one with a code the language table does not know.
std::vector<PortalFixtures::Dictionary> EditorCatalogue();

// The main window started against a fake portal serving `catalogue`, with its settings in a
// temporary folder; the editors it opens talk to that window.
class EditorStart {
public:
    explicit EditorStart(std::vector<PortalFixtures::Dictionary> catalogue = EditorCatalogue());

    // Starts the window (shown, as a user has it) and forgets the start-up's requests.
    bool Start();
    // A new editor on the window, as the window builds it; not yet shown.
    std::unique_ptr<CMyDalogSlovarji> NewEditor();

    CMainFrame& Frame() const { return *start.frame; }
    SettingsStore& Settings() const { return *start.settings; }
    // The search requests since the last ClearRequests.
    std::vector<std::string> Searches() const { return start.server.RequestsTo("/1.0/search"); }
    void StoreFilter(int number, const QString& name, const QString& dictionaries);

    ShellTestSupport::ShellStart start;
};

using ShellTestSupport::DictionaryIdsOf;
std::vector<int> Ids(const std::vector<CSlovar>& dictionaries);
std::vector<int> RowIds(const MyCCheckListBox& list);
std::vector<int> CheckedRowIds(const MyCCheckListBox& list);

} // namespace FilterTestSupport
