// Qt's own dialogs speak the user's language through Qt's translations: the
// save dialog, its Cancel button too, is Slovak under sk_SK and English in
// the C locale.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(QtTexts, TheSaveDialogSpeaksTheUsersLanguage) {
    QFileDialog dialog(nullptr, "Uložiť obrázok");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    const bool slovak = QLocale::system().language() == QLocale::Slovak;
    EXPECT_EQ(texts.contains("&Uložiť"), slovak) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.contains("&Názov súboru:"), slovak) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.contains("&Save"), !slovak) << texts.join(" | ").toStdString();
    // The standard buttons too, which Qt names through its platform theme.
    EXPECT_EQ(texts.contains("Zrušiť"), slovak) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.contains("Cancel"), !slovak) << texts.join(" | ").toStdString();
}
