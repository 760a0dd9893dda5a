#include "TFormEditMKVVideoTagDetails.h"

#include "ClampToScreens.h"
#include "EditorWindowGeometry.h"
#include "IDialogs.h"
#include "IStreamListHost.h"
#include "LyricsFile.h"
#include "TDisplayScale.h"
#include "TFormHintMultipleTagEdit.h"
#include "TFormProcessingProgress.h"
#include "TSettingsValues.h"
#include "TagsTreeListing.h"
#include "ui_TFormEditMKVVideoTagDetails.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <exception>
#include <limits>

namespace velmora {

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString TextFilesFilter = QStringLiteral("Text files (*.txt)");

// The memos hold lines separated by CR LF, the way the tags keep them.
QString MemoToValue(const QString &Text)
{
    QString Value = Text;
    return Value.replace(QLatin1Char('\n'), CRLF);
}

QString ValueToMemo(const QString &Value)
{
    QString Text = Value;
    return Text.replace(CRLF, QStringLiteral("\n"));
}

// The pictures are compiled into the program; a window made without them shows none.
QIcon CommandIcon(const char *Name)
{
    const QString Picture = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(Name));
    return QFile::exists(Picture) ? QIcon(Picture) : QIcon();
}

// Command pictures are drawn for 16 pixels at 96 dots per inch and the rating pictures are five
// such stars side by side; both grow with the display scale so they stay in step with the text.
void ScaleIcons(QWidget &Window, QComboBox &RatingList, const TDisplayScale &Scale)
{
    const int Side = Scale.Scaled(16);
    for (QToolButton *Button : Window.findChildren<QToolButton *>())
        Button->setIconSize(QSize(Side, Side));
    RatingList.setIconSize(QSize(Scale.Scaled(5 * 16), Side));
}

} // namespace

TFormEditMKVVideoTagDetails::TFormEditMKVVideoTagDetails(IStreamListHost &Host, const QString &IniFileName,
                                                         QWidget *Parent)
    : QWidget(Parent, Qt::Window), Model(Host), Clipboard(Model, Host), FUi(std::make_unique<Ui::TFormEditMKVVideoTagDetails>()),
      FHost(Host), FIniFileName(IniFileName)
{
    FUi->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(CommandIcon("00MAINICON"));
    FUi->GroupBoxChapters->hide();
    // A number or date part at its "not set" value (0, or -1 for the time parts) shows as an empty
    // box rather than as a number nobody would type.
    for (QSpinBox *Box : findChildren<QSpinBox *>())
        if (Box->minimum() <= 0)
            Box->setSpecialValueText(QStringLiteral(" "));
    const TDisplayScale &Scale = DisplayScale();
    resize(Scale.Scaled(1000), Scale.Scaled(640));

    BuildBindings();
    FillLists();
    ScaleIcons(*this, *FUi->ComboBoxExRating, Scale);
    // A long description or comment must come back exactly as it was read.
    for (QLineEdit *Edit : findChildren<QLineEdit *>())
        Edit->setMaxLength(std::numeric_limits<int>::max());
    FUi->ListViewActors->setEditTriggers(QAbstractItemView::EditKeyPressed);
    FUi->ListViewActors->verticalHeader()->setDefaultSectionSize(FUi->EditArtist->sizeHint().height());
    FUi->ListViewActors->horizontalHeader()->resizeSection(0, Scale.Scaled(320));
    FUi->ComboBoxTrackUID->lineEdit()->installEventFilter(this);
    FUi->ComboBoxTrackUID->installEventFilter(this);
    FUi->LabelInfo->setToolTip(Model.InfoUrl().toString());

    // The country list maps to no tag: it starts locked, its lock only enabling it.
    Model.CountryLocked = true;
    ShowLockStates();
    LoadSettings();
    Model.ClearAllFields();
    Model.EditTargetIndex =
        GetDefaultTargetComboboxItemIndex(TTagEditorKind::Video, CurrentSettings().DefaultTargetTypeVideo);
    ShowFields();
    ShowTrackBox();
    ConnectHandlers();
    FUi->PageControl->setCurrentIndex(0);
    setWindowTitle(Caption());
}

