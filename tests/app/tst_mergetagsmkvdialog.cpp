/*
 * Tests the confirmation dialog that asks whether to merge pasted tags or clear existing ones
 * first. It checks the dialog's texts and defaults, and that OK records the chosen option and the
 * display flag in an ini file inside the temporary folder. Cancel and Escape must leave the stored
 * option unchanged. A remembered choice must be switchable back on through the settings window,
 * both by its option and by its reset-hints button. init restores the settings saved at start and
 * deletes the ini, so each test starts with no stored answers.
 */
#include "ScriptedDialogs.h"
#include "TFormDialogMergeTagsMKV.h"
#include "TFormSettings.h"
#include "TIniFile.h"
#include "TMergeTagsMKVSettings.h"
#include "TSettingsStore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {

// Finds a named child widget or aborts the whole run with qFatal, so a renamed widget stops the
// tests at once instead of failing later on a null pointer.
template <typename T> T *Child(QWidget &Form, const char *Name)
{
    T *Widget = Form.findChild<T *>(QLatin1String(Name));
    if (!Widget)
        qFatal("no widget %s", Name);
    return Widget;
}

} // namespace

class TestMergeTagsMKVDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;
    TSettingsValues FSettings;
    QString Ini() const { return FDir.filePath(QStringLiteral("velmora.ini")); }
    QString Fav() const { return FDir.filePath(QStringLiteral("velmora.fav")); }

    // Reads a flag back from the ini; a missing key counts as false, so the negative checks also
    // pass when nothing was written.
    bool Stored(const QString &Section, const QString &Key) const
    {
        return TIniFile(Ini()).ReadBool(Section, Key, false);
    }

