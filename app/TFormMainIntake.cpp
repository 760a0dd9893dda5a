// The main window's part in files entering and leaving the stream list.
#include "TFormMain.h"

#include "IDialogs.h"
#include "LoadStreamItem.h"
#include "MKVResultCodes.h"
#include "TAppPaths.h"
#include "TFileIntake.h"
#include "TIntakePipeline.h"
#include "TFormSettings.h"
#include "EntryPicture.h"
#include "TDisplayScale.h"
#include "TSettingsValues.h"
#include "TThumbnailGrabber.h"
#include "TVideoFrameThumbnailPanel.h"
#include "TempFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

// Hands a file or folder to the desktop's program for it; when there is none, says so in a box
// instead of doing nothing. Answers whether a program took it.
bool OpenOnDesktop(const QString &Path, bool Folder)
{
    // openUrl answers false when nothing on the desktop takes the URL, and only then is the
    // warning shown.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(Path)))
        return true;
    IDialogs::Current().Warning(FileIntake::NoApplicationText(Path, Folder));
    return false;
}

// The same constants build the context menu and are compared with the chosen action's text in
// EntryContextCommand, so the menu and the dispatch always agree.
const QString ContextOpen = QStringLiteral("Open");
const QString ContextOpenFolder = QStringLiteral("Open Containing Folder");
const QString ContextCopyPath = QStringLiteral("Copy Path");
const QString ContextMoveToTrash = QStringLiteral("Move to Trash");

} // namespace

bool TFormMain::FileAlreadyOnList(const QString &FileName) const
{
    // A missing StreamList counts as "not on the list".
    return StreamList && StreamList->Find(FileName) != nullptr;
}

bool TFormMain::AddFileToList(const QString &GivenName)
{
    if (!StreamList)
        return false;
    // A null item means the file was not added; the reasons have already gone to the log through
    // the callback.
    TStreamItem *Item = AddFileToStreamList(*StreamList, GivenName, [this](const QString &Line) { Log(Line); });
    if (!Item)
        return false;
    // Its row texts were made as it entered the list; only the picture is still to come.
    GetCoverArtForStream(Item);
    EntryEntered(Item);
    return true;
}

bool TFormMain::ApplyLoadedEntry(TLoadedEntry Loaded)
{
    if (!StreamList)
        return false;
    // A non-empty refusal, such as one for a name already listed, is logged and the loaded entry
    // is dropped.
    if (const QString Refused = TLoadedEntry::Refusal(*StreamList, Loaded.FileName); !Refused.isEmpty()) {
        Log(Refused);
        return false;
    }
    // Nothing was prepared beforehand and there is no error, so the file takes the full path
    // through AddFileToList instead.
    if (!Loaded.Item && Loaded.Error.isEmpty())
        return AddFileToList(Loaded.FileName);
    // The picture was made beside the load; an entry without one has none to be had.
    TStreamItem *Item = TLoadedEntry::Append(*StreamList, std::move(Loaded), [this](const QString &Line) { Log(Line); });
    if (!Item)
        return false;
    // The pipeline lets events run on its own clock: a round per file would repaint the window
    // for every row, which costs more than a row from the cache.
    EntryEntered(Item, false);
    return true;
}

std::function<QImage(const TStreamItem &, const std::atomic<bool> &)> TFormMain::EntryPictureMaker() const
{
    // Sizes and settings are copied into the lambda when it is made; a settings change afterwards
    // does not reach a maker that already exists.
    const QSize Size(DisplayScale().EntryThumbnailWidth, DisplayScale().EntryThumbnailHeight);
    const bool PreferPortrait = !CurrentSettings().PreferLandscape;
    // Without the grabber (direct mode) no frames are grabbed for entries, here neither.
    const bool GrabFrames = FThumbnailGrabber != nullptr;
    return [Size, PreferPortrait, GrabFrames, Left = FilmStripLeft, Right = FilmStripRight](
               const TStreamItem &Item, const std::atomic<bool> &Cancel) {
        QImage Picture;
        const bool IsVideo = Item.MKVTags->ContentTypes.testFlag(mkvctVideo);
        // A frame is grabbed only when the picture step asks for one and a grabber exists. The
        // item's play time is used when positive; otherwise the tags' play time is used. Cancel is
        // passed on, so a grab can stop early.
        if (MakeEntryPictureImage(Item.FileName, IsVideo, PreferPortrait, Size, Left, Right, Picture) ==
                TEntryPictureResult::NeedsFrameGrab &&
            GrabFrames) {
            const double PlayTime = Item.PlayTime > 0 ? Item.PlayTime : Item.MKVTags->PlayTime;
            Picture = GrabVideoFramePicture(Item.FileName, PlayTime, Size, Left, Right, &Cancel);
        }
        return Picture;
    };
}

