/*
 * A single-line input that runs a search when Enter is released and pastes only the clipboard's
 * first line. Enter and the paste keys are swallowed on press and handled on release. The whole
 * text is selected after a search, on focus, and on the first click after focus, which
 * m_nClickState tracks until focus is lost.
 */
#include "search/VnosnoOknoIztocnica.h"

#include "search/CSearchHost.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

VnosnoOknoIztocnica::VnosnoOknoIztocnica(CSearchHost& host, QWidget* parent) : QLineEdit(parent), m_host(host) {
    setAlignment(Qt::AlignLeft);
    setFocusPolicy(Qt::StrongFocus);
}

namespace {
bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool CtrlHeld(const QKeyEvent* event) {
    return (event->modifiers() & Qt::ControlModifier) != 0;
}

// Ctrl+V, or Shift+Insert, which pastes like it.
bool IsPasteKey(const QKeyEvent* event) {
    return (CtrlHeld(event) && event->key() == Qt::Key_V) ||
           ((event->modifiers() & Qt::ShiftModifier) && event->key() == Qt::Key_Insert);
}
} // namespace

void VnosnoOknoIztocnica::keyPressEvent(QKeyEvent* event) {
    // Enter and Ctrl+V act on their release; letting the press through as well would search
    // twice or paste twice.
    if (IsEnter(event->key()) || IsPasteKey(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void VnosnoOknoIztocnica::PasteFirstLine() {
    QString clip = QGuiApplication::clipboard()->text();
    // A single-line box takes the first line.
    const qsizetype lineEnd = clip.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        clip.truncate(lineEnd);
    if (!clip.isEmpty())
        insert(clip); // in place of the selection, as far as the box's length limit allows
}

void VnosnoOknoIztocnica::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeated releases go straight to the base class, so holding Enter searches once, not
    // once per repeat.
    if (event->isAutoRepeat()) {
        QLineEdit::keyReleaseEvent(event);
        return;
    }
    if (IsPasteKey(event)) {
        PasteFirstLine();
        QLineEdit::keyReleaseEvent(event);
        return;
    }
    if (CtrlHeld(event)) {
        if (event->key() == Qt::Key_A) {
            SelectWholeText();
            QLineEdit::keyReleaseEvent(event);
            return;
        }
    }
    if (IsEnter(event->key())) {
        OnEnter();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void VnosnoOknoIztocnica::OnEnter() {
    // The view is switched to entries before either the version or the search is shown.
    m_host.SetPageMode(CSearchHost::PageEntries);
    const QString typed = text();
    // The command is matched case-insensitively and is never searched for.
    if (typed.toLower() == QLatin1String("besedko:verzija"))
        m_host.ShowVersion();
    else
        m_host.Search(typed);
    SelectWholeText();
}

void VnosnoOknoIztocnica::LookUp(const QString& word) {
    // Cut to the box's length limit first, so the text searched is the text the box holds.
    setText(word.left(maxLength()));
    OnEnter();
}

void VnosnoOknoIztocnica::SelectWholeText() {
    selectAll();
}

void VnosnoOknoIztocnica::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    SelectWholeText();
}

void VnosnoOknoIztocnica::focusOutEvent(QFocusEvent* event) {
    m_nClickState = 0;
    QLineEdit::focusOutEvent(event);
}

void VnosnoOknoIztocnica::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // Only the first left click after focus selects everything; the state stays 2 until focus
    // leaves, so later clicks place the cursor as usual.
    if (event->button() == Qt::LeftButton && m_nClickState == 0) {
        m_nClickState = 2;
        SelectWholeText();
    }
}
