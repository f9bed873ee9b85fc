#include "search/CellHeightFont.h"

#include <QFontMetrics>

QFont CellHeightFont::Make(const QString& family, int cellHeight) {
    QFont font(family);
    font.setWeight(QFont::Normal);
    // The largest em size whose cell still fits; fonts differ in how much they add above and below.
    for (int pixels = cellHeight; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= cellHeight)
            break;
    }
    return font;
}
