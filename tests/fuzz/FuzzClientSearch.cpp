// A search answer, read and put into an empty hit window as the first page of a result.
#include "ClientFuzzApi.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ClientFuzzApi client;
    XmlDocument doc;
    ClientFuzzApi::Load(doc, FuzzSupport::Bytes(data, size));
    const auto api = client.Make();
    std::vector<CZadetek> page;
    CPortalApi::ReadSearchPage(doc, page);
    api->MergePage(0, page);
    FUZZ_CHECK(api->m_hits.size() == page.size());
    FUZZ_CHECK(api->m_nWindowFirst == 0);
    FUZZ_CHECK(api->m_nWindowLast == int(page.size()) - 1);
    for (int row = 0; row < int(page.size()); ++row) {
        FUZZ_CHECK(api->m_hits[size_t(row)].m_nRow == row);
        FUZZ_CHECK(api->GetHitHeadword(row, QStringLiteral("*")) == page[size_t(row)].m_strHeadword);
    }
    return 0;
}
