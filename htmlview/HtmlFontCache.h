#pragma once

#include "htmlview/HtmlFont.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

// The fonts the documents ask for. A font lives while a document uses it; once no document
// does, it is kept among the last MaxUnused such fonts for the next document (which mostly
// asks for the same ones) and freed when it falls out of them, so that entries with a font of
// every size do not add up over a run. A CSS family list is resolved in order: the first family
// the system has wins, the generic names map to the system's choice for them.
class HtmlFontCache {
public:
    static constexpr int MaxUnused = 32;

    HtmlFontCache() = default;
    HtmlFontCache(const HtmlFontCache&) = delete;
    HtmlFontCache& operator=(const HtmlFontCache&) = delete;

    // The font, made or found; the caller is one more user of it until it calls Release.
    HtmlFont* Font(const QString& families, int pixelSize, int weight, bool italic, unsigned decoration);
    // One user of `font` (as Font gave it) fewer.
    void Release(HtmlFont* font);
    // `font` with its decoration drawn in another line style, or its underline elsewhere; it
    // lives as long as `font` does.
    HtmlFont* Styled(HtmlFont* font, litehtml::border_style lineStyle, int underlineOffset);

    // The fonts held now, used or kept, without their styled variants.
    int Count() const { return int(m_slots.size()); }

    // The installed families of a CSS font-family list, in its order, ending with the family of
    // its first generic name (or of `fallbackGeneric` when it has none).
    QStringList ResolveFamilies(const QString& cssList, const QString& fallbackGeneric = QStringLiteral("serif"));
    // The names of a CSS font-family list, unquoted.
    static QStringList SplitFamilies(const QString& cssList);

private:
    struct Slot {
        QString key;
        std::unique_ptr<HtmlFont> font;
        std::vector<std::unique_ptr<HtmlFont>> styled;
        int users = 0;
        std::list<Slot*>::iterator unused; // its place in m_unused while nobody uses it
    };

    QString GenericFamily(const QString& generic);
    void Free(Slot* slot);

    std::unordered_map<QString, std::unique_ptr<Slot>> m_slots;
    std::unordered_map<const HtmlFont*, Slot*> m_owners; // every font, styled ones too, to its slot
    std::list<Slot*> m_unused;                           // the most recently given up first
    QHash<QString, QStringList> m_resolved;
    QHash<QString, QString> m_generics;
};
