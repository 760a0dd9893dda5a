/*
 * Wraps the generated duplicate-options form; callers read its choices back after exec through
 * GlobalChecked, Checks and IgnoreTypes. The window flags keep it at a fixed size with only a
 * title and a close button. The two button handlers set YesClicked before closing, while Esc and
 * the frame leave it at its initial false.
 */
#include "TFormDialogDuplicateTags.h"

#include "ui_TFormDialogDuplicateTags.h"

namespace velmora {

TFormDialogDuplicateTags::TFormDialogDuplicateTags(QWidget *Owner)
    : QDialog(Owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Form(std::make_unique<Ui::TFormDialogDuplicateTags>())
{
    Form->setupUi(this);
    connect(Form->ButtonOK, &QPushButton::clicked, this, &TFormDialogDuplicateTags::ButtonOKClick);
    connect(Form->ButtonCancel, &QPushButton::clicked, this, &TFormDialogDuplicateTags::ButtonCancelClick);
}

TFormDialogDuplicateTags::~TFormDialogDuplicateTags() = default;

void TFormDialogDuplicateTags::SetWholeFilesOnly()
{
    // Disabling the branch button does not move the selection; checking Global does, so
    // GlobalChecked is true from then on.
    Form->RadioButtonSelectedBranch->setEnabled(false);
    Form->RadioButtonGlobal->setChecked(true);
}

bool TFormDialogDuplicateTags::GlobalChecked() const
{
    return Form->RadioButtonGlobal->isChecked();
}

TDuplicateIgnoreChecks TFormDialogDuplicateTags::Checks() const
{
    // Every field is overwritten from its box below, so the struct's defaults never reach the
    // result.
    TDuplicateIgnoreChecks Checks;
    Checks.IgnoreValue = Form->CheckBoxIgnoreValue->isChecked();
    Checks.IgnoreTagLanguage = Form->CheckBoxIgnoreTagLanguage->isChecked();
    Checks.IgnoreTagLanguageIETF = Form->CheckBoxIgnoreTagLanguageIETF->isChecked();
    Checks.IgnoreDefaultLanguage = Form->CheckBoxIgnoreDefaultLanguage->isChecked();
    Checks.IgnoreBinary = Form->CheckBoxIgnoreBinary->isChecked();
    return Checks;
}

void TFormDialogDuplicateTags::ButtonOKClick()
{
    YesClicked = true;
    accept();
}

void TFormDialogDuplicateTags::ButtonCancelClick()
{
    YesClicked = false;
    reject();
}

} // namespace velmora
