#include "search/StaticSteviloRezultatov.h"

#include "search/CellHeightFont.h"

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
    painter.fillRect(rect(), QColor(230, 230, 230));
    painter.setPen(QColor(92, 92, 92));
    const QFont font = CellHeightFont::Make(QStringLiteral("Tahoma"), 16);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int textHeight = metrics.height();
    painter.drawText(QPoint(4, (height() - textHeight) / 2 + metrics.ascent()), m_strText);
}
