#pragma once

#include <optional>
#include <string>

class EntryReader;
class QueryEngine;
class SearchIndex;

// The portal's web pages: static files of the site folder (welcome and help pages) and the
// generated word page "/Search.aspx/WORD" that lists the word's hits with their entries.
class SitePages {
public:
    SitePages(std::string siteDir, const SearchIndex& index, QueryEngine& engine, EntryReader& reader);

    // A file of the site folder by its bare name (no folders), or nothing.
    std::optional<std::string> File(const std::string& name) const;
    std::string WordPage(const std::string& word) const;

    static constexpr int MaxListed = 100;
    static constexpr int MaxShown = 10;

private:
    std::string m_siteDir;
    const SearchIndex& m_index;
    QueryEngine& m_engine;
    EntryReader& m_reader;
};
