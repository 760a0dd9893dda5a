/*
 * Builds the chapter-mode hint dialog from its designed form and gives every way of closing it one
 * path. Esc goes through the same OK handler as the button, and each close passes through done,
 * which writes the settings file after the dialog's result is set.
 */
#include "TFormHintEditChapters.h"

#include "SettingsSaveLogged.h"
#include "TSettingsValues.h"
#include "ui_TFormHintEditChapters.h"


namespace velmora {

TFormHintEditChapters::TFormHintEditChapters(std::function<void()> SaveSettings, QWidget *Parent)
    : QDialog(Parent), FUi(std::make_unique<Ui::TFormHintEditChapters>()), FSaveSettings(std::move(SaveSettings))
{
    FUi->setupUi(this);
    connect(FUi->ButtonOK, &QPushButton::clicked, this, &TFormHintEditChapters::ButtonOKClick);
}

TFormHintEditChapters::~TFormHintEditChapters() = default;

QString TFormHintEditChapters::InformationText() const { return FUi->LabelInformation->text(); }

void TFormHintEditChapters::SetDoNotShowAgain(bool DoNotShow) { FUi->CheckBoxDoNotShowAgain->setChecked(DoNotShow); }

void TFormHintEditChapters::ButtonOKClick()
{
    // The check box asks not to show the hint again, so the stored flag is its opposite: a checked
    // box stores false.
    CurrentSettings().HintEditChapterTags = !FUi->CheckBoxDoNotShowAgain->isChecked();
    accept();
}

void TFormHintEditChapters::reject() { ButtonOKClick(); }

void TFormHintEditChapters::done(int Result)
{
    // The result is set first and the settings file is written after, whichever button or key
    // closed the dialog.
    QDialog::done(Result);
    SaveSettingsLogged(FSaveSettings);
}

} // namespace velmora
