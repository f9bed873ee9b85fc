#pragma once

#include <QDockWidget>
#include <QString>

// The pane on the left that hosts the search pane: resizable, never closed, floated or
// hidden. It has one page and shows no page buttons, so the page fills the whole pane.
class CMyOutlookBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int InitialWidth = 250;

    explicit CMyOutlookBar(const QString& title, QWidget* parent = nullptr);

    // Puts `page` in as the pane's only page.
    void AddPage(QWidget* page, const QString& label);
    QWidget* Page() const { return widget(); }
    const QString& PageLabel() const { return m_strPageLabel; }

private:
    QString m_strPageLabel;
};
