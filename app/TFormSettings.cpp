/*
 * A settings dialog built entirely in code that moves values between a TSettingsValues record and
 * its controls and keeps a separate search-folder list. LoadSettings reads the settings file into
 * the shared CurrentSettings, fills the controls and applies the values to the program. It runs at
 * construction, on every show, and on Cancel to throw away edits. SaveSettings goes the other way:
 * it starts from the values in memory, so fields with no control keep them, then applies the
 * result and writes the file. The search folders live in the list widget and are written to their
 * own file on Save, or when SearchPathAdd changes the list.
 */
#include "TFormSettings.h"

#include "IDialogs.h"
#include "ILog.h"
#include "TDisplayScale.h"
#include "TMediaCache.h"
#include "TSearchFolders.h"
#include "TSettingsStore.h"
#include "TMKVTags.h"
#include "WindowPlace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

// The help page that Label11Click opens.
const QString TFormSettings::TargetTypesHelpAddress =
    QStringLiteral("https://www.matroska.org/technical/tagging.html");

namespace {

// Parallel arrays: entry i of ScalingValues goes with caption i, so index 0 is value 0 with "As
// system (Default)" and index 2 is 120 with "125%".
const int ScalingValues[] = {0, 96, 120, 144, 168, 192};
const char *const ScalingCaptions[] = {"As system (Default)", "100%", "125%", "150%", "175%", "200%"};
// Offered in this order in both target-type boxes and stored as text, never as numbers.
const char *const TargetTypeValues[] = {"70", "60", "50", "40", "30", "20", "10"};

QComboBox *TargetTypeBox(QWidget *Parent)
{
    // Each item's text is the value itself, and ControlsToValues reads it back with currentText.
    auto *Box = new QComboBox(Parent);
    for (const char *Value : TargetTypeValues)
        Box->addItem(QString::fromLatin1(Value));
    return Box;
}

void SelectTargetType(QComboBox *Box, const QString &Value)
{
    // findText needs an exact match; a stored "35" is not among the seven, so it is appended as
    // the eighth item, index 7, and selected.
    int Index = Box->findText(Value);
    if (Index < 0) {
        // A value written by hand stays selectable, so saving does not silently change it.
        Box->addItem(Value);
        Index = Box->count() - 1;
    }
    Box->setCurrentIndex(Index);
}

// Sets range and step together; the thumbnail boxes, for example, clamp to 64 through 5000 in
// steps of 10.
QSpinBox *SpinBox(QWidget *Parent, int Minimum, int Maximum, int Step)
{
    auto *Box = new QSpinBox(Parent);
    Box->setRange(Minimum, Maximum);
    Box->setSingleStep(Step);
    return Box;
}

} // namespace

TFormSettings::TFormSettings(QWidget *Parent, const QString &SettingsFileName, const QString &SearchFoldersFileName)
    : QDialog(Parent), FSettingsFileName(SettingsFileName), FSearchFoldersFileName(SearchFoldersFileName)
{
    setWindowTitle(QStringLiteral("Settings"));
    // The controls must exist before LoadSettings writes values into them.
    BuildControls();
    LoadSettings();
    LoadSearchFolders();
}

