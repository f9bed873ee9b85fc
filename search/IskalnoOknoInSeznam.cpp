/*
 * Builds the left search pane from its three child widgets and keeps the count label in step with
 * the portal client. The constructor registers two callbacks that capture the pane, and the
 * destructor clears them again. SetResultCount updates the label, stores the count the callbacks
 * redraw from, and resizes the list. Geometry comes from LayoutFor, which is given the measured
 * text height on every resize.
 */
#include "search/IskalnoOknoInSeznam.h"

#include "search/CInfiniteListView.h"
#include "search/CSearchHost.h"
#include "search/DesktopColours.h"
#include "search/DesktopFontScale.h"
#include "search/StaticSteviloRezultatov.h"
#include "search/VnosnoOknoIztocnica.h"
#include "service/CPortalApi.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

IskalnoOknoInSeznam::IskalnoOknoInSeznam(CSearchHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("1200"));
    m_pList = new CInfiniteListView(host, this);
    m_pList->SetItemCount(1);
    m_pInput = new VnosnoOknoIztocnica(host, this);
    m_pInput->setObjectName(QStringLiteral("2"));
    m_pInput->setAccessibleName(QStringLiteral("Iskana beseda"));
    m_pInput->setAccessibleDescription(QStringLiteral("Vpišite besedo in pritisnite Enter"));
    m_pCountLabel = new StaticSteviloRezultatov(this);
    m_pCountLabel->setObjectName(QStringLiteral("3"));
    m_font = QFont(QStringLiteral("Arial"));
    // Ten points, scaled up only where the desktop's text is larger than usual.
    m_font.setPointSizeF(DesktopFontScale::Points(10));
    m_pInput->setFont(m_font);
    // A page fetched while the list scrolls is timed; the label then shows that duration.
    m_host.Api().SetCountRedraw([this] { ShowCountText(m_nResultCount); });
    // Rows drawn empty while their page was missing are drawn again once it is there.
    m_host.Api().SetRowsArrived([this] { m_pList->viewport()->update(); });
}

IskalnoOknoInSeznam::~IskalnoOknoInSeznam() {
    // Both callbacks capture this pane, so they are cleared before it is destroyed and the client
    // can no longer call into it.
    m_host.Api().SetCountRedraw({});
    m_host.Api().SetRowsArrived({});
}

QString IskalnoOknoInSeznam::GetSearchText() const {
    return m_pInput->text();
}

QString IskalnoOknoInSeznam::CountText(int count, double elapsedUs, bool inEntryText) {
    QLocale locale(QLocale::Slovenian, QLocale::Slovenia);
    // Like "%.2f" under the Slovenian locale: a decimal comma and no grouping.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString ms = locale.toString(elapsedUs / 1000.0, 'f', 2);
    // Pads a group to three digits, so 12005 shows as 12.005 rather than 12.5.
    const auto group = [](int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); };
    const QString found = inEntryText ? QStringLiteral("V besedilu:") : QStringLiteral("Najdenih:");
    // Below 10000 there is no separator; above it, dots group the thousands, so 1234567 hits in
    // 1500 microseconds give "Najdenih: 1.234.567 (1,50 ms)".
    if (count < 10000)
        return QStringLiteral("%1 %2 (%3 ms)").arg(found).arg(count).arg(ms);
    if (count < 1000000)
        return QStringLiteral("%1 %2.%3 (%4 ms)").arg(found).arg(count / 1000).arg(group(count % 1000), ms);
    return QStringLiteral("%1 %2.%3.%4 (%5 ms)")
        .arg(found)
        .arg(count / 1000000)
        .arg(group((count / 1000) % 1000), group(count % 1000), ms);
}

void IskalnoOknoInSeznam::ShowCountText(int count) {
    // A failed request is never shown as a count: "Najdenih: 0" would say the word is not there.
    const LoadFailure& failure = m_host.Api().ActionFailure();
    const CPortalApi& api = m_host.Api();
    const bool inEntryText = api.CurrentSearchKind() == CPortalApi::SearchKind::Text;
    // The duration is the client's last measured one, not one passed in.
    m_pCountLabel->SetText(failure.Failed() ? failure.Text() : CountText(count, api.m_dElapsedUs, inEntryText));
}

void IskalnoOknoInSeznam::SetResultCount(int count, bool selectFirst) {
    ShowCountText(count);
    // Stored so that the redraw callback can show the same count again with a new duration.
    m_nResultCount = count;
    m_pList->SetItemCount(count);
    if (selectFirst)
        m_pList->SelectRow(0);
}

int IskalnoOknoInSeznam::MeasuredTextHeight() const {
    const QFontMetrics metrics(m_pInput->font());
    // The sample has tall capitals and descenders, so the height covers the full extent of a line.
    return metrics.boundingRect(QRect(), Qt::TextSingleLine, QStringLiteral("GGgg88jjytT")).height();
}

IskalnoOknoInSeznam::Layout IskalnoOknoInSeznam::LayoutFor(int cx, int cy, int h) {
    Layout layout;
    layout.input = QRect(2, 2, cx - 6, h + 6);
    layout.countLabel = QRect(2, h + 12, cx - 4, h + 10);
    // For a 200 × 600 pane and h of 16, the input spans y 2 to 24 and the label 28 to 54; the list
    // starts at 60 and is 534 pixels high, which leaves 6 pixels below it.
    layout.list = QRect(2, 2 * h + 28, cx - 4, cy - 2 * h - 34);
    return layout;
}

void IskalnoOknoInSeznam::resizeEvent(QResizeEvent* event) {
    const Layout layout = LayoutFor(width(), height(), MeasuredTextHeight());
    m_pInput->setGeometry(layout.input);
    m_pCountLabel->setGeometry(layout.countLabel);
    m_pList->setGeometry(layout.list);
    QWidget::resizeEvent(event);
}

void IskalnoOknoInSeznam::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesktopColours::PaneBackground(palette()));
}

void IskalnoOknoInSeznam::contextMenuEvent(QContextMenuEvent* event) {
    // Accepting the event keeps it from reaching the parent, so the pane opens no context menu.
    event->accept();
}
