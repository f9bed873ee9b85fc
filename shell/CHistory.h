#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

class SettingsStore;

// The way back and forward through what the user looked up, and the list of the words looked up.
// A step is what brings an entry back: the word searched, the filter it was searched in (by its
// number, which survives the filters' reordering), whether the headwords or the text inside
// entries were searched, the row whose entry was shown, and the form the reader typed when the
// word is the headword shown in its place. The steps
// last for the run; the words are stored, the latest first, each once. A new word reaches the
// settings file once the lookups pause (StoreDelayMs) and at the latest when the history ends:
// writing the file waits for the disk, which a lookup should not.
class CHistory {
public:
    struct Step {
        QString word;
        int filter = 0;
        int row = -1;
        bool inEntryText = false;
        QString shownFor{}; // the form typed, when `word` is the headword shown for it
        bool operator==(const Step&) const = default;
    };
    static constexpr int MaxSteps = 500;
    static constexpr int MaxWords = 500;
    static constexpr int StoreDelayMs = 1000;

    explicit CHistory(SettingsStore& settings);
    ~CHistory();
    CHistory(const CHistory&) = delete;
    CHistory& operator=(const CHistory&) = delete;

    // A new step after the current one; the steps ahead of the current one are dropped. Another
    // row of the current step's search (word, filter and kind) only moves that step to the row.
    void Add(const Step& step);
    bool CanGoBack() const { return m_nPosition > 0; }
    bool CanGoForward() const { return m_nPosition + 1 < int(m_steps.size()); }
    // The step to show now; nothing when there is no step that way.
    std::optional<Step> Back();
    std::optional<Step> Forward();
    const std::vector<Step>& Steps() const { return m_steps; }
    int Position() const { return m_nPosition; }

    // The words looked up, the latest first.
    const QStringList& Words() const { return m_words; }
    // Forgets the words and every step but the current one.
    void Clear();
    // True while a word is waiting to be stored.
    bool StorePending() const { return m_storeTimer.isActive(); }

    static QString Group() { return QStringLiteral("Besedko/History"); }
    static QString WordsKey() { return QStringLiteral("Words"); }

private:
    void Remember(const QString& word);
    void Store();

    SettingsStore& m_settings;
    QTimer m_storeTimer;
    std::vector<Step> m_steps;
    int m_nPosition = -1;
    QStringList m_words;
};
