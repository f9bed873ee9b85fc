/*
 * Reads one own dictionary through the source that matches its kind and writes it to the store.
 * Import takes the source's first entry before writing anything, so a file with no entry throws
 * with nothing added. It then describes the dictionary from its header, adds the dictionary and
 * feeds every entry to an EntryAdder. The adder normalises headwords, drops repeats and stores one
 * text per article with one entry per headword. The source's problems are appended after its last
 * entry, and the media the formatters leave out are added to the counts.
 */
#include "portal/import/OwnDictionaries.h"

#include "portal/dsl/DslSource.h"
#include "portal/format/DslFormatter.h"
#include "portal/format/StarDictFormatter.h"
#include "portal/format/XdxfFormatter.h"
#include "portal/import/IconPainter.h"
#include "portal/import/LanguageCodes.h"
#include "portal/stardict/StarDictSource.h"
#include "portal/store/StoreWriter.h"
#include "portal/text/TextFolding.h"
#include "portal/xdxf/XdxfSource.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Adds the entries of one article: each of its distinct headwords an entry of its own, all
// sharing one text.
class EntryAdder {
public:
    // The writer, counts and progress are held by reference, so they must outlive the adder; in
    // Import they are locals of the same call.
    EntryAdder(StoreWriter& writer, int id, OwnDictionaries::Counts& counts, const OwnDictionaries::Progress& progress)
        : m_writer(writer), m_id(id), m_counts(counts), m_progress(progress) {}

    // Adds the article's headwords; `text` makes its XHTML when it is not stored yet, `key`
    // (where the article stands) names a text that several articles may share.
    template <class MakeText>
    void Add(const std::vector<std::string>& headwords, const std::pair<uint64_t, uint64_t>* key, MakeText&& text) {
        // Headwords that normalise to the same text give one entry, and the first spelling's
        // position is kept.
        std::vector<std::string> normalized;
        for (const std::string& headword : headwords) {
            std::string word = TextFolding::NormalizeHeadword(headword);
            if (!word.empty() && std::find(normalized.begin(), normalized.end(), word) == normalized.end()) {
                normalized.push_back(std::move(word));
            }
        }
        // An article with no usable headword writes neither text nor entry, and its text maker is
        // never called.
        if (normalized.empty()) {
            return;
        }
        int64_t textId = 0;
        if (key) {
            // operator[] inserts 0 for a new key, and 0 marks a text not stored yet. Articles with
            // the same key therefore format and store their XHTML once and share its id.
            int64_t& shared = m_shared[*key];
            if (shared == 0) {
                shared = m_writer.AddText(text());
            }
            textId = shared;
        } else {
            textId = m_writer.AddText(text());
        }
        for (const std::string& word : normalized) {
            // Entry ids are per dictionary and count from 1 across all its articles.
            // counts.entries mirrors the last id given.
            m_writer.AddEntry(m_id, ++m_entryId, word, textId);
        }
        m_counts.entries = m_entryId;
        // Reports whenever this article's entries crossed a multiple of 20000. Example: going from
        // 19999 to 20002 ends at 20002, and 20002 % 20000 = 2 is below the 3 entries just added,
        // so progress is told once.
        if (m_progress && m_entryId % 20000 < normalized.size()) {
            m_progress(m_entryId);
        }
    }

private:
    StoreWriter& m_writer;
    int m_id;
    OwnDictionaries::Counts& m_counts;
    const OwnDictionaries::Progress& m_progress;
    uint32_t m_entryId = 0;
    // Keyed by the article's (offset, size), so only articles pointing at the very same span share
    // a text.
    std::map<std::pair<uint64_t, uint64_t>, int64_t> m_shared;
};

std::runtime_error Empty(const std::string& path) {
    return std::runtime_error(path + ": holds no entry with a headword");
}

void AddDictionary(StoreWriter& writer, const DictionaryInfo& info) {
    // The icon is painted from the finished description, so its name and languages must be final
    // before this call.
    writer.AddDictionary(info, IconPainter::Paint(info));
}

} // namespace

