/*
 * Fills three controls from the Values it is given and, through Result, reads them back into a new
 * Values when the caller asks; nothing is stored here. The modifier box's index is the stored
 * integer itself, the key edit holds one key combination or nothing, and the check box holds the
 * show-on-copy flag.
 */
#include "shell/CLookupSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CLookupSettingsDialog::CLookupSettingsDialog(const Values& values, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CLookupSettingsDialog"));
    setWindowTitle(QStringLiteral("Iskanje iz drugih programov"));

    m_pModifier = new QComboBox(this);
    // In the order of CSelectionWatcher::Modifier.
    m_pModifier->addItems(
        {QStringLiteral("brez tipke"), QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Shift")});
    // An out-of-range stored modifier, such as 7 or -1, shows as the first item, index 0.
    m_pModifier->setCurrentIndex(values.modifier >= 0 && values.modifier < m_pModifier->count() ? values.modifier : 0);

    m_pKey = new QKeySequenceEdit(this);
    // No key (Qt::Key_unknown or a zero combination) leaves the edit empty rather than showing a
    // sequence.
    if (values.key.key() != Qt::Key_unknown && values.key.toCombined() != 0)
        m_pKey->setKeySequence(QKeySequence(values.key));
    auto* clear = new QPushButton(QStringLiteral("Brez bližnjice"), this);
    // Clearing the edit is how the reader chooses no key; Result then returns Qt::Key_unknown.
    connect(clear, &QPushButton::clicked, m_pKey, &QKeySequenceEdit::clear);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(m_pKey, 1);
    keyRow->addWidget(clear);

    m_pShowOnCopy = new QCheckBox(QStringLiteral("Pokaži okno ob kopiranju"), this);
    m_pShowOnCopy->setChecked(values.showOnCopy);
    m_pShowOnCopy->setToolTip(QStringLiteral("Ko je vklopljeno »Spremljaj odložišče«, kopiranje besede prikaže tudi "
                                             "pomanjšano glavno okno."));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Izbrano besedo poišči le ob pritisnjeni tipki:"), m_pModifier);
    form->addRow(QStringLiteral("Bližnjica za iskanje izbrane besede:"), keyRow);
    form->addRow(m_pShowOnCopy);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

CLookupSettingsDialog::Values CLookupSettingsDialog::Result() const {
    Values values;
    values.modifier = m_pModifier->currentIndex();
    // One key with its modifiers: a sequence of several keys cannot be grabbed.
    const QKeySequence sequence = m_pKey->keySequence();
    // Only the first combination is kept: for Ctrl+K followed by B, Result keeps Ctrl+K.
    values.key = sequence.isEmpty() ? QKeyCombination(Qt::Key_unknown) : sequence[0];
    values.showOnCopy = m_pShowOnCopy->isChecked();
    return values;
}
