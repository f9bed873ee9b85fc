/*
 * Sends each language code to its analyser: "sl" to the transducer file under the apertium folder,
 * "en" to the exception lists under the wordnet folder, and any other code to nothing. Lemmas
 * opens an analyser when it is first asked for one. When opening fails, it reports the gap through
 * Missing, which logs each language at most once, using the set m_told under m_mutex.
 */
#include "portal/suggest/WordAnalysers.h"

#include <cstdio>

WordAnalysers::WordAnalysers() : WordAnalysers(Folders()) {}

WordAnalysers::WordAnalysers(Folders folders, Log log)
    : m_slovene(folders.apertium + "/apertium-hbs-slv/slv-hbs.automorf.bin"), m_english(folders.wordnet),
      m_log(std::move(log)) {
    // An empty callback falls back to prefixed lines on standard error, so Missing can call m_log
    // without checking it.
    if (!m_log) {
        m_log = [](const std::string& line) { std::fprintf(stderr, "besedko-portal: %s\n", line.c_str()); };
    }
}

bool WordAnalysers::Has(const std::string& language) {
    if (language == "sl") {
        return m_slovene.Present();
    }
    if (language == "en") {
        return m_english.Present();
    }
    return false;
}

std::vector<std::string> WordAnalysers::Lemmas(const std::string& language, std::string_view folded) {
    if (language == "sl") {
        if (!m_slovene.Open()) {
            Missing(language, "no Slovene analyser at " + m_slovene.Path() +
                                  " (package apertium-hbs-slv): Slovene word forms come");
            return {};
        }
        return m_slovene.Lemmas(folded);
    }
    if (language == "en") {
        if (!m_english.Open()) {
            Missing(language,
                    "no lists of irregular English forms in " + m_english.Folder() + " (package wordnet-base)");
            return {};
        }
        return m_english.Lemmas(folded);
    }
    return {};
}

// Only analysers already read are listed, English before Slovene; IsOpen does not try to open a
// file.
std::vector<std::string> WordAnalysers::Opened() const {
    std::vector<std::string> opened;
    if (m_english.IsOpen()) {
        opened.push_back("en");
    }
    if (m_slovene.IsOpen()) {
        opened.push_back("sl");
    }
    return opened;
}

// Two threads failing on the same language race only on the set insert, so only the first of them
// logs.
void WordAnalysers::Missing(const std::string& language, const std::string& what) {
    {
        std::lock_guard lock(m_mutex);
        // insert reports false for a language already told, so a later failure for "sl" returns
        // here; the lock is released before m_log runs, so the callback runs outside it.
        if (!m_told.insert(language).second) {
            return;
        }
    }
    m_log("suggestions: " + what + " from the spelling dictionary and the headwords alone");
}
