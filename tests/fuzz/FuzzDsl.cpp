// A DSL file (any bytes: UTF-16 of either order, UTF-8, gzip) as the importer reads it, each
// card then formatted. The reader may refuse a file with a message, never crash; every card it
// gives has a headword and formats into an entry that passes the check of stored entries.
#include "FuzzSupport.h"
#include "portal/dsl/DslSource.h"
#include "portal/format/DslFormatter.h"
#include "portal/store/EntryCheck.h"
#include "portal/text/TextFolding.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = FuzzSupport::Bytes(data, size);
    const std::string path = FuzzSupport::WriteScratchFile("d.dsl", bytes);
    try {
        DslSource source(path);
        DslSource::Entry entry;
        while (source.Next(entry)) {
            FUZZ_CHECK(!entry.headwords.empty());
            // The importer formats only articles with a headword that stays one once normalized.
            if (std::all_of(entry.headwords.begin(), entry.headwords.end(),
                            [](const std::string& word) { return TextFolding::NormalizeHeadword(word).empty(); })) {
                continue;
            }
            FUZZ_CHECK(entry.headwords.size() == entry.titles.size());
            const std::string html = DslFormatter::Format(entry);
            const std::vector<std::string> problems = EntryCheck::Problems(html);
            if (!problems.empty()) {
                std::fprintf(stderr, "a card fails the entry check (%s):\n%s\n", problems.front().c_str(),
                             html.c_str());
            }
            FUZZ_CHECK(problems.empty());
        }
    } catch (const std::runtime_error&) {
        // A file that is no DSL is refused with a message: the expected outcome.
    }
    return 0;
}
