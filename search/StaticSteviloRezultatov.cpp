#include "search/StaticSteviloRezultatov.h"

#include "search/CellHeightFont.h"
#include "search/DesktopColours.h"

#include <QFontMetrics>
#include <QPainter>

StaticSteviloRezultatov::StaticSteviloRezultatov(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StaticSteviloRezultatov::SetText(const QString& text) {
    m_strText = text;
    update();
}

void StaticSteviloRezultatov::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesktopColours::PaneBackground(palette()));
    painter.setPen(DesktopColours::CountText(palette()));
    const QFont font = CellHeightFont::Make(QStringLiteral("Tahoma"), 16);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int textHeight = metrics.height();
    painter.drawText(QPoint(4, (height() - textHeight) / 2 + metrics.ascent()), m_strText);
}