// Every widget is created with a group box or the dialog as its parent, so Qt's parent tree owns
// it; the fields keep pointers for the other methods.
void TFormSettings::BuildControls()
{
    // Search folders
    auto *GroupSearch = new QGroupBox(QStringLiteral("Search folders"), this);
    CheckBoxCollect = new QCheckBox(QStringLiteral("Collect"), GroupSearch);
    CheckBoxCollect->setToolTip(QStringLiteral("Add the folder of every loaded file to the search folders"));
    ListBoxSearchFolders = new QListWidget(GroupSearch);
    // Extended selection lets one press of "-" remove several folders.
    ListBoxSearchFolders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ButtonAddPath = new QPushButton(QStringLiteral("+"), GroupSearch);
    ButtonAddPath->setToolTip(QStringLiteral("Add a folder..."));
    ButtonRemove = new QPushButton(QStringLiteral("-"), GroupSearch);
    ButtonClear = new QPushButton(QStringLiteral("Clear"), GroupSearch);
    auto *SearchButtons = new QHBoxLayout;
    SearchButtons->addWidget(CheckBoxCollect);
    SearchButtons->addStretch();
    SearchButtons->addWidget(ButtonAddPath);
    SearchButtons->addWidget(ButtonRemove);
    SearchButtons->addWidget(ButtonClear);
    auto *SearchLayout = new QVBoxLayout(GroupSearch);
    SearchLayout->addWidget(ListBoxSearchFolders);
    SearchLayout->addLayout(SearchButtons);

    // Display
    auto *GroupDisplay = new QGroupBox(QStringLiteral("Display"), this);
    ComboBoxScaling = new QComboBox(GroupDisplay);
    for (const char *Caption : ScalingCaptions)
        ComboBoxScaling->addItem(QString::fromUtf8(Caption));
    CheckBoxAnimatePageChange = new QCheckBox(QStringLiteral("Animate page change"), GroupDisplay);
    auto *DisplayLayout = new QGridLayout(GroupDisplay);
    DisplayLayout->addWidget(new QLabel(QStringLiteral("Scale display:"), GroupDisplay), 0, 0);
    DisplayLayout->addWidget(ComboBoxScaling, 0, 1);
    DisplayLayout->addWidget(new QLabel(QStringLiteral("Applying this setting requires restart."), GroupDisplay), 1, 0, 1, 2);
    DisplayLayout->addWidget(CheckBoxAnimatePageChange, 2, 0, 1, 2);

    // Options
    auto *GroupOptions = new QGroupBox(QStringLiteral("Options"), this);
    CheckBoxPreserveFileDateTime = new QCheckBox(QStringLiteral("Preserve file date and time when saving tags"), GroupOptions);
    CheckBoxSetDateTimeTagged = new QCheckBox(QStringLiteral("Set date and time tagged when saving tags"), GroupOptions);
    CheckBoxLoadLastList = new QCheckBox(QStringLiteral("Load last list on startup"), GroupOptions);
    CheckBoxShowSplash = new QCheckBox(QStringLiteral("Show splash screen on startup"), GroupOptions);
    auto *OptionsLayout = new QVBoxLayout(GroupOptions);
    OptionsLayout->addWidget(CheckBoxPreserveFileDateTime);
    OptionsLayout->addWidget(CheckBoxSetDateTimeTagged);
    OptionsLayout->addWidget(CheckBoxLoadLastList);
    OptionsLayout->addWidget(CheckBoxShowSplash);
    // One row, so that the dialog still fits a small screen.
    CheckBoxUseTagCache = new QCheckBox(QStringLiteral("Keep a tag cache"), GroupOptions);
    ButtonClearCache = new QPushButton(QStringLiteral("Clear cache"), GroupOptions);
    auto *TagCacheRow = new QHBoxLayout;
    // Stretch 1 gives the check box the free width, and the button keeps its own size.
    TagCacheRow->addWidget(CheckBoxUseTagCache, 1);
    TagCacheRow->addWidget(ButtonClearCache);
    OptionsLayout->addLayout(TagCacheRow);

    // File dialogs
    auto *GroupFileDialogs = new QGroupBox(QStringLiteral("File dialogs"), this);
    RadioButtonWindowsDialogs = new QRadioButton(QStringLiteral("Standard system dialogs"), GroupFileDialogs);
    RadioButtonQuarnelDialogs = new QRadioButton(QStringLiteral("Quarnel Dialogs™ by Korvane"), GroupFileDialogs);
    auto *FileDialogsLayout = new QVBoxLayout(GroupFileDialogs);
    FileDialogsLayout->addWidget(RadioButtonWindowsDialogs);
    FileDialogsLayout->addWidget(RadioButtonQuarnelDialogs);

    // Video frames preview
    auto *GroupFrames = new QGroupBox(QStringLiteral("Video frames preview"), this);
    RadioButtonFramesAutomatic = new QRadioButton(QStringLiteral("Sample frames from entire video automatically"), GroupFrames);
    RadioButtonFramesSeconds = new QRadioButton(QStringLiteral("Sample frames every specified seconds"), GroupFrames);
    // The seconds box takes 1 through 3600 in steps of 1.
    SpinEditSeconds = SpinBox(GroupFrames, 1, 3600, 1);
    SpinEditThumbnailWidth = SpinBox(GroupFrames, 64, 5000, 10);
    SpinEditThumbnailHeight = SpinBox(GroupFrames, 64, 5000, 10);
    auto *FramesLayout = new QGridLayout(GroupFrames);
    FramesLayout->addWidget(RadioButtonFramesAutomatic, 0, 0, 1, 2);
    FramesLayout->addWidget(RadioButtonFramesSeconds, 1, 0);
    FramesLayout->addWidget(SpinEditSeconds, 1, 1);
    FramesLayout->addWidget(new QLabel(QStringLiteral("Thumbnail width:"), GroupFrames), 2, 0);
    FramesLayout->addWidget(SpinEditThumbnailWidth, 2, 1);
    FramesLayout->addWidget(new QLabel(QStringLiteral("Thumbnail height:"), GroupFrames), 3, 0);
    FramesLayout->addWidget(SpinEditThumbnailHeight, 3, 1);

    // Hints and dialogs, cover art
    auto *GroupHints = new QGroupBox(QStringLiteral("Hints and dialogs"), this);
    CheckBoxDisplayAddPosterDialog = new QCheckBox(QStringLiteral("Ask to set TheMovieDB cover art (poster)"), GroupHints);
    CheckBoxDisplayMergeTagsDialog = new QCheckBox(QStringLiteral("Display merge tags confirmation dialog when pasting"), GroupHints);
    CheckBoxDisplayMergeTagsTemplateDialog =
        new QCheckBox(QStringLiteral("Display merge tags confirmation dialog for templates"), GroupHints);
    ButtonResetHintsDialogs = new QPushButton(QStringLiteral("Reset all hints and dialogs to show"), GroupHints);
    auto *HintsLayout = new QVBoxLayout(GroupHints);
    HintsLayout->addWidget(CheckBoxDisplayAddPosterDialog);
    HintsLayout->addWidget(CheckBoxDisplayMergeTagsDialog);
    HintsLayout->addWidget(CheckBoxDisplayMergeTagsTemplateDialog);
    HintsLayout->addWidget(ButtonResetHintsDialogs, 0, Qt::AlignLeft);

    auto *GroupPoster = new QGroupBox(QStringLiteral(" Cover art/poster: "), this);
    RadioButtonPreferPortrait = new QRadioButton(QStringLiteral("Prefer portrait"), GroupPoster);
    RadioButtonPreferLandscape = new QRadioButton(QStringLiteral("Prefer landscape"), GroupPoster);
    auto *PosterLayout = new QHBoxLayout(GroupPoster);
    PosterLayout->addWidget(RadioButtonPreferPortrait);
    PosterLayout->addWidget(RadioButtonPreferLandscape);
    PosterLayout->addStretch();

    // Tags
    auto *GroupTags = new QGroupBox(QStringLiteral("Tags"), this);
    ComboBoxTargetTypeVideo = TargetTypeBox(GroupTags);
    ComboBoxTargetTypeAudio = TargetTypeBox(GroupTags);
    Label11 = new QLabel(QStringLiteral("More info on target types..."), GroupTags);
    Label11->setCursor(Qt::PointingHandCursor);
    // The label has no click signal; the filter makes it act as a link.
    Label11->installEventFilter(this);
    auto *TagsLayout = new QFormLayout(GroupTags);
    TagsLayout->addRow(QStringLiteral("Default target type for video files:"), ComboBoxTargetTypeVideo);
    TagsLayout->addRow(QStringLiteral("Default target type for audio files:"), ComboBoxTargetTypeAudio);
    TagsLayout->addRow(Label11);
    // The movie database asks every user for an own key; it is the one online setting people change.
    EditTmdbApiKey = new QLineEdit(GroupTags);
    EditTmdbApiKey->setPlaceholderText(QStringLiteral("Your own key from themoviedb.org"));
    auto *TmdbHint = new QLabel(QStringLiteral("Get a free API key with an account at The Movie DB web site "
                                               "(Settings > API)."),
                                GroupTags);
    TmdbHint->setWordWrap(true);
    TagsLayout->addRow(QStringLiteral("TMDB API key:"), EditTmdbApiKey);
    TagsLayout->addRow(TmdbHint);

    ButtonSave = new QPushButton(QStringLiteral("Save"), this);
    // As the default button, Save takes the Enter key.
    ButtonSave->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(ButtonSave);
    Buttons->addWidget(ButtonCancel);

    // The two columns share the width equally, and in the left column the search list takes the
    // spare height.
    auto *Left = new QVBoxLayout;
    Left->addWidget(GroupSearch, 1);
    Left->addWidget(GroupDisplay);
    Left->addWidget(GroupFileDialogs);
    Left->addWidget(GroupTags);
    auto *Right = new QVBoxLayout;
    Right->addWidget(GroupOptions);
    Right->addWidget(GroupFrames);
    Right->addWidget(GroupPoster);
    Right->addWidget(GroupHints);
    // The stretch keeps the right column's groups at the top.
    Right->addStretch();
    auto *Columns = new QHBoxLayout;
    Columns->addLayout(Left, 1);
    Columns->addLayout(Right, 1);
    auto *Layout = new QVBoxLayout(this);
    Layout->addLayout(Columns);
    Layout->addLayout(Buttons);

    // Label11 is not connected here; its clicks come through eventFilter.
    connect(ButtonSave, &QPushButton::clicked, this, &TFormSettings::ButtonSaveClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormSettings::ButtonCancelClick);
    connect(ButtonAddPath, &QPushButton::clicked, this, &TFormSettings::ButtonAddPathClick);
    connect(ButtonRemove, &QPushButton::clicked, this, &TFormSettings::ButtonRemoveClick);
    connect(ButtonClear, &QPushButton::clicked, this, &TFormSettings::ButtonClearClick);
    connect(ButtonResetHintsDialogs, &QPushButton::clicked, this, &TFormSettings::ButtonResetHintsDialogsClick);
    connect(ButtonClearCache, &QPushButton::clicked, this, &TFormSettings::ButtonClearCacheClick);
}

