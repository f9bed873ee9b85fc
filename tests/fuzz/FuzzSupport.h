#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Every fuzz target defines this; libFuzzer calls it, and so does ReplayMain in the plain build.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// A target with slow preparation does it here, outside the time-out of the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace FuzzSupport {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A property every input must keep; a broken one ends the run like a crash, so that libFuzzer
// keeps the input and the corpus replay fails.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);                     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

// A folder of this process for the files a target reads (in memory where the machine has
// /dev/shm), removed when the process ends.
const std::string& ScratchDir();
// Writes `bytes` to `name` in the scratch folder and returns the file's path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

// Splits an input at the first occurrence of `separator`; without one, all of it is `first`.
void Split(std::string_view input, std::string_view separator, std::string_view& first, std::string_view& second);

} // namespace FuzzSupport
