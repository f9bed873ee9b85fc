// An entry-index answer: the row to position the list on, or the caller's values unchanged.
#include "ClientFuzzApi.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XmlDocument doc;
    ClientFuzzApi::Load(doc, FuzzSupport::Bytes(data, size));
    int selectedOrder = -7;
    int relativeIndex = -9;
    CPortalApi::ReadEntryIndex(doc, selectedOrder, relativeIndex);
    if (!XmlDocument::First(doc.Document(), "relative_index"))
        FUZZ_CHECK(relativeIndex == -9);
    if (!XmlDocument::First(doc.Document(), "selected_order"))
        FUZZ_CHECK(selectedOrder == -7);
    return 0;
}
