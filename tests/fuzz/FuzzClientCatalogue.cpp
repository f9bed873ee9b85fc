// The dictionary list answer, read and turned into the catalogue, the filters and a selection.
#include "ClientFuzzApi.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the settings file and HTTP client are built once; each input still gets a new
    // client from Make.
    static ClientFuzzApi client;
    XmlDocument doc;
    ClientFuzzApi::Load(doc, FuzzSupport::Bytes(data, size));
    const auto api = client.Make();
    std::vector<CSlovar> list;
    const int count = api->ReadDictionaryList(doc, list);
    FUZZ_CHECK(count == int(list.size()));
    // Languages read from the list must come out strictly ordered by code, with no code twice.
    for (size_t i = 1; i < api->m_languages.size(); ++i)
        FUZZ_CHECK(api->m_languages[i - 1].m_strCode < api->m_languages[i].m_strCode);

    api->m_dictionaries = list;
    api->ReadFilters();
    // Filter 0 must select every listed dictionary and name each in the selection string.
    api->MakeFilterCurrent(0);
    FUZZ_CHECK(api->m_selection.size() == list.size());
    const QString selection = api->SelectionString();
    for (const CSlovar& dictionary : list)
        FUZZ_CHECK(CPortalApi::ContainsDictionary(selection, dictionary.m_nId));
    const QString url = api->SearchUrl(QStringLiteral("miza"), 0, CPortalApi::PageSize);
    // The search URL must contain no raw space.
    FUZZ_CHECK(!url.contains(QLatin1Char(' ')));
    return 0;
}
