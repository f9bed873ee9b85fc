#include "search/VnosnoOknoIztocnica.h"

#include "shell/CMainFrame.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

VnosnoOknoIztocnica::VnosnoOknoIztocnica(CMainFrame& frame, QWidget* parent) : QLineEdit(parent), m_frame(frame)
{
    setAlignment(Qt::AlignLeft);
    setFocusPolicy(Qt::StrongFocus);
}

namespace {
bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool CtrlHeld(const QKeyEvent* event)
{
    return (event->modifiers() & Qt::ControlModifier) != 0;
}
}

void VnosnoOknoIztocnica::keyPressEvent(QKeyEvent* event)
{
    // Enter and Ctrl+V act on their release; letting the press through as well would search
    // twice or paste twice.
    if (IsEnter(event->key()) || (CtrlHeld(event) && event->key() == Qt::Key_V)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void VnosnoOknoIztocnica::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat()) {
        QLineEdit::keyReleaseEvent(event);
        return;
    }
    if (CtrlHeld(event)) {
        if (event->key() == Qt::Key_A) {
            SelectWholeText();
            QLineEdit::keyReleaseEvent(event);
            return;
        }
        if (event->key() == Qt::Key_V) {
            paste();
            QLineEdit::keyReleaseEvent(event);
            return;
        }
    }
    if (IsEnter(event->key())) {
        m_frame.m_nPageMode = 1;
        const QString typed = text();
        if (typed.toLower() == QLatin1String("besedko:verzija"))
            m_frame.ShowVersion();
        else
            m_frame.Search(typed);
        SelectWholeText();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void VnosnoOknoIztocnica::SelectWholeText()
{
    selectAll();
}

void VnosnoOknoIztocnica::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    SelectWholeText();
}

void VnosnoOknoIztocnica::focusOutEvent(QFocusEvent* event)
{
    m_nClickState = 0;
    QLineEdit::focusOutEvent(event);
}

void VnosnoOknoIztocnica::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_nClickState == 0) {
        m_nClickState = 2;
        SelectWholeText();
    }
}
