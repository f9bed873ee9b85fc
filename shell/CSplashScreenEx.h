#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>

class QPropertyAnimation;

// A borderless, always-on-top picture shaped to its outline, with an optional line of text,
// that fades in and out and closes itself after a while. It deletes itself when it closes.
class CSplashScreenEx : public QWidget {
    Q_OBJECT
public:
    enum Style {
        FadeIn = 1,
        FadeOut = 2,
        DropShadow = 4,
        CenterScreen = 8,
        CenterParent = 16,
        CloseOnClick = 32,
    };
    // Drawing flags of the text, as the program gives them.
    enum TextFormat {
        FormatCenter = 1,
        FormatRight = 2,
        FormatVCenter = 4,
        FormatBottom = 8,
        FormatWordBreak = 16,
        FormatSingleLine = 32,
    };

    CSplashScreenEx();
    ~CSplashScreenEx() override;

    // `parent` is only the window to centre on; the splash is a top-level window of its own.
    bool Create(QWidget* parent, const QString& text, int closeTimerMs, int style);
    bool SetBitmap(int pictureId, QColor transparent);
    bool SetBitmap(const QImage& picture, QColor transparent);
    void SetTextFont();
    void SetTextRect(const QRect& rect);
    void SetTextColor(QColor colour);
    void SetTextFormat(int format) { m_nTextFormat = format; }
    void SetText(const QString& text);
    void Show();
    void Hide();

    // The shape of a picture: every pixel whose colour differs from `transparent`, gathered
    // as one-pixel-high runs from the bottom row up.
    static QRegion RegionFromImage(const QImage& picture, QColor transparent);
    static int QtAlignment(int format);

    int Style() const { return m_nStyle; }
    const QString& Text() const { return m_strText; }
    const QRect& TextRect() const { return m_rcText; }
    bool Closing() const { return m_bClosing; }
    // Whether the splash can fade: only where window opacity shows. Without it the splash shows
    // and hides at once.
    bool CanAnimate() const { return m_bAnimate; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CloseNow(); // fades out when asked to, then destroys the window
    // Changes the opacity over `durationMs` without returning to the caller meanwhile: start-up
    // blocks the thread around the splash, so an animation would not run in time.
    void FadeBlocking(double from, double to, int durationMs);

    bool m_bAnimate;
    QPointer<QWidget> m_pParent;
    QImage m_picture;
    QFont m_font;
    QRegion m_region;
    int m_nStyle = 0;
    int m_nCloseTimerMs = 5000;
    QString m_strText;
    QRect m_rcText;
    int m_nTextFormat = FormatCenter | FormatVCenter | FormatWordBreak;
    QColor m_textColour = Qt::black;
    QTimer m_closeTimer;
    QPropertyAnimation* m_pFade = nullptr;
    bool m_bClosing = false;
};
