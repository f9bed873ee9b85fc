#pragma once

#include "htmlview/HtmlFont.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

// The fonts the documents ask for, made once and kept for the life of the view (a font is
// asked for again by every document that uses it). A CSS family list is resolved in order:
// the first family the system has wins, the generic names map to the system's choice for them.
class HtmlFontCache {
public:
    HtmlFont* Font(const QString& families, int pixelSize, int weight, bool italic, unsigned decoration);
    // `font` with its decoration drawn in another line style, or its underline elsewhere.
    HtmlFont* Styled(HtmlFont* font, litehtml::border_style lineStyle, int underlineOffset);

    // The installed families of a CSS font-family list, in its order, ending with the family of
    // its first generic name (or of `fallbackGeneric` when it has none).
    QStringList ResolveFamilies(const QString& cssList, const QString& fallbackGeneric = QStringLiteral("serif"));
    // The names of a CSS font-family list, unquoted.
    static QStringList SplitFamilies(const QString& cssList);

private:
    QString GenericFamily(const QString& generic);

    std::unordered_map<QString, std::unique_ptr<HtmlFont>> m_fonts;
    std::map<std::tuple<HtmlFont*, int, int>, std::unique_ptr<HtmlFont>> m_styled;
    QHash<QString, QStringList> m_resolved;
    QHash<QString, QString> m_generics;
};
