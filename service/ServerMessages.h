#pragma once

#include <QString>

// The texts of the messages answer.
struct ServerMessages {
    QString m_strWelcome;
    QString m_strNewsTitle;
    QString m_strNewsBody;
    QString m_strNewsLog;
    QString m_strVersionTitle;
    QString m_strVersionBody;
    QString m_strVersionLog;
    QString m_strUpgradeTitle;
    QString m_strUpgradeBody;
    QString m_strUpgradeLog;
    QString m_strUpgradeUrl;
    QString m_strUpgradeRequired; // "true" when this version must not be used any longer
};
