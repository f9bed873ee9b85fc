#pragma once

#include <QLineEdit>

class CMainFrame;

// The headword input box. A search runs only on the release of Enter; Ctrl+A and Ctrl+V act
// on their release too, so that a paste happens exactly once.
class VnosnoOknoIztocnica : public QLineEdit {
    Q_OBJECT
public:
    VnosnoOknoIztocnica(CMainFrame& frame, QWidget* parent = nullptr);

    // 0: the next left-button release selects the whole text; otherwise clicks place the caret.
    int m_nClickState = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SelectWholeText();

    CMainFrame& m_frame;
};
