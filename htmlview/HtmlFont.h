#pragma once

#include <litehtml/litehtml.h>

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>

// One font of the documents: the QFont, its metrics in whole pixels as the layout uses them,
// the text decoration litehtml asked for with its line style and underline offset, and the
// widths of the words measured with it.
class HtmlFont {
public:
    static constexpr int AutoOffset = -1000;

    HtmlFont(const QFont& font, unsigned decoration, litehtml::border_style lineStyle = litehtml::border_style_solid,
             int underlineOffset = AutoOffset);

    const QFont& Font() const { return m_font; }
    const QFontMetricsF& Metrics() const { return m_metrics; }
    // litehtml::font_decoration_* bits: drawn by the container, not by the QFont.
    unsigned Decoration() const { return m_nDecoration; }
    litehtml::border_style LineStyle() const { return m_lineStyle; }
    // Pixels from the baseline to the underline, or AutoOffset for the font's own place.
    int UnderlineOffset() const { return m_nUnderlineOffset; }
    int Ascent() const { return m_nAscent; }
    int Descent() const { return m_nDescent; }
    int Height() const { return m_nAscent + m_nDescent; }
    int XHeight() const { return m_nXHeight; }

    // The advance of a UTF-8 text in whole pixels; remembered, since a document measures the
    // same words again and again.
    int TextWidth(const char* utf8);
    qreal Advance(const QString& text) const { return m_metrics.horizontalAdvance(text); }

private:
    static constexpr qsizetype MaxRememberedWidths = 50000;

    QFont m_font;
    QFontMetricsF m_metrics;
    unsigned m_nDecoration;
    litehtml::border_style m_lineStyle;
    int m_nUnderlineOffset;
    int m_nAscent;
    int m_nDescent;
    int m_nXHeight;
    QHash<QByteArray, int> m_widths;
};
