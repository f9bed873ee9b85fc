#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// What the word-form analysers take: one word of letters, all of one script.
class WordLetters {
public:
    // The code points of a UTF-8 word when it is at most `maxLetters` letters (marks may follow
    // them), all Latin or all of one other script; otherwise none.
    static std::vector<int32_t> OfOneScript(std::string_view utf8, size_t maxLetters);
};
