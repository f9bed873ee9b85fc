/*
 * Shows a picture shaped by a mask, with text drawn over it, while start-up blocks the thread.
 * Create stores the style and text, SetBitmap sizes, places and masks the window, and Show puts it
 * on screen, pumping events itself because the event loop is not running yet. Two ways out share
 * m_bClosing, so only the first one counts: Hide fades synchronously and closes, while CloseNow,
 * reached from the timer, a click or a key, uses a QPropertyAnimation. WA_DeleteOnClose makes each
 * close also delete the widget.
 */
#include "shell/CSplashScreenEx.h"

#include "shell/WindowOpacity.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace {
constexpr int FadeInMs = 500;
constexpr int FadeOutMs = 200;
constexpr int FocusLossCloseMs = 2000;
constexpr int ExposeWaitMs = 300;
constexpr int FadeStepMs = 15;
} // namespace

CSplashScreenEx::CSplashScreenEx()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_bAnimate(WindowOpacity::Shows()), m_font(font()) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Showing without activation leaves the focus elsewhere, so the shorter close in changeEvent
    // only starts once the splash has been activated and then loses it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("SplashScreenExClass"));
    setCursor(Qt::ArrowCursor);
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &CSplashScreenEx::CloseNow);
}

CSplashScreenEx::~CSplashScreenEx() = default;

bool CSplashScreenEx::Create(QWidget* parent, const QString& text, int closeTimerMs, int style) {
    m_pParent = parent;
    m_strText = text;
    m_nCloseTimerMs = closeTimerMs;
    m_nStyle = style;
    if (!(style & DropShadow))
        setWindowFlag(Qt::NoDropShadowWindowHint);
    // The window has no size until SetBitmap gives it the picture's size; Create always returns
    // true.
    setGeometry(0, 0, 0, 0);
    return true;
}

bool CSplashScreenEx::SetBitmap(int pictureId, QColor transparent) {
    return SetBitmap(QImage(QStringLiteral(":/bitmaps/%1.png").arg(pictureId)), transparent);
}

bool CSplashScreenEx::SetBitmap(const QImage& picture, QColor transparent) {
    if (picture.isNull())
        return false;
    // Converting to RGB32 drops any alpha, so the shape comes only from the transparent colour.
    m_picture = picture.convertToFormat(QImage::Format_RGB32);
    m_rcText = m_picture.rect();
    QPoint position = pos();
    const QSize size = m_picture.size();
    // CenterScreen wins over CenterParent. Example: a 400×300 picture on a 1920×1040 area at the
    // origin has centre (959,519), minus (200,150), which puts it at (759,369).
    if (m_nStyle & CenterScreen) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            position = screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    } else if ((m_nStyle & CenterParent) && m_pParent) {
        position = m_pParent->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    }
    setGeometry(QRect(position, size));
    m_region = RegionFromImage(m_picture, transparent);
    // An empty region sets no mask, and Show then shows nothing.
    if (!m_region.isEmpty())
        setMask(m_region);
    update();
    return true;
}

QRegion CSplashScreenEx::RegionFromImage(const QImage& picture, QColor transparent) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // Colours are compared without their alpha byte.
    const QRgb clear = transparent.rgb() & 0x00FFFFFF;
    QList<QRect> runs;
    // Top to bottom and left to right, the order a region's rectangles are kept in; the union
    // is the same in any order.
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        // Example row: clear, clear, A, A, clear, B yields runs at x 2 with width 2 and at x 5
        // with width 1.
        while (x < image.width()) {
            while (x < image.width() && (line[x] & 0x00FFFFFF) == clear)
                ++x;
            const int start = x;
            while (x < image.width() && (line[x] & 0x00FFFFFF) != clear)
                ++x;
            if (x > start)
                runs.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    region.setRects(runs.constData(), static_cast<int>(runs.size()));
    return region;
}

int CSplashScreenEx::QtAlignment(int format) {
    int alignment = 0;
    // Centre beats right, vertical centre beats bottom and single line beats word break. Example:
    // FormatRight|FormatBottom|FormatWordBreak (26) gives AlignRight|AlignBottom|TextWordWrap.
    alignment |= (format & FormatCenter) ? Qt::AlignHCenter : (format & FormatRight) ? Qt::AlignRight : Qt::AlignLeft;
    alignment |= (format & FormatVCenter) ? Qt::AlignVCenter : (format & FormatBottom) ? Qt::AlignBottom : Qt::AlignTop;
    if (format & FormatSingleLine)
        alignment |= Qt::TextSingleLine;
    else if (format & FormatWordBreak)
        alignment |= Qt::TextWordWrap;
    return alignment;
}

