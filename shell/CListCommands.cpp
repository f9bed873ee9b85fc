/*
 * Builds, at each right-click, a menu over the headword the window's callback returns at that
 * moment: one action copies it to the clipboard, the other emits lookUpRequested with it. The menu
 * is parented to the window and deletes itself on close.
 */
#include "shell/CListCommands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

CListCommands::CListCommands(std::function<QString()> headword, QWidget* window)
    : QObject(window), m_headword(std::move(headword)), m_pWindow(window) {}

QMenu* CListCommands::ShowMenu(const QPoint& globalPosition) {
    // No callback counts as no row selected.
    const QString headword = m_headword ? m_headword() : QString();
    auto* menu = new QMenu(m_pWindow);
    menu->setObjectName(QStringLiteral("ListMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("Kopiraj iztočnico"));
    copy->setObjectName(QStringLiteral("ListCopy"));
    copy->setEnabled(!headword.isEmpty());
    connect(copy, &QAction::triggered, this, [headword] { QGuiApplication::clipboard()->setText(headword); });
    QAction* lookUp = menu->addAction(QStringLiteral("Poišči iztočnico"));
    lookUp->setObjectName(QStringLiteral("ListLookUp"));
    // Whitespace alone can be copied but not looked up.
    lookUp->setEnabled(!headword.trimmed().isEmpty());
    connect(lookUp, &QAction::triggered, this, [this, headword] { emit lookUpRequested(headword.simplified()); });
    menu->popup(globalPosition);
    return menu;
}
