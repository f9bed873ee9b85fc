#pragma once

#include <QString>
#include <QStringList>

// What a PDF file says, read back as poppler's pdftotext reads it: a printed page that is blank,
// cut or doubled shows in its text, where the file's mere existence shows nothing.
class PdfText {
public:
    // The text of each page, in order; empty when the file cannot be read.
    static QStringList Pages(const QString& path);
};
