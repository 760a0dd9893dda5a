/*
 * The video tag details window on top of the shared details form, over a TVideoTagEditorModel made
 * in the constructor and reached through the typed Model reference. The constructor binds the
 * video text and number fields and their locks, sets up the actors table, and then connects the
 * look-ups, the actor buttons and chapter mode. The actors table mirrors Model.ActorRows: each
 * actor handler changes the model first, and ShowOwnFields then rebuilds every row with the
 * table's signals blocked, so the rebuild never comes back through itemChanged. Every handler runs
 * inside Guarded.
 */
#include "TFormEditMKVVideoTagDetails.h"

#include "TDisplayScale.h"
#include "ui_TFormEditMKVVideoTagDetails.h"

#include <QComboBox>
#include <QToolButton>

namespace velmora {

TFormEditMKVVideoTagDetails::TFormEditMKVVideoTagDetails(IStreamListHost &Host, const QString &IniFileName,
                                                         QWidget *Parent)
    : TTagDetailsForm(std::make_unique<TVideoTagEditorModel>(Host), Host, IniFileName, Parent),
      Model(static_cast<TVideoTagEditorModel &>(BaseModel())), FUi(std::make_unique<Ui::TFormEditMKVVideoTagDetails>()),
      FChapterMode(Model, Host)
{
    FUi->setupUi(this);
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    // The window starts without the chapters panel; ShowChaptersPanel adds its height only when
    // chapter mode is entered.
    U.GroupBoxChapters->hide();
    BuildBindings();
    U.ComboBoxMedia->addItems(MediaEntries());
    U.ComboBoxContentRating->addItems(ContentRatingEntries());
    U.ComboBoxGenreVideo->addItems(VideoGenreEntries());
    const TDisplayScale &Scale = DisplayScale();
    // Cells are opened for editing only by the edit key or by ActorsClicked on a row that is
    // already selected, not by every click.
    U.ListViewActors->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Each row is as tall as a line edit.
    U.ListViewActors->verticalHeader()->setDefaultSectionSize(U.EditArtist->sizeHint().height());
    // The name column is 320 pixels at 96 dpi, scaled to the display.
    U.ListViewActors->horizontalHeader()->resizeSection(0, Scale.Scaled(320));
    SetUpForm(VideoTargetEntries(), {U.ComboBoxMedia, U.ComboBoxContentRating, U.ComboBoxGenreVideo});
    ConnectHandlers();
    ConnectChapterHandlers();
}

TFormEditMKVVideoTagDetails::~TFormEditMKVVideoTagDetails() = default;

void TFormEditMKVVideoTagDetails::BuildBindings()
{
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    FTexts = {
        {U.EditTVNetwork, &TTagFieldValues::TVNetwork},
        {U.EditShow, &TTagFieldValues::Show},
        {U.EditShowYear, &TTagFieldValues::ShowYear},
        {U.EditDirectedBy, &TTagFieldValues::DirectedBy},
        {U.EditDirectorOfPhotography, &TTagFieldValues::DirectorOfPhotography},
        {U.EditSoundEngineer, &TTagFieldValues::SoundEngineer},
        {U.EditArtDirector, &TTagFieldValues::ArtDirector},
        {U.EditProductionDesigner, &TTagFieldValues::ProductionDesigner},
        {U.EditChoreographer, &TTagFieldValues::Choreographer},
        {U.EditCostumeDesigner, &TTagFieldValues::CostumeDesigner},
        {U.EditWrittenBy, &TTagFieldValues::WrittenBy},
        {U.EditScreenplayBy, &TTagFieldValues::ScreenplayBy},
        {U.EditEditedBy, &TTagFieldValues::EditedBy},
        {U.EditProducer, &TTagFieldValues::Producer},
        {U.EditCoProducer, &TTagFieldValues::CoProducer},
        {U.EditExecutiveProducer, &TTagFieldValues::ExecutiveProducer},
        {U.EditDistributedBy, &TTagFieldValues::DistributedBy},
        {U.EditShowSortOrder, &TTagFieldValues::ShowSortOrder},
    };
    FComboTexts = {
        {U.ComboBoxGenreVideo, &TTagFieldValues::Genre},
    };
    FNumbers = {
        {U.SpinEditSeasonNumber, &TTagFieldValues::SeasonNumber},
        {U.SpinEditEpisodeNumber, &TTagFieldValues::EpisodeNumber},
    };
    using F = TTagField;
    FLocks = {
        {F::TVNetwork, U.ToolButtonLockTVNetwork, {U.EditTVNetwork}},
        {F::Show, U.ToolButtonLockShow, {U.EditShow}},
        {F::ShowYear, U.ToolButtonLockShowYear, {U.EditShowYear}},
        {F::SeasonNumber, U.ToolButtonLockSeasonNumber, {U.SpinEditSeasonNumber}},
        {F::EpisodeNumber, U.ToolButtonLockEpisodeNumber, {U.SpinEditEpisodeNumber}},
        {F::Genre, U.ToolButtonLockGenre, {U.ComboBoxGenreVideo}},
        {F::DirectedBy, U.ToolButtonLockDirectedBy, {U.EditDirectedBy}},
        {F::DirectorOfPhotography, U.ToolButtonLockDirectorOfPhotography, {U.EditDirectorOfPhotography}},
        {F::SoundEngineer, U.ToolButtonLockSoundEngineer, {U.EditSoundEngineer}},
        {F::ArtDirector, U.ToolButtonLockArtDirector, {U.EditArtDirector}},
        {F::ProductionDesigner, U.ToolButtonLockProductionDesigner, {U.EditProductionDesigner}},
        {F::Choreographer, U.ToolButtonLockChoreographer, {U.EditChoreographer}},
        {F::CostumeDesigner, U.ToolButtonLockCostumeDesigner, {U.EditCostumeDesigner}},
        {F::WrittenBy, U.ToolButtonLockWrittenBy, {U.EditWrittenBy}},
        {F::ScreenplayBy, U.ToolButtonLockScreenplayBy, {U.EditScreenplayBy}},
        {F::EditedBy, U.ToolButtonLockEditedBy, {U.EditEditedBy}},
        {F::Producer, U.ToolButtonLockProducer, {U.EditProducer}},
        {F::CoProducer, U.ToolButtonLockCoProducer, {U.EditCoProducer}},
        {F::ExecutiveProducer, U.ToolButtonLockExecutiveProducer, {U.EditExecutiveProducer}},
        {F::DistributedBy, U.ToolButtonLockDistributedBy, {U.EditDistributedBy}},
        {F::ShowSortOrder, U.ToolButtonLockShowSortOrder, {U.EditShowSortOrder}},
    };
}

void TFormEditMKVVideoTagDetails::ConnectHandlers()
{
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    // The button is enabled here and runs TheMovieDBClick.
    U.ToolButtonTheMovieDB->setEnabled(true);
    connect(U.ToolButtonTheMovieDB, &QToolButton::clicked, this, &TFormEditMKVVideoTagDetails::TheMovieDBClick);
    // The flag is stored in the model first, and then the lock states are shown again from it.
    connect(U.ToolButtonLockActors, &QToolButton::toggled, this, [this](bool Checked) {
        Model.ActorsLocked = Checked;
        ShowLockStates();
    });
    connect(U.ToolButtonIMDB, &QToolButton::clicked, this, [this] {
        Guarded("IMDB Look-up", [&] {
            // Reading the fields first builds the IMDb address from what is typed now, not from
            // the last stored values.
            ReadFields();
            OpenUrl(Model.IMDbLookUpUrl());
        });
    });
    connect(U.ListViewActors, &QTableWidget::clicked, this, &TFormEditMKVVideoTagDetails::ActorsClicked);
    connect(U.ListViewActors, &QTableWidget::itemChanged, this, &TFormEditMKVVideoTagDetails::ActorItemChanged);
    connect(U.ButtonAddActor, &QPushButton::clicked, this, &TFormEditMKVVideoTagDetails::AddActorClick);
    connect(U.ButtonDeleteActor, &QPushButton::clicked, this, &TFormEditMKVVideoTagDetails::DeleteActorClick);
    connect(U.ButtonActorUp, &QPushButton::clicked, this, [this] { MoveActorClick(true); });
    connect(U.ButtonActorDown, &QPushButton::clicked, this, [this] { MoveActorClick(false); });
    connect(U.ButtonClearActors, &QPushButton::clicked, this, &TFormEditMKVVideoTagDetails::ClearActorsClick);
}

// The button's signals are blocked, so setting it from the model does not fire toggled, which
// would write the flag back and redraw the locks again.
void TFormEditMKVVideoTagDetails::ShowOwnLockStates()
{
    QToolButton *Button = FUi->ToolButtonLockActors;
    const QSignalBlocker Blocker(Button);
    Button->setChecked(Model.ActorsLocked);
    ShowLockIcon(Button);
}

// isVisible is also false while the window itself is hidden.
bool TFormEditMKVVideoTagDetails::ChaptersPanelShown() const
{
    return FUi->GroupBoxChapters->isVisible();
}

void TFormEditMKVVideoTagDetails::ShowOwnFields()
{
    // With several files the first file's edition and chapter UIDs would be written into all.
    FUi->ToolButtonChapters->setEnabled(FChapterMode.Available() || FChapterMode.Active());
    // Each cell gets a new item that the table owns. Blocking the signals keeps setItem from
    // firing itemChanged, which would send every shown name back to the model.
    QTableWidget *List = FUi->ListViewActors;
    const QSignalBlocker Blocker(List);
    List->setRowCount(int(Model.ActorRows.size()));
    for (int Row = 0; Row < int(Model.ActorRows.size()); ++Row) {
        List->setItem(Row, 0, new QTableWidgetItem(Model.ActorRows[size_t(Row)].Name));
        List->setItem(Row, 1, new QTableWidgetItem(Model.ActorRows[size_t(Row)].Character));
    }
}

void TFormEditMKVVideoTagDetails::ActorsClicked(const QModelIndex &Index)
{
    // The click's column picks the editor: the name or the character of the selected row.
    if (Index.isValid() && FUi->ListViewActors->selectionModel()->isRowSelected(Index.row(), QModelIndex()))
        FUi->ListViewActors->edit(Index);
}

// Column 0 is the name and any other column is the character. The table row is used as the model's
// index, which holds because ShowOwnFields lists ActorRows in order.
void TFormEditMKVVideoTagDetails::ActorItemChanged(QTableWidgetItem *Item)
{
    Guarded("actor", [&] {
        if (Item->column() == 0)
            Model.SetActorName(Item->row(), Item->text());
        else
            Model.SetActorCharacter(Item->row(), Item->text());
    });
}

void TFormEditMKVVideoTagDetails::AddActorClick()
{
    Guarded("Add actor", [&] {
        // AddActor returns the new row. If that row is not in the rebuilt table, there is nothing
        // to focus or edit.
        const int Row = Model.AddActor();
        ShowOwnFields();
        QTableWidget *List = FUi->ListViewActors;
        if (Row < 0 || Row >= List->rowCount())
            return;
        // The name cell of the new row is made current, scrolled into view and opened, so the user
        // can type the name at once.
        List->setFocus();
        List->setCurrentCell(Row, 0);
        List->scrollToItem(List->item(Row, 0));
        List->editItem(List->item(Row, 0));
    });
}

void TFormEditMKVVideoTagDetails::DeleteActorClick()
{
    Guarded("Delete actor", [&] {
        // currentRow is -1 when no row is current, and then the model is not called.
        const int Row = FUi->ListViewActors->currentRow();
        if (Row >= 0 && Model.DeleteActor(Row))
            ShowOwnFields();
        // The cursor stays at the same place or moves to the new last row. For example, deleting
        // row 2 of 3 leaves 2 rows and selects min(2, 1) = 1; deleting the only row gives min(0,
        // -1) = -1, so no cell is current.
        FUi->ListViewActors->setCurrentCell(std::min(Row, FUi->ListViewActors->rowCount() - 1), 0);
    });
}

void TFormEditMKVVideoTagDetails::MoveActorClick(bool Up)
{
    Guarded("Move actor", [&] {
        QTableWidget *List = FUi->ListViewActors;
        const int Row = List->currentRow();
        if (Row < 0)
            return;
        // The model returns the actor's new row, and the current cell follows it; for example,
        // moving row 2 up selects row 1.
        const int Moved = Up ? Model.MoveActorUp(Row) : Model.MoveActorDown(Row);
        ShowOwnFields();
        List->setCurrentCell(Moved, 0);
        List->scrollToItem(List->item(Moved, 0));
    });
}

void TFormEditMKVVideoTagDetails::ClearActorsClick()
{
    Guarded("Clear actors", [&] {
        // The model is emptied first, and then the table is rebuilt with no rows.
        Model.ClearAllActors();
        ShowOwnFields();
    });
}

} // namespace velmora
