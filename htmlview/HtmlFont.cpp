/*
 * Builds a font's whole-pixel metrics once at construction, rounding ascent and descent up and the
 * x-height to the nearest pixel, and measures text widths through a per-font table keyed by the
 * UTF-8 bytes.
 */
#include "htmlview/HtmlFont.h"

#include <QString>

#include <cmath>
#include <cstring>

HtmlFont::HtmlFont(const QFont& font, unsigned decoration, litehtml::border_style lineStyle, int underlineOffset)
    : m_font(font), m_metrics(font), m_nDecoration(decoration), m_lineStyle(lineStyle),
      m_nUnderlineOffset(underlineOffset), m_nAscent(int(std::ceil(m_metrics.ascent()))),
      m_nDescent(int(std::ceil(m_metrics.descent()))), m_nXHeight(qRound(m_metrics.xHeight())) {}

int HtmlFont::TextWidth(const char* utf8) {
    const auto length = qsizetype(std::strlen(utf8));
    // The lookup wraps the caller's bytes without copying them; only a new entry copies them.
    const auto known = m_widths.constFind(QByteArray::fromRawData(utf8, length));
    if (known != m_widths.constEnd())
        return *known;
    // Once the table holds MaxRememberedWidths words it is emptied whole and then refilled from
    // here.
    if (m_widths.size() >= MaxRememberedWidths)
        m_widths.clear();
    const int width = qRound(m_metrics.horizontalAdvance(QString::fromUtf8(utf8, length)));
    m_widths.insert(QByteArray(utf8, length), width);
    return width;
}
