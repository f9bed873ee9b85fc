#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QSize>

class QPainter;
class QRectF;

// The 40 × 16 pictures of the type chooser, drawn at whatever size and pixel ratio they are
// asked for, so they stay crisp on high-resolution screens. Blue squares stand for general
// dictionaries, orange ones for terminological; a whole square for monolingual, one split down
// the middle for multilingual; two squares are joined by a grey plus. Item 0 ("Vsi") is empty.
class CTypePicture : public QIconEngine {
public:
    static constexpr int Width = 40;
    static constexpr int Height = 16;

    explicit CTypePicture(int item) : m_nItem(item) {}

    static QIcon Icon(int item) { return QIcon(new CTypePicture(item)); }
    static QSize Size() { return QSize(Width, Height); }
    // Draws the picture of a type chooser item scaled into `target`.
    static void Draw(QPainter& painter, const QRectF& target, int item);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override { return new CTypePicture(m_nItem); }

private:
    int m_nItem;
};
