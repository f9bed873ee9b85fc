// Qt's own dialogs in the program's language: the translations the system ships with Qt, read
// for Slovene, reach the print dialog, the standard buttons and the name dialog's Cancel.
#include "shell/QtOwnTexts.h"
#include "filters/IzberiImeDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QStringList ButtonTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text().remove(QLatin1Char('&'));
    return texts;
}

QString CancelOf(const IzberiImeDialog& dialog) {
    return dialog.findChild<QPushButton*>(QStringLiteral("2"))->text();
}

class QtOwnTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(texts.Load(QLocale(QLocale::Slovenian, QLocale::Slovenia)))
            << "no Slovene catalogue of Qt in " << QtOwnTexts::Folder().toStdString();
        QCoreApplication::installTranslator(&texts);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&texts); }

    QtOwnTexts texts;
};

} // namespace

TEST_F(QtOwnTextsTest, TheStandardButtonsAndTheNameDialogsCancelSpeakSlovene) {
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Prekliči"));
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("V redu"));
    const IzberiImeDialog name;
    EXPECT_EQ(CancelOf(name), QStringLiteral("Prekliči"));
    // The program's own texts stay as they are.
    EXPECT_EQ(name.findChild<QPushButton*>(QStringLiteral("1"))->text(), QStringLiteral("OK"));
    EXPECT_EQ(name.windowTitle(), QStringLiteral("Izberite ime filtra"));
}

TEST_F(QtOwnTextsTest, ThePrintDialogSpeaksSlovene) {
    QPrinter printer;
    QPrintDialog dialog(&printer);
    const QStringList buttons = ButtonTexts(dialog);
    EXPECT_TRUE(buttons.contains(QStringLiteral("Natisni"))) << buttons.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Prekliči"))) << buttons.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("Print")));
    EXPECT_FALSE(buttons.contains(QStringLiteral("Cancel")));
}

TEST(QtOwnTextsWithout, QtSpeaksEnglishUntilItsCatalogueIsLoaded) {
    // What the catalogue changes: without it, Qt's own English.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    // A language Qt has no catalogue for loads nothing.
    QtOwnTexts none;
    EXPECT_FALSE(none.Load(QLocale(QLocale::Yoruba)));
}
