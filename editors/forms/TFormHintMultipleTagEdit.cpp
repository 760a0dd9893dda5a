#include "TFormHintMultipleTagEdit.h"

#include "ILog.h"
#include "TSettingsValues.h"
#include "ui_TFormHintMultipleTagEdit.h"

#include <exception>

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
    CurrentSettings().HintMultipleTagEditLockAllFields = LockAllChosen();
    accept();
}

void TFormHintMultipleTagEdit::reject()
{
    if (FClosingByFrame)
        QDialog::reject();
    else
        ButtonOKClick();
}

void TFormHintMultipleTagEdit::closeEvent(QCloseEvent *Event)
{
    FClosingByFrame = true;
    QDialog::closeEvent(Event);
    FClosingByFrame = false;
}

void TFormHintMultipleTagEdit::done(int Result)
{
    QDialog::done(Result);
    // A settings file that cannot be written must not take the editor down with it.
    try {
        if (FSaveSettings)
            FSaveSettings();
    } catch (const std::exception &Error) {
        ILog::Current().Log(QStringLiteral("Error while saving settings: ") + QString::fromLocal8Bit(Error.what()), false);
    }
}

} // namespace velmora
