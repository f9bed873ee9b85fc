#pragma once

#include <QLineEdit>

class CSearchHost;

// The headword input box. A search runs only on the release of Enter; Ctrl+A and Ctrl+V act
// on their release too, so that a paste happens exactly once. The box does not scroll its text
// sideways: typing and pasting stop when the text fills the visible width.
class VnosnoOknoIztocnica : public QLineEdit {
    Q_OBJECT
public:
    VnosnoOknoIztocnica(CSearchHost& host, QWidget* parent = nullptr);

    // Whether `text` fits the visible width of the box.
    bool Fits(const QString& text) const;
    // The longest beginning of `text` that fits the box.
    QString FittingPrefix(const QString& text) const;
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
    void PasteWhatFits();

    CSearchHost& m_host;
};
