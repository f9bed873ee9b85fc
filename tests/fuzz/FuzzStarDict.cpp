// A StarDict dictionary as the importer reads it: the ".ifo" header, the ".idx" (plain or gzip),
// the ".dict" (plain, gzip or dictzip) and the ".syn", each article then formatted. The reader
// may refuse a file with a message, never crash; every article it gives must format into an
// entry that passes the check of stored entries. Input: the .ifo, "\n--idx--\n", the .idx,
// "\n--dict--\n", the .dict, and optionally "\n--syn--\n" and the .syn.
#include "FuzzSupport.h"
#include "portal/format/StarDictFormatter.h"
#include "portal/stardict/StarDictSource.h"
#include "portal/store/EntryCheck.h"
#include "portal/text/TextFolding.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view ifo, rest, idx, more, dict, syn;
    FuzzSupport::Split(FuzzSupport::Bytes(data, size), "\n--idx--\n", ifo, rest);
    FuzzSupport::Split(rest, "\n--dict--\n", idx, more);
    FuzzSupport::Split(more, "\n--syn--\n", dict, syn);
    const auto gzip = [](std::string_view bytes) {
        return bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
    };
    for (const char* name : {"d.idx", "d.idx.gz", "d.dict", "d.dict.dz", "d.syn"}) {
        std::remove((FuzzSupport::ScratchDir() + "/" + name).c_str());
    }
    const std::string path = FuzzSupport::WriteScratchFile("d.ifo", ifo);
    FuzzSupport::WriteScratchFile(gzip(idx) ? "d.idx.gz" : "d.idx", idx);
    FuzzSupport::WriteScratchFile(gzip(dict) ? "d.dict.dz" : "d.dict", dict);
    if (!syn.empty()) {
        FuzzSupport::WriteScratchFile("d.syn", syn);
    }
    try {
        StarDictSource source(path);
        StarDictSource::Entry entry;
        size_t count = 0;
        while (source.Next(entry)) {
            ++count;
            FUZZ_CHECK(!entry.headwords.empty());
            // The importer formats only articles with a headword that stays one once normalized.
            if (std::all_of(entry.headwords.begin(), entry.headwords.end(),
                            [](const std::string& word) { return TextFolding::NormalizeHeadword(word).empty(); })) {
                continue;
            }
            for (const StarDictSource::Field& field : entry.fields) {
                FUZZ_CHECK(StarDictSource::IsTextType(field.type));
            }
            const std::string html = StarDictFormatter::Format(entry);
            const std::vector<std::string> problems = EntryCheck::Problems(html);
            if (!problems.empty()) {
                std::fprintf(stderr, "an article fails the entry check (%s):\n%s\n", problems.front().c_str(),
                             html.c_str());
            }
            FUZZ_CHECK(problems.empty());
        }
        FUZZ_CHECK(count <= source.Count());
        for (const std::string& problem : source.Problems()) {
            FUZZ_CHECK(problem.find(FuzzSupport::ScratchDir()) == 0); // every line names its file
        }
    } catch (const std::runtime_error&) {
        // A file that is no dictionary is refused with a message: the expected outcome.
    }
    return 0;
}