// The name falls back to the file name before its first dot, so "/x/czech-cizi.ifo" gives
// "czech-cizi". The author falls back to the whole file name, extension included.
DictionaryInfo OwnDictionaries::Describe(int id, const std::string& path, std::string name, std::string author,
                                         std::vector<std::string> languages) {
    DictionaryInfo info;
    info.id = id;
    info.name = TextFolding::NormalizeHeadword(name);
    if (info.name.empty()) {
        const std::string file = FileName(path);
        info.name = TextFolding::NormalizeHeadword(file.substr(0, file.find('.')));
    }
    // Without an author the row would end in " - ": the file says at least where it came from.
    info.author = TextFolding::NormalizeHeadword(author);
    if (info.author.empty()) {
        info.author = TextFolding::NormalizeHeadword(FileName(path));
    }
    // Names that Code does not know are dropped, and so are repeats: a DSL with "English" on both
    // sides gets one code.
    for (const std::string& language : languages) {
        const std::string code = LanguageCodes::Code(language);
        if (!code.empty() && std::find(info.languages.begin(), info.languages.end(), code) == info.languages.end()) {
            info.languages.push_back(code);
        }
    }
    info.type = kType;
    // Two or more distinct known languages make the dictionary bilingual (2); one language or none
    // makes it 1.
    info.lingualism = info.languages.size() > 1 ? 2 : 1;
    return info;
}

OwnDictionaries::Counts OwnDictionaries::Import(const UserCatalogue::Item& item, StoreWriter& writer,
                                                std::vector<std::string>& problems, const Progress& progress) {
    Counts counts;
    EntryAdder adder(writer, item.id, counts, progress);
    // The formatters count left-out sounds, pictures and files through this pointer; the total
    // joins counts.resources after the switch.
    uint32_t media = 0;
    switch (UserCatalogue::KindOf(item.path)) {
    case UserCatalogue::Kind::StarDict: {
        StarDictSource source(item.path);
        StarDictSource::Entry entry;
        // The first entry is read before the header is used or the dictionary added, so an empty
        // file throws before the writer holds anything for this id.
        if (!source.Next(entry)) {
            throw Empty(item.path);
        }
        const StarDictSource::Header& header = source.Info();
        AddDictionary(writer,
                      Describe(item.id, item.path, header.name, header.author, LanguageCodes::FromFileName(item.path)));
        do {
            counts.resources += entry.resources;
            // StarDict index lines that point at the same offset and size in the data share one
            // stored text.
            const std::pair<uint64_t, uint64_t> where{entry.offset, entry.size};
            adder.Add(entry.headwords, &where, [&] { return StarDictFormatter::Format(entry, &media); });
        } while (source.Next(entry));
        // Text bytes and problems are read only after the last Next, when the source has seen the
        // whole file.
        counts.textBytes = source.TextBytes();
        for (std::string& problem : source.Problems()) {
            problems.push_back(std::move(problem));
        }
        break;
    }
    case UserCatalogue::Kind::Dsl: {
        DslSource source(item.path);
        DslSource::Entry entry;
        if (!source.Next(entry)) {
            throw Empty(item.path);
        }
        const DslSource::Header& header = source.Info();
        AddDictionary(writer,
                      Describe(item.id, item.path, header.name, {}, {header.indexLanguage, header.contentsLanguage}));
        do {
            // DSL articles have no shared key: each one stores its own text.
            adder.Add(entry.headwords, nullptr, [&] { return DslFormatter::Format(entry, &media); });
        } while (source.Next(entry));
        counts.textBytes = source.TextBytes();
        for (std::string& problem : source.Problems()) {
            problems.push_back(std::move(problem));
        }
        break;
    }
    case UserCatalogue::Kind::Xdxf: {
        XdxfSource source(item.path);
        XdxfSource::Entry entry;
        if (!source.Next(entry)) {
            // Only the XDXF case passes its problems on before throwing, so the reason a file held
            // nothing reaches the caller.
            for (const std::string& problem : source.Problems()) {
                problems.push_back(problem);
            }
            throw Empty(item.path);
        }
        const XdxfSource::Header& header = source.Info();
        // The header's format is decided once and passed with every article to the formatter.
        const bool logical = header.format == "logical";
        AddDictionary(
            writer, Describe(item.id, item.path, header.name, header.author, {header.languageFrom, header.languageTo}));
        do {
            adder.Add(entry.headwords, nullptr,
                      [&] { return XdxfFormatter::Format(entry.article, logical, entry.headwords.front(), &media); });
        } while (source.Next(entry));
        counts.textBytes = source.TextBytes();
        for (std::string& problem : source.Problems()) {
            problems.push_back(std::move(problem));
        }
        break;
    }
    case UserCatalogue::Kind::None:
        // A path whose ending names no kind we read is refused like an unreadable file.
        throw std::runtime_error(item.path + ": not a dictionary we read");
    }
    counts.resources += media;
    return counts;
}
