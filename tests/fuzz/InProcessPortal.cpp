/*
 * Runs two PortalServer instances over one synthetic store and one messages file in the scratch
 * folder, so that requests need no socket. Get turns a target and a Host value into a raw GET
 * request, passes it to Process on the keyed or open server, and cuts the written reply into
 * status, head and body.
 */
#include "InProcessPortal.h"

#include "FuzzSupport.h"
#include "portal/import/SynthGenerator.h"
#include "portal/serve/PortalServer.h"

InProcessPortal::InProcessPortal() {
    PortalServer::Options options;
    options.dbPath = FuzzSupport::ScratchDir() + "/store.db";
    // The store is generated before either server is constructed, because both servers are given
    // this path.
    SynthGenerator::Run(options.dbPath, 3, 1500, false);
    // The escaped "\\n" puts a literal backslash and n into the file, inside the body value of the
    // news section.
    options.messagesPath = FuzzSupport::WriteScratchFile("messages.txt", "welcome = http://example.org/\n"
                                                                         "[news]\nid = 5\ntitle = Novo\n"
                                                                         "body = a\\nb\n[upgrade]\nid = 6\n"
                                                                         "url = http://example.org/u\n"
                                                                         "title = Nova\nrequired = false\n"
                                                                         "below = 1.1\n");
    options.threads = 4;
    options.cacheResults = 64;
    m_open = std::make_unique<PortalServer>(options);
    // The key is set only after the open server has been built from the same options, so the two
    // servers differ only in the key.
    options.key = "fuzzkey";
    m_keyed = std::make_unique<PortalServer>(options);
}

InProcessPortal::~InProcessPortal() = default;

InProcessPortal::Answer InProcessPortal::Get(std::string_view target, std::string_view host, bool keyed) {
    std::string request = "GET ";
    request += target;
    request += " HTTP/1.1\r\nHost: ";
    request += host;
    request += "\r\n\r\n";
    const std::string written = (keyed ? m_keyed : m_open)->Process(request);
    Answer answer;
    // Without a blank line, substr(0, npos) makes the whole reply the head and the body stays
    // empty.
    const size_t end = written.find("\r\n\r\n");
    answer.head = written.substr(0, end);
    answer.body = end == std::string::npos ? std::string() : written.substr(end + 4);
    // "HTTP/1.1 200 OK" gives substr(9, 3) = "200", so status is 200. Any other start leaves
    // status at 0, which fails the fuzz target's range check.
    if (written.compare(0, 9, "HTTP/1.1 ") == 0 && written.size() >= 12) {
        answer.status = std::stoi(written.substr(9, 3));
    }
    return answer;
}
