/*
 * Holds the window code that the audio and the video MKV tag editors share. It finds the designed
 * widgets by object name, binds each field widget to a member of the model's field values and to
 * its lock button, and wires up the commands. Data moves in two steps: ReadFields copies the
 * widgets into the model's values before a model action, and ShowFields copies the values back
 * afterwards, with FShowing keeping a refill from being read back halfway. Handlers run inside
 * Guarded, which logs anything they throw through the host. While the model is saving, Save,
 * Cancel and closing the window are all refused.
 */
#include "TTagDetailsForm.h"

#include "ClampToScreens.h"
#include "EditorWindowGeometry.h"
#include "FieldEncodings.h"
#include "IDialogs.h"
#include "IStreamListHost.h"
#include "LyricsFile.h"
#include "TDisplayScale.h"
#include "TFormDialogMergeTagsMKV.h"
#include "TFormHintMultipleTagEdit.h"
#include "TFormProcessingProgress.h"
#include "TSettingsValues.h"
#include "TTagClipboardNotifier.h"
#include "TWindowContentLock.h"
#include "TagClipboard.h"
#include "TagsTreeListing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <exception>
#include <limits>
#include <stdexcept>
#include <tuple>

namespace velmora {

namespace {

// The filter used by both the lyrics open dialog and the lyrics save dialog.
const QString TextFilesFilter = QStringLiteral("Text files (*.txt)");

// Every kind other than Video counts as audio; the word goes into window captions and log lines.
QString KindWord(TTagEditorKind Kind)
{
    return Kind == TTagEditorKind::Video ? QStringLiteral("video") : QStringLiteral("audio");
}

// Command pictures are drawn for 16 pixels at 96 dots per inch and the rating pictures are five
// such stars side by side; both grow with the display scale so they stay in step with the text.
void ScaleIcons(QWidget &Window, QComboBox &RatingList, const TDisplayScale &Scale)
{
    const int Side = Scale.Scaled(16);
    for (QToolButton *Button : Window.findChildren<QToolButton *>())
        Button->setIconSize(QSize(Side, Side));
    // The rating pictures are five sides wide and one side high.
    RatingList.setIconSize(QSize(Scale.Scaled(5 * 16), Side));
}

// Tool runs take a moment; the cursor says so, and is put back on every way out. Not around
// actions that ask the user something.
struct TWaitCursor
{
    // Qt's override cursors stack, so each constructor is paired with exactly its own restore,
    // even when guards are nested.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

// The clipboard helper gets the model through the parameter, which still holds it here, together
// with the host. No widget is touched here: the widgets are bound later, in SetUpForm.
TTagDetailsForm::TTagDetailsForm(std::unique_ptr<TTagEditorModel> Model, IStreamListHost &Host,
                                 const QString &IniFileName, QWidget *Parent)
    : QWidget(Parent, Qt::Window), Clipboard(*Model, Host), FHost(Host), FIniFileName(IniFileName),
      FModel(std::move(Model))
{
}

TTagDetailsForm::~TTagDetailsForm() = default;

// The pictures are compiled into the program; a window made without them shows none.
QIcon TTagDetailsForm::CommandIcon(const char *Name)
{
    // "00MAINICON" gives ":/icons/00MAINICON.svg".
    const QString Picture = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(Name));
    return QFile::exists(Picture) ? QIcon(Picture) : QIcon();
}

// Looks the widget up by object name among all descendants of this window and throws logic_error
// when none of that type exists. A form that lacks a widget the shared code expects therefore
// fails during setup, not at its first use.
template <class TWidget> TWidget *TTagDetailsForm::Child(const QString &Name) const
{
    auto *Widget = findChild<TWidget *>(Name);
    if (!Widget)
        throw std::logic_error("The tag editor's form has no " + Name.toStdString());
    return Widget;
}

// The fields both editors have, under the same names: the widget "Edit" + name (or the list,
// memo or spin boxes) and its lock "ToolButtonLock" + name.
void TTagDetailsForm::BindSharedFields()
{
    using V = TTagFieldValues;
    using F = TTagField;
    // Lock("Artist") finds the button named ToolButtonLockArtist.
    const auto Lock = [this](const char *Name) { return Child<QToolButton>(QStringLiteral("ToolButtonLock") + QLatin1String(Name)); };
    // Each row joins a field, the name part of its widgets and the member of TTagFieldValues that
    // the widget reads and writes.
    const std::initializer_list<std::tuple<F, const char *, QString V::*>> Texts = {
        {F::Artist, "Artist", &V::Artist},
        {F::Composer, "Composer", &V::Composer},
        {F::Title, "Title", &V::Title},
        {F::Copyright, "Copyright", &V::Copyright},
        {F::EncodedBy, "EncodedBy", &V::EncodedBy},
        {F::EncoderTool, "EncoderTool", &V::EncoderTool},
        {F::Description, "Description", &V::Description},
        {F::ArtistSortOrder, "ArtistSortOrder", &V::ArtistSortOrder},
        {F::TitleSortOrder, "TitleSortOrder", &V::TitleSortOrder},
        {F::ComposerSortOrder, "ComposerSortOrder", &V::ComposerSortOrder},
        {F::PodcastURL, "PodcastURL", &V::PodcastURL},
        {F::PodcastKeywords, "PodcastKeywords", &V::PodcastKeywords},
        {F::PodcastCategory, "PodcastCategory", &V::PodcastCategory},
        {F::ISRC, "ISRC", &V::ISRC},
        {F::CatalogNumber, "CatalogNumber", &V::CatalogNumber},
        {F::PurchaseAccount, "PurchaseAccount", &V::PurchaseAccount},
        {F::PurchaseDate, "PurchaseDate", &V::PurchaseDate},
    };
    // Each text field goes into FTexts, for ReadFields and ShowFields, and into FLocks, where its
    // lock disables the edit.
    for (const auto &[Field, Name, Member] : Texts) {
        auto *Edit = Child<QLineEdit>(QStringLiteral("Edit") + QLatin1String(Name));
        FTexts.append({Edit, Member});
        FLocks.append({Field, Lock(Name), {Edit}});
    }
    // Media and ContentRating are free-text lists: their value is the current text, not an item
    // index.
    for (const auto &[Field, Name, Member] :
         std::initializer_list<std::tuple<F, const char *, QString V::*>>{{F::Media, "Media", &V::Media},
                                                                          {F::ContentRating, "ContentRating", &V::ContentRating}}) {
        auto *Box = Child<QComboBox>(QStringLiteral("ComboBox") + QLatin1String(Name));
        FComboTexts.append({Box, Member});
        FLocks.append({Field, Lock(Name), {Box}});
    }
    // The rating is stored as the list's item index, so it follows the order in which
    // FillSharedLists adds RatingEntries.
    FIndexCombos.append({FW.Rating, &V::Rating});
    FLocks.append({F::Rating, Lock("Rating"), {FW.Rating}});
    // Comment, lyrics and the dates get only a lock here; ReadFields and ShowFields handle their
    // widgets directly.
    FLocks.append({F::Comment, Lock("Comment"), {FW.Comment}});
    FLocks.append({F::Lyrics, Lock("Lyrics"), {FW.Lyrics}});
    // A single lock covers all seven recording-date parts, and another all three release-date
    // parts.
    FLocks.append({F::RecordingDate, Lock("RecordingDate"), {FW.Recording.begin(), FW.Recording.end()}});
    FLocks.append({F::ReleaseDate, Lock("ReleaseDate"), {FW.Release.begin(), FW.Release.end()}});
}

void TTagDetailsForm::FindSharedWidgets()
{
    // Each lookup throws through Child when the form lacks that widget.
    FW.PageControl = Child<QTabWidget>(QStringLiteral("PageControl"));
    FW.TabSheetTree = Child<QWidget>(QStringLiteral("TabSheetTree"));
    FW.EditTarget = Child<QComboBox>(QStringLiteral("ComboBoxEditTarget"));
    FW.TrackUID = Child<QComboBox>(QStringLiteral("ComboBoxTrackUID"));
    FW.Info = Child<QLabel>(QStringLiteral("LabelInfo"));
    FW.LockAll = Child<QToolButton>(QStringLiteral("ToolButtonLockAll"));
    FW.LockCountry = Child<QToolButton>(QStringLiteral("ToolButtonLockCountry"));
    FW.Country = Child<QComboBox>(QStringLiteral("ComboBoxCountry"));
    FW.Rating = Child<QComboBox>(QStringLiteral("ComboBoxExRating"));
    // ReadFields and ShowFields index the recording boxes in this order: year, month, day, hour,
    // minute, second, ms.
    for (const char *Name : {"SpinEditRecordingYear", "SpinEditRecordingMonth", "SpinEditRecordingDay",
                             "SpinEditRecordingHour", "SpinEditRecordingMinute", "SpinEditRecordingSecond",
                             "SpinEditRecordingMs"})
        FW.Recording << Child<QSpinBox>(QLatin1String(Name));
    for (const char *Name : {"SpinEditReleaseYear", "SpinEditReleaseMonth", "SpinEditReleaseDay"})
        FW.Release << Child<QSpinBox>(QLatin1String(Name));
    FW.Comment = Child<QPlainTextEdit>(QStringLiteral("MemoComment"));
    FW.Lyrics = Child<QPlainTextEdit>(QStringLiteral("MemoLyrics"));
    FW.Tree = Child<QTreeWidget>(QStringLiteral("TreeViewTags"));
    FW.Detailed = Child<QRadioButton>(QStringLiteral("RadioButtonDetailed"));
    FW.Original = Child<QRadioButton>(QStringLiteral("RadioButtonOriginal"));
    FW.Save = Child<QPushButton>(QStringLiteral("ButtonSave"));
    FW.Cancel = Child<QPushButton>(QStringLiteral("ButtonCancel"));
}

void TTagDetailsForm::SetUpForm(const QStringList &TargetEntries, const QList<QComboBox *> &FreeTextLists)
{
    // FindSharedWidgets must run first, because BindSharedFields uses FW.Rating, the memos and the
    // date boxes.
    FindSharedWidgets();
    BindSharedFields();
    // The window is deleted when it is closed; SetDirectMode can turn this off again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(CommandIcon("00MAINICON"));
    // A number or date part at its "not set" value (0, or -1 for the time parts) shows as an empty
    // box rather than as a number nobody would type.
    for (QSpinBox *Box : findChildren<QSpinBox *>())
        if (Box->minimum() <= 0)
            Box->setSpecialValueText(QStringLiteral(" "));
    const TDisplayScale &Scale = DisplayScale();
    // This size stands only until LoadSettings finds a stored one.
    resize(Scale.Scaled(1000), Scale.Scaled(640));

    FillSharedLists(TargetEntries);
    // Typing into a list must never be completed into another text behind the user's back.
    for (QComboBox *Box : FreeTextLists)
        Box->setCompleter(nullptr);
    // The track box is editable too, so its completion is switched off the same way.
    FW.TrackUID->setCompleter(nullptr);
    ScaleIcons(*this, *FW.Rating, Scale);
    // A long description or comment must come back exactly as it was read.
    for (QLineEdit *Edit : findChildren<QLineEdit *>())
        Edit->setMaxLength(std::numeric_limits<int>::max());
    // Both the box and its line edit are watched: eventFilter turns Enter into TrackEntered, and
    // leaving the edit into TrackChosen.
    FW.TrackUID->lineEdit()->installEventFilter(this);
    FW.TrackUID->installEventFilter(this);
    // Hovering over the info label shows the address it opens.
    FW.Info->setToolTip(TTagEditorModel::InfoUrl().toString());

    // The country list maps to no tag: it starts locked, its lock only enabling it.
    FModel->CountryLocked = true;
    // The locks are drawn before the fields are shown, so every widget starts enabled or disabled
    // according to its lock.
    ShowLockStates();
    LoadSettings();
    // The fields start empty, and the edit target starts at the list's default entry for this
    // editor's kind and target type.
    FModel->ClearAllFields();
    FModel->EditTargetIndex = GetDefaultTargetComboboxItemIndex(FModel->Kind(), FModel->DefaultTargetTypeText());
    ShowFields();
    ShowTrackBox();
    // Handlers are connected only now, so none of the filling above reaches them.
    ConnectSharedHandlers();
    FW.PageControl->setCurrentIndex(0);
    setWindowTitle(Caption());
}

void TTagDetailsForm::FillSharedLists(const QStringList &TargetEntries)
{
    FW.EditTarget->addItems(TargetEntries);
    FW.Country->addItems(CountryEntries());
    // Index -1 leaves no country chosen.
    FW.Country->setCurrentIndex(-1);
    for (const TRatingEntry &Entry : RatingEntries) {
        const QString Picture = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(Entry.Resource));
        // An entry with an empty resource name, or whose picture is missing, gets its caption
        // without a picture; its position in the list is still its rating value.
        const QIcon Icon = *Entry.Resource && QFile::exists(Picture) ? QIcon(Picture) : QIcon();
        FW.Rating->addItem(Icon, QString::fromUtf8(Entry.Caption));
    }
    FW.LockAll->setIcon(CommandIcon("15LOCKOPEN"));
}

void TTagDetailsForm::ConnectSharedHandlers()
{
    ConnectClipboardButtons();
    for (const TLockBinding &Lock : FLocks) {
        // Field is copied into the slot, so the slot keeps no reference into FLocks.
        const TTagField Field = Lock.Field;
        connect(Lock.Button, &QToolButton::toggled, this, [this, Field](bool Checked) {
            Guarded("lock", [&] {
                // The model decides what the lock means. ShowLockStates then redraws every lock
                // from the model with signals blocked, so this toggle does not fire a second time.
                FModel->SetFieldLock(Field, Checked);
                ShowLockStates();
            });
        });
    }
    connect(FW.LockCountry, &QToolButton::toggled, this, [this](bool Checked) {
        FModel->CountryLocked = Checked;
        ShowLockStates();
    });
    // The slot is tied to clicked, not toggled, so FirstShow's setChecked fires nothing and
    // FirstShow calls LockAllClick itself.
    connect(FW.LockAll, &QToolButton::clicked, this, &TTagDetailsForm::LockAllClick);

    connect(FW.PageControl, &QTabWidget::currentChanged, this, &TTagDetailsForm::PageChanged);
    // activated comes only from the user's choice, so ShowFields setting the index does not run
    // the target change again.
    connect(FW.EditTarget, &QComboBox::activated, this, &TTagDetailsForm::EditTargetChosen);
    // The chosen item's text, not its index, goes to TrackChosen.
    connect(FW.TrackUID, &QComboBox::activated, this, [this](int Index) { TrackChosen(FW.TrackUID->itemText(Index)); });
    connect(FW.Info, &QLabel::linkActivated, this,
            [this] { Guarded("Info", [&] { OpenUrl(TTagEditorModel::InfoUrl()); }); });

    connect(Child<QToolButton>(QStringLiteral("ToolButtonGuessTags")), &QToolButton::clicked, this, &TTagDetailsForm::GuessTagsClick);
    connect(Child<QToolButton>(QStringLiteral("ToolButtonClearAll")), &QToolButton::clicked, this,
            &TTagDetailsForm::ClearAllFieldsClick);
    connect(FW.Save, &QPushButton::clicked, this, &TTagDetailsForm::SaveClick);
    connect(FW.Cancel, &QPushButton::clicked, this, &TTagDetailsForm::CancelClick);

    connect(Child<QPushButton>(QStringLiteral("ButtonLoadLyrics")), &QPushButton::clicked, this, &TTagDetailsForm::LoadLyricsClick);
    connect(Child<QPushButton>(QStringLiteral("ButtonSaveLyrics")), &QPushButton::clicked, this, &TTagDetailsForm::SaveLyricsClick);
    // Only the memo is cleared; the model keeps the old lyrics until the next ReadFields.
    connect(Child<QPushButton>(QStringLiteral("ButtonClearLyrics")), &QPushButton::clicked, this, [this] { FW.Lyrics->clear(); });
    connect(Child<QPushButton>(QStringLiteral("ButtonSearchLyrics")), &QPushButton::clicked, this, [this] {
        Guarded("lyrics search", [&] {
            // The model builds the address from its stored values, so the widgets are read into it
            // first.
            ReadFields();
            OpenUrl(FModel->LyricsSearchUrl());
        });
    });
    connect(Child<QPushButton>(QStringLiteral("ButtonVisitURL")), &QPushButton::clicked, this, [this] {
        Guarded("Visit URL", [&] {
            ReadFields();
            OpenUrl(FModel->VisitUrl());
        });
    });
    // Each switch fires toggled on the radio being left and on the one being entered; only the
    // checked one relists, so each switch relists once.
    for (QRadioButton *Radio : {Child<QRadioButton>(QStringLiteral("RadioButtonSimple")), FW.Detailed, FW.Original,
                                Child<QRadioButton>(QStringLiteral("RadioButtonCurrent"))})
        connect(Radio, &QRadioButton::toggled, this, [this](bool Checked) {
            if (Checked)
                Guarded("tree view", [&] { ListTagsTree(); });
        });
}

void TTagDetailsForm::ConnectClipboardButtons()
{
    // The helper gets the settings file and a way to ask how to merge before any of its buttons
    // can be pressed.
    Clipboard.IniFileName = FIniFileName;
    Clipboard.AskMergeChoice = [this](TMergeTagsMKVSettings &Settings) {
        return TFormDialogMergeTagsMKV::Ask(this, FIniFileName, Settings);
    };
    QToolButton *Paste = Child<QToolButton>(QStringLiteral("ToolButtonPaste"));
    for (const char *Name : {"ToolButtonImport", "ToolButtonExport", "ToolButtonCopy"})
        Child<QToolButton>(QLatin1String(Name))->setEnabled(true);
    // Paste is offered once something was copied, in this window or any other.
    Paste->setEnabled(TagClipboardHasTags());
    // The connection is tied to this window, so it ends when the window goes, even though the
    // notifier lives on.
    connect(&TTagClipboardNotifier::Instance(), &TTagClipboardNotifier::Changed, this,
            [Paste] { Paste->setEnabled(TagClipboardHasTags()); });
    connect(Child<QToolButton>(QStringLiteral("ToolButtonCopy")), &QToolButton::clicked, this, &TTagDetailsForm::CopyClick);
    connect(Paste, &QToolButton::clicked, this, &TTagDetailsForm::PasteClick);
    connect(Child<QToolButton>(QStringLiteral("ToolButtonImport")), &QToolButton::clicked, this, &TTagDetailsForm::ImportClick);
    connect(Child<QToolButton>(QStringLiteral("ToolButtonExport")), &QToolButton::clicked, this, &TTagDetailsForm::ExportClick);
}

void TTagDetailsForm::Guarded(const char *What, const std::function<void()> &Handler)
{
    // A std::exception gives a log line like "Error in the video tag editor (Save): " followed by
    // its message; anything else gives the same line with no message. Nothing is passed on, so the
    // window stays open.
    const QString Editor = KindWord(FModel->Kind());
    try {
        Handler();
    } catch (const std::exception &Error) {
        Log(QStringLiteral("Error in the %1 tag editor (%2): %3")
                .arg(Editor, QLatin1String(What), QString::fromLocal8Bit(Error.what())));
    } catch (...) {
        Log(QStringLiteral("Error in the %1 tag editor (%2).").arg(Editor, QLatin1String(What)));
    }
}

void TTagDetailsForm::Log(const QString &Text)
{
    // Anything the host's log throws is swallowed, so Guarded never throws itself.
    try {
        FHost.Log(Text);
    } catch (...) {
        // The log is the last resort; nothing is left to tell.
    }
}

bool TTagDetailsForm::OpenFiles(const QStringList &FileList)
{
    // On failure nothing in the window changes, and the caller gets false.
    if (!FModel->OpenFiles(FileList))
        return false;
    ShowFields();
    ShowTrackBox();
    setWindowTitle(Caption());
    return true;
}

void TTagDetailsForm::StartNewTemplate()
{
    FModel->TemplateMode = true;
    // The model lists the track UIDs into its track-box items, and ShowTrackBox then shows them.
    FModel->ListTrackUIDs();
    ShowTrackBox();
    setWindowTitle(Caption());
}

void TTagDetailsForm::SetDirectMode(bool DirectMode)
{
    FModel->DirectMode = DirectMode;
    // The window is the program's one window then, with its own task bar button.
    setAttribute(Qt::WA_DeleteOnClose, !DirectMode);
}

// With no stream names the caption is "Create MKV audio template"; with one it is "Edit video MKV
// tag details for: a.mkv", using only the file's name; with three it is "Edit video MKV tag
// details for 3 files".
QString TTagDetailsForm::Caption() const
{
    const QString Kind = KindWord(FModel->Kind());
    const QStringList &Names = FModel->StreamNames;
    if (Names.isEmpty())
        return QStringLiteral("Create MKV %1 template").arg(Kind);
    if (Names.size() == 1)
        return QStringLiteral("Edit %1 MKV tag details for: %2").arg(Kind, QFileInfo(Names.first()).fileName());
    return QStringLiteral("Edit %1 MKV tag details for %2 files").arg(Kind).arg(Names.size());
}

void TTagDetailsForm::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // Only the first show sets the title and queues FirstShow. Showing the window again after
    // hide(), as direct mode does when a save fails, runs neither again.
    if (!FFirstShown) {
        FFirstShown = true;
        setWindowTitle(Caption());
        // The hint is modal: it is asked once the window is on screen, not inside its showing.
        QMetaObject::invokeMethod(this, [this] { Guarded("showing", [&] { FirstShow(); }); }, Qt::QueuedConnection);
    }
}

