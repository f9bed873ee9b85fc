#include "shell/CHistory.h"

#include "platform/SettingsStore.h"

CHistory::CHistory(SettingsStore& settings) : m_settings(settings) {
    m_words = m_settings.ReadStringList(Group(), WordsKey());
    // A list edited by hand may hold more than we keep, or a word twice.
    m_words.removeDuplicates();
    m_words.removeAll(QString());
    if (m_words.size() > MaxWords)
        m_words.resize(MaxWords);
    m_storeTimer.setSingleShot(true);
    m_storeTimer.setInterval(StoreDelayMs);
    m_storeTimer.callOnTimeout([this] { Store(); });
}

CHistory::~CHistory() {
    if (m_storeTimer.isActive())
        Store();
}

void CHistory::Add(const Step& step) {
    if (m_nPosition >= 0) {
        Step& current = m_steps[size_t(m_nPosition)];
        // Browsing the rows of one result is one step, which remembers the row left last.
        if (current.word == step.word && current.filter == step.filter && current.inEntryText == step.inEntryText &&
            current.shownFor == step.shownFor) {
            current.row = step.row;
            return;
        }
    }
    m_steps.resize(size_t(m_nPosition + 1));
    m_steps.push_back(step);
    if (int(m_steps.size()) > MaxSteps)
        m_steps.erase(m_steps.begin());
    m_nPosition = int(m_steps.size()) - 1;
    Remember(step.word);
}

std::optional<CHistory::Step> CHistory::Back() {
    if (!CanGoBack())
        return std::nullopt;
    return m_steps[size_t(--m_nPosition)];
}

std::optional<CHistory::Step> CHistory::Forward() {
    if (!CanGoForward())
        return std::nullopt;
    return m_steps[size_t(++m_nPosition)];
}

void CHistory::Clear() {
    if (m_nPosition >= 0) {
        const Step current = m_steps[size_t(m_nPosition)];
        m_steps = {current};
        m_nPosition = 0;
    }
    m_words.clear();
    Store();
}

void CHistory::Remember(const QString& word) {
    if (word.isEmpty() || (!m_words.isEmpty() && m_words.front() == word))
        return;
    m_words.removeAll(word);
    m_words.prepend(word);
    if (m_words.size() > MaxWords)
        m_words.resize(MaxWords);
    // Restarted by every word: a run of lookups is stored once, after its last.
    m_storeTimer.start();
}

void CHistory::Store() {
    m_storeTimer.stop();
    m_settings.WriteStringList(Group(), WordsKey(), m_words);
}