TFormEditMKVVideoTagDetails::~TFormEditMKVVideoTagDetails() = default;

void TFormEditMKVVideoTagDetails::BuildBindings()
{
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    FTexts = {
        {U.EditArtist, &TTagFieldValues::Artist},
        {U.EditComposer, &TTagFieldValues::Composer},
        {U.EditCopyright, &TTagFieldValues::Copyright},
        {U.EditEncodedBy, &TTagFieldValues::EncodedBy},
        {U.EditEncoderTool, &TTagFieldValues::EncoderTool},
        {U.EditTVNetwork, &TTagFieldValues::TVNetwork},
        {U.EditShow, &TTagFieldValues::Show},
        {U.EditShowYear, &TTagFieldValues::ShowYear},
        {U.EditTitle, &TTagFieldValues::Title},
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
        {U.EditDescription, &TTagFieldValues::Description},
        {U.EditArtistSortOrder, &TTagFieldValues::ArtistSortOrder},
        {U.EditTitleSortOrder, &TTagFieldValues::TitleSortOrder},
        {U.EditComposerSortOrder, &TTagFieldValues::ComposerSortOrder},
        {U.EditShowSortOrder, &TTagFieldValues::ShowSortOrder},
        {U.EditPodcastURL, &TTagFieldValues::PodcastURL},
        {U.EditPodcastKeywords, &TTagFieldValues::PodcastKeywords},
        {U.EditPodcastCategory, &TTagFieldValues::PodcastCategory},
        {U.EditISRC, &TTagFieldValues::ISRC},
        {U.EditCatalogNumber, &TTagFieldValues::CatalogNumber},
        {U.EditPurchaseAccount, &TTagFieldValues::PurchaseAccount},
        {U.EditPurchaseDate, &TTagFieldValues::PurchaseDate},
    };
    FComboTexts = {
        {U.ComboBoxMedia, &TTagFieldValues::Media},
        {U.ComboBoxContentRating, &TTagFieldValues::ContentRating},
        {U.ComboBoxGenreVideo, &TTagFieldValues::Genre},
    };
    FNumbers = {
        {U.SpinEditSeasonNumber, &TTagFieldValues::SeasonNumber},
        {U.SpinEditEpisodeNumber, &TTagFieldValues::EpisodeNumber},
    };
    using F = TTagField;
    FLocks = {
        {F::Artist, U.ToolButtonLockArtist, {U.EditArtist}},
        {F::Composer, U.ToolButtonLockComposer, {U.EditComposer}},
        {F::Copyright, U.ToolButtonLockCopyright, {U.EditCopyright}},
        {F::EncodedBy, U.ToolButtonLockEncodedBy, {U.EditEncodedBy}},
        {F::EncoderTool, U.ToolButtonLockEncoderTool, {U.EditEncoderTool}},
        {F::Media, U.ToolButtonLockMedia, {U.ComboBoxMedia}},
        {F::ContentRating, U.ToolButtonLockContentRating, {U.ComboBoxContentRating}},
        {F::RecordingDate, U.ToolButtonLockRecordingDate,
         {U.SpinEditRecordingYear, U.SpinEditRecordingMonth, U.SpinEditRecordingDay, U.SpinEditRecordingHour,
          U.SpinEditRecordingMinute, U.SpinEditRecordingSecond, U.SpinEditRecordingMs}},
        {F::ReleaseDate, U.ToolButtonLockReleaseDate,
         {U.SpinEditReleaseYear, U.SpinEditReleaseMonth, U.SpinEditReleaseDay}},
        {F::Rating, U.ToolButtonLockRating, {U.ComboBoxExRating}},
        {F::TVNetwork, U.ToolButtonLockTVNetwork, {U.EditTVNetwork}},
        {F::Show, U.ToolButtonLockShow, {U.EditShow}},
        {F::ShowYear, U.ToolButtonLockShowYear, {U.EditShowYear}},
        {F::Title, U.ToolButtonLockTitle, {U.EditTitle}},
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
        {F::Description, U.ToolButtonLockDescription, {U.EditDescription}},
        {F::Comment, U.ToolButtonLockComment, {U.MemoComment}},
        {F::Lyrics, U.ToolButtonLockLyrics, {U.MemoLyrics}},
        {F::ArtistSortOrder, U.ToolButtonLockArtistSortOrder, {U.EditArtistSortOrder}},
        {F::TitleSortOrder, U.ToolButtonLockTitleSortOrder, {U.EditTitleSortOrder}},
        {F::ComposerSortOrder, U.ToolButtonLockComposerSortOrder, {U.EditComposerSortOrder}},
        {F::ShowSortOrder, U.ToolButtonLockShowSortOrder, {U.EditShowSortOrder}},
        {F::PodcastURL, U.ToolButtonLockPodcastURL, {U.EditPodcastURL}},
        {F::PodcastKeywords, U.ToolButtonLockPodcastKeywords, {U.EditPodcastKeywords}},
        {F::PodcastCategory, U.ToolButtonLockPodcastCategory, {U.EditPodcastCategory}},
        {F::ISRC, U.ToolButtonLockISRC, {U.EditISRC}},
        {F::CatalogNumber, U.ToolButtonLockCatalogNumber, {U.EditCatalogNumber}},
        {F::PurchaseAccount, U.ToolButtonLockPurchaseAccount, {U.EditPurchaseAccount}},
        {F::PurchaseDate, U.ToolButtonLockPurchaseDate, {U.EditPurchaseDate}},
    };
}

