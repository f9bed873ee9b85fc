// The portal's request handling with any path and query: every request gets an answer with a
// status, never an internal error, and every answer of the service's own endpoints is
// well-formed XML. Input: the request target, then a line break and the Host header.
#include "FuzzSupport.h"
#include "InProcessPortal.h"

#include <pugixml.hpp>

namespace {

// Bytes that cannot stand in a request line are sent percent-encoded, so that the handlers
// still receive them once the server has decoded the target.
std::string RequestLineSafe(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

bool WellFormed(const std::string& xml) {
    pugi::xml_document doc;
    return bool(doc.load_buffer(xml.data(), xml.size()));
}

InProcessPortal* g_portal = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static InProcessPortal portal;
    g_portal = &portal;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InProcessPortal& portal = *g_portal;
    std::string_view target, host;
    FuzzSupport::Split(FuzzSupport::Bytes(data, size), "\n", target, host);
    const std::string safeTarget = RequestLineSafe(target);
    const std::string safeHost = RequestLineSafe(host);
    for (const bool keyed : {false, true}) {
        const InProcessPortal::Answer answer = portal.Get(safeTarget, safeHost, keyed);
        FUZZ_CHECK(answer.status >= 200 && answer.status < 500);
        const bool service = answer.head.find("Content-Type: application/xml") != std::string::npos;
        if (service)
            FUZZ_CHECK(WellFormed(answer.body));
        if (answer.status >= 400 && !answer.body.empty())
            FUZZ_CHECK(service);
    }
    return 0;
}
