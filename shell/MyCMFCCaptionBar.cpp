#include "shell/MyCMFCCaptionBar.h"

#include "search/CellHeightFont.h"
#include "search/DesktopColours.h"
#include "search/DesktopFontScale.h"
#include "search/StaticTextAccessible.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace {

QFont CaptionFont(int cellHeight) {
    return CellHeightFont::Make(QStringLiteral("Tahoma"), DesktopFontScale::Pixels(cellHeight));
}

} // namespace

MyCMFCCaptionBar::MyCMFCCaptionBar(QWidget* parent)
    : QWidget(parent), m_nameFont(CaptionFont(22)), m_authorFont(CaptionFont(18)) {
    setObjectName(QStringLiteral("MyCMFCCaptionBar"));
    // Taller with the desktop's larger text, so that the larger name still fits.
    setFixedHeight(DesktopFontScale::Pixels(Height));
    setAttribute(Qt::WA_OpaquePaintEvent);
    StaticTextAccessible::Install("MyCMFCCaptionBar");
    setAccessibleName(QStringLiteral("Slovar"));
    setAccessibleDescription(QStringLiteral("Slovar prikazanega gesla"));
}

void MyCMFCCaptionBar::SetText(const QString& text, bool alignLeft) {
    m_strText = text;
    // Read as the dictionary's name and author; a reader is told each new one.
    setAccessibleName(text.isEmpty() ? QStringLiteral("Slovar") : text);
    m_bAlignLeft = alignLeft;
    update();
}

void MyCMFCCaptionBar::SetImageToolTip(const QString& tip, const QString& description) {
    // The tip belongs to the bar's picture, and the bar shows none: it is kept, never shown.
    m_strImageTip = tip;
    m_strImageDescription = description;
}

std::pair<QString, QString> MyCMFCCaptionBar::SplitNameAuthor(const QString& text) {
    const QString separator = QStringLiteral(" - ");
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return {text, QString()};
    return {text.left(at), text.mid(at + separator.size())};
}

void MyCMFCCaptionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesktopColours::CaptionBackground(palette()));
    // A text of several parts (separated by backspace characters) is not drawn.
    if (m_strText.contains(QLatin1Char('\b')))
        return;

    const auto [name, author] = SplitNameAuthor(m_strText);
    const QFont& nameFont = m_nameFont;
    const QFont& authorFont = m_authorFont;
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics authorMetrics(authorFont);
    const int nameWidth = nameMetrics.horizontalAdvance(name);
    const int nameHeight = nameMetrics.height();
    const int authorHeight = authorMetrics.height();

    const int nameTop = (height() - nameHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(DesktopColours::CaptionName(palette()));
    painter.drawText(QRect(10, nameTop, nameWidth, nameHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     name);

    // The author's box ends where the name's box ends, so that both stand on one line.
    const int authorTop = nameTop + nameHeight - authorHeight;
    painter.setFont(authorFont);
    painter.setPen(DesktopColours::CaptionAuthor(palette()));
    painter.drawText(QRect(nameWidth + 20, authorTop, authorMetrics.horizontalAdvance(author), authorHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, author);
}
