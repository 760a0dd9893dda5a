#pragma once

#include "TSettingsValues.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFormDialogMergeTagsTemplate;
}

namespace velmora {

// Asks how a tag template meets the tags a file already has: the template's values replace
// existing ones, or existing values stay and only new tags are added. Fixed size, centred on its
// owner. OK can only be clicked once a mode is chosen; anything but OK (Cancel, Esc, the window
// frame) leaves Canceled true, so a closed question never rewrites files.
class TFormDialogMergeTagsTemplate : public QDialog
{
    Q_OBJECT

public:
    // Shows the remembered choice of Settings.
    TFormDialogMergeTagsTemplate(QWidget *Owner, const TSettingsValues &Settings);
    ~TFormDialogMergeTagsTemplate() override;

    bool Canceled = true;

    void LoadSettings(const TSettingsValues &Settings);
    // The three remembered values: whether the question is shown next time and the mode chosen.
    void SaveSettings(TSettingsValues &Settings) const;

    std::unique_ptr<Ui::TFormDialogMergeTagsTemplate> Form;

private:
    void ButtonOKClick();
    void ButtonCancelClick();
    void UpdateButtons();
};

} // namespace velmora