void TFormMain::EntryEntered(TStreamItem *Item, bool RunEvents)
{
    try {
        // With CollectFolders on, the entry's folder (with a trailing delimiter) joins the search
        // paths. A failure there is only logged, so the count still updates.
        if (CurrentSettings().CollectFolders && FFormSettings)
            FFormSettings->SearchPathAdd(FileIntake::WithTrailingDelimiter(QFileInfo(Item->FileName).absolutePath()));
    } catch (const std::exception &Error) {
        Log(QStringLiteral("Error while saving the search folders: ") + QString::fromLocal8Bit(Error.what()));
    }
    UpdateFileCount();
    // The window repaints and the Stop button can be pressed between files.
    if (RunEvents)
        QCoreApplication::processEvents();
}

void TFormMain::UpdateFileCount()
{
    // Status bar panel 1 holds the file count. Without a model it reads "0 files".
    if (StatusBarPanels[1])
        StatusBarPanels[1]->setText(QString::number(StreamListModel ? StreamListModel->rowCount() : 0) +
                                    QStringLiteral(" files"));
}

void TFormMain::SetProgress(qint64 Position, qint64 Maximum)
{
    if (!ProgressBar)
        return;
    // The pair (0, 0) means at rest: a 0 to 100 range with the value at 0.
    if (Position == 0 && Maximum == 0) {
        ProgressBar->setRange(0, 100); // at rest
        ProgressBar->setValue(0);
        return;
    }
    // Files that appear after the count still move the bar, up to its end.
    // A maximum of 0 would turn the bar into a running busy indicator (an empty folder).
    const int Max = int(std::clamp<qint64>(std::max(Maximum, Position), 1, INT_MAX));
    ProgressBar->setMaximum(Max);
    ProgressBar->setValue(int(std::clamp<qint64>(Position, 0, Max)));
}

void TFormMain::CountCiklus(const QString &DirPath, bool Recurse)
{
    FileIntake::TWalkCallbacks Callbacks;
    Callbacks.OnFolder = [](const QString &) { QCoreApplication::processEvents(); };
    // The count is added to FileCounter, not put in its place, so callers zero FileCounter first.
    // Events run once per folder during the count.
    FileCounter += FileIntake::CountFiles(DirPath, Recurse, ComboBoxBrowserFileTypes->currentIndex(), Callbacks);
}

void TFormMain::DirRecurse(const QString &DirPath, bool Recurse)
{
    // Progress goes on from wherever the bar stands, so a folder within a larger add does not
    // restart it.
    qint64 Position = ProgressBar ? ProgressBar->value() : 0;
    qint64 Added = 0;
    TIntakePipeline Intake(*this, TIntakePipeline::StopsOnRequest);
    FileIntake::TWalkCallbacks Callbacks;
    // The walk stops once Stop has been pressed (CancelProcessing) or the pipeline itself has
    // stopped.
    Callbacks.ShouldStop = [this, &Intake] { return CancelProcessing.load() || Intake.Stopped(); };
    // The walk runs ahead of the files' turns; what it reports waits for its turn among them.
    Callbacks.OnFile = [this, &Position, &Added, &Intake](const QString &FileName) {
        // Progress moves one step when the file's turn comes. Added counts only the files whose
        // done callback reports success.
        Intake.Add(
            FileName, [this, &Position] { SetProgress(++Position, ProgressBar ? ProgressBar->maximum() : 0); },
            [&Added](bool Done) { Added += Done ? 1 : 0; });
    };
    Callbacks.OnSkippedFolder = [this, &Intake](const QString &Folder, const QString &Reason) {
        // The message is queued as a step, so it is logged in its place among the files, not as
        // early as the walk finds the folder.
        Intake.AddStep([this, Line = QStringLiteral("Error while reading folder: ") + FileIntake::OneLine(Folder) +
                                     QStringLiteral(", ") + Reason] { Log(Line); });
    };
    const bool Walked = FileIntake::WalkFiles(DirPath, Recurse, ComboBoxBrowserFileTypes->currentIndex(), Callbacks);
    // A walk cut short or a pipeline that did not drain logs how many of FileCounter files were
    // added.
    if (!Walked || !Intake.Drain())
        Log(FileIntake::AddingStoppedText(Added, FileCounter));
}

