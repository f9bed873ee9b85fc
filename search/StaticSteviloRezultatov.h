#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

// The label under the input box that shows how many hits the search found and how long the
// last request took.
class StaticSteviloRezultatov : public QWidget {
    Q_OBJECT
public:
    explicit StaticSteviloRezultatov(QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& Text() const { return m_strText; }
    // Tahoma of a 16-pixel cell, larger with the desktop's larger text.
    const QFont& TextFont() const { return m_font; }

    QString m_strText;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Fitted to its cell once: the label is drawn again after every search and entry.
    QFont m_font;
};
