// The portal's messages file: it loads or is refused with a message that names the line, and a
// file that loads gives a well-formed answer for any client version and message id.
#include "FuzzSupport.h"
#include "portal/serve/MessagesFile.h"

#include <pugixml.hpp>

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view file, version;
    FuzzSupport::Split(FuzzSupport::Bytes(data, size), "\n--client--\n", file, version);
    const std::string path = FuzzSupport::WriteScratchFile("messages.txt", file);
    MessagesFile messages;
    try {
        messages = MessagesFile::Load(path);
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(std::string(e.what()).find(path) == 0);
        return 0;
    }
    for (const int64_t last : {int64_t(0), int64_t(3), int64_t(2147483647)}) {
        const std::string answer = messages.Answer(std::string(version), last, "http://127.0.0.1:8765/");
        pugi::xml_document doc;
        FUZZ_CHECK(doc.load_buffer(answer.data(), answer.size()));
        const long long highest = doc.child("messages").child("last_message_id").text().as_llong(-1);
        FUZZ_CHECK(highest >= last);
    }
    return 0;
}