void TFormMain::DirOpen(const QString &DirPath)
{
    // Part of an add of a selection when one runs; its own run when called alone.
    const TLongRun Run(FLongRuns, TLongRun::JoinRunning);
    FileCounter = 0;
    SetProgress(0, 100);
    // The first count always recurses, so the question can quote the full number of files below
    // the folder.
    CountCiklus(DirPath, true);
    SetProgress(0, FileCounter);
    const int Count = int(std::min<qint64>(FileCounter, INT_MAX));
    const IDialogs::TButton Answer = IDialogs::Current().Confirmation(
        FileIntake::FolderQuestion(DirPath, Count, ComboBoxBrowserFileTypes->currentIndex()),
        IDialogs::dbYes | IDialogs::dbNo | IDialogs::dbCancel);
    // Cancel, or any answer other than Yes or No, adds nothing.
    if (Answer != IDialogs::dbYes && Answer != IDialogs::dbNo)
        return;
    // Yes walks subfolders and No takes only the folder itself. The recount makes the bar's
    // maximum match the walk that follows.
    const bool Recurse = Answer == IDialogs::dbYes;
    FileCounter = 0;
    SetProgress(0, 100);
    CountCiklus(DirPath, Recurse);
    SetProgress(0, FileCounter);
    DirRecurse(DirPath, Recurse);
    SetProgress(0, 100);
}

void TFormMain::LoadLastStreamList()
{
    const TLongRun Run(FLongRuns);
    // With another run going, this returns without loading and without a message.
    if (!Run.Started())
        return;
    LastListNotLoaded.clear();
    const QString FileName = TAppPaths::LastListFileName();
    if (!QFileInfo::exists(FileName))
        return;
    QStringList Lines;
    // A read failure is only logged; the loop then works on whatever Lines holds.
    if (!FileIntake::ReadLastList(FileName, Lines))
        Log(QStringLiteral("Error while reading the last list: ") + FileName);
    int Loaded = 0;
    int Failed = 0;
    qsizetype Handled = 0;
    SetProgress(0, Lines.size());
    TIntakePipeline Intake(*this, TIntakePipeline::StopsOnRequest);
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        // Add answers false once intake has stopped, and no further lines are queued.
        const bool Queued = Intake.Add(Lines.at(i), {}, [this, &Loaded, &Failed, &Handled, &Lines](bool Added) {
            // Exactly one of the two counters goes up for each handled line.
            ++(Added ? Loaded : Failed);
            SetProgress(++Handled, Lines.size());
            if (ProgressBar)
                ProgressBar->repaint();
        });
        if (!Queued)
            break;
    }
    // Stopped after a line: the lines not reached stay in the list file for the next start.
    if (Intake.Stopped() || !Intake.Drain()) {
        LastListNotLoaded = Lines.mid(Handled);
        Log(FileIntake::AddingStoppedText(Loaded, Lines.size()));
    }
    SetProgress(0, 100);
    Log(QStringLiteral("Successfully loaded ") + QString::number(Loaded) + QStringLiteral(" entries (") +
        QString::number(Failed) + QStringLiteral(" failed)."));
}

