#pragma once

#include <QDialog>
#include <QKeyCombination>

class QCheckBox;
class QComboBox;
class QKeySequenceEdit;

// "Iskanje iz drugih programov": the modifier that a selection needs, the global key and
// "Pokaži okno ob kopiranju". It only shows and edits the values; its caller stores them.
class CLookupSettingsDialog : public QDialog {
    Q_OBJECT
public:
    struct Values {
        int modifier = 0; // CSelectionWatcher::Modifier
        QKeyCombination key;
        bool showOnCopy = false;
    };

    explicit CLookupSettingsDialog(const Values& values, QWidget* parent = nullptr);

    Values Result() const;
    QComboBox* ModifierBox() const { return m_pModifier; }
    QKeySequenceEdit* KeyEdit() const { return m_pKey; }
    QCheckBox* ShowOnCopyBox() const { return m_pShowOnCopy; }

private:
    QComboBox* m_pModifier = nullptr;
    QKeySequenceEdit* m_pKey = nullptr;
    QCheckBox* m_pShowOnCopy = nullptr;
};
