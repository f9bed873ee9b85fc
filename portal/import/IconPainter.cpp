/*
 * Paints a dictionary's icon as shapes on a transparent 16×16 image, or scales an image file down
 * to that size, and returns either one as PNG bytes in a std::string.
 */
#include "portal/import/IconPainter.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace {

// Encodes into memory and copies out by size, not as a C string, because PNG data contains zero
// bytes.
std::string ToPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

std::string IconPainter::Paint(const DictionaryInfo& info) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Golden-angle hues keep neighbouring ids apart.
    const QColor base = QColor::fromHsv((info.id * 137) % 360, 170, 200);
    const QColor dark = base.darker(160);

    // A back page is drawn first, offset up and to the right, so the front page drawn next covers
    // its lower left.
    if (info.lingualism == 2) {
        painter.setPen(dark);
        painter.setBrush(base.lighter(140));
        painter.drawRoundedRect(QRectF(4.5, 0.5, 11, 11), 2, 2);
    }
    // With a back page, the front is 11×11 at the lower left; otherwise it is 13×13 and centred.
    // The half-pixel offsets put one-pixel strokes on pixel centres.
    const QRectF front = info.lingualism == 2 ? QRectF(0.5, 4.5, 11, 11) : QRectF(1.5, 1.5, 13, 13);
    painter.setPen(dark);
    painter.setBrush(base);
    if (info.type == 3) {
        // The reader's own dictionary: a figure on the page, the sign of the user.
        painter.drawRoundedRect(front, 2, 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const QPointF c = front.center();
        const qreal w = front.width();
        // The head is a circle a third of the way down. The chord below it is the upper half of an
        // ellipse, because Qt measures angles in sixteenths of a degree.
        painter.drawEllipse(QPointF(c.x(), front.top() + w * 0.33), w * 0.17, w * 0.17);
        painter.drawChord(QRectF(c.x() - w * 0.33, front.top() + w * 0.58, w * 0.66, w * 0.7), 0, 180 * 16);
    } else if (info.type == 2) {
        painter.drawEllipse(front);
        painter.setBrush(Qt::white);
        const QPointF c = front.center();
        painter.drawEllipse(c, front.width() / 5, front.height() / 5);
    } else {
        painter.drawRoundedRect(front, 2, 2);
        painter.setPen(QPen(Qt::white, 1.2));
        const qreal x0 = front.left() + 2.5;
        const qreal x1 = front.right() - 2.5;
        // Three white strokes at a quarter, half and three quarters of the height stand for lines
        // of text.
        for (int i = 1; i <= 3; ++i) {
            const qreal y = front.top() + front.height() * i / 4.0;
            painter.drawLine(QPointF(x0, y), QPointF(x1, y));
        }
    }
    // The painter is ended before the image is encoded, so all drawing is finished first.
    painter.end();
    return ToPng(image);
}

std::string IconPainter::LoadPng(const std::string& path) {
    QImage image;
    if (!image.load(QString::fromStdString(path))) {
        // An empty result makes the importer fall back to Paint.
        return {};
    }
    // The aspect ratio is ignored, so a non-square image is stretched to fill the square.
    return ToPng(image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
