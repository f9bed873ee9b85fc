#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

// The result list's right-click menu: copy the selected headword, or look it up. The main window
// says which headword is selected and does the looking up.
class CListCommands : public QObject {
    Q_OBJECT
public:
    // `headword`: the selected row's headword; empty when no row is selected.
    CListCommands(std::function<QString()> headword, QWidget* window);

    // The menu at a point of the screen; it deletes itself when it closes.
    QMenu* ShowMenu(const QPoint& globalPosition);

signals:
    void lookUpRequested(const QString& word);

private:
    std::function<QString()> m_headword;
    QWidget* m_pWindow;
};
