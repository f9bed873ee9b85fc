#pragma once

#include <QLineEdit>

// The editor's search field for a dictionary's name or author. Every key release (not an
// auto-repeat) is announced, so the list follows each typed letter; Ctrl+A selects the whole
// text on its release.
class VnosnoOknoIzberiSlovarje : public QLineEdit {
    Q_OBJECT
public:
    explicit VnosnoOknoIzberiSlovarje(QWidget* parent = nullptr);

signals:
    void keyReleased();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};