void TFormEditMKVVideoTagDetails::FillLists()
{
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    U.ComboBoxEditTarget->addItems(VideoTargetEntries());
    U.ComboBoxMedia->addItems(MediaEntries());
    U.ComboBoxContentRating->addItems(ContentRatingEntries());
    U.ComboBoxGenreVideo->addItems(VideoGenreEntries());
    U.ComboBoxCountry->addItems(CountryEntries());
    U.ComboBoxCountry->setCurrentIndex(-1);
    for (const TRatingEntry &Entry : RatingEntries) {
        const QString Picture = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(Entry.Resource));
        const QIcon Icon = *Entry.Resource && QFile::exists(Picture) ? QIcon(Picture) : QIcon();
        U.ComboBoxExRating->addItem(Icon, QString::fromUtf8(Entry.Caption));
    }
    // Typing into a list must never be completed into another text behind the user's back.
    for (QComboBox *Box : {U.ComboBoxMedia, U.ComboBoxContentRating, U.ComboBoxGenreVideo, U.ComboBoxTrackUID})
        Box->setCompleter(nullptr);
    U.ToolButtonLockAll->setIcon(CommandIcon("15LOCKOPEN"));
}

void TFormEditMKVVideoTagDetails::ConnectHandlers()
{
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    ConnectClipboardButtons();
    U.ToolButtonTheMovieDB->setEnabled(true);
    connect(U.ToolButtonTheMovieDB, &QToolButton::clicked, this, &TFormEditMKVVideoTagDetails::TheMovieDBClick);
    for (const TLockBinding &Lock : FLocks) {
        const TTagField Field = Lock.Field;
        connect(Lock.Button, &QToolButton::toggled, this, [this, Field](bool Checked) {
            Guarded("lock", [&] {
                Model.SetFieldLock(Field, Checked);
                ShowLockStates();
            });
        });
    }
    connect(U.ToolButtonLockCountry, &QToolButton::toggled, this, [this](bool Checked) {
        Model.CountryLocked = Checked;
        ShowLockStates();
    });
    connect(U.ToolButtonLockActors, &QToolButton::toggled, this, [this](bool Checked) {
        Model.ActorsLocked = Checked;
        ShowLockStates();
    });
    connect(U.ToolButtonLockAll, &QToolButton::clicked, this, &TFormEditMKVVideoTagDetails::LockAllClick);

    connect(U.PageControl, &QTabWidget::currentChanged, this, &TFormEditMKVVideoTagDetails::PageChanged);
    connect(U.ComboBoxEditTarget, &QComboBox::activated, this, &TFormEditMKVVideoTagDetails::EditTargetChosen);
    connect(U.ComboBoxTrackUID, &QComboBox::activated, this,
            [this](int Index) { TrackChosen(FUi->ComboBoxTrackUID->itemText(Index)); });
    connect(U.LabelInfo, &QLabel::linkActivated, this,
            [this] { Guarded("Info", [&] { OpenUrl(TVideoTagEditorModel::InfoUrl()); }); });

    connect(U.ToolButtonGuessTags, &QToolButton::clicked, this, &TFormEditMKVVideoTagDetails::GuessTagsClick);
    connect(U.ToolButtonIMDB, &QToolButton::clicked, this, [this] {
        Guarded("IMDB Look-up", [&] {
            ReadFields();
            OpenUrl(Model.IMDbLookUpUrl());
        });
    });
    connect(U.ToolButtonClearAll, &QToolButton::clicked, this, &TFormEditMKVVideoTagDetails::ClearAllFieldsClick);
    connect(U.ButtonSave, &QPushButton::clicked, this, &TFormEditMKVVideoTagDetails::SaveClick);
    connect(U.ButtonCancel, &QPushButton::clicked, this, &TFormEditMKVVideoTagDetails::CancelClick);

    connect(U.ListViewActors, &QTableWidget::clicked, this, &TFormEditMKVVideoTagDetails::ActorsClicked);
    connect(U.ListViewActors, &QTableWidget::itemChanged, this, &TFormEditMKVVideoTagDetails::ActorItemChanged);
    connect(U.ButtonAddActor, &QPushButton::clicked, this, &TFormEditMKVVideoTagDetails::AddActorClick);
    connect(U.ButtonDeleteActor, &QPushButton::clicked, this, &TFormEditMKVVideoTagDetails::DeleteActorClick);
    connect(U.ButtonActorUp, &QPushButton::clicked, this, [this] { MoveActorClick(true); });
    connect(U.ButtonActorDown, &QPushButton::clicked, this, [this] { MoveActorClick(false); });
    connect(U.ButtonClearActors, &QPushButton::clicked, this, &TFormEditMKVVideoTagDetails::ClearActorsClick);

    connect(U.ButtonLoadLyrics, &QPushButton::clicked, this, &TFormEditMKVVideoTagDetails::LoadLyricsClick);
    connect(U.ButtonSaveLyrics, &QPushButton::clicked, this, &TFormEditMKVVideoTagDetails::SaveLyricsClick);
    connect(U.ButtonClearLyrics, &QPushButton::clicked, this, [this] { FUi->MemoLyrics->clear(); });
    connect(U.ButtonSearchLyrics, &QPushButton::clicked, this, [this] {
        Guarded("lyrics search", [&] {
            ReadFields();
            OpenUrl(Model.LyricsSearchUrl());
        });
    });
    connect(U.ButtonVisitURL, &QPushButton::clicked, this, [this] {
        Guarded("Visit URL", [&] {
            ReadFields();
            OpenUrl(Model.VisitUrl());
        });
    });
    for (QRadioButton *Radio : {U.RadioButtonSimple, U.RadioButtonDetailed, U.RadioButtonOriginal, U.RadioButtonCurrent})
        connect(Radio, &QRadioButton::toggled, this, [this](bool Checked) {
            if (Checked)
                Guarded("tree view", [&] { ListTagsTree(); });
        });
}