void TFormSettings::ValuesToControls(const TSettingsValues &V)
{
    CheckBoxCollect->setChecked(V.CollectFolders);
    // Each of the six values is compared, and a match selects its index.
    for (int i = 0; i < int(std::size(ScalingValues)); ++i)
        if (ScalingValues[i] == V.Scaling)
            ComboBoxScaling->setCurrentIndex(i); // other values leave the selection as it is
    CheckBoxAnimatePageChange->setChecked(V.AnimatePageChange);
    CheckBoxPreserveFileDateTime->setChecked(V.PreserveFileDateTime);
    CheckBoxSetDateTimeTagged->setChecked(V.SetDateTimeTagged);
    CheckBoxLoadLastList->setChecked(V.LoadLastListOnStartup);
    CheckBoxUseTagCache->setChecked(V.UseTagCache);
    // False: nothing has just been cleared, so the button shows its normal state.
    ShowCacheState(false);
    CheckBoxShowSplash->setChecked(V.ShowSplashScreenOnStartup);
    RadioButtonWindowsDialogs->setChecked(V.UseStandardFileDialogs);
    // Both radios come from one value, so exactly one is checked.
    RadioButtonQuarnelDialogs->setChecked(!V.UseStandardFileDialogs);
    RadioButtonFramesAutomatic->setChecked(V.FramesAutomatic);
    RadioButtonFramesSeconds->setChecked(V.FramesSeconds);
    SpinEditSeconds->setValue(V.FramesSecondsValue);
    SpinEditThumbnailWidth->setValue(V.FrameThumbnailWidth);
    SpinEditThumbnailHeight->setValue(V.FrameThumbnailHeight);
    CheckBoxDisplayAddPosterDialog->setChecked(V.HintDisplayAddPosterDialog);
    RadioButtonPreferPortrait->setChecked(V.PreferPortrait);
    RadioButtonPreferLandscape->setChecked(V.PreferLandscape);
    CheckBoxDisplayMergeTagsDialog->setChecked(V.DisplayMergeTagsDialog);
    CheckBoxDisplayMergeTagsTemplateDialog->setChecked(V.DisplayMergeTagsTemplateDialog);
    SelectTargetType(ComboBoxTargetTypeVideo, V.DefaultTargetTypeVideo);
    SelectTargetType(ComboBoxTargetTypeAudio, V.DefaultTargetTypeAudio);
    EditTmdbApiKey->setText(V.TmdbApiKey);
}

