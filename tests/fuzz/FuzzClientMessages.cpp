// A messages answer, read into the client's message texts and its remembered message id.
#include "ClientFuzzApi.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ClientFuzzApi client;
    XmlDocument doc;
    const bool loaded = doc.LoadString(FuzzSupport::Bytes(data, size));
    const auto api = client.Make();
    api->ReadMessages(doc);
    if (!loaded) {
        FUZZ_CHECK(api->m_messages.m_strWelcome.isEmpty());
        FUZZ_CHECK(api->m_nLastMessageId == 0);
    }
    return 0;
}
