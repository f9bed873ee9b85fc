#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Checks entry fragments against what the client and its entry view rely on: well-formed XML
// (as the client parses it) holding one <div class="entry">; a heading paragraph with the
// headword in bold; only the elements and classes the stylesheet knows; no source line break
// left inside a paragraph, list item or quotation; links to "/Search.aspx/" with a
// percent-encoded word and a text; no GCIDE accent code ("[=a]") left as text.
class EntryCheck {
public:
    struct Report {
        uint64_t texts = 0;
        uint64_t failed = 0;
        std::map<std::string, uint64_t> problems; // problem -> number of texts that have it
        std::map<std::string, uint64_t> counts;   // element name -> number in all texts
        std::vector<std::string> examples;        // "text 17: problem", the first few
    };

    // The problems of one fragment, each named once; empty when it passes.
    static std::vector<std::string> Problems(std::string_view html);
    // Checks every entry text of a store.
    static Report CheckStore(const std::string& dbPath, size_t maxExamples = 20);
    // Adds one fragment's problems and element counts to `report`.
    static void Add(Report& report, std::string_view html, const std::string& name, size_t maxExamples);
    static std::string Describe(const Report& report);
};