TSettingsValues TFormSettings::ControlsToValues() const
{
    // The hints without a control and the main window's hints come from memory.
    TSettingsValues V = CurrentSettings();
    V.CollectFolders = CheckBoxCollect->isChecked();
    // The index is clamped into the array: with no selection, currentIndex is -1, which becomes 0
    // and stores value 0.
    V.Scaling = ScalingValues[qBound(0, ComboBoxScaling->currentIndex(), int(std::size(ScalingValues)) - 1)];
    V.AnimatePageChange = CheckBoxAnimatePageChange->isChecked();
    V.PreserveFileDateTime = CheckBoxPreserveFileDateTime->isChecked();
    V.SetDateTimeTagged = CheckBoxSetDateTimeTagged->isChecked();
    V.LoadLastListOnStartup = CheckBoxLoadLastList->isChecked();
    V.UseTagCache = CheckBoxUseTagCache->isChecked();
    V.ShowSplashScreenOnStartup = CheckBoxShowSplash->isChecked();
    // With neither radio checked, the standard dialogs are chosen.
    V.UseStandardFileDialogs = !RadioButtonQuarnelDialogs->isChecked();
    V.FramesAutomatic = RadioButtonFramesAutomatic->isChecked();
    V.FramesSeconds = RadioButtonFramesSeconds->isChecked();
    V.FramesSecondsValue = SpinEditSeconds->value();
    V.FrameThumbnailWidth = SpinEditThumbnailWidth->value();
    V.FrameThumbnailHeight = SpinEditThumbnailHeight->value();
    V.HintDisplayAddPosterDialog = CheckBoxDisplayAddPosterDialog->isChecked();
    V.PreferPortrait = RadioButtonPreferPortrait->isChecked();
    V.PreferLandscape = RadioButtonPreferLandscape->isChecked();
    V.DisplayMergeTagsDialog = CheckBoxDisplayMergeTagsDialog->isChecked();
    V.DisplayMergeTagsTemplateDialog = CheckBoxDisplayMergeTagsTemplateDialog->isChecked();
    // The text is read, so a hand-written value added by SelectTargetType is saved as it is.
    V.DefaultTargetTypeVideo = ComboBoxTargetTypeVideo->currentText();
    V.DefaultTargetTypeAudio = ComboBoxTargetTypeAudio->currentText();
    // Spaces around a pasted key are dropped before storing.
    V.TmdbApiKey = EditTmdbApiKey->text().trimmed();
    return V;
}