void TFormMain::SaveLastStreamList()
{
    const QString FileName = TAppPaths::LastListFileName();
    // The old file is removed first, so an empty list with nothing left unloaded leaves no list
    // file at all.
    QFile::remove(FileName);
    if (!StreamListModel || (StreamListModel->rowCount() == 0 && LastListNotLoaded.isEmpty()))
        return;
    QStringList Listed;
    for (int Row = 0; Row < StreamListModel->rowCount(); ++Row)
        Listed << StreamListModel->FileNameAt(Row);
    int Failed = 0;
    // LastListToSave merges listed names with names not loaded last time and sets Failed.
    const QStringList Names = FileIntake::LastListToSave(Listed, LastListNotLoaded, Failed);
    QStringList Skipped;
    if (!FileIntake::WriteLastList(FileName, Names, &Skipped)) {
        Log(QStringLiteral("Error while saving list: ") + FileName);
        return;
    }
    // A line break would split the name into two lines that name other files.
    for (const QString &Name : std::as_const(Skipped))
        Log(QStringLiteral("Not saved in the list, the file name holds a line break: ") + FileIntake::OneLine(Name));
    // Saved is the merged count less the names skipped; failed adds the skipped names to those the
    // merge refused.
    Log(QStringLiteral("Successfully saved list, ") + QString::number(Names.size() - Skipped.size()) +
        QStringLiteral(" entries (") + QString::number(Failed + Skipped.size()) + QStringLiteral(" failed)."));
}

void TFormMain::LoadCommandLineParameters()
{
    const TLongRun Run(FLongRuns, TLongRun::JoinRunning);
    // IgnoresStop: Stop does not cut short the files named on the command line.
    TIntakePipeline Intake(*this, TIntakePipeline::IgnoresStop);
    for (const QString &Name : std::as_const(FStartup.CommandLineFiles))
        Intake.Add(Name);
    Intake.Drain();
}

void TFormMain::DropFiles(const QStringList &Names)
{
    // Unlike DirOpen, a drop never joins a running add; it is refused with a log line.
    const TLongRun Run(FLongRuns);
    if (!Run.Started()) {
        Log(QStringLiteral("Files dropped while files are being added were not added."));
        return;
    }
    TIntakePipeline Intake(*this, TIntakePipeline::IgnoresStop);
    for (const QString &Name : Names) {
        // An unsupported name gets an error box as a queued step, shown after the names dropped
        // before it have been handled.
        if (FileIntake::DroppedNameAccepted(Name))
            Intake.Add(Name);
        else // in its turn, after the names dropped before it
            Intake.AddStep([Name] { IDialogs::Current().Error(FileIntake::UnsupportedDropText(Name), IDialogs::dbCancel); });
    }
    Intake.Drain();
}

void TFormMain::dragEnterEvent(QDragEnterEvent *Event)
{
    // Any drag carrying URLs is accepted here; names are sorted out later, in DropFiles.
    if (Event->mimeData()->hasUrls())
        Event->acceptProposedAction();
    else
        QMainWindow::dragEnterEvent(Event);
}

void TFormMain::dropEvent(QDropEvent *Event)
{
    if (!Event->mimeData()->hasUrls()) {
        QMainWindow::dropEvent(Event);
        return;
    }
    QStringList Names;
    for (const QUrl &Url : Event->mimeData()->urls())
        Names << FileIntake::DroppedName(Url);
    Event->acceptProposedAction();
    // The dragging program waits until this handler returns, so the adding happens afterwards.
    QMetaObject::invokeMethod(this, [this, Names] { DropFiles(Names); }, Qt::QueuedConnection);
}

void TFormMain::RemoveFileName(const QString &FileName)
{
    // The name leaves both the model and StreamList, then the count updates.
    if (StreamListModel)
        StreamListModel->RemoveFileName(FileName);
    if (StreamList)
        StreamList->Delete(FileName);
    UpdateFileCount();
}

void TFormMain::RemoveSelectedEntries(QList<int> Rows)
{
    // ListChangeAllowed decides whether the list may change now; otherwise nothing is removed.
    if (!ListChangeAllowed(QStringLiteral("Removing entries")))
        return;
    StreamListModel->RemoveRows(Rows);
    UpdateFileCount();
}

