// The importer's catalogue file: every line either becomes a dictionary or is refused with a
// message that names it (std::runtime_error); nothing else may escape.
#include "FuzzSupport.h"
#include "portal/dictd/Catalogue.h"

#include <set>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzSupport::WriteScratchFile("catalogue.tsv", FuzzSupport::Bytes(data, size));
    try {
        const std::vector<Catalogue::Item> items = Catalogue::Load(path, FuzzSupport::ScratchDir() + "/dictd");
        std::set<int> ids;
        for (const Catalogue::Item& item : items) {
            FUZZ_CHECK(item.info.id >= 1 && item.info.id <= 65535);
            FUZZ_CHECK(ids.insert(item.info.id).second);
            FUZZ_CHECK(item.info.type == 1 || item.info.type == 2);
            FUZZ_CHECK(item.info.lingualism == 1 || item.info.lingualism == 2);
            FUZZ_CHECK(!item.sources.empty());
        }
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(std::string(e.what()).find("catalogue") != std::string::npos);
    }
    return 0;
}