bool TFormSettings::LoadSettings()
{
    ILog::Current().Log(QStringLiteral("Loading settings..."), false);
    // The file name and the values in memory go to LoadFromFile, and its result replaces the
    // shared settings.
    CurrentSettings() = TSettingsStore::LoadFromFile(FSettingsFileName, CurrentSettings());
    ValuesToControls(CurrentSettings());
    // Applying at once brings the cache and the thumbnail size into line with what was loaded.
    ApplySettingsToProgram(CurrentSettings());
    ILog::Current().Log(QStringLiteral("Settings successfully loaded."), false);
    // Always true; nothing above reports a failure.
    return true;
}

bool TFormSettings::SaveSettings()
{
    ILog::Current().Log(QStringLiteral("Saving settings..."), false);
    // The shared settings take the new values even when writing the file fails; that failure only
    // goes to the log.
    CurrentSettings() = ControlsToValues();
    ApplySettingsToProgram(CurrentSettings());
    if (!TSettingsStore::SaveToFile(FSettingsFileName, CurrentSettings()))
        ILog::Current().Log(QStringLiteral("Error while saving settings: ") + FSettingsFileName, false);
    else
        ILog::Current().Log(QStringLiteral("Settings successfully saved."), false);
    // Always true, whether or not the file was written.
    return true;
}

