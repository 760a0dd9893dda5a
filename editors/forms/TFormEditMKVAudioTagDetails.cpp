/*
 * The audio tag details window on top of the shared details form: the constructor makes the audio
 * editor model, hands it to the base and keeps a typed reference to it as Model. It then lays out
 * the widgets, binds each one to a field of TTagFieldValues and each lock button to its field and
 * the widgets it guards, and fills the choice lists before SetUpForm. The track boxes are shown
 * read only, and the album-artist sort order edit is disabled, with its lock only kept in step
 * with lock-all.
 */
#include "TFormEditMKVAudioTagDetails.h"

#include "ui_TFormEditMKVAudioTagDetails.h"

#include <QComboBox>
#include <QToolButton>

namespace velmora {

TFormEditMKVAudioTagDetails::TFormEditMKVAudioTagDetails(IStreamListHost &Host, const QString &IniFileName,
                                                         QWidget *Parent)
    : TTagDetailsForm(std::make_unique<TAudioTagEditorModel>(Host), Host, IniFileName, Parent),
      Model(static_cast<TAudioTagEditorModel &>(BaseModel())), FUi(std::make_unique<Ui::TFormEditMKVAudioTagDetails>())
{
    FUi->setupUi(this);
    Ui::TFormEditMKVAudioTagDetails &U = *FUi;
    BuildBindings();
    U.ComboBoxMedia->addItems(MediaEntries());
    U.ComboBoxContentRating->addItems(ContentRatingEntries());
    U.ComboBoxGenre->addItems(AudioGenreEntries());
    // The key box is bound by index (FIndexCombos), so the order of KeyEntries fixes which value
    // each index stands for.
    for (const TKeyEntry &Entry : KeyEntries)
        U.ComboBoxKey->addItem(QString::fromUtf8(Entry.Entry));
    // Shown as the file holds them, never written: boxes that looked editable would drop what
    // the user typed.
    for (QSpinBox *Box : {U.SpinEditTrack, U.SpinEditTotalTracks}) {
        Box->setReadOnly(true);
        Box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // The tooltip is borrowed from the track lock, which is itself disabled below.
        Box->setToolTip(U.ToolButtonLockTrack->toolTip());
    }
    // Its FLocks entry guards no widgets, so the button only shows the lock state of the track
    // field.
    U.ToolButtonLockTrack->setEnabled(false);
    // Maps to no tag, as the country list.
    U.EditAlbumArtistSortOrder->setEnabled(false);
    // Toggling this lock only redraws its icon; there is no field behind it.
    connect(U.ToolButtonLockAlbumArtistSortOrder, &QToolButton::toggled, this,
            [this] { ShowLockIcon(FUi->ToolButtonLockAlbumArtistSortOrder); });
    SetUpForm(AudioTargetEntries(), {U.ComboBoxMedia, U.ComboBoxContentRating, U.ComboBoxGenre});
    // Its lock guards nothing that is written, but lock-all covers it like every other.
    connect(U.ToolButtonLockAll, &QToolButton::toggled, U.ToolButtonLockAlbumArtistSortOrder, &QToolButton::setChecked);
    // No toggle has happened yet, so the first icon is drawn here.
    ShowLockIcon(U.ToolButtonLockAlbumArtistSortOrder);
}

TFormEditMKVAudioTagDetails::~TFormEditMKVAudioTagDetails() = default;

void TFormEditMKVAudioTagDetails::BuildBindings()
{
    Ui::TFormEditMKVAudioTagDetails &U = *FUi;
    using V = TTagFieldValues;
    FTexts = {
        {U.EditRemixBy, &V::RemixBy},
        {U.EditAlbum, &V::Album},
        {U.EditGrouping, &V::Grouping},
        {U.EditStudio, &V::Studio},
        {U.EditAlbumSortOrder, &V::AlbumSortOrder},
    };
    FComboTexts = {
        {U.ComboBoxGenre, &V::Genre},
    };
    FNumbers = {
        {U.SpinEditTrack, &V::Track}, {U.SpinEditTotalTracks, &V::TotalTracks}, {U.SpinEditCD, &V::CD},
        {U.SpinEditTotalCDs, &V::TotalCDs}, {U.SpinEditBPM, &V::BPM},
    };
    // Genre is bound by its text (FComboTexts), so a typed genre is kept; the key is bound by
    // position in the list.
    FIndexCombos = {{U.ComboBoxKey, &V::Key}};
    using F = TTagField;
    // The CD lock guards both the CD and the total-CDs boxes.
    FLocks = {
        {F::RemixBy, U.ToolButtonLockRemixBy, {U.EditRemixBy}},
        {F::Album, U.ToolButtonLockAlbum, {U.EditAlbum}},
        {F::Genre, U.ToolButtonLockGenre, {U.ComboBoxGenre}},
        {F::Grouping, U.ToolButtonLockGrouping, {U.EditGrouping}},
        {F::Studio, U.ToolButtonLockStudio, {U.EditStudio}},
        {F::Track, U.ToolButtonLockTrack, {}},
        {F::CD, U.ToolButtonLockCD, {U.SpinEditCD, U.SpinEditTotalCDs}},
        {F::BPM, U.ToolButtonLockBPM, {U.SpinEditBPM}},
        {F::Key, U.ToolButtonLockKey, {U.ComboBoxKey}},
        {F::AlbumSortOrder, U.ToolButtonLockAlbumSortOrder, {U.EditAlbumSortOrder}},
    };
}

} // namespace velmora
