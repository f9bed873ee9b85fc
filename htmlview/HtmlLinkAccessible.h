#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class HtmlView;

// One link of an HtmlView's document as a screen reader sees it: a focusable child of the
// document with the role Link, its text as its name and its address as its value, whose press
// action follows it as Enter on it would. It holds the link's place in the document it was made
// for, and is no longer valid once another document is shown.
class HtmlLinkAccessible : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleHyperlinkInterface {
public:
    HtmlLinkAccessible(HtmlView* view, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // QAccessibleHyperlinkInterface; the indexes are offsets into the document's reading text.
    QString anchor() const override;
    QString anchorTarget() const override;
    int startIndex() const override;
    int endIndex() const override;

    int Index() const { return m_nIndex; }

private:
    QPointer<HtmlView> m_pView;
    int m_nIndex;
    quint64 m_nDocument;
};