void TFormSettings::LoadSearchFolders()
{
    // Cleared first, so loading replaces the list instead of adding to it.
    ListBoxSearchFolders->clear();
    ListBoxSearchFolders->addItems(TSearchFolders::LoadFromFile(FSearchFoldersFileName));
}

void TFormSettings::SaveSearchFolders()
{
    TSearchFolders::SaveToFile(FSearchFoldersFileName, SearchFolders());
}

QStringList TFormSettings::SearchFolders() const
{
    QStringList List;
    for (int i = 0; i < ListBoxSearchFolders->count(); ++i)
        List << ListBoxSearchFolders->item(i)->text();
    return List;
}

void TFormSettings::SearchPathAdd(const QString &Path)
{
    // Empty paths and paths that are not existing folders are ignored.
    if (Path.isEmpty() || !QFileInfo(Path).isDir())
        return;
    // Folders are kept with a trailing slash: "/media/films" becomes "/media/films/".
    const QString Folder = Path.endsWith(QLatin1Char('/')) ? Path : Path + QLatin1Char('/');
    QStringList List = SearchFolders();
    TSearchFolders::Merge(List, Folder);
    // Collecting runs once per added file; the file is written only when the list changed.
    if (List == SearchFolders())
        return;
    ListBoxSearchFolders->clear();
    ListBoxSearchFolders->addItems(List);
    // A changed list is written at once, without waiting for Save.
    SaveSearchFolders();
}

void TFormSettings::showEvent(QShowEvent *Event)
{
    // Each show reloads, so edits left from an earlier dismissal are gone and the controls match
    // the file.
    LoadSettings();
    QDialog::showEvent(Event);
    // Centred over the main window, the dialog may reach past the screen's edge.
    KeepWindowOnScreen(*this);
}

void TFormSettings::ButtonSaveClick()
{
    // Settings first, then folders; the dialog closes only after both writes.
    SaveSettings();
    SaveSearchFolders();
    accept();
    // The callback runs after accept has closed the dialog.
    if (FOnSaved)
        FOnSaved();
}

void TFormSettings::ButtonCancelClick()
{
    // Remove and Clear change only the widget, so reloading both files undoes them along with
    // every control edit.
    LoadSettings();
    LoadSearchFolders();
    reject();
}

void TFormSettings::ButtonAddPathClick()
{
    // An empty result means the picker was cancelled.
    const QString Folder = IDialogs::Current().PickFolder(QStringLiteral("Add a folder..."), QDir::homePath());
    if (!Folder.isEmpty())
        SearchPathAdd(Folder);
}

void TFormSettings::ButtonRemoveClick()
{
    // Deleting an item removes it from the widget; the file changes only on Save.
    qDeleteAll(ListBoxSearchFolders->selectedItems());
}

void TFormSettings::ButtonClearClick()
{
    // Like Remove, this touches only the widget until Save.
    ListBoxSearchFolders->clear();
}

void TFormSettings::ButtonClearCacheClick()
{
    try {
        // Emptying it changes no file and loses nothing that cannot be read again, so it asks nothing.
        if (TMediaCache::Clear()) {
            ILog::Current().Log(QStringLiteral("Tag cache cleared."), false);
            // True makes the button read "Cache cleared" and turn disabled.
            ShowCacheState(true);
        } else {
            // The log line names the cache file that could not be emptied.
            ILog::Current().Log(QStringLiteral("The tag cache could not be cleared: ") + TMediaCache::FileName(), false);
        }
    } catch (...) {
    }
}

