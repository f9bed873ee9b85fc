#pragma once

#include "portal/index/QueryEngine.h"

#include <string>
#include <string_view>

class SearchIndex;

// What a request looks up for a word as the reader typed or copied it: "house," from a
// sentence, "»miza«" in quotes, "(table)", and the same followed by the "*" that the client
// appends for the entry index ("house,*"). The blanks, punctuation, quotes and brackets around
// the word fall away (TextFolding::Trim), except where a headword of the selection is exactly
// the word as typed, blanks aside ("C#", "-able", "a.m."), which then is what the reader meant.
class TypedWord {
public:
    static std::string Of(std::string_view text, const SearchIndex& index, const QueryEngine::Selection& selection);
};
