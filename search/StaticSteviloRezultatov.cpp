/*
 * Paints the count label's text itself on the pane's colour. The font is fitted to its cell height
 * once, and the accessible name is kept equal to the text.
 */
#include "search/StaticSteviloRezultatov.h"

#include "search/CellHeightFont.h"
#include "search/DesktopColours.h"
#include "search/DesktopFontScale.h"
#include "search/StaticTextAccessible.h"

#include <QFontMetrics>
#include <QPainter>

StaticSteviloRezultatov::StaticSteviloRezultatov(QWidget* parent)
    : QWidget(parent), m_font(CellHeightFont::Make(QStringLiteral("Tahoma"), DesktopFontScale::Pixels(16))) {
    // The paint event fills the whole rectangle, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    StaticTextAccessible::Install("StaticSteviloRezultatov");
    setAccessibleDescription(QStringLiteral("Število najdenih gesel in trajanje iskanja"));
}

void StaticSteviloRezultatov::SetText(const QString& text) {
    m_strText = text;
    // The name is the text: a screen reader is told each new count, as a live region tells it.
    setAccessibleName(text);
    update();
}

void StaticSteviloRezultatov::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesktopColours::PaneBackground(palette()));
    painter.setPen(DesktopColours::CountText(palette()));
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font);
    const int textHeight = metrics.height();
    // Centred vertically: in a 26-pixel label with a 16-pixel line, the text box starts at 5 and
    // the baseline sits one ascent lower.
    painter.drawText(QPoint(4, (height() - textHeight) / 2 + metrics.ascent()), m_strText);
}
