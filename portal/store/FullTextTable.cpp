/*
 * Creates and probes the FTS5 table of entry text and packs a length code into each row id.
 * SizeCode maps a word count to 8 bits, exact below 64 and logarithmic above; CodeWords maps a
 * code back to an estimate from a table built once. CountWords counts words the way the tokenizer
 * splits them.
 */
#include "portal/store/FullTextTable.h"

#include "portal/store/SqliteDb.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cmath>
#include <string>

namespace {

constexpr uint32_t kExact = 64;
constexpr double kStep = 1.05;

} // namespace

void FullTextTable::Create(SqliteDb& db) {
    std::string sql = std::string("CREATE VIRTUAL TABLE ") + Name +
                      " USING fts5(body, content='', columnsize=0, tokenize='" + TokenizerName;
    for (const char* argument : TokenizerArguments) {
        sql += std::string(" ") + argument;
    }
    sql += "');";
    // Large in-memory batches and one final merge write the index faster than many small ones.
    sql += std::string("INSERT INTO ") + Name + "(" + Name + ", rank) VALUES('hashsize', 8388608);";
    sql += std::string("CREATE TABLE ") + InfoName + "(texts INTEGER NOT NULL, words INTEGER NOT NULL);";
    db.Exec(sql.c_str());
}

bool FullTextTable::Exists(SqliteDb& db) {
    auto count = db.Prepare("SELECT count(*) FROM sqlite_master WHERE name IN (?1, ?2)");
    count.Bind(1, Name).Bind(2, InfoName);
    return count.Step() && count.Int(0) == 2;
}

uint8_t FullTextTable::SizeCode(uint32_t words) {
    if (words < kExact) {
        return static_cast<uint8_t>(words);
    }
    // For example, 100 words gives log(100 / 64) / log(1.05) ≈ 9.15, which is floored to 9, giving
    // code 73; 255 is reached near 714,000 words and holds everything above.
    const double step = std::floor(std::log(static_cast<double>(words) / kExact) / std::log(kStep));
    return static_cast<uint8_t>(std::min(255.0, kExact + step));
}

double FullTextTable::CodeWords(uint8_t code) {
    // Read for every hit of a search: worked out once.
    static const std::array<double, 256> words = [] {
        std::array<double, 256> table{};
        // Code 73 reads back as 64 * 1.05^9.5 ≈ 101.7, the geometric middle of the 100 to 104
        // words that SizeCode gives that code.
        for (size_t c = 0; c < table.size(); ++c) {
            // The middle of the step.
            table[c] =
                c < kExact ? static_cast<double>(c) : kExact * std::pow(kStep, static_cast<double>(c - kExact) + 0.5);
        }
        return table;
    }();
    return words[code];
}

uint32_t FullTextTable::CountWords(std::string_view text) {
    constexpr uint32_t wordMask = U_GC_L_MASK | U_GC_N_MASK | U_GC_MN_MASK | U_GC_CO_MASK;
    uint32_t words = 0;
    bool inWord = false;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // ASCII letters and digits are tested directly. Other code points count when their
        // category is letter, number, nonspacing mark or private use, and a malformed UTF-8
        // sequence (c < 0) ends a word.
        const bool letter = c >= 0 && (c < 0x80 ? ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9')
                                                : (U_GET_GC_MASK(c) & wordMask) != 0);
        words += letter && !inWord;
        inWord = letter;
    }
    return words;
}
