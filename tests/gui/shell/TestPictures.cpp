/*
 * Builds shell test pictures: a fixed two-colour sample and its bytes encoded in a chosen image
 * format.
 */
#include "tests/gui/shell/TestPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>

namespace ShellTestSupport {

std::string Encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    // Saves into an in-memory buffer, so no file is written.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes.toStdString();
}

QImage Sample() {
    QImage picture(12, 10, QImage::Format_RGB32);
    picture.fill(QColor(200, 0, 0));
    // Columns 6 to 11 of all ten rows turn green; columns 0 to 5 stay red.
    for (int y = 0; y < 10; ++y)
        for (int x = 6; x < 12; ++x)
            picture.setPixel(x, y, qRgb(0, 160, 0));
    return picture;
}

} // namespace ShellTestSupport
