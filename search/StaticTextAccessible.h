#pragma once

#include <QAccessibleWidget>

// What a screen reader sees of a widget that draws a line of text itself (the count label, the
// caption bar): a label whose name is the text it shows. The widget keeps its accessible name
// equal to its text, which tells a reader each new text as it comes.
class StaticTextAccessible : public QAccessibleWidget {
public:
    explicit StaticTextAccessible(QWidget* widget);

    // Makes the widgets of class `className` answer with this interface.
    static void Install(const char* className);

    QAccessible::State state() const override;
};
