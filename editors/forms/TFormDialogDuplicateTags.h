#pragma once

#include "DuplicateIgnoreTypes.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFormDialogDuplicateTags;
}

namespace velmora {

// Asks which differences do not keep two SimpleTags apart when duplicates are deleted, and
// whether the tags tree editor works on its selected branch or on the whole document. Fixed
// size, centred on its owner; both buttons close it, only OK sets YesClicked.
class TFormDialogDuplicateTags : public QDialog
{
    Q_OBJECT

public:
    explicit TFormDialogDuplicateTags(QWidget *Owner = nullptr);
    ~TFormDialogDuplicateTags() override;

    bool YesClicked = false;

    // The batch commands always work on whole files: the branch choice is shown as "Global" and
    // cannot be changed.
    void SetWholeFilesOnly();
    bool GlobalChecked() const;
    TDuplicateIgnoreChecks Checks() const;
    TMKVDuplicateIgnoreTypes IgnoreTypes() const { return DuplicateIgnoreTypes(Checks()); }

    std::unique_ptr<Ui::TFormDialogDuplicateTags> Form;

private:
    void ButtonOKClick();
    void ButtonCancelClick();
};

} // namespace velmora