void TFormEditMKVVideoTagDetails::Guarded(const char *What, const std::function<void()> &Handler)
{
    try {
        Handler();
    } catch (const std::exception &Error) {
        Log(QStringLiteral("Error in the video tag editor (%1): %2")
                .arg(QLatin1String(What), QString::fromLocal8Bit(Error.what())));
    } catch (...) {
        Log(QStringLiteral("Error in the video tag editor (%1).").arg(QLatin1String(What)));
    }
}

void TFormEditMKVVideoTagDetails::Log(const QString &Text)
{
    try {
        FHost.Log(Text);
    } catch (...) {
        // The log is the last resort; nothing is left to tell.
    }
}

bool TFormEditMKVVideoTagDetails::OpenFiles(const QStringList &FileList)
{
    if (!Model.OpenFiles(FileList))
        return false;
    ShowFields();
    ShowTrackBox();
    setWindowTitle(Caption());
    return true;
}

void TFormEditMKVVideoTagDetails::StartNewTemplate()
{
    Model.TemplateMode = true;
    Model.ListTrackUIDs();
    ShowTrackBox();
    setWindowTitle(Caption());
}

void TFormEditMKVVideoTagDetails::SetDirectMode(bool DirectMode)
{
    Model.DirectMode = DirectMode;
    // The window is the program's one window then, with its own task bar button.
    setAttribute(Qt::WA_DeleteOnClose, !DirectMode);
}

