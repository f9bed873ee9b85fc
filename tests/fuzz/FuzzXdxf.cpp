// An XDXF file (any bytes, gzip too) as the importer reads it, each article then formatted in
// both formats. The reader may refuse a file with a message, never crash; every article it
// gives has a key and formats into an entry that passes the check of stored entries.
#include "FuzzSupport.h"
#include "portal/format/XdxfFormatter.h"
#include "portal/store/EntryCheck.h"
#include "portal/text/TextFolding.h"
#include "portal/xdxf/XdxfSource.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzSupport::WriteScratchFile("d.xdxf", FuzzSupport::Bytes(data, size));
    try {
        XdxfSource source(path);
        XdxfSource::Entry entry;
        while (source.Next(entry)) {
            FUZZ_CHECK(!entry.headwords.empty());
            // The importer formats only articles with a headword that stays one once normalized.
            if (std::all_of(entry.headwords.begin(), entry.headwords.end(),
                            [](const std::string& word) { return TextFolding::NormalizeHeadword(word).empty(); })) {
                continue;
            }
            for (const bool logical : {false, true}) {
                const std::string html = XdxfFormatter::Format(entry.article, logical, entry.headwords.front());
                const std::vector<std::string> problems = EntryCheck::Problems(html);
                if (!problems.empty()) {
                    std::fprintf(stderr, "an article fails the entry check (%s):\n%s\n", problems.front().c_str(),
                                 html.c_str());
                }
                FUZZ_CHECK(problems.empty());
            }
        }
    } catch (const std::runtime_error&) {
        // A file that is no XDXF is refused with a message: the expected outcome.
    }
    return 0;
}
