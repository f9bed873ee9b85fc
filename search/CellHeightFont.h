#pragma once

#include <QFont>
#include <QString>

// A font asked for by its cell height (ascent plus descent, in pixels), the way the program's
// fixed texts were laid out, rather than by its em size, which comes out about a fifth larger.
class CellHeightFont {
public:
    static QFont Make(const QString& family, int cellHeight);
};
