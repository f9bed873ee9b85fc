/*
 * Builds the delete-filter question as a modal dialog on the stack and turns its result into 1 or
 * 2 for the caller.
 */
#include "filters/AskDeleteFilter.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int AskDeleteFilter(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("325"));
    // Only a title and a close box: no help, minimise or maximise buttons.
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(QStringLiteral("Briši filter"));
    // Read with the dialog's title when it opens.
    dialog.setAccessibleDescription(QStringLiteral("Ali naj izbrišem filter?"));

    // Plain text, so the question is never read as markup.
    auto* question = new QLabel(QStringLiteral("Ali naj izbrišem filter?"), &dialog);
    question->setTextFormat(Qt::PlainText);
    question->setAlignment(Qt::AlignCenter);
    auto* yes = new QPushButton(QStringLiteral("Zbriši"), &dialog);
    yes->setObjectName(QStringLiteral("1"));
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("Ne"), &dialog);
    no->setObjectName(QStringLiteral("2"));
    // Each button ends the dialog with its own code, distinct from the 0 that rejecting gives.
    QObject::connect(yes, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    QObject::connect(no, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(2); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(question);
    layout->addLayout(buttons);
    yes->setFocus();

    // Esc and the close box reject with 0: only "Zbriši" counts as yes.
    const int answer = dialog.exec();
    // Any other result, including 0, is reported as 2, so callers only ever see 1 or 2.
    return answer == 1 ? 1 : 2;
}