void TTagDetailsForm::FirstShow()
{
    // With fewer than two files nothing happens here.
    if (FModel->StreamNames.size() < 2)
        return;
    // With several files the raw tree tab is removed. If indexOf finds no such tab it returns -1,
    // and removeTab then does nothing.
    FW.PageControl->removeTab(FW.PageControl->indexOf(FW.TabSheetTree));
    // The hint stores its own answer in the settings; the check below reads that answer, or the
    // stored one when the hint is switched off.
    if (CurrentSettings().HintMultipleTagEdit) {
        TFormHintMultipleTagEdit Hint(SaveSettingsFile, this);
        Hint.exec();
    }
    if (CurrentSettings().HintMultipleTagEditLockAllFields) {
        // setChecked only shows the state on the button; the model is locked by the direct call.
        FW.LockAll->setChecked(true);
        LockAllClick(true);
    }
}

void TTagDetailsForm::closeEvent(QCloseEvent *Event)
{
    // A save lets events run; the window and its document must outlive it.
    if (FModel->Saving()) {
        Event->ignore();
        return;
    }
    // The geometry is written before the base handling decides about the close.
    SaveSettings();
    QWidget::closeEvent(Event);
    // FClosing records whether the base handling let the close go on.
    FClosing = Event->isAccepted();
    // In direct mode the end callback runs on every close that gets this far.
    if (FModel->DirectMode && OnDirectModeEnd)
        OnDirectModeEnd();
}