void TFormSettings::ShowCacheState(bool JustCleared)
{
    // The button says what a press did, and its tip what a press would forget, so that a user
    // sees the cache is in use and how large it has grown.
    ButtonClearCache->setText(JustCleared ? QStringLiteral("Cache cleared") : QStringLiteral("Clear cache"));
    // A negative count is treated below as a cache that is switched off.
    const qint64 Entries = TMediaCache::EntryCount();
    // A cache switched off (by the setting or a failure) can still be emptied; without a file
    // there is nothing to clear.
    const bool HasFile = !TMediaCache::FileName().isEmpty();
    // The button is enabled only when there is a file with entries that was not just cleared; a
    // file with 0 entries leaves it disabled.
    ButtonClearCache->setEnabled(!JustCleared && HasFile && Entries != 0);
    if (!HasFile) {
        ButtonClearCache->setToolTip(QStringLiteral("The tag cache is not in use"));
        return;
    }
    if (Entries < 0) {
        ButtonClearCache->setToolTip(QStringLiteral("The tag cache is switched off; Clear cache empties ") +
                                     TMediaCache::FileName());
        return;
    }
    qint64 Bytes = 0;
    // The size counts the cache file and its "-wal" companion; max keeps any negative size from
    // lowering the total.
    for (const QString &Suffix : {QString(), QStringLiteral("-wal")})
        Bytes += std::max<qint64>(0, QFileInfo(TMediaCache::FileName() + Suffix).size());
    // 1 gives "1 file"; 12 gives "12 files".
    const QString Files = Entries == 1 ? QStringLiteral("1 file") : QString::number(Entries) + QStringLiteral(" files");
    ButtonClearCache->setToolTip(QStringLiteral("Forget what the tools said about %1 (%2 in %3); they are read "
                                                "again when they are next shown or searched")
                                     .arg(Files, QLocale().formattedDataSize(Bytes), TMediaCache::FileName()));
}

void TFormSettings::ButtonResetHintsDialogsClick()
{
    // A reference, so the hints without a control change in memory at once, and the Save that
    // follows keeps them because ControlsToValues starts from these values.
    TSettingsValues &V = CurrentSettings();
    V.HintLumbra = true;
    V.HintBeta = true;
    V.HintMultipleTagEdit = true;
    V.HintMultipleTagEditLockAllFields = true;
    V.HintSeries = true;
    V.DisplayMergeTagsDialog = true;
    V.DisplayMergeTagsTemplateDialog = true;
    // The check boxes must change too: ControlsToValues copies them over the values set above, so
    // old control states would undo the reset.
    CheckBoxDisplayAddPosterDialog->setChecked(true);
    CheckBoxDisplayMergeTagsDialog->setChecked(true);
    CheckBoxDisplayMergeTagsTemplateDialog->setChecked(true);
    IDialogs::Current().Information(
        QStringLiteral("All hints and dialogs reset to show. Click Save to save the changes."));
}

void TFormSettings::Label11Click()
{
    // Opens the help page with the desktop's default handler.
    QDesktopServices::openUrl(QUrl(TargetTypesHelpAddress));
}

bool TFormSettings::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Label11) {
        // The font is copied, changed and set back, since a label's font cannot be changed in
        // place.
        QFont Font = Label11->font();
        switch (Event->type()) {
        case QEvent::Enter:
            Font.setUnderline(true);
            Label11->setFont(Font);
            break;
        case QEvent::Leave:
            Font.setUnderline(false);
            Label11->setFont(Font);
            break;
        // A release of any mouse button opens the page.
        case QEvent::MouseButtonRelease:
            Label11Click();
            // Returning true consumes the release.
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void ApplySettingsToProgram(const TSettingsValues &Values)
{
    // The global default for keeping file times when tags are saved.
    PreserveFileDateTimeDefault = Values.PreserveFileDateTime;
    // Switches the tag cache on or off to match the setting.
    TMediaCache::SetEnabled(Values.UseTagCache);
    // The thumbnail size goes to the shared display scale, so the next frame previews use it.
    DisplayScale().SetFrameThumbnailSize(Values.FrameThumbnailWidth, Values.FrameThumbnailHeight);
}

} // namespace velmora