QString TFormEditMKVVideoTagDetails::Caption() const
{
    if (Model.StreamNames.isEmpty())
        return QStringLiteral("Create MKV video template");
    if (Model.StreamNames.size() == 1)
        return QStringLiteral("Edit video MKV tag details for: ") + QFileInfo(Model.StreamNames.first()).fileName();
    return QStringLiteral("Edit video MKV tag details for %1 files").arg(Model.StreamNames.size());
}

void TFormEditMKVVideoTagDetails::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    if (!FFirstShown) {
        FFirstShown = true;
        setWindowTitle(Caption());
        // The hint is modal: it is asked once the window is on screen, not inside its showing.
        QMetaObject::invokeMethod(this, [this] { Guarded("showing", [&] { FirstShow(); }); }, Qt::QueuedConnection);
    }
}

void TFormEditMKVVideoTagDetails::FirstShow()
{
    if (Model.StreamNames.size() < 2)
        return;
    FUi->PageControl->removeTab(FUi->PageControl->indexOf(FUi->TabSheetTree));
    if (CurrentSettings().HintMultipleTagEdit) {
        TFormHintMultipleTagEdit Hint(SaveSettingsFile, this);
        Hint.exec();
    }
    if (CurrentSettings().HintMultipleTagEditLockAllFields) {
        FUi->ToolButtonLockAll->setChecked(true);
        LockAllClick(true);
    }
}

void TFormEditMKVVideoTagDetails::closeEvent(QCloseEvent *Event)
{
    // A save lets events run; the window and its document must outlive it.
    if (Model.Saving()) {
        Event->ignore();
        return;
    }
    SaveSettings();
    QWidget::closeEvent(Event);
    FClosing = Event->isAccepted();
    if (Model.DirectMode && OnDirectModeEnd)
        OnDirectModeEnd();
}

// Esc reaches the window only when no field wanted it (an actor cell being edited takes its own
// Esc), and then acts as Cancel, as in a dialog.
void TFormEditMKVVideoTagDetails::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Event->accept();
        CancelClick();
        return;
    }
    QWidget::keyPressEvent(Event);
}

