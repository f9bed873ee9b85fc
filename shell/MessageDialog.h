#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The modal notices of the service: a new version (326 with a choice, 328 when required) and
// news (327). The text is shown as plain text in a read-only field. Answers: 1 for the default
// button or Enter, 2 for "Zaženi Besedko" of 326, Esc or the close box.
class MessageDialog : public QDialog {
    Q_OBJECT
public:
    enum Template {
        UpgradeOptional = 326,
        News = 327,
        UpgradeRequired = 328,
    };
    enum Answer {
        AnswerOk = 1,
        AnswerCancel = 2,
    };

    MessageDialog(int templateId, const QString& text, QWidget* parent = nullptr);

    int TemplateId() const { return m_nTemplate; }
    QString FieldText() const; // what field 1022 shows
    QPushButton* DefaultButton() const { return m_pDefault; }
    QPushButton* SecondButton() const { return m_pSecond; }

    void reject() override;

private:
    // Places a control by the template's dialog units (8-point font: a unit is a quarter of the
    // average character width across and an eighth of the line height down).
    QRect Units(int x, int y, int width, int height) const;
    void AddLabel(int y);

    int m_nTemplate;
    QPushButton* m_pDefault = nullptr;
    QPushButton* m_pSecond = nullptr;
    QLineEdit* m_pLine = nullptr;
    QPlainTextEdit* m_pText = nullptr;
};
