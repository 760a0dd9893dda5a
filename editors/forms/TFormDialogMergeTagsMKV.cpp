/*
 * Settings links the dialog to the settings file: the constructor loads it and mirrors it into the
 * controls. OK copies the controls back and saves them before accepting. Ask builds the dialog,
 * runs it modally and copies Settings out only when OK ended it.
 */
#include "TFormDialogMergeTagsMKV.h"

#include "ui_TFormDialogMergeTagsMKV.h"

namespace velmora {

TFormDialogMergeTagsMKV::TFormDialogMergeTagsMKV(QWidget *Owner, const QString &IniFileName)
    : QDialog(Owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      Form(std::make_unique<Ui::TFormDialogMergeTagsMKV>()), FIniFileName(IniFileName)
{
    Form->setupUi(this);
    connect(Form->ButtonOK, &QPushButton::clicked, this, &TFormDialogMergeTagsMKV::ButtonOKClick);
    connect(Form->ButtonCancel, &QPushButton::clicked, this, &TFormDialogMergeTagsMKV::ButtonCancelClick);
    LoadSettings();
}

TFormDialogMergeTagsMKV::~TFormDialogMergeTagsMKV() = default;

bool TFormDialogMergeTagsMKV::LoadSettings()
{
    Settings.Load(FIniFileName);
    switch (Settings.Choice()) {
    case TPasteChoice::ClearAll: Form->RadioButtonClearAll->setChecked(true); break;
    case TPasteChoice::Merge: Form->RadioButtonMerge->setChecked(true); break;
    case TPasteChoice::MergeKeepExisting: Form->RadioButtonMergeKeep->setChecked(true); break;
    }
    // The stored flag says whether to show the dialog, so the box shows its opposite.
    Form->CheckBoxDoNotShowAgain->setChecked(!Settings.DisplayDialog);
    return true;
}

bool TFormDialogMergeTagsMKV::SaveSettings()
{
    return Settings.Save(FIniFileName);
}

void TFormDialogMergeTagsMKV::ButtonOKClick()
{
    Settings.DisplayDialog = !Form->CheckBoxDoNotShowAgain->isChecked();
    // All three choices are written from their buttons, so no earlier true value survives.
    Settings.ClearAll = Form->RadioButtonClearAll->isChecked();
    Settings.Merge = Form->RadioButtonMerge->isChecked();
    Settings.MergeKeepExisting = Form->RadioButtonMergeKeep->isChecked();
    // The result is ignored: the dialog accepts even when the file cannot be written, and Ask
    // still hands out the choice.
    SaveSettings();
    // The only place Canceled becomes false, which is why Cancel, Esc and the frame all read as
    // cancelled.
    Canceled = false;
    accept();
}

void TFormDialogMergeTagsMKV::ButtonCancelClick()
{
    Canceled = true;
    reject();
}

bool TFormDialogMergeTagsMKV::Ask(QWidget *Owner, const QString &IniFileName, TMergeTagsMKVSettings &Answer)
{
    TFormDialogMergeTagsMKV Dialog(Owner, IniFileName);
    Dialog.exec();
    if (Dialog.Canceled)
        return false;
    // Settings already holds the answer written by ButtonOKClick.
    Answer = Dialog.Settings;
    return true;
}

} // namespace velmora
