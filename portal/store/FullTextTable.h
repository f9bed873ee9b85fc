#pragma once

#include <cstdint>
#include <string_view>

class SqliteDb;

// The store's index of the text inside entries, as the import writes it and the service reads
// it: an FTS5 table that keeps no copy of the texts (they are in `texts` already), one row per
// entry text. Its words are folded in case and diacritics ("čaša" is found as "casa" and the
// other way round). A row's id carries what ranking needs of it, so that a search reads nothing
// else per hit: the global rank of the entry the text is shown under, and the text's length in
// words, in 8 bits (exact up to 63 words, then in steps of 5 %).
class FullTextTable {
public:
    static constexpr const char* Name = "fulltext";
    static constexpr const char* InfoName = "fulltext_info";
    // The tokenizer of the table, for queries too: arguments after its name.
    static constexpr const char* TokenizerName = "unicode61";
    static constexpr const char* TokenizerArguments[] = {"remove_diacritics", "2"};

    // Creates the table and its info table, empty.
    static void Create(SqliteDb& db);
    // Whether a store has both tables (stores of older imports have neither).
    static bool Exists(SqliteDb& db);

    static int64_t RowId(uint32_t rank, uint32_t words) { return (static_cast<int64_t>(rank) << 8) | SizeCode(words); }
    static uint32_t Rank(int64_t rowId) { return static_cast<uint32_t>(rowId >> 8); }
    static double Words(int64_t rowId) { return CodeWords(static_cast<uint8_t>(rowId & 0xFF)); }

    static uint8_t SizeCode(uint32_t words);
    static double CodeWords(uint8_t code);
    // The words of a text as the tokenizer finds them: runs of letters, digits and marks.
    static uint32_t CountWords(std::string_view text);
};
