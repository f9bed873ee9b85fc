/*
 * Gives each fuzz process one scratch folder, made on the first call to ScratchDir and removed at
 * exit by the destructor of the function-local static that holds it. WriteScratchFile puts the
 * files a target reads into that folder. Split cuts one fuzz input into parts, and the targets
 * chain it for inputs of three or four parts.
 */
#include "FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace FuzzSupport {

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        // A writable /dev/shm keeps the scratch files in memory; any other machine gets /tmp.
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/besedko-fuzz-XXXXXX";
        // mkdtemp replaces the six X's in the string's own buffer, so afterwards pattern holds the
        // created path; a failure throws out of the first ScratchDir call.
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot make a scratch folder");
        }
        path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of a destructor that
        // runs at exit.
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& ScratchDir() {
    static const Scratch scratch;
    return scratch.path;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
    const std::string path = ScratchDir() + "/" + name;
    // trunc matters because the targets rewrite the same names for every input, and a shorter
    // input must not leave the tail of an earlier one.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// first and second are views into input. For example, "ab\ncd\nef" split at "\n" gives "ab" and
// "cd\nef", and "ab\n" gives "ab" and an empty second part.
void Split(std::string_view input, std::string_view separator, std::string_view& first, std::string_view& second) {
    const size_t at = input.find(separator);
    if (at == std::string_view::npos) {
        first = input;
        second = {};
        return;
    }
    first = input.substr(0, at);
    second = input.substr(at + separator.size());
}

} // namespace FuzzSupport