private slots:
    void initTestCase() { FSettings = CurrentSettings(); }

    void init()
    {
        CurrentSettings() = FSettings;
        // Removed so that answers stored by an earlier test do not preset the dialog.
        QFile::remove(Ini());
    }

    void Texts()
    {
        TFormDialogMergeTagsMKV Dialog(nullptr, Ini());
        QCOMPARE(Dialog.windowTitle(), QStringLiteral("Confirmation"));
        QCOMPARE(Child<QGroupBox>(Dialog, "GroupBoxInformation")->title(), QStringLiteral(" Information: "));
        QCOMPARE(Child<QLabel>(Dialog, "LabelQuestion")->text(),
                 QStringLiteral("  Merge the new tags (replace existing values) or completely "
                                "clear all existing tags and add the new tags?"));
        QCOMPARE(Child<QRadioButton>(Dialog, "RadioButtonClearAll")->text(),
                 QStringLiteral("Clear all tags completely and add the new tags"));
        QCOMPARE(Child<QRadioButton>(Dialog, "RadioButtonMerge")->text(),
                 QStringLiteral("Keep all existing tags and add (or replace any existing) new tags"));
        QCOMPARE(Child<QRadioButton>(Dialog, "RadioButtonMergeKeep")->text(),
                 QStringLiteral("Keep all existing tags and add any new tags"));
        QCOMPARE(Child<QCheckBox>(Dialog, "CheckBoxDoNotShowAgain")->text(),
                 QStringLiteral("Remember choice and do not show this dialog again"));
        QCOMPARE(Child<QPushButton>(Dialog, "ButtonOK")->text(), QStringLiteral("OK"));
        QCOMPARE(Child<QPushButton>(Dialog, "ButtonCancel")->text(), QStringLiteral("Cancel"));
        // With no ini file, Clear all is the default choice and remember is off.
        QVERIFY(Child<QRadioButton>(Dialog, "RadioButtonClearAll")->isChecked());
        QVERIFY(!Child<QCheckBox>(Dialog, "CheckBoxDoNotShowAgain")->isChecked());
    }

    // OK stores the choice and the flag; the next question starts from them. Cancel and Esc store
    // nothing.
    void AnswersAreRemembered()
    {
        {
            // Each dialog lives in its own block, so it is gone before the ini is read or the next
            // dialog opens.
            TFormDialogMergeTagsMKV Dialog(nullptr, Ini());
            Child<QRadioButton>(Dialog, "RadioButtonMergeKeep")->setChecked(true);
            Child<QPushButton>(Dialog, "ButtonOK")->click();
            QVERIFY(!Dialog.Canceled);
            QCOMPARE(Dialog.Settings.Choice(), TPasteChoice::MergeKeepExisting);
        }
        QVERIFY(!Stored("Dialog merge tags MKV", "Clear all"));
        QVERIFY(!Stored("Dialog merge tags MKV", "Merge"));
        QVERIFY(Stored("Dialog merge tags MKV", "Merge keep existing"));
        // The display flag is stored in a separate section and stays true because remember was not
        // ticked.
        QVERIFY(Stored("Dialog merge tags", "Display dialog"));
        QVERIFY(CurrentSettings().DisplayMergeTagsDialog);
        {
            TFormDialogMergeTagsMKV Dialog(nullptr, Ini());
            // The second dialog opens on the choice the first one stored.
            QVERIFY(Child<QRadioButton>(Dialog, "RadioButtonMergeKeep")->isChecked());
            Child<QRadioButton>(Dialog, "RadioButtonMerge")->setChecked(true);
            Child<QPushButton>(Dialog, "ButtonCancel")->click();
            QVERIFY(Dialog.Canceled);
        }
        {
            TFormDialogMergeTagsMKV Dialog(nullptr, Ini());
            Child<QRadioButton>(Dialog, "RadioButtonClearAll")->setChecked(true);
            // Shown so that the key press reaches the dialog.
            Dialog.show();
            QTest::keyClick(&Dialog, Qt::Key_Escape);
            QVERIFY(Dialog.Canceled);
        }
        // Still Merge keep existing: neither Cancel nor Escape stored the radio buttons they had
        // changed.
        QVERIFY(Stored("Dialog merge tags MKV", "Merge keep existing"));
        QVERIFY(!Stored("Dialog merge tags MKV", "Merge"));
    }

    // "Remember choice" switches the question off, and the settings window's option and its
    // "Reset all hints" switch it on again: both reach the flag the question reads.
    void RememberedChoiceCanBeUndone()
    {
        TScriptedDialogs Dialogs;
        {
            TFormDialogMergeTagsMKV Dialog(nullptr, Ini());
            Child<QRadioButton>(Dialog, "RadioButtonMerge")->setChecked(true);
            Child<QCheckBox>(Dialog, "CheckBoxDoNotShowAgain")->setChecked(true);
            Child<QPushButton>(Dialog, "ButtonOK")->click();
        }
        // Ticking remember clears both the live flag and the stored one.
        QVERIFY(!CurrentSettings().DisplayMergeTagsDialog);
        QVERIFY(!Stored("Dialog merge tags", "Display dialog"));
        TMergeTagsMKVSettings Loaded;
        Loaded.Load(Ini());
        QVERIFY(!Loaded.DisplayDialog);
        QCOMPARE(Loaded.Choice(), TPasteChoice::Merge);

        // The program starts again: the settings window reads the flag the question wrote.
        CurrentSettings() = FSettings;
        // Reads the same ini file that the dialog wrote.
        TFormSettings Settings(nullptr, Ini(), Fav());
        QVERIFY(Settings.LoadSettings());
        QVERIFY(!Settings.CheckBoxDisplayMergeTagsDialog->isChecked());
        Loaded.Load(Ini());
        QVERIFY(!Loaded.DisplayDialog);

        // Reset writes the flag straight to the file, before Save, as the load on the next line
        // shows.
        Settings.ButtonResetHintsDialogs->click();
        Loaded.Load(Ini());
        QVERIFY(Loaded.DisplayDialog);
        Settings.ButtonSave->click();
        QVERIFY(Stored("Dialog merge tags", "Display dialog"));
        // After Save, the flag is set in both sections.
        QVERIFY(Stored("Dialog merge tags MKV", "Display dialog"));
        // Reloaded from the file as at a restart; the remembered Merge choice survives the reset.
        CurrentSettings() = TSettingsStore::LoadFromFile(Ini(), FSettings);
        Loaded.Load(Ini());
        QVERIFY(Loaded.DisplayDialog);
        QCOMPARE(Loaded.Choice(), TPasteChoice::Merge);

        // The option alone switches it off again.
        Settings.CheckBoxDisplayMergeTagsDialog->setChecked(false);
        // Unticking the option and saving stores the flag off again.
        Settings.ButtonSave->click();
        Loaded.Load(Ini());
        QVERIFY(!Loaded.DisplayDialog);
    }
};

QTEST_MAIN(TestMergeTagsMKVDialog)
#include "tst_mergetagsmkvdialog.moc"
