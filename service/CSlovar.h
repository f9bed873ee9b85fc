#pragma once

#include <QString>

#include <memory>
#include <vector>

using LanguageList = std::vector<QString>;

// One dictionary of the portal's catalogue. Copies share the language list, which is made
// once when the catalogue is read and never changed afterwards.
struct CSlovar {
    int m_nId = 0;
    QString m_strName;
    QString m_strAuthor;
    std::shared_ptr<const LanguageList> m_pLanguages = std::make_shared<const LanguageList>();
    int m_nType = 0;       // 1 general, 2 terminological
    int m_nLingualism = 0; // 1 monolingual, 2 multilingual
};