void TFormMain::RemoveAllStreams()
{
    if (!ListChangeAllowed(QStringLiteral("Clearing the list")))
        return;
    // Pending grabs and the frame panel are cleared before the model. Clearing LastListNotLoaded
    // keeps the next save from bringing old names back.
    if (FThumbnailGrabber)
        FThumbnailGrabber->CancelAll();
    if (FFramePanel)
        FFramePanel->ListCleared();
    StreamListModel->Clear();
    LastListNotLoaded.clear();
    UpdateFileCount();
}

void TFormMain::ListDeleteFiles(QList<int> Rows)
{
    if (!ListChangeAllowed(QStringLiteral("Deleting files")))
        return;
    QStringList Names;
    // Empty names and repeated rows for the same file are dropped, so the question counts each
    // file once.
    for (const int Row : Rows) {
        const QString Name = StreamListModel->FileNameAt(Row);
        if (!Name.isEmpty() && !Names.contains(Name))
            Names << Name;
    }
    if (Names.isEmpty())
        return;
    // Only Cancel stops; any other answer moves the files to the trash.
    if (IDialogs::Current().Confirmation(FileIntake::DeleteFilesQuestion(int(Names.size())),
                                         IDialogs::dbYes | IDialogs::dbCancel) == IDialogs::dbCancel)
        return;
    for (const QString &Name : std::as_const(Names))
        QFile::moveToTrash(Name); // a file that cannot go simply stays listed
    // The scan runs backwards so removing a row does not shift rows still to check. It removes
    // every row whose file is gone, not only the ones asked about.
    for (int Row = StreamListModel->rowCount() - 1; Row >= 0; --Row)
        if (!QFileInfo::exists(StreamListModel->FileNameAt(Row)))
            StreamListModel->RemoveRow(Row);
    UpdateFileCount();
}

void TFormMain::ShowEntryContextMenu(int Row, QPoint GlobalPos)
{
    if (StreamListModel->FileNameAt(Row).isEmpty())
        return;
    QMenu Menu(this);
    for (const QString &Caption : {ContextOpen, ContextOpenFolder, ContextCopyPath, ContextMoveToTrash})
        Menu.addAction(Caption);
    // Action 3 is "Move to Trash", so the separator goes just above it.
    Menu.insertSeparator(Menu.actions().at(3));
    const QString FileName = StreamListModel->FileNameAt(Row);
    const QAction *Chosen = Menu.exec(GlobalPos);
    // Events ran while the menu was open: the entry may have moved or gone.
    const int Now = StreamListModel->FindRow(FileName);
    if (Now < 0)
        return;
    // With the menu dismissed, the entry is still removed if its file no longer exists.
    if (Chosen)
        EntryContextCommand(Now, Chosen->text());
    else if (!QFileInfo::exists(FileName))
        RemoveFileName(FileName);
}

void TFormMain::EntryContextCommand(int Row, const QString &Caption)
{
    const QString FileName = StreamListModel->FileNameAt(Row);
    if (FileName.isEmpty())
        return;
    if (Caption == ContextOpen)
        OpenOnDesktop(FileName, false);
    else if (Caption == ContextOpenFolder)
        OpenOnDesktop(QFileInfo(FileName).absolutePath(), true);
    else if (Caption == ContextCopyPath)
        QGuiApplication::clipboard()->setText(FileName);
    else if (Caption == ContextMoveToTrash) {
        // The same question as Ctrl+Delete: a file never leaves its folder on one click.
        ListDeleteFiles({Row});
        return;
    }
    // After Open, Open Folder or Copy Path, a file that is gone leaves the list.
    if (!QFileInfo::exists(FileName))
        RemoveFileName(FileName);
}

void TFormMain::ToolButtonOpenClick()
{
    const TLongRun Run(FLongRuns);
    // A second open while a run is going does nothing.
    if (!Run.Started())
        return;
    const QStringList Names = IDialogs::Current().OpenFiles(
        FileIntake::OpenDialogTitle(), FileIntake::ToQtFilter(FileIntake::OpenDialogFilter()), BrowserFolder(), true);
    // Names beyond OpenDialogMaxFiles are ignored.
    const qsizetype Count = std::min<qsizetype>(Names.size(), FileIntake::OpenDialogMaxFiles);
    TIntakePipeline Intake(*this, TIntakePipeline::IgnoresStop);
    for (qsizetype i = 0; i < Count; ++i)
        Intake.Add(Names.at(i));
    Intake.Drain();
}

