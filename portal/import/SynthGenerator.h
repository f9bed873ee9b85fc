#pragma once

#include <cstdint>
#include <string>

// `besedko-portal synth`: a deterministic synthetic store for scale tests. Headwords look
// Slovene (with č, š and ž), some are two words, some capitalised, and a good share repeat
// across dictionaries; the same arguments always give the same store.
class SynthGenerator {
public:
    static void Run(const std::string& dbPath, int dictionaries, uint64_t entries, bool showProgress);
    // The i-th headword of the generator's shared vocabulary (exposed for the benchmarks).
    static std::string VocabularyWord(uint64_t i);
};
