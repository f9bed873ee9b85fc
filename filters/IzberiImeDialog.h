#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// "Izberite ime filtra": asks for the name of a new filter. "OK" (answer 1, also Enter) keeps
// the text exactly as typed, blanks included; Cancel (Qt's standard button, in the program's
// language), Esc and the close box answer 2.
class IzberiImeDialog : public QDialog {
    Q_OBJECT
public:
    enum Answer {
        AnswerOk = 1,
        AnswerCancel = 2,
    };

    explicit IzberiImeDialog(QWidget* parent = nullptr);

    // The typed name, set when the dialog was answered with "OK".
    const QString& Name() const { return m_strName; }

    QLineEdit* NameEdit() const { return m_pEdit; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }

    void reject() override;

private:
    QString m_strName;
    QLineEdit* m_pEdit = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
