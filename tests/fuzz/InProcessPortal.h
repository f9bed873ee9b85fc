#pragma once

#include <memory>
#include <string>
#include <string_view>

class PortalServer;

// The portal's request handling without a socket: a small synthetic store, and each request fed
// from memory to the real server's reading and answering, on the calling thread. One portal
// checks a key ("fuzzkey"), the other none.
class InProcessPortal {
public:
    struct Answer {
        int status = 0;
        std::string head; // status line and headers
        std::string body;
    };

    InProcessPortal();
    ~InProcessPortal();

    // `target` is the request target (path and query) as sent, `host` the Host header.
    Answer Get(std::string_view target, std::string_view host, bool keyed);

private:
    std::unique_ptr<PortalServer> m_open;
    std::unique_ptr<PortalServer> m_keyed;
};