void TFormMain::ToolButtonAddClick()
{
    const TLongRun Run(FLongRuns);
    if (!Run.Started())
        return;
    const QModelIndex Root = ShellListViewBrowser->rootIndex();
    const QItemSelectionModel *Selection = ShellListViewBrowser->selectionModel();
    // The names are taken first: adding lets events run, and the list may change meanwhile.
    QStringList Folders;
    QStringList Selected;
    QList<bool> IsFolder;
    const int Rows = ShellListModel->rowCount(Root);
    for (int Row = 0; Row < Rows; ++Row) {
        const QModelIndex Index = ShellListModel->index(Row, 0, Root);
        if (!Selection->isRowSelected(Row, Root))
            continue;
        Selected << ShellListModel->filePath(Index);
        IsFolder << ShellListModel->isDir(Index);
    }
    const qsizetype Total = Selected.size();
    TIntakePipeline Intake(*this, TIntakePipeline::IgnoresStop);
    for (qsizetype i = 0; i < Total; ++i) {
        // A progress step is queued per selected name, so the bar moves in the order the names are
        // handled.
        Intake.AddStep([this, i, Total] { SetProgress(i, Total); });
        if (IsFolder.at(i)) {
            // The folder question and walk come after the files selected before the folder.
            Intake.Drain();
            DirOpen(FileIntake::WithTrailingDelimiter(Selected.at(i)));
        } else if (FileIntake::IsMatroskaExtension(Selected.at(i), FileIntake::TFolding::Unicode)) {
            Intake.Add(Selected.at(i));
        }
    }
    Intake.Drain();
    SetProgress(0, 100);
    // With nothing selected, the whole browser folder is offered instead.
    if (Total == 0)
        DirOpen(BrowserFolder());
}

void TFormMain::ToolButtonBackClick()
{
    QDir Folder(FBrowserFolder);
    // At the root cdUp fails, and the folder stays as it is.
    if (Folder.cdUp())
        SetBrowserFolder(Folder.absolutePath());
}

void TFormMain::ToolButton1Click()
{
    // The flag is only set here; readers such as ShouldStop in DirRecurse check it.
    CancelProcessing = true;
}

void TFormMain::ComboBoxBrowserFileTypesSelect()
{
    // The file type combo's index selects the name filters for the browser list.
    ShellListModel->setNameFilters(FileIntake::BrowserNameFilters(ComboBoxBrowserFileTypes->currentIndex()));
}

void TFormMain::ShellListViewBrowserDblClick(const QModelIndex &Index)
{
    if (!Index.isValid())
        return;
    const QString Path = ShellListModel->filePath(Index);
    // A folder is opened in the browser; a file is added only when ListChangeAllowed permits.
    if (ShellListModel->isDir(Index))
        SetBrowserFolder(Path);
    else if (ListChangeAllowed(QStringLiteral("Adding files")))
        AddFileToList(Path);
}

QString TFormMain::BrowserFolder() const
{
    return FileIntake::WithTrailingDelimiter(FBrowserFolder);
}

void TFormMain::SetBrowserFolder(const QString &DirPath)
{
    // The path is made absolute and cleaned, so the same folder written differently is still
    // recognised. The current folder and paths that are not folders are ignored.
    const QString Path = QDir::cleanPath(QFileInfo(DirPath).absoluteFilePath());
    if (Path == FBrowserFolder || !QFileInfo(Path).isDir())
        return;
    FBrowserFolder = Path;
    ShellListViewBrowser->clearSelection();
    ShellListModel->setRootPath(Path);
    ShellListViewBrowser->setRootIndex(ShellListModel->index(Path));
    // The tree is moved only when its model knows the path and it is not already there.
    const QModelIndex TreeIndex = FFolderModel->index(Path);
    if (TreeIndex.isValid() && ShellTreeViewBrowser->currentIndex() != TreeIndex) {
        ShellTreeViewBrowser->setCurrentIndex(TreeIndex); // comes back here and stops at once
        ShellTreeViewBrowser->scrollTo(TreeIndex);
    }
}

} // namespace velmora
