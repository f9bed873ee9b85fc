/*
 * Gives the site folder's files by bare name and builds the HTML word page. The page looks the
 * word up through the query engine, lists up to MaxListed hits with their headword and dictionary
 * name, and includes the entry HTML of only the first MaxShown.
 */
#include "portal/serve/SitePages.h"

#include "portal/index/QueryEngine.h"
#include "portal/index/SearchIndex.h"
#include "portal/store/EntryReader.h"
#include "portal/text/MarkupText.h"
#include "portal/text/TextFolding.h"

#include <fstream>
#include <sstream>

SitePages::SitePages(std::string siteDir, const SearchIndex& index, QueryEngine& engine, EntryReader& reader)
    : m_siteDir(std::move(siteDir)), m_index(index), m_engine(engine), m_reader(reader) {}

std::optional<std::string> SitePages::File(const std::string& name) const {
    // Empty names, names with a slash and names starting with a dot are refused, so only files
    // directly inside siteDir are read and ".." is never followed.
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') {
        return std::nullopt;
    }
    std::ifstream file(m_siteDir + "/" + name, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string SitePages::WordPage(const std::string& word) const {
    std::string escaped;
    // The word is made valid UTF-8 and escaped once, then used in both the title and the heading.
    MarkupText::AppendEscaped(escaped, TextFolding::ToValidUtf8(word));
    const auto hits = m_engine.Find(word, QueryEngine::Selection{});
    std::vector<uint32_t> ranks;
    // Only the first page of at most MaxListed ranks is taken.
    hits->Page(0, MaxListed, ranks);

    std::string html = "<!DOCTYPE html>\n<html lang=\"sl\"><head><meta charset=\"utf-8\"><title>" + escaped +
                       " – Besedko</title><link rel=\"stylesheet\" href=\"/portal.css\"></head><body>\n"
                       "<header><a href=\"/\">Besedko</a></header><main>\n<h1>" +
                       escaped + "</h1>\n<p class=\"count\">Zadetkov: " + std::to_string(hits->Size()) + "</p>\n";
    if (ranks.empty()) {
        html += "<p>Beseda ni v nobenem slovarju.</p>\n";
    }
    for (size_t i = 0; i < ranks.size(); ++i) {
        const uint32_t rank = ranks[i];
        const auto& dictionary = m_index.Dictionaries()[m_index.DictionaryIndexOf(rank)];
        html += "<section class=\"hit\"><h2>";
        MarkupText::AppendEscaped(html, m_index.Headword(rank));
        html += " <small>";
        MarkupText::AppendEscaped(html, dictionary.name);
        html += "</small></h2>";
        // Hits 11 to 100 show only their headword and dictionary; an entry the reader cannot give
        // leaves an empty section.
        if (i < static_cast<size_t>(MaxShown)) {
            if (const auto entry = m_reader.Html(dictionary.id, m_index.EntryIdOf(rank))) {
                // The entry's HTML goes into the page as it is, unescaped.
                html += *entry;
            }
        }
        html += "</section>\n";
    }
    html += "</main></body></html>\n";
    return html;
}
