/*
 * Fills a store with made-up dictionaries and entries, drawn from a fixed seed so that the same
 * arguments always give the same store. WordFromNumber turns a number into a word built from
 * syllable tables. Run spreads the requested entries over the dictionaries by weight, draws each
 * headword from a shared vocabulary or a wider range, and writes a small XHTML text for each entry
 * before Finish ends the store.
 */
#include "portal/import/SynthGenerator.h"

#include "portal/import/IconPainter.h"
#include "portal/store/StoreWriter.h"
#include "portal/text/MarkupText.h"

#include <cstdio>
#include <random>
#include <stdexcept>

namespace {

// Items are single strings, and the Slovene letters among them are multi-byte UTF-8, so a word's
// byte length differs from its letter count.
const char* const kOnsets[] = {"b", "c", "č", "d", "f", "g",  "h",  "j",  "k",  "l",  "m",  "n",  "p",  "r",  "s",
                               "š", "t", "v", "z", "ž", "br", "kr", "pr", "st", "sl", "tr", "dr", "gl", "mi", "pi"};
// a, e, i and o appear twice and u once, so u comes half as often as each of the others.
const char* const kVowels[] = {"a", "e", "i", "o", "u", "a", "e", "i", "o"};
// Four of the fourteen codas are empty, so most words end in a vowel.
const char* const kCodas[] = {"", "", "", "", "n", "r", "l", "s", "k", "j", "m", "t", "ž", "č"};
const char* const kLanguages[] = {"sl", "en", "de", "it", "fr", "hr", "es", "sr"};

// Takes state modulo N as the choice and divides it out, reading state like digits of a
// mixed-radix number, so each pick uses a different part of it.
template <size_t N> const char* Pick(const char* const (&table)[N], uint64_t& state) {
    const char* s = table[state % N];
    state /= N;
    return s;
}

// A word from a number: the same number always gives the same word.
std::string WordFromNumber(uint64_t n) {
    // Mixes n so that neighbouring numbers give unrelated words; the next line takes 2 to 4
    // syllables from state modulo 3.
    uint64_t state = n * 0x9E3779B97F4A7C15ull + 12345;
    state ^= state >> 29;
    const int syllables = 2 + static_cast<int>(state % 3);
    state /= 3;
    std::string word;
    for (int i = 0; i < syllables; ++i) {
        // Once the picks have used state up to below 1000, it is refilled from n and the syllable
        // index, so later syllables still vary while staying fixed for each n.
        if (state < 1000) {
            state = (n + 1) * 0xBF58476D1CE4E5B9ull + static_cast<uint64_t>(i) * 7919;
        }
        word += Pick(kOnsets, state);
        word += Pick(kVowels, state);
        if (i + 1 == syllables) {
            word += Pick(kCodas, state);
        }
    }
    return word;
}

} // namespace

std::string SynthGenerator::VocabularyWord(uint64_t i) {
    return WordFromNumber(i);
}

void SynthGenerator::Run(const std::string& dbPath, int dictionaries, uint64_t entries, bool showProgress) {
    if (dictionaries < 1 || dictionaries > 65535 || entries < 1 || entries > 50'000'000) {
        throw std::runtime_error("synth needs 1 to 65535 dictionaries and 1 to 50000000 entries");
    }
    // The stage callback prints a line only when a stage is complete (done == total).
    StoreWriter writer(dbPath, [showProgress](const std::string& stage, uint64_t done, uint64_t total) {
        if (showProgress && done == total) {
            std::fprintf(stderr, "%s: %llu\n", stage.c_str(), static_cast<unsigned long long>(total));
        }
    });
    // std::mt19937_64 has a sequence fixed by the C++ standard, so with a constant seed every
    // build draws the same numbers.
    std::mt19937_64 random(20261216);
    // The shared vocabulary is a third of the entries, and at least one word so that the modulo
    // below never divides by zero.
    const uint64_t vocabulary = std::max<uint64_t>(entries / 3, 1);
    // Dictionaries of different sizes: weights 1 to 5.
    uint64_t weightSum = 0;
    // Dictionary d weighs 1 + d % 5; three dictionaries weigh 1, 2 and 3, which sum to 6.
    for (int d = 0; d < dictionaries; ++d) {
        weightSum += 1 + static_cast<uint64_t>(d % 5);
    }
    uint64_t made = 0;
    for (int d = 0; d < dictionaries; ++d) {
        DictionaryInfo info;
        info.id = d + 1;
        info.name = "Sintetični slovar " + std::to_string(info.id);
        info.author = "Besedko (generator)";
        info.type = d % 3 == 2 ? 2 : 1;
        info.lingualism = d % 2 == 0 ? 2 : 1;
        info.languages.push_back(kLanguages[0]);
        if (info.lingualism == 2) {
            info.languages.push_back(kLanguages[1 + d % 7]);
        }
        writer.AddDictionary(info, IconPainter::Paint(info));
        // The last dictionary takes the remainder, so the total is exactly `entries`. With 10
        // entries and weights 1, 2 and 3: 10*1/6 = 1, 10*2/6 = 3, and the last gets 10 - 4 = 6.
        const uint64_t count =
            d + 1 == dictionaries ? entries - made : entries * (1 + static_cast<uint64_t>(d % 5)) / weightSum;
        for (uint64_t j = 0; j < count; ++j) {
            const uint64_t r = random();
            // 45 in 100 headwords come from the vocabulary and so repeat across dictionaries; the
            // rest come from a range four times the entry count above it. Each choice reads
            // different bits of r.
            std::string headword =
                (r % 100) < 45 ? WordFromNumber(r % vocabulary) : WordFromNumber(vocabulary + (r >> 8) % (entries * 4));
            // 15 in 100 become two words: a vocabulary word plus "a ", then the headword.
            if ((r >> 40) % 100 < 15) {
                headword = WordFromNumber((r >> 20) % vocabulary) + "a " + headword;
            }
            // 5 in 100 get a capital, but only when the first byte is an ASCII lower-case letter;
            // a word starting with č, š or ž keeps its multi-byte start.
            if ((r >> 50) % 100 < 5) {
                headword[0] =
                    static_cast<char>(headword[0] >= 'a' && headword[0] <= 'z' ? headword[0] - 32 : headword[0]);
            }
            const std::string other = WordFromNumber((r >> 12) % vocabulary);
            std::string html = "<div class=\"entry\"><p class=\"headword\"><b>";
            MarkupText::AppendEscaped(html, headword);
            html += "</b></p><p>pomen " + std::to_string(j + 1) + " v slovarju " + std::to_string(info.id) +
                    "; glej <a href=\"" + MarkupText::WordLink(other) + "\">" + other + "</a></p></div>";
            // Entry ids count from 1 within each dictionary, and every entry stores its own text.
            writer.AddEntry(info.id, static_cast<uint32_t>(j + 1), headword, writer.AddText(html));
            ++made;
            if (showProgress && made % 200000 == 0) {
                std::fprintf(stderr, "generated: %llu/%llu\n", static_cast<unsigned long long>(made),
                             static_cast<unsigned long long>(entries));
            }
        }
    }
    // Finish is reached only after every dictionary and entry has been added.
    writer.Finish();
}
