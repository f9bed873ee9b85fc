#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

// Slovene alphabetical order (c < č < d, s < š < t, z < ž), case-insensitive: the ICU collator
// for "sl" at secondary strength. The global order of all headwords is built with it.
class SlovenianCollator {
public:
    SlovenianCollator();
    ~SlovenianCollator();
    SlovenianCollator(const SlovenianCollator&) = delete;
    SlovenianCollator& operator=(const SlovenianCollator&) = delete;

    // Bytes whose memcmp order is the collation order of the texts.
    std::string SortKey(std::string_view utf8) const;
    // <0, 0, >0 like strcmp.
    int Compare(std::string_view a, std::string_view b) const;

private:
    std::unique_ptr<icu::Collator> m_collator;
    mutable std::mutex m_mutex;
};
