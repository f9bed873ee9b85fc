// An entries-after answer, read and appended to a window that holds a first page, again and
// again, past the window's limit: the window stays one run of consecutive rows.
#include "ClientFuzzApi.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ClientFuzzApi client;
    XmlDocument doc;
    ClientFuzzApi::Load(doc, FuzzSupport::Bytes(data, size));
    const auto api = client.Make();
    std::vector<CZadetek> first(CPortalApi::PageSize);
    for (int i = 0; i < CPortalApi::PageSize; ++i)
        first[size_t(i)] = CZadetek{i + 1, 70, QStringLiteral("beseda"), i, -1};
    api->MergePage(0, first);

    std::vector<CZadetek> page;
    CPortalApi::ReadSearchPage(doc, page);
    for (int round = 0; round < 12; ++round) {
        const int next = api->m_nWindowLast + 1;
        api->MergePage(next, page);
        FUZZ_CHECK(api->m_nWindowLast == api->m_nWindowFirst + int(api->m_hits.size()) - 1);
        FUZZ_CHECK(api->m_hits.size() <= size_t(CPortalApi::WindowLimit) + page.size());
        for (size_t i = 0; i < api->m_hits.size(); ++i)
            FUZZ_CHECK(api->m_hits[i].m_nRow == api->m_nWindowFirst + int(i));
        if (!api->m_hits.empty())
            FUZZ_CHECK(api->GetHitDictionaryId(api->m_nWindowLast, QStringLiteral("*")) ==
                       api->m_hits.back().m_nDictionaryId);
    }
    return 0;
}
