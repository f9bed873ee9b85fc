/*
 * Reads a compiled lttoolbox transducer file once, on first use, and gives the folded lemmas of a
 * folded word. Open checks that the path is a regular file starting with the magic bytes, reads
 * the transducer set and joins every transducer's initial state under one root while collecting
 * all their finals. The outcome of that first attempt is remembered, so a missing or damaged file
 * is never read again. Lemmas opens lazily, walks the shared machine letter by letter under the
 * mutex, and then splits the "/"-separated analyses into lemmas outside the lock.
 */
#include "portal/suggest/TransducerAnalyser.h"

#include "portal/suggest/WordLetters.h"
#include "portal/text/TextFolding.h"

#include <lttoolbox/alphabet.h>
#include <lttoolbox/file_utils.h>
#include <lttoolbox/node.h>
#include <lttoolbox/state.h>
#include <lttoolbox/trans_exe.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

// Every compiled transducer file starts so; lttoolbox ends the process on some damaged files,
// so one that does not is never handed to it.
constexpr char kMagic[4] = {'L', 'T', 'T', 'B'};

bool StartsWithMagic(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    char start[sizeof kMagic] = {};
    // A file shorter than four bytes fails the read and counts as lacking the magic.
    const bool ok = std::fread(start, 1, sizeof start, file) == sizeof start && std::memcmp(start, kMagic, 4) == 0;
    std::fclose(file);
    return ok;
}

// The lemma of one analysis "lemma<n><f><sg><gen>", or of its first part in a joined one
// ("lemma<tags>+lemma<tags>"), without the escapes of the analyser's output.
std::string LemmaOf(const UString& analysis) {
    icu::UnicodeString lemma;
    for (size_t i = 0; i < analysis.size(); ++i) {
        const UChar c = analysis[i];
        // Tags begin at '<', and '+' or '#' ends the first part of a joined analysis, so only the
        // text before them is the lemma.
        if (c == u'<' || c == u'+' || c == u'#') {
            break;
        }
        // A backslash takes the next character literally; a backslash at the very end is kept as
        // it is.
        if (c == u'\\' && i + 1 < analysis.size()) {
            lemma.append(analysis[++i]);
        } else {
            lemma.append(c);
        }
    }
    std::string out;
    lemma.toUTF8String(out);
    return out;
}

} // namespace

// The transducers of the file joined under one start, as the analyser of lttoolbox runs them.
struct TransducerAnalyser::Machine {
    Alphabet alphabet;
    std::map<UString, TransExe> transducers;
    Node root;
    std::map<Node*, double> finals;
    std::set<UChar32> escaped; // none: the lemmas are unescaped above
};

TransducerAnalyser::TransducerAnalyser(std::string path) : m_path(std::move(path)) {}

TransducerAnalyser::~TransducerAnalyser() = default;

bool TransducerAnalyser::Present() const {
    struct stat info {};
    return ::stat(m_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool TransducerAnalyser::Open() {
    std::lock_guard lock(m_mutex);
    // m_tried is set before any check, so a failed open is not retried; later calls only report
    // whether a machine exists.
    if (m_tried) {
        return m_machine != nullptr;
    }
    m_tried = true;
    if (!Present() || !StartsWithMagic(m_path)) {
        return false;
    }
    FILE* file = std::fopen(m_path.c_str(), "rb");
    if (!file) {
        return false;
    }
    auto machine = std::make_unique<Machine>();
    std::set<UChar32> letters;
    try {
        // A read that throws leaves no machine behind, and the file is closed on both paths.
        readTransducerSet(file, letters, machine->alphabet, machine->transducers);
    } catch (const std::exception&) {
        std::fclose(file);
        return false;
    }
    std::fclose(file);
    for (auto& [name, transducer] : machine->transducers) {
        // Epsilon transitions from one root let a single walk try every transducer at once.
        machine->root.addTransition(0, 0, transducer.getInitial(), 0.0);
        for (const auto& final : transducer.getFinals()) {
            machine->finals.insert(final);
        }
    }
    // An empty set counts as a failure, and it stays remembered as one.
    if (machine->transducers.empty()) {
        return false;
    }
    m_machine = std::move(machine);
    return true;
}

bool TransducerAnalyser::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_machine != nullptr;
}

std::vector<std::string> TransducerAnalyser::Lemmas(std::string_view folded) {
    std::vector<std::string> lemmas;
    const std::vector<int32_t> letters = WordLetters::OfOneScript(folded, MaxLetters);
    if (letters.empty() || !Open()) {
        return lemmas;
    }
    UString analyses;
    {
        // The lock covers the whole walk because State reads the machine that all callers share.
        std::lock_guard lock(m_mutex);
        State state;
        state.init(&m_machine->root);
        for (int32_t c : letters) {
            state.step_case(c, false);
            // An empty state means no path spells the word's letters so far, so there is no
            // analysis.
            if (state.size() == 0) {
                return lemmas;
            }
        }
        if (!state.isFinal(m_machine->finals)) {
            return lemmas;
        }
        analyses = state.filterFinals(m_machine->finals, m_machine->alphabet, m_machine->escaped);
    }
    // "/lemma<tags>/lemma<tags>…"
    size_t start = 0;
    while (start < analyses.size()) {
        size_t end = analyses.find(u'/', start + 1);
        if (end == UString::npos) {
            end = analyses.size();
        }
        // For "/a<n>/b<v>", the first pass covers 0 to 5 and reads "a<n>" from 1; the second
        // covers 5 to the end and reads "b<v>" from 6.
        const size_t from = analyses[start] == u'/' ? start + 1 : start;
        const std::string lemma = TextFolding::Fold(LemmaOf(analyses.substr(from, end - from)));
        // Empty lemmas, the word itself and repeats are left out, keeping the first order of the
        // rest.
        if (!lemma.empty() && lemma != folded && std::find(lemmas.begin(), lemmas.end(), lemma) == lemmas.end()) {
            lemmas.push_back(lemma);
        }
        start = end;
    }
    return lemmas;
}
