#pragma once

#include <QString>

// One hit of a search: a headword of one dictionary.
struct CZadetek {
    int m_nEntryId = 0;
    int m_nDictionaryId = 0;
    QString m_strHeadword;
    int m_nOrder = 0; // the service's key of the hit in the result order
    int m_nRow = 0;   // row in the result list, set when the hit enters the hit window
};
