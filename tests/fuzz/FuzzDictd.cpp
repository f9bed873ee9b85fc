// A dictd database as the importer reads it: the ".index" lines and the ".dict" text (plain,
// or gzip/dictzip when it starts with the gzip magic), each article then formatted as the
// store keeps it in each source family's reading. Every formatted article must pass the check
// of stored entries: what the client and its entry view rely on. Input: the index, the line
// "--dict--", then the dict text.
#include "FuzzSupport.h"
#include "portal/dictd/DictdSource.h"
#include "portal/format/EntryFormatter.h"
#include "portal/store/EntryCheck.h"
#include "portal/text/TextFolding.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void CheckFormatted(const std::string& html, EntryFormatter::Family family) {
    const std::vector<std::string> problems = EntryCheck::Problems(html);
    if (problems.empty())
        return;
    std::fprintf(stderr, "family %d formatted an article that fails the entry check (%s):\n%s\n", int(family),
                 problems.front().c_str(), html.c_str());
    FUZZ_CHECK(problems.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view index, dict;
    FuzzSupport::Split(FuzzSupport::Bytes(data, size), "\n--dict--\n", index, dict);
    const std::string base = FuzzSupport::ScratchDir() + "/db";
    const bool zipped = dict.size() >= 2 && dict[0] == '\x1f' && dict[1] == '\x8b';
    std::remove((base + ".dict").c_str());
    std::remove((base + ".dict.dz").c_str());
    FuzzSupport::WriteScratchFile("db.index", index);
    FuzzSupport::WriteScratchFile(zipped ? "db.dict.dz" : "db.dict", dict);
    try {
        DictdSource source(base);
        DictdSource::Entry entry;
        size_t count = 0;
        while (source.Next(entry)) {
            ++count;
            FUZZ_CHECK(entry.text.size() <= entry.length);
            FUZZ_CHECK(!DictdSource::IsMetaHeadword(entry.headword));
            // The importer stores only entries whose headword has something left after this.
            const std::string headword = TextFolding::NormalizeHeadword(entry.headword);
            if (headword.empty())
                continue;
            // Every family's reading, not only the plain one: any database may be named like one.
            for (const EntryFormatter::Family family :
                 {EntryFormatter::Family::Plain, EntryFormatter::Family::Gcide, EntryFormatter::Family::WordNet,
                  EntryFormatter::Family::Foldoc, EntryFormatter::Family::Jargon, EntryFormatter::Family::Vera,
                  EntryFormatter::Family::FreeDict})
                CheckFormatted(EntryFormatter::Format(entry.text, family, headword), family);
        }
        FUZZ_CHECK(count <= source.Count());
    } catch (const std::runtime_error&) {
        // A damaged compressed text is refused with a message; that is the expected outcome.
    }
    return 0;
}
