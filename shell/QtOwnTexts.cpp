#include "shell/QtOwnTexts.h"

#include <QLibraryInfo>

#include <cstring>

QString QtOwnTexts::Folder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool QtOwnTexts::Load(const QLocale& locale) {
    // Qt's own modules are split into catalogues of their own ("qtbase_sl") in newer releases;
    // "qt_sl" holds them all where the language has no split catalogues.
    for (const char* catalogue : {"qtbase", "qt"})
        if (load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), Folder()))
            return true;
    return false;
}

QString QtOwnTexts::translate(const char* context, const char* sourceText, const char* disambiguation, int n) const {
    const QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (!text.isEmpty() || !context || std::strcmp(context, "QPlatformTheme") != 0)
        return text;
    return QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
}
