/*
 * Draws the type chooser's pictures as vector paths in a 40 × 16 logical space scaled to the
 * rectangle asked for. Draw picks the squares listed for an item, draws the user figure for item
 * 9, and draws nothing for item 0 or an unknown index. paint hands the icon engine's rectangle to
 * Draw, and pixmap paints through paint onto a transparent pixmap of the requested size.
 */
#include "filters/CTypePicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <vector>

namespace {

const QColor kGeneral(0, 110, 240);
const QColor kTerminological(250, 135, 0);
const QColor kPlus(128, 128, 128);
const QColor kUser(40, 150, 70);

struct Square {
    bool general = true;
    bool split = false;
};

// Logical geometry: 14-pixel squares on whole pixels, so that their straight edges are sharp.
constexpr qreal kSide = 14;
constexpr qreal kTop = 1;
constexpr qreal kFirstLeft = 1;
constexpr qreal kSecondLeft = 25;
constexpr qreal kGap = 2;

// A rounded 14 × 14 square at x = left. When split, a 2-pixel strip is cut from its middle, so the
// first square spans x 1 to 15 with the gap from 7 to 9.
void DrawSquare(QPainter& painter, qreal left, const Square& square) {
    QPainterPath path;
    path.addRoundedRect(QRectF(left, kTop, kSide, kSide), 3, 3);
    if (square.split) {
        QPainterPath gap;
        gap.addRect(QRectF(left + (kSide - kGap) / 2, kTop, kGap, kSide));
        path = path.subtracted(gap);
    }
    painter.fillPath(path, square.general ? kGeneral : kTerminological);
}

// The reader's own dictionaries: a green square with a white figure, the sign of the user.
void DrawUser(QPainter& painter) {
    QPainterPath path;
    path.addRoundedRect(QRectF(kFirstLeft, kTop, kSide, kSide), 3, 3);
    painter.fillPath(path, kUser);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(kFirstLeft + kSide / 2, kTop + 4.5), 2.5, 2.5);
    // The chord runs 0 to 180 × 16, because Qt counts sixteenths of a degree. It keeps only the
    // upper half of the 10-high ellipse, y 9.5 to 14.5, so the shoulders stay inside the square.
    painter.drawChord(QRectF(kFirstLeft + 2.5, kTop + 8.5, kSide - 5, 10), 0, 180 * 16);
}

// Two 2-pixel bars crossing at (20, 8), the centre of the 40 × 16 space, between the squares
// ending at x 15 and starting at 25.
void DrawPlus(QPainter& painter) {
    painter.fillRect(QRectF(17, 7, 6, 2), kPlus);
    painter.fillRect(QRectF(19, 5, 2, 6), kPlus);
}

} // namespace

void CTypePicture::Draw(QPainter& painter, const QRectF& target, int item) {
    // The squares of each item of the type chooser, left to right.
    static const std::array<std::vector<Square>, 9> kPictures{{
        {},
        {{true, false}, {false, false}},
        {{true, true}, {false, true}},
        {{true, false}, {true, true}},
        {{false, false}, {false, true}},
        {{true, false}},
        {{false, false}},
        {{true, true}},
        {{false, true}},
    }};
    if (item == 9) {
        // save and restore around the transform leave the caller's painter as it was.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(target.topLeft());
        // Maps the logical size onto the target: an 80 × 32 target doubles every coordinate.
        painter.scale(target.width() / Width, target.height() / Height);
        DrawUser(painter);
        painter.restore();
        return;
    }
    if (item < 0 || item >= int(kPictures.size()) || kPictures[size_t(item)].empty())
        return;
    const std::vector<Square>& squares = kPictures[size_t(item)];
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    painter.scale(target.width() / Width, target.height() / Height);
    DrawSquare(painter, kFirstLeft, squares[0]);
    if (squares.size() > 1) {
        DrawPlus(painter);
        DrawSquare(painter, kSecondLeft, squares[1]);
    }
    painter.restore();
}

void CTypePicture::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    Draw(*painter, QRectF(rect), m_nItem);
}

QPixmap CTypePicture::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return picture;
}
