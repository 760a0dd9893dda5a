/*
 * Shows and edits the template merge choice without touching any file itself: the caller passes
 * its TSettingsValues in and reads the answer back with SaveSettings. OK is enabled only while one
 * of the two merge buttons is checked. UpdateButtons keeps this true after loading and on every
 * toggle.
 */
#include "TFormDialogMergeTagsTemplate.h"

#include "ui_TFormDialogMergeTagsTemplate.h"

namespace velmora {

TFormDialogMergeTagsTemplate::TFormDialogMergeTagsTemplate(QWidget *Owner, const TSettingsValues &Settings)
    : QDialog(Owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Form(std::make_unique<Ui::TFormDialogMergeTagsTemplate>())
{
    Form->setupUi(this);
    connect(Form->ButtonOK, &QPushButton::clicked, this, &TFormDialogMergeTagsTemplate::ButtonOKClick);
    connect(Form->ButtonCancel, &QPushButton::clicked, this, &TFormDialogMergeTagsTemplate::ButtonCancelClick);
    connect(Form->RadioButtonMerge, &QRadioButton::toggled, this, &TFormDialogMergeTagsTemplate::UpdateButtons);
    connect(Form->RadioButtonMergeKeep, &QRadioButton::toggled, this, &TFormDialogMergeTagsTemplate::UpdateButtons);
    LoadSettings(Settings);
}

TFormDialogMergeTagsTemplate::~TFormDialogMergeTagsTemplate() = default;

void TFormDialogMergeTagsTemplate::LoadSettings(const TSettingsValues &Settings)
{
    // A settings file may hold both modes; the one that keeps the file's values wins, as it is
    // also the one a run without the question uses.
    if (Settings.MergeTemplateKeepExisting)
        Form->RadioButtonMergeKeep->setChecked(true);
    else if (Settings.MergeTemplateReplace)
        Form->RadioButtonMerge->setChecked(true);
    Form->CheckBoxDoNotShowAgain->setChecked(!Settings.DisplayMergeTagsTemplateDialog);
    // With neither mode stored, no button is checked and OK starts disabled.
    UpdateButtons();
}

void TFormDialogMergeTagsTemplate::SaveSettings(TSettingsValues &Settings) const
{
    Settings.DisplayMergeTagsTemplateDialog = !Form->CheckBoxDoNotShowAgain->isChecked();
    // Both modes are written as the buttons stand, so with neither checked both come out false.
    Settings.MergeTemplateReplace = Form->RadioButtonMerge->isChecked();
    Settings.MergeTemplateKeepExisting = Form->RadioButtonMergeKeep->isChecked();
}

void TFormDialogMergeTagsTemplate::ButtonOKClick()
{
    // Matches the disabled button: without a mode, OK neither clears Canceled nor closes.
    if (!Form->RadioButtonMerge->isChecked() && !Form->RadioButtonMergeKeep->isChecked())
        return;
    Canceled = false;
    accept();
}

void TFormDialogMergeTagsTemplate::ButtonCancelClick()
{
    Canceled = true;
    reject();
}

void TFormDialogMergeTagsTemplate::UpdateButtons()
{
    // Both buttons' toggled signals land here, so switching modes runs it twice with the same
    // outcome.
    Form->ButtonOK->setEnabled(Form->RadioButtonMerge->isChecked() || Form->RadioButtonMergeKeep->isChecked());
}

} // namespace velmora
