#pragma once

#include <QString>

// One language code exactly as the service writes it.
struct CJezik {
    QString m_strCode;
};