// Esc reaches the window only when no field wanted it (a cell being edited takes its own Esc),
// and then acts as Cancel, as in a dialog.
void TTagDetailsForm::keyPressEvent(QKeyEvent *Event)
{
    // Only a bare Esc acts as Cancel; with any modifier the key goes on to the base handling.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Event->accept();
        CancelClick();
        return;
    }
    QWidget::keyPressEvent(Event);
}

bool TTagDetailsForm::eventFilter(QObject *Watched, QEvent *Event)
{
    QComboBox *Track = FW.TrackUID;
    if (Track && (Watched == Track->lineEdit() || Watched == Track)) {
        if (Event->type() == QEvent::KeyPress) {
            const int Key = static_cast<QKeyEvent *>(Event)->key();
            // Return and Enter are consumed here, so the editable box does not handle them as its
            // own; the typed text goes to TrackEntered instead.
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

void TTagDetailsForm::ReadFields()
{
    // While ShowFields is filling the widgets, anything its changes set off must not copy
    // half-filled widgets back into the model.
    if (FShowing)
        return;
    TTagFieldValues &V = FModel->Values;
    for (const auto &[Edit, Member] : FTexts)
        V.*Member = Edit->text();
    for (const auto &[Box, Member] : FComboTexts)
        V.*Member = Box->currentText();
    for (const auto &[Spin, Member] : FNumbers)
        V.*Member = Spin->value();
    for (const auto &[Box, Member] : FIndexCombos)
        V.*Member = Box->currentIndex();
    const QList<QSpinBox *> &R = FW.Recording;
    V.Recording = {R[0]->value(), R[1]->value(), R[2]->value(), R[3]->value(),
                   R[4]->value(), R[5]->value(), R[6]->value()};
    V.Release.Year = FW.Release[0]->value();
    V.Release.Month = FW.Release[1]->value();
    V.Release.Day = FW.Release[2]->value();
    // MemoToValue turns a memo's text into the stored value, and ShowFields uses ValueToMemo for
    // the reverse.
    V.Comment = MemoToValue(FW.Comment->toPlainText());
    V.Lyrics = MemoToValue(FW.Lyrics->toPlainText());
}

void TTagDetailsForm::ShowFields()
{
    FShowing = true;
    const TTagFieldValues &V = FModel->Values;
    for (const auto &[Edit, Member] : FTexts) {
        Edit->setText(V.*Member);
        // The cursor goes back to the start, so a long value shows its beginning.
        Edit->setCursorPosition(0);
    }
    for (const auto &[Box, Member] : FComboTexts)
        Box->setCurrentText(V.*Member);
    for (const auto &[Spin, Member] : FNumbers)
        Spin->setValue(V.*Member);
    for (const auto &[Box, Member] : FIndexCombos)
        Box->setCurrentIndex(V.*Member);
    const TTagDate &Rec = V.Recording;
    int i = 0;
    for (int Part : {Rec.Year, Rec.Month, Rec.Day, Rec.Hour, Rec.Minute, Rec.Second, Rec.Ms})
        FW.Recording[i++]->setValue(Part);
    FW.Release[0]->setValue(V.Release.Year);
    FW.Release[1]->setValue(V.Release.Month);
    FW.Release[2]->setValue(V.Release.Day);
    FW.Comment->setPlainText(ValueToMemo(V.Comment));
    FW.Lyrics->setPlainText(ValueToMemo(V.Lyrics));
    {
        // The target list's signals are blocked, so setting its index reaches no handler connected
        // to it.
        const QSignalBlocker Blocker(FW.EditTarget);
        FW.EditTarget->setCurrentIndex(FModel->EditTargetIndex);
    }
    // The derived editor fills its own fields within the same FShowing span.
    ShowOwnFields();
    FShowing = false;
}

void TTagDetailsForm::ShowLockIcon(QToolButton *Button)
{
    Button->setIcon(CommandIcon(Button->isChecked() ? "16LOCKCLOSED" : "15LOCKOPEN"));
}

void TTagDetailsForm::ShowLockStates()
{
    for (const TLockBinding &Lock : FLocks) {
        // A locked field's widgets are disabled but keep their text. The buttons are set with
        // signals blocked, so redrawing runs no lock handler.
        const bool Locked = Contains(FModel->Values.Locks, Lock.Field);
        const QSignalBlocker Blocker(Lock.Button);
        Lock.Button->setChecked(Locked);
        ShowLockIcon(Lock.Button);
        for (QWidget *Widget : Lock.Widgets)
            Widget->setEnabled(!Locked);
    }
    for (auto [Button, Locked] :
         {std::pair{FW.LockCountry, FModel->CountryLocked}, std::pair{FW.LockAll, FModel->AllLocked}}) {
        const QSignalBlocker Blocker(Button);
        Button->setChecked(Locked);
        ShowLockIcon(Button);
    }
    // The country list is usable only while its lock is open.
    FW.Country->setEnabled(!FModel->CountryLocked);
    ShowOwnLockStates();
}

void TTagDetailsForm::LockAllClick(bool Checked)
{
    Guarded("Lock all", [&] {
        // The fields keep what the user typed: locking only stops them being written.
        FModel->SetAllLocked(Checked);
        ShowLockStates();
    });
}

void TTagDetailsForm::ShowTrackBox()
{
    // FTrackBoxBusy keeps TrackAction from taking the refill as a choice, and the blocker keeps
    // the box's own signals quiet while it is refilled.
    FTrackBoxBusy = true;
    QComboBox *Box = FW.TrackUID;
    const QSignalBlocker Blocker(Box);
    Box->clear();
    Box->addItems(FModel->TrackBoxItems);
    // MatchFixedString compares without case, so the model's text "abc" selects an item "ABC".
    // setEditText then puts the model's own text back in the edit either way.
    const int Index = Box->findText(FModel->TrackBoxText, Qt::MatchFixedString);
    if (Index >= 0)
        Box->setCurrentIndex(Index);
    Box->setEditText(FModel->TrackBoxText);
    FTrackBoxBusy = false;
}

// The track box's actions store the fields first and show the chosen track's afterwards; the box's
// own signals while it is refilled are not choices.
void TTagDetailsForm::TrackAction(const std::function<void()> &Action)
{
    // A call made during an action or a refill returns at once.
    if (FTrackBoxBusy)
        return;
    FTrackBoxBusy = true;
    Guarded("track", [&] {
        ReadFields();
        Action();
    });
    // The flag is cleared before the redraw, so the fields and the box show the result even when
    // the action threw and Guarded logged it.
    FTrackBoxBusy = false;
    ShowFields();
    ShowTrackBox();
}

void TTagDetailsForm::TrackChosen(const QString &Text)
{
    // Choosing the text already shown does nothing, so leaving the edit without changing it stores
    // nothing.
    if (Text != FModel->TrackBoxText)
        TrackAction([&] { FModel->TrackChosen(Text); });
}

void TTagDetailsForm::TrackEntered()
{
    TrackAction([&] { FModel->TrackEntered(FW.TrackUID->currentText()); });
}

void TTagDetailsForm::PageChanged(int Index)
{
    Guarded("page change", [&] {
        // What was typed on the page being left is stored before the model reacts to the tab
        // change; the tree is relisted when its page becomes the current one.
        ReadFields();
        FModel->TabChanged();
        ShowFields();
        if (FW.PageControl->widget(Index) == FW.TabSheetTree)
            ListTagsTree();
    });
}

void TTagDetailsForm::EditTargetChosen(int Index)
{
    Guarded("edit target", [&] {
        // What was typed and not yet stored by a tab or track change is dropped, as the user sees
        // the new level's values.
        FModel->EditTargetChosen(Index);
        ShowFields();
    });
}

void TTagDetailsForm::ClearAllFieldsClick()
{
    Guarded("Clear all fields", [&] {
        // The model clears its values, and the widgets are redrawn from them.
        FModel->ClearAllFieldsClicked();
        ShowFields();
    });
}

void TTagDetailsForm::GuessTagsClick()
{
    Guarded("Guess tags", [&] {
        // Guessing starts from the values as typed, so the fields are read first.
        ReadFields();
        FModel->GuessTags();
        ShowFields();
    });
}

void TTagDetailsForm::OpenUrl(const QUrl &Url)
{
    // An empty address is skipped without a word; a failed open is only logged.
    if (!Url.isEmpty() && !QDesktopServices::openUrl(Url))
        Log(QStringLiteral("Could not open: ") + Url.toString());
}

bool TTagDetailsForm::TreePageShown() const
{
    return FW.PageControl->currentWidget() == FW.TabSheetTree;
}

void TTagDetailsForm::ListTagsTree()
{
    QTreeWidget *Tree = FW.Tree;
    Tree->clear();
    // Original lists MKVTagsOriginal; any other choice lists MKVTags.
    const TMKVTags &Document = FW.Original->isChecked() ? FModel->MKVTagsOriginal : FModel->MKVTags;
    // Add is a std::function so that it can call itself for each child. Each item gets its text
    // first, then its children, and then the node's expanded flag.
    const std::function<void(QTreeWidgetItem *, const TTextTreeNode &)> Add = [&](QTreeWidgetItem *Item,
                                                                                 const TTextTreeNode &Node) {
        Item->setText(0, Node.Text);
        for (const TTextTreeNode &Child : Node.Children)
            Add(new QTreeWidgetItem(Item), Child);
        Item->setExpanded(Node.Expanded);
    };
    // Of the four radios, only Detailed and Original change the listing: the detailed flag and the
    // document listed.
    for (const TTextTreeNode &Node : velmora::ListTagsTree(Document, FW.Detailed->isChecked()))
        Add(new QTreeWidgetItem(Tree), Node);
    if (Tree->topLevelItemCount() > 0)
        Tree->scrollToItem(Tree->topLevelItem(0));
}

// After a paste, an import or a fill from elsewhere: the fields and the tree show the document.
void TTagDetailsForm::ShowAllTags()
{
    ShowFields();
    if (TreePageShown())
        ListTagsTree();
}

void TTagDetailsForm::LoadLyricsClick()
{
    Guarded("Load lyrics", [&] {
        const QStringList Files =
            IDialogs::Current().OpenFiles(QStringLiteral("Load lyrics"), TextFilesFilter, QString(), false);
        // Cancelling the dialog gives an empty list and changes nothing; only the first file
        // chosen is read.
        if (Files.isEmpty())
            return;
        // A file that cannot be read is reported to the user in an error box, and the memo keeps
        // its text.
        try {
            FW.Lyrics->setPlainText(ValueToMemo(ReadLyricsFile(Files.first())));
        } catch (const std::exception &Error) {
            IDialogs::Current().Error(QString::fromLocal8Bit(Error.what()), IDialogs::dbOK);
        }
    });
}

void TTagDetailsForm::SaveLyricsClick()
{
    Guarded("Save lyrics", [&] {
        const QString File =
            IDialogs::Current().SaveFile(QStringLiteral("Save lyrics"), TextFilesFilter, QString(), QString());
        if (File.isEmpty())
            return;
        try {
            // The memo's text goes through MemoToValue, as for the stored value. A failed write is
            // shown to the user instead of being logged.
            WriteLyricsFile(File, MemoToValue(FW.Lyrics->toPlainText()));
        } catch (const std::exception &Error) {
            IDialogs::Current().Error(QString::fromLocal8Bit(Error.what()), IDialogs::dbOK);
        }
    });
}

void TTagDetailsForm::CopyClick()
{
    Guarded("Copy", [&] {
        ReadFields();
        // The wait cursor covers only the copy itself, after the fields have been read.
        const TWaitCursor Wait;
        Clipboard.CopyClicked();
    });
}

void TTagDetailsForm::PasteClick()
{
    Guarded("Paste", [&] {
        ReadFields();
        // The fields are read first so the clipboard helper works on the typed values. A false
        // result leaves the window as it is.
        if (Clipboard.PasteClicked())
            ShowAllTags();
    });
}

void TTagDetailsForm::ImportClick()
{
    Guarded("Import", [&] {
        // A true result redraws the fields, and the tree when its page is shown.
        if (Clipboard.ImportClicked())
            ShowAllTags();
    });
}

void TTagDetailsForm::ExportClick()
{
    Guarded("Export", [&] {
        ReadFields();
        Clipboard.ExportClicked();
    });
}

void TTagDetailsForm::SaveClick()
{
    // A second click while the model saves returns at once, since the save lets events run.
    if (FModel->Saving())
        return;
    Guarded("Save", [&] {
        ReadFields();
        if (FModel->DirectMode) {
            // The window is only hidden before the program ends: its place is kept now.
            SaveSettings();
            hide();
            // Processing events lets the hide take effect before the save keeps the thread busy.
            QCoreApplication::processEvents();
            // The progress window appears only for several files. The callback passes each file's
            // index and name on to it, ignoring the middle argument.
            if (FModel->StreamNames.size() > 1) {
                FProgress = std::make_unique<TFormProcessingProgress>(int(FModel->StreamNames.size()));
                FProgress->show();
                FModel->OnFileProgress = [this](int Index, int, const QString &FileName) {
                    // FProgress is reset after the save, so the callback checks it before use.
                    if (FProgress)
                        FProgress->ShowFile(Index, FileName);
                };
            }
        }
        // Save and Cancel are disabled and the wait cursor is set for the length of the save. Both
        // are undone on the throwing path and on the normal path alike.
        FW.Save->setEnabled(false);
        FW.Cancel->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TTagEditorModel::TSaveOutcome Outcome = TTagEditorModel::TSaveOutcome::NotSaved;
        try {
            // The lock lives only for the model's save and ends before the buttons come back.
            const TWindowContentLock Lock(*this);
            Outcome = FModel->SaveClicked();
        } catch (...) {
            QApplication::restoreOverrideCursor();
            FW.Save->setEnabled(true);
            FW.Cancel->setEnabled(true);
            // The error goes on to Guarded, which logs it.
            throw;
        }
        QApplication::restoreOverrideCursor();
        FW.Save->setEnabled(true);
        FW.Cancel->setEnabled(true);
        if (FProgress)
            FProgress->Finish();
        FProgress.reset();
        FModel->OnFileProgress = nullptr;
        // In direct mode an unsaved result shows the hidden window again, and any other result
        // ends the program through OnDirectModeEnd.
        if (FModel->DirectMode) {
            if (Outcome == TTagEditorModel::TSaveOutcome::NotSaved)
                show();
            else if (OnDirectModeEnd)
                OnDirectModeEnd();
            return;
        }
        // Outside direct mode only a full save closes the window; otherwise the window stays open
        // and its caption is computed afresh from the stream names.
        if (Outcome == TTagEditorModel::TSaveOutcome::Saved)
            close();
        else
            setWindowTitle(Caption());
    });
}

void TTagDetailsForm::CancelClick()
{
    // Cancel is ignored while the model saves, as closing is.
    if (FModel->Saving())
        return;
    close();
}

namespace {

// The two editor kinds keep their size and place under separate keys.
QString GeometryKeyPrefix(TTagEditorKind Kind)
{
    return Kind == TTagEditorKind::Video ? QStringLiteral("EditVideoDetails") : QStringLiteral("EditAudioDetails");
}

} // namespace

bool TTagDetailsForm::LoadSettings()
{
    try {
        QRect Rect;
        bool PositionStored = false;
        // When the load reports false, the window keeps its present size and place.
        if (!LoadEditorGeometry(FIniFileName, geometry(), DisplayScale().UIScale, Rect, &PositionStored,
                                GeometryKeyPrefix(FModel->Kind())))
            return false;
        QList<QRect> Screens;
        for (const QScreen *Screen : QGuiApplication::screens())
            Screens << Screen->availableGeometry();
        // The stored rectangle goes to ClampToScreens together with every screen's available area.
        // Only a stored position moves the window; otherwise just the clamped size is taken.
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

bool TTagDetailsForm::SaveSettings()
{
    try {
        // The chapters panel's state is saved with the geometry under this kind's key prefix; any
        // std::exception counts as a failed save.
        return SaveEditorGeometry(FIniFileName, geometry(), DisplayScale().UIScale, ChaptersPanelShown(),
                                  GeometryKeyPrefix(FModel->Kind()));
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace velmora