bool TFormEditMKVVideoTagDetails::eventFilter(QObject *Watched, QEvent *Event)
{
    QComboBox *Track = FUi ? FUi->ComboBoxTrackUID : nullptr;
    if (Track && (Watched == Track->lineEdit() || Watched == Track)) {
        if (Event->type() == QEvent::KeyPress) {
            const int Key = static_cast<QKeyEvent *>(Event)->key();
            if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
                TrackEntered();
                return true;
            }
        } else if (Event->type() == QEvent::FocusOut && Watched == Track->lineEdit() && !Track->view()->isVisible()) {
            TrackChosen(Track->currentText());
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TFormEditMKVVideoTagDetails::ReadFields()
{
    if (FShowing)
        return;
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    TTagFieldValues &V = Model.Values;
    for (const auto &[Edit, Member] : FTexts)
        V.*Member = Edit->text();
    for (const auto &[Box, Member] : FComboTexts)
        V.*Member = Box->currentText();
    for (const auto &[Spin, Member] : FNumbers)
        V.*Member = Spin->value();
    V.Recording = {U.SpinEditRecordingYear->value(),   U.SpinEditRecordingMonth->value(),
                   U.SpinEditRecordingDay->value(),    U.SpinEditRecordingHour->value(),
                   U.SpinEditRecordingMinute->value(), U.SpinEditRecordingSecond->value(),
                   U.SpinEditRecordingMs->value()};
    V.Release.Year = U.SpinEditReleaseYear->value();
    V.Release.Month = U.SpinEditReleaseMonth->value();
    V.Release.Day = U.SpinEditReleaseDay->value();
    V.Rating = U.ComboBoxExRating->currentIndex();
    V.Comment = MemoToValue(U.MemoComment->toPlainText());
    V.Lyrics = MemoToValue(U.MemoLyrics->toPlainText());
}

void TFormEditMKVVideoTagDetails::ShowFields()
{
    FShowing = true;
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    const TTagFieldValues &V = Model.Values;
    for (const auto &[Edit, Member] : FTexts) {
        Edit->setText(V.*Member);
        Edit->setCursorPosition(0);
    }
    for (const auto &[Box, Member] : FComboTexts)
        Box->setCurrentText(V.*Member);
    for (const auto &[Spin, Member] : FNumbers)
        Spin->setValue(V.*Member);
    U.SpinEditRecordingYear->setValue(V.Recording.Year);
    U.SpinEditRecordingMonth->setValue(V.Recording.Month);
    U.SpinEditRecordingDay->setValue(V.Recording.Day);
    U.SpinEditRecordingHour->setValue(V.Recording.Hour);
    U.SpinEditRecordingMinute->setValue(V.Recording.Minute);
    U.SpinEditRecordingSecond->setValue(V.Recording.Second);
    U.SpinEditRecordingMs->setValue(V.Recording.Ms);
    U.SpinEditReleaseYear->setValue(V.Release.Year);
    U.SpinEditReleaseMonth->setValue(V.Release.Month);
    U.SpinEditReleaseDay->setValue(V.Release.Day);
    U.ComboBoxExRating->setCurrentIndex(V.Rating);
    U.MemoComment->setPlainText(ValueToMemo(V.Comment));
    U.MemoLyrics->setPlainText(ValueToMemo(V.Lyrics));
    {
        const QSignalBlocker Blocker(U.ComboBoxEditTarget);
        U.ComboBoxEditTarget->setCurrentIndex(Model.EditTargetIndex);
    }
    ShowActors();
    FShowing = false;
}

void TFormEditMKVVideoTagDetails::ShowLockIcon(QToolButton *Button)
{
    Button->setIcon(CommandIcon(Button->isChecked() ? "16LOCKCLOSED" : "15LOCKOPEN"));
}

void TFormEditMKVVideoTagDetails::ShowLockStates()
{
    for (const TLockBinding &Lock : FLocks) {
        const bool Locked = Contains(Model.Values.Locks, Lock.Field);
        const QSignalBlocker Blocker(Lock.Button);
        Lock.Button->setChecked(Locked);
        ShowLockIcon(Lock.Button);
        for (QWidget *Widget : Lock.Widgets)
            Widget->setEnabled(!Locked);
    }
    Ui::TFormEditMKVVideoTagDetails &U = *FUi;
    for (auto [Button, Locked] : {std::pair{U.ToolButtonLockCountry, Model.CountryLocked},
                                  std::pair{U.ToolButtonLockActors, Model.ActorsLocked},
                                  std::pair{U.ToolButtonLockAll, Model.AllLocked}}) {
        const QSignalBlocker Blocker(Button);
        Button->setChecked(Locked);
        ShowLockIcon(Button);
    }
    U.ComboBoxCountry->setEnabled(!Model.CountryLocked);
}

void TFormEditMKVVideoTagDetails::LockAllClick(bool Checked)
{
    Guarded("Lock all", [&] {
        // The fields keep what the user typed: locking only stops them being written.
        Model.SetAllLocked(Checked);
        ShowLockStates();
    });
}

void TFormEditMKVVideoTagDetails::ShowTrackBox()
{
    FTrackBoxBusy = true;
    QComboBox *Box = FUi->ComboBoxTrackUID;
    const QSignalBlocker Blocker(Box);
    Box->clear();
    Box->addItems(Model.TrackBoxItems);
    const int Index = Box->findText(Model.TrackBoxText, Qt::MatchFixedString);
    if (Index >= 0)
        Box->setCurrentIndex(Index);
    Box->setEditText(Model.TrackBoxText);
    FTrackBoxBusy = false;
}

void TFormEditMKVVideoTagDetails::TrackChosen(const QString &Text)
{
    if (FTrackBoxBusy || Text == Model.TrackBoxText)
        return;
    FTrackBoxBusy = true;
    Guarded("track", [&] {
        ReadFields();
        Model.TrackChosen(Text);
    });
    FTrackBoxBusy = false;
    ShowFields();
    ShowTrackBox();
}

void TFormEditMKVVideoTagDetails::TrackEntered()
{
    if (FTrackBoxBusy)
        return;
    FTrackBoxBusy = true;
    Guarded("track", [&] {
        ReadFields();
        Model.TrackEntered(FUi->ComboBoxTrackUID->currentText());
    });
    FTrackBoxBusy = false;
    ShowFields();
    ShowTrackBox();
}

void TFormEditMKVVideoTagDetails::PageChanged(int Index)
{
    Guarded("page change", [&] {
        ReadFields();
        Model.TabChanged();
        ShowFields();
        if (FUi->PageControl->widget(Index) == FUi->TabSheetTree)
            ListTagsTree();
    });
}

void TFormEditMKVVideoTagDetails::EditTargetChosen(int Index)
{
    Guarded("edit target", [&] {
        // What was typed and not yet stored by a tab or track change is dropped, as the user sees
        // the new level's values.
        Model.EditTargetChosen(Index);
        ShowFields();
    });
}

void TFormEditMKVVideoTagDetails::ClearAllFieldsClick()
{
    Guarded("Clear all fields", [&] {
        Model.ClearAllFieldsClicked();
        ShowFields();
    });
}

void TFormEditMKVVideoTagDetails::GuessTagsClick()
{
    Guarded("Guess tags", [&] {
        ReadFields();
        Model.GuessTags();
        ShowFields();
    });
}

void TFormEditMKVVideoTagDetails::OpenUrl(const QUrl &Url)
{
    if (!Url.isEmpty() && !QDesktopServices::openUrl(Url))
        Log(QStringLiteral("Could not open: ") + Url.toString());
}

void TFormEditMKVVideoTagDetails::ListTagsTree()
{
    QTreeWidget *Tree = FUi->TreeViewTags;
    Tree->clear();
    const TMKVTags &Document = FUi->RadioButtonOriginal->isChecked() ? Model.MKVTagsOriginal : Model.MKVTags;
    const std::function<void(QTreeWidgetItem *, const TTextTreeNode &)> Add = [&](QTreeWidgetItem *Item,
                                                                                 const TTextTreeNode &Node) {
        Item->setText(0, Node.Text);
        for (const TTextTreeNode &Child : Node.Children)
            Add(new QTreeWidgetItem(Item), Child);
        Item->setExpanded(Node.Expanded);
    };
    for (const TTextTreeNode &Node : velmora::ListTagsTree(Document, FUi->RadioButtonDetailed->isChecked()))
        Add(new QTreeWidgetItem(Tree), Node);
    if (Tree->topLevelItemCount() > 0)
        Tree->scrollToItem(Tree->topLevelItem(0));
}

void TFormEditMKVVideoTagDetails::ShowActors()
{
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
        const int Row = Model.AddActor();
        ShowActors();
        QTableWidget *List = FUi->ListViewActors;
        if (Row < 0 || Row >= List->rowCount())
            return;
        List->setFocus();
        List->setCurrentCell(Row, 0);
        List->scrollToItem(List->item(Row, 0));
        List->editItem(List->item(Row, 0));
    });
}

