#include "htmlview/HtmlFontCache.h"

#include <QFontDatabase>

namespace {

struct Generic {
    const char* name;
    QFont::StyleHint hint;
};

constexpr Generic Generics[] = {
    {"serif", QFont::Serif},     {"sans-serif", QFont::SansSerif}, {"monospace", QFont::Monospace},
    {"cursive", QFont::Cursive}, {"fantasy", QFont::Fantasy},      {"system-ui", QFont::System},
};

const Generic* FindGeneric(const QString& name) {
    for (const Generic& generic : Generics) {
        if (name.compare(QLatin1String(generic.name), Qt::CaseInsensitive) == 0)
            return &generic;
    }
    return nullptr;
}

} // namespace

HtmlFont* HtmlFontCache::Font(const QString& families, int pixelSize, int weight, bool italic, unsigned decoration) {
    const QString key = families + QLatin1Char('|') + QString::number(pixelSize) + QLatin1Char('|') +
                        QString::number(weight) + QLatin1Char(italic ? 'i' : 'n') + QString::number(decoration);
    auto& slot = m_fonts[key];
    if (!slot) {
        QFont font;
        font.setFamilies(ResolveFamilies(families));
        font.setPixelSize(qMax(1, pixelSize));
        font.setWeight(QFont::Weight(qBound(1, weight, 1000)));
        font.setItalic(italic);
        // Unhinted advances are the same at every device pixel ratio, so the layout is too.
        font.setHintingPreference(QFont::PreferVerticalHinting);
        slot = std::make_unique<HtmlFont>(font, decoration);
    }
    return slot.get();
}

HtmlFont* HtmlFontCache::Styled(HtmlFont* font, litehtml::border_style lineStyle, int underlineOffset) {
    if (!font || (lineStyle == font->LineStyle() && underlineOffset == font->UnderlineOffset()))
        return font;
    auto& slot = m_styled[{font, int(lineStyle), underlineOffset}];
    if (!slot)
        slot = std::make_unique<HtmlFont>(font->Font(), font->Decoration(), lineStyle, underlineOffset);
    return slot.get();
}

QStringList HtmlFontCache::ResolveFamilies(const QString& cssList, const QString& fallbackGeneric) {
    const QString key = cssList + QLatin1Char('|') + fallbackGeneric;
    const auto known = m_resolved.constFind(key);
    if (known != m_resolved.constEnd())
        return *known;
    QStringList families;
    bool generic = false;
    for (const QString& name : SplitFamilies(cssList)) {
        if (FindGeneric(name)) {
            families << GenericFamily(name);
            generic = true;
            break;
        }
        if (QFontDatabase::hasFamily(name))
            families << name;
    }
    if (!generic)
        families << GenericFamily(fallbackGeneric);
    families.removeDuplicates();
    m_resolved.insert(key, families);
    return families;
}

QStringList HtmlFontCache::SplitFamilies(const QString& cssList) {
    QStringList names;
    QString name;
    QChar quote;
    for (const QChar c : cssList) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                name += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(',')) {
            names << name.simplified();
            name.clear();
        } else {
            name += c;
        }
    }
    names << name.simplified();
    names.removeAll(QString());
    return names;
}

QString HtmlFontCache::GenericFamily(const QString& genericName) {
    const QString key = genericName.toLower();
    const auto known = m_generics.constFind(key);
    if (known != m_generics.constEnd())
        return *known;
    const Generic* generic = FindGeneric(key);
    QString family;
    if (generic && generic->hint == QFont::System) {
        family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    } else {
        QFont font;
        font.setStyleHint(generic ? generic->hint : QFont::Serif);
        family = font.defaultFamily();
    }
    m_generics.insert(key, family);
    return family;
}
