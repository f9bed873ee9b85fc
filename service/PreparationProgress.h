#pragma once

#include <QString>

class XmlDocument;

// What a portal that is still preparing its dictionaries tells: in the answer to its status
// request, and with the 503 it gives every request that needs them meanwhile.
struct PreparationProgress {
    enum class State {
        None,      // the answer says nothing of a preparation (an ordinary answer or error)
        Preparing, // the dictionaries are being read; ask again shortly
        Ready,     // the portal serves them
        Failed,    // the portal could not prepare them (m_strReason says why)
    };

    State m_state = State::None;
    QString m_strStage;      // "dictionaries" while they are read, then the later stages
    int m_nDone = 0;         // dictionaries read
    int m_nTotal = 0;        // of so many
    QString m_strDictionary; // the one being read
    qint64 m_nStageDone = 0; // the work of a later stage
    qint64 m_nStageTotal = 0;
    QString m_strReason;

    bool Preparing() const { return m_state == State::Preparing; }
    // How far it is, 0 to 100: the dictionaries make the first part, the later stages the rest.
    int Percent() const;
    // One line for people: "Pripravljam slovarje: 12 od 22 (GCIDE – angleški slovar) …".
    QString Text() const;

    // From the elements of a status answer or of an error answer (either root).
    static PreparationProgress Read(const XmlDocument& doc);
};
