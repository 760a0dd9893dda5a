/*
 * A fixed-size hint dialog. OK writes into the current settings whether to show the hint again,
 * records that OK was pressed and accepts. Every way of closing (OK, Cancel, Esc, the frame) ends
 * in done. done closes the dialog first and then has the settings written through the function
 * given at construction.
 */
#include "TFormHintSeries.h"

#include "SettingsSaveLogged.h"
#include "TSettingsValues.h"
#include "ui_TFormHintSeries.h"


namespace velmora {

TFormHintSeries::TFormHintSeries(std::function<void()> SaveSettings, QWidget *Parent)
    : QDialog(Parent), FUi(std::make_unique<Ui::TFormHintSeries>()), FSaveSettings(std::move(SaveSettings))
{
    FUi->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    connect(FUi->ButtonOK, &QPushButton::clicked, this, &TFormHintSeries::ButtonOKClick);
    connect(FUi->ButtonCancel, &QPushButton::clicked, this, &TFormHintSeries::ButtonCancelClick);
}

TFormHintSeries::~TFormHintSeries() = default;

void TFormHintSeries::SetDoNotShowAgain(bool DoNotShow) { FUi->CheckBoxDoNotShowAgain->setChecked(DoNotShow); }

void TFormHintSeries::ButtonOKClick()
{
    // The setting means "show the hint", so it is the opposite of the check box.
    CurrentSettings().HintSeries = !FUi->CheckBoxDoNotShowAgain->isChecked();
    FClickedOK = true;
    accept();
}

void TFormHintSeries::ButtonCancelClick()
{
    FClickedOK = false;
    reject();
}

void TFormHintSeries::done(int Result)
{
    QDialog::done(Result);
    // Runs on every close, Cancel included, after the base class has closed the dialog.
    SaveSettingsLogged(FSaveSettings);
}

} // namespace velmora
