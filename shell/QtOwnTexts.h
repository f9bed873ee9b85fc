#pragma once

#include <QLocale>
#include <QTranslator>

// The texts of Qt's own dialogs and buttons (the print dialog, a message box's buttons, the
// standard Cancel) in the program's language, from the translations the system ships with Qt.
// Older catalogues keep the standard buttons' texts under the button box's name, where Qt now
// asks the platform theme's: those are looked up there as well.
class QtOwnTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    // Reads Qt's catalogue for `locale` from the folder Qt keeps its translations in; false when
    // there is none for that language.
    bool Load(const QLocale& locale);
    // Where Qt's catalogues are looked for.
    static QString Folder();

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};
