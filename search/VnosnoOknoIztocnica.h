#pragma once

#include <QLineEdit>

class CSearchHost;

// The headword input box. A search runs only on the release of Enter; Ctrl+A and Ctrl+V act
// on their release too, so that a paste happens exactly once. The box scrolls its text sideways
// and keeps all of it, up to its own length limit: what is looked up is what was typed.
class VnosnoOknoIztocnica : public QLineEdit {
    Q_OBJECT
public:
    VnosnoOknoIztocnica(CSearchHost& host, QWidget* parent = nullptr);

    // `text` in the box and looked up, exactly as if typed and Enter released.
    void LookUp(const QString& text);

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
    // What the release of Enter does: the version page or a search, then the whole text selected.
    void OnEnter();
    // The clipboard's first line at the caret, in place of the selection.
    void PasteFirstLine();

    CSearchHost& m_host;
};
