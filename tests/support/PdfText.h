#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

// What a PDF file says, read back as poppler's pdftotext reads it: a printed page that is blank,
// cut or doubled shows in its text, where the file's mere existence shows nothing.
class PdfText {
public:
    // The text of each page, in order; empty when the file cannot be read.
    static QStringList Pages(const QString& path);

    // A word where it stands on its page, in points (1/72 inch) from the page's top left corner.
    struct Word {
        int page = 0; // from 0
        QString text;
        QRectF box;
        QSizeF pageSize;
    };
    // Every word of the file, page by page in reading order; empty when the file cannot be read.
    static std::vector<Word> Words(const QString& path);
    // Millimetres from a length in points.
    static double Millimetres(double points) { return points * 25.4 / 72.0; }
};