void TFormEditMKVVideoTagDetails::DeleteActorClick()
{
    Guarded("Delete actor", [&] {
        const int Row = FUi->ListViewActors->currentRow();
        if (Row >= 0 && Model.DeleteActor(Row))
            ShowActors();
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
        const int Moved = Up ? Model.MoveActorUp(Row) : Model.MoveActorDown(Row);
        ShowActors();
        List->setCurrentCell(Moved, 0);
        List->scrollToItem(List->item(Moved, 0));
    });
}

void TFormEditMKVVideoTagDetails::ClearActorsClick()
{
    Guarded("Clear actors", [&] {
        Model.ClearAllActors();
        ShowActors();
    });
}

void TFormEditMKVVideoTagDetails::LoadLyricsClick()
{
    Guarded("Load lyrics", [&] {
        const QStringList Files =
            IDialogs::Current().OpenFiles(QStringLiteral("Load lyrics"), TextFilesFilter, QString(), false);
        if (Files.isEmpty())
            return;
        try {
            FUi->MemoLyrics->setPlainText(ValueToMemo(ReadLyricsFile(Files.first())));
        } catch (const std::exception &Error) {
            IDialogs::Current().Error(QString::fromLocal8Bit(Error.what()), IDialogs::dbOK);
        }
    });
}

