// A dictd database as the importer reads it: the ".index" lines and the ".dict" text (plain,
// or gzip/dictzip when it starts with the gzip magic), each article then formatted as the
// store keeps it in each source family's reading. Input: the index, the line "--dict--", then the dict text.
#include "FuzzSupport.h"
#include "portal/dictd/DictdSource.h"
#include "portal/format/EntryFormatter.h"
#include "portal/text/TextFolding.h"

#include <cstdio>
#include <stdexcept>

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
            (void)TextFolding::NormalizeHeadword(entry.headword);
            // Every family's reading, not only the plain one: any database may be named like one.
            for (const EntryFormatter::Family family :
                 {EntryFormatter::Family::Plain, EntryFormatter::Family::Gcide, EntryFormatter::Family::WordNet,
                  EntryFormatter::Family::Foldoc, EntryFormatter::Family::Jargon, EntryFormatter::Family::Vera,
                  EntryFormatter::Family::FreeDict})
                (void)EntryFormatter::Format(entry.text, family);
        }
        FUZZ_CHECK(count <= source.Count());
    } catch (const std::runtime_error&) {
        // A damaged compressed text is refused with a message; that is the expected outcome.
    }
    return 0;
}
