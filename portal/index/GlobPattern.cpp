#include "portal/index/GlobPattern.h"

#include "portal/text/TextFolding.h"

GlobPattern::GlobPattern(std::string pattern) : m_pattern(std::move(pattern)) {
    const size_t star = m_pattern.rfind('*');
    if (star != std::string::npos && m_pattern.find('?', star) == std::string::npos) {
        m_suffix = m_pattern.substr(star + 1);
    }
}

bool GlobPattern::HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

std::string_view GlobPattern::LiteralPrefix() const {
    const std::string_view p = m_pattern;
    return p.substr(0, std::min(p.find_first_of("*?"), p.size()));
}

bool GlobPattern::Matches(std::string_view text) const {
    // Most texts fail on the fixed ending, which is cheap to check first.
    if (text.size() < m_suffix.size() || text.substr(text.size() - m_suffix.size()) != m_suffix) {
        return false;
    }
    // Only the last "*" is kept as a back-track point: at most text × pattern steps, never
    // exponential.
    const std::string_view p = m_pattern;
    size_t pi = 0;
    size_t ti = 0;
    size_t starP = std::string_view::npos;
    size_t starT = 0;
    while (ti < text.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = ++pi;
            starT = ti;
            continue;
        }
        if (pi < p.size() && p[pi] == '?') {
            ++pi;
            ti += static_cast<size_t>(TextFolding::SequenceLength(static_cast<unsigned char>(text[ti])));
            continue;
        }
        if (pi < p.size() && p[pi] == text[ti]) {
            ++pi;
            ++ti;
            continue;
        }
        if (starP == std::string_view::npos) {
            return false;
        }
        // Let the last "*" swallow one more character and try again from there.
        starT += static_cast<size_t>(TextFolding::SequenceLength(static_cast<unsigned char>(text[starT])));
        ti = starT;
        pi = starP;
    }
    while (pi < p.size() && p[pi] == '*') {
        ++pi;
    }
    return pi == p.size() && ti <= text.size();
}
