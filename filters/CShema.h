#pragma once

#include <QString>

// One dictionary filter. Number 0 is "Vsi slovarji", 1 the temporary filter, 2..99 stored ones.
struct CShema {
    QString m_strName;
    int m_nNumber = 0;
    QString m_strDictionaries; // ",70,58,": every id between two commas
    bool m_bTemporary = false;
};