void CSplashScreenEx::SetTextFont() {
    // Takes no arguments; every call sets the same font.
    QFont arial(QStringLiteral("Arial"), 10);
    arial.setWeight(QFont::Normal);
    arial.setItalic(false);
    arial.setUnderline(false);
    m_font = arial;
}

void CSplashScreenEx::SetTextRect(const QRect& rect) {
    m_rcText = rect;
    repaint();
}

void CSplashScreenEx::SetTextColor(QColor colour) {
    m_textColour = colour;
    repaint();
}

void CSplashScreenEx::SetText(const QString& text) {
    m_strText = text;
    // Only while visible: the repaint and processEvents draw the new text even though the caller
    // goes on blocking.
    if (isVisible()) {
        repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void CSplashScreenEx::Show() {
    // An empty shape would leave nothing to see; a window without a mask would show all of it.
    if (!m_picture.isNull() && !m_region.isEmpty()) {
        const bool fade = (m_nStyle & FadeIn) && m_bAnimate;
        setWindowOpacity(fade ? 0.0 : 1.0);
        show();
        // The start-up that follows blocks the thread, so the picture must be on the screen
        // (and faded in) before this returns.
        QElapsedTimer clock;
        clock.start();
        // Waits at most ExposeWaitMs for the window system to expose the window, then repaints at
        // once.
        while (clock.elapsed() < ExposeWaitMs && !(windowHandle() && windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        repaint();
        if (fade)
            FadeBlocking(0.0, 1.0, FadeInMs);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The timer starts even if nothing was shown; a zero delay leaves closing to Hide, a click or
    // a key.
    if (m_nCloseTimerMs != 0)
        m_closeTimer.start(m_nCloseTimerMs);
}

void CSplashScreenEx::Hide() {
    // Start-up goes on blocking the thread right after this, so the fade-out cannot be left to
    // an animation that would only run once the event loop starts: fade here, then close.
    if (m_bClosing)
        return;
    // Set before fading, so the timer and changeEvent do nothing while the blocking fade pumps
    // events.
    m_bClosing = true;
    m_closeTimer.stop();
    if ((m_nStyle & FadeOut) && m_bAnimate && isVisible())
        FadeBlocking(windowOpacity(), 0.0, FadeOutMs);
    close();
}

void CSplashScreenEx::FadeBlocking(double from, double to, int durationMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < durationMs) {
        // Linear in elapsed time. Example: fading from 0 to 1 over 500 ms gives 0.5 at 250 ms.
        setWindowOpacity(from + (to - from) * double(clock.elapsed()) / durationMs);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, FadeStepMs);
        QThread::msleep(FadeStepMs);
    }
    // The last step stops short of `to`, so the final value is set exactly here.
    setWindowOpacity(to);
}

void CSplashScreenEx::CloseNow() {
    if (m_bClosing)
        return;
    m_bClosing = true;
    m_closeTimer.stop();
    if ((m_nStyle & FadeOut) && m_bAnimate && isVisible()) {
        // With no start value set, the animation runs from the current opacity to 0, and its
        // finish closes and so deletes the window.
        m_pFade = new QPropertyAnimation(this, "windowOpacity", this);
        m_pFade->setDuration(FadeOutMs);
        m_pFade->setEndValue(0.0);
        connect(m_pFade, &QPropertyAnimation::finished, this, &QWidget::close);
        m_pFade->start();
    } else {
        close();
    }
}

void CSplashScreenEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
    painter.setFont(m_font);
    painter.setPen(m_textColour);
    painter.drawText(m_rcText, QtAlignment(m_nTextFormat), m_strText);
}

void CSplashScreenEx::changeEvent(QEvent* event) {
    // Losing activation restarts the close timer at FocusLossCloseMs, replacing any longer delay
    // still pending.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !m_bClosing)
        m_closeTimer.start(FocusLossCloseMs);
    QWidget::changeEvent(event);
}

void CSplashScreenEx::mousePressEvent(QMouseEvent* event) {
    // With CloseOnClick, any click here or any key below starts the animated close.
    if (m_nStyle & CloseOnClick)
        CloseNow();
    else
        QWidget::mousePressEvent(event);
}

void CSplashScreenEx::keyPressEvent(QKeyEvent* event) {
    if (m_nStyle & CloseOnClick)
        CloseNow();
    else
        QWidget::keyPressEvent(event);
}
