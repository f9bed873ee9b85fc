#include "portal/suggest/ExceptionLists.h"

#include "portal/text/TextFolding.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

const char* const kLists[] = {"noun.exc", "verb.exc", "adj.exc", "adv.exc"};
// A form longer than any in the lists is not looked up (bytes).
constexpr size_t kMaxLength = 256;

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Multi-word entries join their words with "_".
std::string Words(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return TextFolding::Fold(text);
}

} // namespace

ExceptionLists::ExceptionLists(std::string folder) : m_folder(std::move(folder)) {}

bool ExceptionLists::Present() const {
    return std::any_of(std::begin(kLists), std::end(kLists),
                       [this](const char* name) { return IsFile(m_folder + "/" + name); });
}

bool ExceptionLists::Open() {
    std::lock_guard lock(m_mutex);
    if (m_tried) {
        return m_open;
    }
    m_tried = true;
    for (const char* name : kLists) {
        std::ifstream in(m_folder + "/" + name);
        if (!in) {
            continue;
        }
        m_open = true;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string form;
            std::string lemma;
            if (!(fields >> form)) {
                continue;
            }
            const std::string key = Words(form);
            std::vector<std::string>& lemmas = m_lemmas[key];
            while (fields >> lemma) {
                std::string text = Words(lemma);
                if (!text.empty() && text != key && std::find(lemmas.begin(), lemmas.end(), text) == lemmas.end()) {
                    lemmas.push_back(std::move(text));
                }
            }
        }
    }
    return m_open;
}

bool ExceptionLists::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

std::vector<std::string> ExceptionLists::Lemmas(std::string_view folded) {
    // Any text is only a key here: forms with hyphens and blanks ("brothers-in-law") are found
    // as they are, and anything else is simply not in the lists.
    if (folded.empty() || folded.size() > kMaxLength || !Open()) {
        return {};
    }
    std::lock_guard lock(m_mutex);
    const auto found = m_lemmas.find(std::string(folded));
    return found == m_lemmas.end() ? std::vector<std::string>() : found->second;
}
