/*
 * Builds the store through one StoreWriter: first the catalogue's dictd dictionaries, then the
 * user's own dictionaries that are present. Progress goes to stderr and to optional callbacks.
 * Problems are collected in the result and can also be printed. An own dictionary that throws
 * runtime_error is counted as refused and left out, and the import goes on. The user catalogue is
 * written only after writer.Finish returns.
 */
#include "portal/import/Importer.h"

#include "portal/dictd/Catalogue.h"
#include "portal/dictd/DictdSource.h"
#include "portal/format/EntryFormatter.h"
#include "portal/import/IconPainter.h"
#include "portal/import/OwnDictionaries.h"
#include "portal/import/UserCatalogue.h"
#include "portal/store/StoreWriter.h"
#include "portal/text/TextFolding.h"

#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

// On a terminal, one line is rewritten in place (carriage return, then erase to end of line) and
// closed with a newline when done reaches total. Elsewhere, only the final count of each stage is
// printed, one line per stage.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled) : m_enabled(enabled), m_terminal(enabled && isatty(STDERR_FILENO)) {}

    void Show(const std::string& stage, uint64_t done, uint64_t total) {
        if (!m_enabled) {
            return;
        }
        if (m_terminal) {
            std::fprintf(stderr, "\r\033[K%s: %llu/%llu", stage.c_str(), static_cast<unsigned long long>(done),
                         static_cast<unsigned long long>(total));
            if (done == total) {
                std::fputc('\n', stderr);
            }
        } else if (done == total) {
            std::fprintf(stderr, "%s: %llu\n", stage.c_str(), static_cast<unsigned long long>(total));
        }
        std::fflush(stderr);
    }

private:
    bool m_enabled;
    bool m_terminal;
};

} // namespace

// Packs the arguments into Options; every other option keeps its default.
Importer::Result Importer::Run(const std::string& dbPath, const std::string& cataloguePath, bool showProgress,
                               const std::string& dictdDir) {
    Options options;
    options.showProgress = showProgress;
    options.dictdDir = dictdDir;
    return Run(dbPath, cataloguePath, options);
}

Importer::Result Importer::Run(const std::string& dbPath, const std::string& cataloguePath, const Options& options) {
    const std::vector<Catalogue::Item> items = Catalogue::Load(cataloguePath, options.dictdDir);
    Result result;
    const auto problem = [&](const std::string& line) {
        result.problems.push_back(line);
        if (options.reportProblems) {
            std::fprintf(stderr, "besedko-portal: %s\n", line.c_str());
        }
    };
    // What the user catalogue will hold once this import has succeeded, not before: a failed
    // import must leave the store and the catalogue that describes it as they were.
    const std::string userFile = UserCatalogue::FileFor(dbPath);
    std::vector<std::string> found;
    const UserCatalogue own = UserCatalogue::Load(userFile).Current(options.dictionariesDir, options.add, found);
    for (const std::string& line : found) {
        problem(line);
    }

    ProgressLine progress(options.showProgress);
    bool dictionariesRead = false;
    // The writer's own stages reach onStage only once dictionariesRead is set, which happens just
    // before Finish. While the dictionaries are being read, onDictionary reports instead.
    StoreWriter writer(dbPath, [&](const std::string& stage, uint64_t done, uint64_t total) {
        progress.Show(stage, done, total);
        if (dictionariesRead && options.onStage) {
            options.onStage(stage, done, total);
        }
    });
    int present = 0;
    for (const UserCatalogue::Item& item : own.Items()) {
        present += item.present ? 1 : 0;
    }
    // begin runs once for each catalogue item and once for each present own item, refused ones
    // included, so `started` ends equal to this total.
    const int dictionaries = static_cast<int>(items.size()) + present;
    int started = 0;
    const auto begin = [&](const std::string& name) {
        if (options.onDictionary) {
            options.onDictionary(started, dictionaries, name);
        }
        ++started;
    };
    for (const Catalogue::Item& item : items) {
        begin(item.info.name);
        std::string icon = item.iconPath.empty() ? std::string() : IconPainter::LoadPng(item.iconPath);
        if (icon.empty()) {
            icon = IconPainter::Paint(item.info);
        }
        writer.AddDictionary(item.info, icon);
        // Entry ids run on across all sources of one dictionary, starting at 1.
        uint32_t entryId = 0;
        for (const std::string& source : item.sources) {
            DictdSource dictd(source);
            const EntryFormatter::Family family = EntryFormatter::FamilyOf(source);
            const uint64_t total = dictd.Count();
            uint64_t done = 0;
            DictdSource::Entry entry;
            // Entries that point at the same offset and length in a source share one stored text.
            // The first one stores it, later ones reuse its id, and 0 marks a text not yet stored.
            std::map<std::pair<uint64_t, uint64_t>, int64_t> texts;
            const std::string stage = std::to_string(item.info.id) + " " + item.info.name;
            while (dictd.Next(entry)) {
                ++done;
                const std::string headword = TextFolding::NormalizeHeadword(entry.headword);
                // An entry whose headword normalizes to nothing is skipped, but it still counts in
                // `done`.
                if (!headword.empty()) {
                    int64_t& text = texts[{entry.offset, entry.length}];
                    if (text == 0) {
                        text = writer.AddText(EntryFormatter::Format(entry.text, family, headword));
                    }
                    writer.AddEntry(item.info.id, ++entryId, headword, text);
                }
                if (done % 20000 == 0) {
                    progress.Show(stage, done, total);
                }
            }
            progress.Show(stage, total, total);
        }
        ++result.dictionaries;
    }
    for (const UserCatalogue::Item& item : own.Items()) {
        if (!item.present) {
            continue;
        }
        const std::string stage = std::to_string(item.id) + " " + item.path;
        begin(item.path.substr(item.path.find_last_of('/') + 1));
        try {
            std::vector<std::string> damage;
            const OwnDictionaries::Counts counts = OwnDictionaries::Import(
                item, writer, damage, [&](uint64_t entries) { progress.Show(stage, entries, entries + 1); });
            progress.Show(stage, counts.entries, counts.entries);
            for (const std::string& line : damage) {
                problem(line);
            }
            result.resources += counts.resources;
            result.ownTextBytes += counts.textBytes;
            ++result.ownDictionaries;
            ++result.dictionaries;
        } catch (const std::runtime_error& e) {
            problem(std::string(e.what()) + "; left out");
            ++result.refused;
        }
    }
    // Set before Finish so that Finish's stages go to onStage.
    dictionariesRead = true;
    writer.Finish();
    result.entries = writer.Rows();
    // Saved only after the store is finished and only when there are own dictionaries. A failure
    // earlier leaves the old catalogue untouched.
    if (!own.Items().empty()) {
        own.Save(userFile);
    }
    return result;
}
