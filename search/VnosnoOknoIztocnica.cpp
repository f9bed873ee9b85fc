#include "search/VnosnoOknoIztocnica.h"

#include "search/CSearchHost.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>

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
    const QString before = text();
    const int cursor = cursorPosition();
    QLineEdit::keyPressEvent(event);
    // A key that made the text longer than the box can show is undone.
    if (text().size() > before.size() && !Fits(text())) {
        setText(before);
        setCursorPosition(cursor);
    }
}

bool VnosnoOknoIztocnica::Fits(const QString& candidate) const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    // QLineEdit keeps two pixels free on each side of the text, and one for the caret.
    const int width = contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
    return fontMetrics().horizontalAdvance(candidate) <= width;
}

QString VnosnoOknoIztocnica::FittingPrefix(const QString& text) const {
    if (Fits(text))
        return text;
    // Halving the range keeps this quick for a clipboard of any size.
    qsizetype low = 0, high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (Fits(text.left(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    return text.left(low);
}

void VnosnoOknoIztocnica::PasteWhatFits() {
    QString clip = QGuiApplication::clipboard()->text();
    // A single-line box takes the first line.
    const qsizetype lineEnd = clip.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        clip.truncate(lineEnd);
    if (clip.isEmpty())
        return;
    const QString before = text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int removed = hasSelectedText() ? int(selectedText().size()) : 0;
    const QString head = before.left(start);
    const QString tail = before.mid(start + removed);
    // As much of the clipboard as still fits, like an edit box that does not scroll.
    int take = int(clip.size());
    while (take > 0 && !Fits(head + clip.left(take) + tail))
        --take;
    setText(head + clip.left(take) + tail);
    setCursorPosition(start + take);
}

void VnosnoOknoIztocnica::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        QLineEdit::keyReleaseEvent(event);
        return;
    }
    if (IsPasteKey(event)) {
        PasteWhatFits();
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
    m_host.SetPageMode(CSearchHost::PageEntries);
    const QString typed = text();
    if (typed.toLower() == QLatin1String("besedko:verzija"))
        m_host.ShowVersion();
    else
        m_host.Search(typed);
    SelectWholeText();
}

void VnosnoOknoIztocnica::LookUp(const QString& word) {
    setText(FittingPrefix(word));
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
    if (event->button() == Qt::LeftButton && m_nClickState == 0) {
        m_nClickState = 2;
        SelectWholeText();
    }
}
