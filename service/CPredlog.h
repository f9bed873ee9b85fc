#pragma once

#include <QString>

// One suggestion of the portal for a word that no headword equals: a headword the reader may
// have meant, its dictionary, and why it was suggested.
struct CPredlog {
    QString m_strHeadword;
    int m_nDictionaryId = 0;
    QString m_strReason; // as the portal writes it: "form", "accents" or "spelling"
    // How far the headword is from the word, as the portal ranks them (lower is likelier); below
    // 0 when the portal does not say.
    double m_dCost = -1;
};
