#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <utility>

// The 30-pixel strip above the entry view that names the shown entry's dictionary: the name
// large and orange, the author small and grey after it, their bottoms on one line.
class MyCMFCCaptionBar : public QWidget {
    Q_OBJECT
public:
    // At the usual desktop text size; it grows with larger text.
    static constexpr int Height = 30;

    explicit MyCMFCCaptionBar(QWidget* parent = nullptr);

    // "name - author", or empty. Left alignment is the only one the bar draws.
    void SetText(const QString& text, bool alignLeft = true);
    const QString& Text() const { return m_strText; }
    void SetImageToolTip(const QString& tip, const QString& description);
    const QString& ImageToolTip() const { return m_strImageTip; }

    // The text split at its first " - ": the name before it, the author after it.
    static std::pair<QString, QString> SplitNameAuthor(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strText;
    bool m_bAlignLeft = true;
    QString m_strImageTip;
    QString m_strImageDescription;
    // Fitted to their cells once: the bar is drawn again for every entry shown.
    QFont m_nameFont;
    QFont m_authorFont;
};
