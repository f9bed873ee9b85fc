/*
 * Builds a modal name prompt: a label with its buddy edit on the first row, and OK and Cancel
 * under the edit. OK copies the text into m_strName before ending, so Name() holds a value only
 * after an OK answer. Every other way out ends through reject with answer 2.
 */
#include "filters/IzberiImeDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

IzberiImeDialog::IzberiImeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("324"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Izberite ime filtra"));

    auto* label = new QLabel(QStringLiteral("Ime:"), this);
    label->setTextFormat(Qt::PlainText);
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("1021"));
    m_pEdit->setAccessibleName(QStringLiteral("Ime filtra"));
    label->setBuddy(m_pEdit);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setObjectName(QStringLiteral("1"));
    m_pOk->setDefault(true);
    // Qt's own Cancel, in the program's language as every other dialog has it.
    m_pCancel = new QPushButton(QCoreApplication::translate("QPlatformTheme", "Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("2"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    // The edit spans both button columns.
    layout->addWidget(m_pEdit, 0, 1, 1, 2);
    layout->addWidget(m_pOk, 1, 1);
    layout->addWidget(m_pCancel, 1, 2);
    layout->setColumnStretch(0, 0);
    m_pEdit->setMinimumWidth(220);

    connect(m_pOk, &QPushButton::clicked, this, [this] {
        m_strName = m_pEdit->text();
        // exec then returns AnswerOk, 1.
        done(AnswerOk);
    });
    connect(m_pCancel, &QPushButton::clicked, this, &IzberiImeDialog::reject);
    m_pEdit->setFocus();
}

// QDialog sends Esc and the close box to reject(), so they answer 2 instead of QDialog's Rejected,
// 0.
void IzberiImeDialog::reject() {
    done(AnswerCancel);
}
