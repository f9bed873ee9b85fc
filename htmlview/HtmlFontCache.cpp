/*
 * Hands out shared fonts keyed by family list, pixel size, weight, slant and decoration, and
 * counts the users of each slot. Font makes or revives a slot. Release gives a use back and, at
 * zero, moves the slot to the front of an unused list that is trimmed from its back. Styled hangs
 * line-style variants off a slot so they are freed with it. Family lists go through SplitFamilies,
 * ResolveFamilies and GenericFamily, whose answers are remembered per input.
 */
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

// Case-insensitive, so "Serif" and "SERIF" both count as generic.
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
    std::unique_ptr<Slot>& slot = m_slots[key];
    if (!slot) {
        QFont font;
        font.setFamilies(ResolveFamilies(families));
        // Sizes under 1 become 1 and weights are held to 1..1000, QFont's weight range.
        font.setPixelSize(qMax(1, pixelSize));
        font.setWeight(QFont::Weight(qBound(1, weight, 1000)));
        font.setItalic(italic);
        // Unhinted advances are the same at every device pixel ratio, so the layout is too.
        font.setHintingPreference(QFont::PreferVerticalHinting);
        slot = std::make_unique<Slot>();
        slot->key = key;
        slot->font = std::make_unique<HtmlFont>(font, decoration);
        // Registered so that Release and Styled can find the slot from the font pointer alone.
        m_owners.emplace(slot->font.get(), slot.get());
    } else if (slot->users == 0) {
        // A slot with no users is waiting in m_unused and leaves that list before it is used
        // again.
        m_unused.erase(slot->unused);
    }
    ++slot->users;
    return slot->font.get();
}

void HtmlFontCache::Release(HtmlFont* font) {
    const auto owner = m_owners.find(font);
    if (owner == m_owners.end())
        return;
    Slot* slot = owner->second;
    // Styled variants map to their slot too but are not counted, so passing one, or releasing more
    // often than Font was called, changes nothing.
    if (slot->font.get() != font || slot->users == 0 || --slot->users > 0)
        return;
    m_unused.push_front(slot);
    slot->unused = m_unused.begin();
    // Example: with 32 fonts already kept, a 33rd given up pushes out the one given up longest
    // ago.
    while (int(m_unused.size()) > MaxUnused) {
        Slot* oldest = m_unused.back();
        m_unused.pop_back();
        // The slot is taken off the list before Free destroys it, so no list entry points at a
        // freed slot.
        Free(oldest);
    }
}

void HtmlFontCache::Free(Slot* slot) {
    // Erasing the key from m_slots deletes the slot and all its fonts, so their owner entries go
    // first.
    m_owners.erase(slot->font.get());
    for (const std::unique_ptr<HtmlFont>& styled : slot->styled)
        m_owners.erase(styled.get());
    m_slots.erase(slot->key);
}

HtmlFont* HtmlFontCache::Styled(HtmlFont* font, litehtml::border_style lineStyle, int underlineOffset) {
    if (!font || (lineStyle == font->LineStyle() && underlineOffset == font->UnderlineOffset()))
        return font;
    const auto owner = m_owners.find(font);
    if (owner == m_owners.end())
        return font;
    Slot* slot = owner->second;
    HtmlFont* base = slot->font.get();
    // Asking a variant for the base's own style leads back to the base rather than to a new copy.
    if (lineStyle == base->LineStyle() && underlineOffset == base->UnderlineOffset())
        return base;
    for (const std::unique_ptr<HtmlFont>& styled : slot->styled) {
        if (styled->LineStyle() == lineStyle && styled->UnderlineOffset() == underlineOffset)
            return styled.get();
    }
    // A variant copies the base's QFont and decoration and maps to the same slot, so Free drops it
    // with the base.
    slot->styled.push_back(std::make_unique<HtmlFont>(base->Font(), base->Decoration(), lineStyle, underlineOffset));
    m_owners.emplace(slot->styled.back().get(), slot);
    return slot->styled.back().get();
}

QStringList HtmlFontCache::ResolveFamilies(const QString& cssList, const QString& fallbackGeneric) {
    const QString key = cssList + QLatin1Char('|') + fallbackGeneric;
    const auto known = m_resolved.constFind(key);
    if (known != m_resolved.constEnd())
        return *known;
    QStringList families;
    bool generic = false;
    // Example: "Georgia, 'Noto Serif', serif, Arial" gives whichever of the first two are
    // installed, then the serif default; Arial is never looked at, because the first generic name
    // ends the walk.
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
    // A comma inside quotes stays in the name, so the list 'A, B', C gives two names, "A, B" and
    // "C".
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
    // Drops the empty names that a trailing or doubled comma leaves.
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
    // system-ui takes the desktop's general font. Every other name asks QFont for the default
    // family of its style hint, and an unknown name gets the serif one.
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
