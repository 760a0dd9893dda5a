#pragma once

#include "TSettingsValues.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace velmora {

// The settings dialog: its controls are bound to the program-wide settings record, which is
// read from and written to the settings file by TSettingsStore.
class TFormSettings : public QDialog
{
    Q_OBJECT

public:
    TFormSettings(QWidget *Parent, const QString &SettingsFileName, const QString &SearchFoldersFileName);

    bool LoadSettings();
    bool SaveSettings();
    void LoadSearchFolders();
    void SaveSearchFolders();
    void SearchPathAdd(const QString &Path);
    QStringList SearchFolders() const;

    // Runs after "Save" closed the dialog (the main window drops its frame-thumbnail caches).
    void SetOnSaved(std::function<void()> OnSaved) { FOnSaved = std::move(OnSaved); }

    void ButtonSaveClick();
    void ButtonCancelClick();
    void ButtonAddPathClick();
    void ButtonRemoveClick();
    void ButtonClearClick();
    void ButtonResetHintsDialogsClick();
    void ButtonClearCacheClick();
    // The Clear cache button's text, state and tip for the cache as it is now.
    void ShowCacheState(bool JustCleared);
    void Label11Click();

    static const QString TargetTypesHelpAddress;

    QCheckBox *CheckBoxCollect = nullptr;
    QListWidget *ListBoxSearchFolders = nullptr;
    QPushButton *ButtonAddPath = nullptr;
    QPushButton *ButtonRemove = nullptr;
    QPushButton *ButtonClear = nullptr;
    QComboBox *ComboBoxScaling = nullptr;
    QCheckBox *CheckBoxAnimatePageChange = nullptr;
    QCheckBox *CheckBoxPreserveFileDateTime = nullptr;
    QCheckBox *CheckBoxSetDateTimeTagged = nullptr;
    QCheckBox *CheckBoxLoadLastList = nullptr;
    QCheckBox *CheckBoxShowSplash = nullptr;
    QCheckBox *CheckBoxUseTagCache = nullptr;
    QPushButton *ButtonClearCache = nullptr;
    QRadioButton *RadioButtonWindowsDialogs = nullptr;
    QRadioButton *RadioButtonQuarnelDialogs = nullptr;
    QRadioButton *RadioButtonFramesAutomatic = nullptr;
    QRadioButton *RadioButtonFramesSeconds = nullptr;
    QSpinBox *SpinEditSeconds = nullptr;
    QSpinBox *SpinEditThumbnailWidth = nullptr;
    QSpinBox *SpinEditThumbnailHeight = nullptr;
    QCheckBox *CheckBoxDisplayAddPosterDialog = nullptr;
    QRadioButton *RadioButtonPreferPortrait = nullptr;
    QRadioButton *RadioButtonPreferLandscape = nullptr;
    QCheckBox *CheckBoxDisplayMergeTagsDialog = nullptr;
    QCheckBox *CheckBoxDisplayMergeTagsTemplateDialog = nullptr;
    QComboBox *ComboBoxTargetTypeVideo = nullptr;
    QComboBox *ComboBoxTargetTypeAudio = nullptr;
    QLabel *Label11 = nullptr;
    QLineEdit *EditTmdbApiKey = nullptr;
    QPushButton *ButtonResetHintsDialogs = nullptr;
    QPushButton *ButtonSave = nullptr;
    QPushButton *ButtonCancel = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildControls();
    void ValuesToControls(const TSettingsValues &Values);
    TSettingsValues ControlsToValues() const;

    QString FSettingsFileName;
    QString FSearchFoldersFileName;
    std::function<void()> FOnSaved;
};

// Applies the settings that other parts of the program hold outside the record.
void ApplySettingsToProgram(const TSettingsValues &Values);

} // namespace velmora
