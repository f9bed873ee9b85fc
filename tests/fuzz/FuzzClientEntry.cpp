// An entry answer: the markup of the first html_content, as the entry view gets it.
#include "ClientFuzzApi.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XmlDocument doc;
    const bool loaded = doc.LoadString(FuzzSupport::Bytes(data, size));
    const QString entry = CPortalApi::ReadEntry(doc);
    if (!loaded)
        FUZZ_CHECK(entry.isEmpty());
    // The same text read twice is the same entry.
    FUZZ_CHECK(CPortalApi::ReadEntry(doc) == entry);
    return 0;
}