void TFormEditMKVVideoTagDetails::SaveLyricsClick()
{
    Guarded("Save lyrics", [&] {
        const QString File =
            IDialogs::Current().SaveFile(QStringLiteral("Save lyrics"), TextFilesFilter, QString(), QString());
        if (File.isEmpty())
            return;
        try {
            WriteLyricsFile(File, MemoToValue(FUi->MemoLyrics->toPlainText()));
        } catch (const std::exception &Error) {
            IDialogs::Current().Error(QString::fromLocal8Bit(Error.what()), IDialogs::dbOK);
        }
    });
}

void TFormEditMKVVideoTagDetails::SaveClick()
{
    if (Model.Saving())
        return;
    Guarded("Save", [&] {
        ReadFields();
        if (Model.DirectMode) {
            // The window is only hidden before the program ends: its place is kept now.
            SaveSettings();
            hide();
            QCoreApplication::processEvents();
            if (Model.StreamNames.size() > 1) {
                FProgress = std::make_unique<TFormProcessingProgress>(int(Model.StreamNames.size()));
                FProgress->show();
                Model.OnFileProgress = [this](int Index, int, const QString &FileName) {
                    if (FProgress)
                        FProgress->ShowFile(Index, FileName);
                };
            }
        }
        FUi->ButtonSave->setEnabled(false);
        FUi->ButtonCancel->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TVideoTagEditorModel::TSaveOutcome Outcome = TVideoTagEditorModel::TSaveOutcome::NotSaved;
        try {
            Outcome = Model.SaveClicked();
        } catch (...) {
            QApplication::restoreOverrideCursor();
            FUi->ButtonSave->setEnabled(true);
            FUi->ButtonCancel->setEnabled(true);
            throw;
        }
        QApplication::restoreOverrideCursor();
        FUi->ButtonSave->setEnabled(true);
        FUi->ButtonCancel->setEnabled(true);
        if (FProgress)
            FProgress->Finish();
        FProgress.reset();
        Model.OnFileProgress = nullptr;
        if (Model.DirectMode) {
            if (Outcome == TVideoTagEditorModel::TSaveOutcome::NotSaved)
                show();
            else if (OnDirectModeEnd)
                OnDirectModeEnd();
            return;
        }
        if (Outcome == TVideoTagEditorModel::TSaveOutcome::Saved)
            close();
        else
            setWindowTitle(Caption());
    });
}

void TFormEditMKVVideoTagDetails::CancelClick()
{
    if (Model.Saving())
        return;
    close();
}

bool TFormEditMKVVideoTagDetails::LoadSettings()
{
    try {
        QRect Rect;
        bool PositionStored = false;
        if (!LoadEditorGeometry(FIniFileName, geometry(), DisplayScale().UIScale, Rect, &PositionStored))
            return false;
        QList<QRect> Screens;
        for (const QScreen *Screen : QGuiApplication::screens())
            Screens << Screen->availableGeometry();
        const QRect Clamped = ClampToScreens(Rect, Screens);
        if (PositionStored)
            setGeometry(Clamped);
        else
            resize(Clamped.size());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TFormEditMKVVideoTagDetails::SaveSettings()
{
    try {
        return SaveEditorGeometry(FIniFileName, geometry(), DisplayScale().UIScale, FUi->GroupBoxChapters->isVisible());
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace velmora
