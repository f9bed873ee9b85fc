/*
 * Builds one of three modal notices from a template number: a read-only field holding the given
 * text, one or two buttons, and, for any template but News, a fixed label above the field. Every
 * control is placed by Units(), which turns dialog units into pixels from the dialog's font. Each
 * way of closing goes through done(): the default button gives AnswerOk, while the second button,
 * Esc and the close box give AnswerCancel. FieldText() reads back whichever of the two fields the
 * constructor made.
 */
#include "shell/MessageDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

MessageDialog::MessageDialog(int templateId, const QString& text, QWidget* parent)
    : QDialog(parent), m_nTemplate(templateId) {
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The name carries the template number, e.g. "MessageDialog326".
    setObjectName(QStringLiteral("MessageDialog%1").arg(templateId));

    // Only News gets the multi-line field; every other number, known or not, gets the single-line
    // field.
    const bool news = templateId == News;
    setWindowTitle(news ? QStringLiteral("Novosti v Besedko") : QStringLiteral("Nova verzija"));

    // The buttons come first in the tab order, so the first one has the focus on opening.
    m_pDefault = new QPushButton(this);
    m_pDefault->setDefault(true);
    m_pDefault->setAutoDefault(true);
    // done(AnswerOk) rather than accept(), so exec() returns 1 rather than QDialog::Accepted.
    connect(m_pDefault, &QPushButton::clicked, this, [this] { done(AnswerOk); });

    QWidget* field = nullptr;
    if (news) {
        // Multi-line and scrolling sideways: long lines are not wrapped.
        m_pText = new QPlainTextEdit(this);
        m_pText->setReadOnly(true);
        m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_pText->setPlainText(text);
        field = m_pText;
    } else {
        m_pLine = new QLineEdit(this);
        m_pLine->setReadOnly(true);
        m_pLine->setText(text);
        // Without this, a text longer than the field would show its end instead of its start.
        m_pLine->setCursorPosition(0);
        m_pLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        field = m_pLine;
    }
    field->setObjectName(QStringLiteral("1022"));
    field->setAccessibleName(news ? QStringLiteral("Novosti") : QStringLiteral("Sporočilo o novi verziji"));
    // StrongFocus keeps the read-only field reachable by Tab and by clicking, so its text can be
    // selected and read.
    field->setFocusPolicy(Qt::StrongFocus);

    // The default branch covers UpgradeRequired and any unknown number.
    switch (templateId) {
    case UpgradeOptional:
        // Only the size of the unit rectangle is used. With an average character width of 6 and a
        // line height of 16, 309 by 149 units gives 463 by 298 pixels.
        resize(Units(0, 0, 309, 149).size());
        m_pDefault->setText(QStringLiteral("Posodobi"));
        m_pDefault->setGeometry(Units(79, 128, 66, 14));
        m_pSecond = new QPushButton(QStringLiteral("Zaženi Besedko"), this);
        // Enter on this button, when it has the focus, presses it (answer 2), as on any dialog.
        m_pSecond->setAutoDefault(true);
        m_pSecond->setGeometry(Units(162, 128, 67, 14));
        connect(m_pSecond, &QPushButton::clicked, this, [this] { done(AnswerCancel); });
        field->setGeometry(Units(7, 23, 295, 95));
        AddLabel(7);
        setTabOrder(m_pDefault, m_pSecond);
        setTabOrder(m_pSecond, field);
        break;
    case News:
        resize(Units(0, 0, 309, 177).size());
        m_pDefault->setText(QStringLiteral("Zaženi Besedko"));
        m_pDefault->setGeometry(Units(115, 156, 79, 14));
        field->setGeometry(Units(7, 7, 295, 144));
        setTabOrder(m_pDefault, field);
        break;
    default:
        resize(Units(0, 0, 309, 166).size());
        m_pDefault->setText(QStringLiteral("Posodobi"));
        m_pDefault->setGeometry(Units(127, 145, 50, 14));
        field->setGeometry(Units(7, 22, 295, 116));
        AddLabel(7);
        setTabOrder(m_pDefault, field);
        break;
    }
    // The controls have absolute geometry and no layout, so the window is fixed at the size just
    // set.
    setFixedSize(size());
    m_pDefault->setFocus();
}

void MessageDialog::AddLabel(int y) {
    // Our own fixed text: plain text like everything else here.
    auto* label = new QLabel(QStringLiteral("Na voljo je nova verzija programa Besedko."), this);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(Units(7, y, 295, 10));
}

QString MessageDialog::FieldText() const {
    // The constructor always creates exactly one of the two fields, so when m_pText is null,
    // m_pLine is not.
    return m_pText ? m_pText->toPlainText() : m_pLine->text();
}

void MessageDialog::reject() {
    // Esc and the close box call reject(). Overriding it makes them return 2 like the second
    // button, instead of QDialog::Rejected (0).
    done(AnswerCancel);
}

QRect MessageDialog::Units(int x, int y, int width, int height) const {
    const QFontMetrics metrics(font());
    // The clamp to 1 keeps every unit from collapsing to 0 pixels when the font reports a zero
    // metric.
    const int across = std::max(1, metrics.averageCharWidth());
    const int down = std::max(1, metrics.height());
    // Integer division truncates. With a width of 7, x = 7 gives 49 / 4 = 12 pixels.
    return QRect(x * across / 4, y * down / 8, width * across / 4, height * down / 8);
}
