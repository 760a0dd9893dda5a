/*
 * Builds the lock-all hint from its designed form. OK stores both choices in the current settings
 * and closes the dialog, and Esc answers the same way. Every close ends in done, which writes the
 * settings file. A close by the window frame is told apart by a flag that is set only while
 * closeEvent runs, so reject then closes without storing the choices.
 */
#include "TFormHintMultipleTagEdit.h"

#include "SettingsSaveLogged.h"
#include "TSettingsValues.h"
#include "ui_TFormHintMultipleTagEdit.h"


namespace velmora {

TFormHintMultipleTagEdit::TFormHintMultipleTagEdit(std::function<void()> SaveSettings, QWidget *Parent)
    : QDialog(Parent), FUi(std::make_unique<Ui::TFormHintMultipleTagEdit>()), FSaveSettings(std::move(SaveSettings))
{
    FUi->setupUi(this);
    connect(FUi->ButtonOK, &QPushButton::clicked, this, &TFormHintMultipleTagEdit::ButtonOKClick);
}

TFormHintMultipleTagEdit::~TFormHintMultipleTagEdit() = default;

bool TFormHintMultipleTagEdit::LockAllChosen() const { return FUi->RadioButtonLockAll->isChecked(); }

void TFormHintMultipleTagEdit::SetLockAllChosen(bool LockAll)
{
    (LockAll ? FUi->RadioButtonLockAll : FUi->RadioButtonDoNotLockAll)->setChecked(true);
}

void TFormHintMultipleTagEdit::SetDoNotShowAgain(bool DoNotShow) { FUi->CheckBoxDoNotShowAgain->setChecked(DoNotShow); }

void TFormHintMultipleTagEdit::ButtonOKClick()
{
    CurrentSettings().HintMultipleTagEdit = !FUi->CheckBoxDoNotShowAgain->isChecked();
    // The lock-all answer is stored whether or not the hint is to be shown again.
    CurrentSettings().HintMultipleTagEditLockAllFields = LockAllChosen();
    accept();
}

void TFormHintMultipleTagEdit::reject()
{
    // The base closeEvent of a visible dialog calls reject, so the flag is true here only for a
    // frame close; Esc reaches reject with it false.
    if (FClosingByFrame)
        QDialog::reject();
    else
        ButtonOKClick();
}

void TFormHintMultipleTagEdit::closeEvent(QCloseEvent *Event)
{
    FClosingByFrame = true;
    QDialog::closeEvent(Event);
    // The flag is cleared again at once, so a later Esc still answers like OK.
    FClosingByFrame = false;
}

void TFormHintMultipleTagEdit::done(int Result)
{
    QDialog::done(Result);
    SaveSettingsLogged(FSaveSettings);
}

} // namespace velmora
