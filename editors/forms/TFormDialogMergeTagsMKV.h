#pragma once

#include "TMergeTagsMKVSettings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFormDialogMergeTagsMKV;
}

namespace velmora {

// Asks how pasted tags meet the editor's: clear all and add the new ones (preset), merge with
// the new values replacing existing ones, or merge keeping existing values. Fixed size, centred
// on its owner. Anything but OK (Cancel, Esc, the window frame) leaves Canceled true.
class TFormDialogMergeTagsMKV : public QDialog
{
    Q_OBJECT

public:
    // Loads the remembered choice of the settings file IniFileName.
    TFormDialogMergeTagsMKV(QWidget *Owner, const QString &IniFileName);
    ~TFormDialogMergeTagsMKV() override;

    bool Canceled = true;
    // The flag and the choice as loaded, and after OK as chosen.
    TMergeTagsMKVSettings Settings;

    // Reads the flag and the three choices into the dialog; true.
    bool LoadSettings();
    // Writes the flag and the three choices (making the settings file when missing); false when
    // the file cannot be written.
    bool SaveSettings();

    // Shows the question modally; true with Settings holding the answer, false when cancelled.
    static bool Ask(QWidget *Owner, const QString &IniFileName, TMergeTagsMKVSettings &Answer);

    std::unique_ptr<Ui::TFormDialogMergeTagsMKV> Form;

private:
    void ButtonOKClick();
    void ButtonCancelClick();

    QString FIniFileName;
};

} // namespace velmora
