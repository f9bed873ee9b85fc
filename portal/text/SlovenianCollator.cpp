/*
 * Wraps one ICU collator for the "sl" locale at secondary strength, so accents count but case does
 * not. Every use of it goes through a mutex, because a single ICU collator object must not be used
 * by several threads at once.
 */
#include "portal/text/SlovenianCollator.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <stdexcept>

SlovenianCollator::SlovenianCollator() {
    UErrorCode status = U_ZERO_ERROR;
    // Warnings such as a fallback locale are not failures under U_FAILURE; only an error status or
    // a null collator throws.
    m_collator.reset(icu::Collator::createInstance(icu::Locale("sl"), status));
    if (U_FAILURE(status) || !m_collator) {
        throw std::runtime_error("ICU collator for Slovene is not available");
    }
    m_collator->setStrength(icu::Collator::SECONDARY);
}

SlovenianCollator::~SlovenianCollator() = default;

std::string SlovenianCollator::SortKey(std::string_view utf8) const {
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // A 64-byte buffer covers short texts. getSortKey returns the length it needs, counting its
    // final zero byte, so a longer key is fetched a second time into a buffer of exactly that
    // length.
    std::string key(64, '\0');
    std::lock_guard lock(m_mutex);
    int32_t n = m_collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    if (n > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(n));
        n = m_collator->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), n);
    }
    // A result of zero gives an empty key.
    key.resize(n > 0 ? static_cast<size_t>(n - 1) : 0); // without the terminating zero
    return key;
}

int SlovenianCollator::Compare(std::string_view a, std::string_view b) const {
    UErrorCode status = U_ZERO_ERROR;
    std::lock_guard lock(m_mutex);
    const UCollationResult r =
        m_collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    // ICU's three results are mapped to -1, 0 and 1.
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}
