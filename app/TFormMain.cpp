/*
 * The main window. It lays out the folder browser, the stream list area (its tool bar, the list
 * and the frame panel) and the web panel side by side in a splitter, and adds the menus, tool bars
 * and a three-panel status bar. It then loads pictures, icons and saved state and starts the audio
 * library. Commands are QActions kept in FCommands, found by their caption and given icons later
 * by LoadIcons. Entry pictures are requested from a thumbnail grabber, and its results come back
 * through EntryFrameGrabbed. After the first show a one-shot timer loads the last list and the
 * command line, and a second timer closes the splash. In direct mode the constructor stops after
 * the timers, and the destructor skips saving.
 */
#include "TFormMain.h"

#include "TAboutBox.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TBrowserColumns.h"
#include "EntryPicture.h"
#include "TDisplayScale.h"
#include "TFormLog.h"
#include "TFileIntake.h"
#include "TFormSettings.h"
#include "TIniFile.h"
#include "TSettingsValues.h"
#include "TThumbnailGrabber.h"
#include "TVideoFrameThumbnailPanel.h"
#include "TWorkerReports.h"
#include "ClampToScreens.h"
#include "WindowPlace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace velmora {

// Opened by PrivacyPolicyClick in the desktop's browser.
const QString TFormMain::PrivacyPolicyAddress = QStringLiteral("https://www.korvane.com/velmora/privacy-policy");

namespace {

// Status panel widths at 96 dots per inch. LayoutStatusBar scales the second and third and gives
// the first whatever width is left, so the first entry is not read there.
const int StatusPanelWidths[3] = {1000, 200, 500};

} // namespace

TFormMain::TFormMain(TAppLog &AppLog, const TMainStartup &StartupValues, QWidget *Parent)
    : QMainWindow(Parent), FAppLog(AppLog), FStartup(StartupValues)
{
    setWindowTitle(QStringLiteral("Velmora"));
    Startup = true;
    FAppLog.DeleteFile();
    // Each logged line reaches the status label, and the log window when it is visible, through
    // ShowStatusText. The destructor removes this callback again, so the log keeps no call into a
    // destroyed window.
    FAppLog.SetShowLine([this](const QString &Text, const QString &Line) { ShowStatusText(Text, Line); });
    Log(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) + QStringLiteral(" Velmora ") +
        QStringLiteral(VELMORA_VERSION) + QStringLiteral(" startup..."));
    StreamListModel = new TStreamListModel(this);
    // StreamList points into the model's own list; the destructor empties it before the model is
    // deleted.
    StreamList = &StreamListModel->StreamList();
    // Set up before the direct-mode return: a QTimer left at its defaults repeats every 0 ms,
    // and one started by mistake would keep a core busy for the whole run.
    TimerStartup.setInterval(500);
    TimerStartup.setSingleShot(true);
    connect(&TimerStartup, &QTimer::timeout, this, &TFormMain::TimerStartupTimer);
    TimerSplash.setInterval(1000);
    TimerSplash.setSingleShot(true);
    connect(&TimerSplash, &QTimer::timeout, this, &TFormMain::TimerSplashTimer);
    // In direct mode nothing below is made: no grabber, panels, menus, pictures or saved state.
    if (FStartup.DirectMode)
        return;
    FThumbnailGrabber = new TThumbnailGrabber(this);
    connect(FThumbnailGrabber, &TThumbnailGrabber::Grabbed, this, &TFormMain::EntryFrameGrabbed);

    BuildPanels();
    BuildMenusAndToolBars();
    BuildFramePanel();
    // The frame panel starts collapsed to no height and hidden.
    PanelVideoFrameThumbnails->setFixedHeight(0);
    PanelVideoFrameThumbnails->hide();
    // ApplyScale runs only when the chosen scale differs from 96 dots per inch.
    if (DisplayScale().UIScale != 96)
        ApplyScale();
    resize(DisplayScale().Scaled(1280), DisplayScale().Scaled(800));
    // Run after the resize, because the first panel's width is taken from the status bar's width.
    LayoutStatusBar();
    Log(QStringLiteral("Using UI DPI scaling value: ") + QString::number(DisplayScale().UIScale));

    FFormAbout = new TAboutBox(this);
    if (FStartup.ShowSplash)
        FFormAbout->ShowAsSplash();
    // Lets the splash paint before the slower loading steps that follow.
    QCoreApplication::processEvents();

    LoadDefaultThumbnail();
    LoadIcons();
    LoadVideoThumbnailBorders();
    LoadStateSettings();
    InitializeBASS();

    setAcceptDrops(true);
    LabelStatus->setText(QStringLiteral("Ready."));
    StatusBarPanels[0]->setText(QStringLiteral("Ready."));
    StatusBarPanels[1]->setText(QString::number(StreamList->Count()) + QStringLiteral(" files"));

}

TFormMain::~TFormMain()
{
    // First: a running search reports to this window until it has ended.
    StopQuickSearch();
    if (!FStartup.DirectMode) {
        // Each step runs even when one before it failed; the last line is always written. The
        // last list goes first, before anything that may wait on a tool.
        try {
            SaveLastStreamList();
        } catch (...) {
        }
    }
    // Pictures still being made finish before the list they report to goes away; frames still
    // being grabbed are stopped.
    delete FThumbnailGrabber;
    FThumbnailGrabber = nullptr;
    delete FFramePanel;
    FFramePanel = nullptr;
    if (!FStartup.DirectMode) {
        try {
            FAudio.Release();
        } catch (...) {
        }
        try {
            SaveStateSettings();
        } catch (...) {
        }
    }
    // The fields are emptied before the list goes, so nothing reaches items while they are freed.
    StreamList = nullptr;
    TStreamListModel *Model = StreamListModel;
    StreamListModel = nullptr;
    // The view is detached before the model is deleted, so it asks nothing of a freed model.
    if (VirtualStringTreeStreamList)
        VirtualStringTreeStreamList->setModel(nullptr);
    delete Model;
    if (!FStartup.DirectMode)
        Log(QStringLiteral("Shutdown finished."));
    // After this no logged line calls into this window.
    FAppLog.SetShowLine(nullptr);
}

void TFormMain::closeEvent(QCloseEvent *Event)
{
    // A folder add or last-list load in progress runs inside event processing; closing stops it
    // at its next file, so the program ends instead of adding on without a window.
    CancelProcessing = true;
    // A series tagging run in progress is abandoned with the window.
    if (FSeriesRun)
        FSeriesRun->Abandon();
    // The quick search ends with the window, and what it found is not added behind it.
    StopQuickSearch();
    // Set after the stop, so that matches already queued and handled later find the search closed
    // and nothing pending.
    FQuickSearchClosed = true;
    FQuickSearchReports.clear();
    QMainWindow::closeEvent(Event);
}

void TFormMain::AddStreamToThumbnailView(TStreamItem *StreamItem)
{
    // Nothing happens for a null item, or once the destructor has taken the model away.
    if (!StreamItem || !StreamListModel)
        return;
    try {
        StreamListModel->AddStream(StreamItem);
        // A cover is sought only for an entry that has no picture yet.
        if (!StreamItem->Thumbnail)
            GetCoverArtForStream(StreamItem);
    } catch (...) {
        // An entry without its picture or texts is still an entry.
    }
}

void TFormMain::SetItemData(TStreamItem *StreamItem)
{
    if (StreamItem)
        StreamListModel->SetItemData(StreamListModel->FindRow(StreamItem->FileName));
}

void TFormMain::UpdateAllStreamListItems()
{
    StreamListModel->SetAllItemData(); // rows without an item are left as they are
    if (VirtualStringTreeStreamList)
        VirtualStringTreeStreamList->viewport()->update();
}

bool TFormMain::GetCoverArtForStream(TStreamItem *StreamItem)
{
    if (!StreamItem)
        return false;
    try {
        const QSize Size(DisplayScale().EntryThumbnailWidth, DisplayScale().EntryThumbnailHeight);
        const bool PreferPortrait = !CurrentSettings().PreferLandscape;
        // The entry's own play time when positive, otherwise the tags'. For example, an entry with
        // 0 and tags with 95.5 seconds gives 95.5.
        const double PlayTime = StreamItem->PlayTime > 0 ? StreamItem->PlayTime : StreamItem->MKVTags->PlayTime;
        // With a grabber the picture is made on a worker, and false is returned because there is
        // no picture yet. Without one it is made here, before returning.
        if (FThumbnailGrabber) {
            // Made on a worker: the row shows the default picture until EntryFrameGrabbed.
            FThumbnailGrabber->RequestEntryPicture(StreamItem->FileName,
                                                   StreamItem->MKVTags->ContentTypes.testFlag(mkvctVideo),
                                                   PreferPortrait, PlayTime, Size, FilmStripLeft, FilmStripRight);
            return false;
        }
        const TEntryPictureResult Result =
            MakeEntryPicture(*StreamItem, PreferPortrait, Size, FilmStripLeft, FilmStripRight);
        // Only a cover or a cached thumbnail counts as found; every other result gives false.
        return Result == TEntryPictureResult::Cover || Result == TEntryPictureResult::CachedThumbnail;
    } catch (...) {
        return false;
    }
}

void TFormMain::EntryFrameGrabbed(const QString &FileName, const QImage &Picture)
{
    // The entry may have left the list, or got a picture of its own, while the frame was grabbed.
    if (Picture.isNull() || !StreamList)
        return;
    // The grabber reports by file name, so the entry is looked up again here; an entry that has
    // left the list is skipped.
    TStreamItem *Item = StreamList->Find(FileName);
    if (!Item || Item->Thumbnail)
        return;
    // The entry gets its own copy of the picture.
    Item->Thumbnail = std::make_unique<QImage>(Picture);
    StreamListModel->UpdateRow(StreamListModel->FindRow(FileName));
}

void TFormMain::Log(const QString &Text, bool Debug)
{
    FAppLog.Log(Text, Debug);
}

QStringList TFormMain::StreamNames(bool SelectedOnly) const
{
    QStringList Names;
    if (!StreamListModel)
        return Names;
    // The whole list when all names are asked for, or when there is no list view to select in.
    if (!SelectedOnly || !VirtualStringTreeStreamList)
        return StreamList->FileNames();
    // Names of the selected rows, read from the model by row number.
    for (const int Row : VirtualStringTreeStreamList->SelectedRows())
        Names << StreamListModel->FileNameAt(Row);
    return Names;
}

int TFormMain::FindNode(const QString &FileName) const
{
    // -1 when the model is gone.
    return StreamListModel ? StreamListModel->FindRow(FileName) : -1;
}

bool TFormMain::RenameEntry(const QString &OldName, const QString &NewName)
{
    // The frame panel hears of a rename only when the model accepted it.
    if (!StreamListModel || !StreamListModel->RenameEntry(OldName, NewName))
        return false;
    if (FFramePanel)
        FFramePanel->EntryRenamed(OldName, NewName);
    return true;
}

void TFormMain::LongRunChanged(bool Running)
{
    // The actions are found by caption, so changing the text of "Open..." or "Clear" makes them
    // stay enabled during long runs.
    for (const QString &Caption : {QStringLiteral("Open..."), QStringLiteral("Clear")})
        if (QAction *Action = Command(Caption))
            Action->setEnabled(!Running);
    if (ToolButtonAdd)
        ToolButtonAdd->setEnabled(!Running);
    // Override cursors stack in Qt. Each call with true must be matched by one with false, or the
    // busy cursor stays.
    if (!Running)
        QApplication::restoreOverrideCursor();
    else
        QApplication::setOverrideCursor(Qt::BusyCursor);
}

void TFormMain::LongRunProgress(qint64 Position, qint64 Maximum)
{
    SetProgress(Position, Maximum);
}

bool TFormMain::ListChangeAllowed(const QString &What)
{
    // Any change is allowed when no long run is going; otherwise the refusal is logged and the
    // caller gets false.
    if (!FLongRuns.Running())
        return true;
    Log(What + QStringLiteral(" is not possible while files are being processed; press Stop first."));
    return false;
}

void TFormMain::ShowStatusText(const QString &Text, const QString &Line)
{
    if (LabelStatus) {
        LabelStatus->setText(Text);
        // Work on this thread that runs no events still shows its lines, but a run that logs
        // every few microseconds must not pay a synchronous repaint for each: at most one per
        // interval, the rest when events next run.
        if (!FStatusPainted.isValid() || FStatusPainted.elapsed() >= StatusRepaintIntervalMs) {
            LabelStatus->repaint();
            FStatusPainted.start();
        } else {
            LabelStatus->update();
        }
    }
    // Lines reach the log window only while it is shown; showing it reads the whole log file
    // again.
    if (FFormLog && FFormLog->isVisible())
        FFormLog->AddLogLine(Line);
}

void TFormMain::SetFormSettings(TFormSettings *Form)
{
    FFormSettings = Form;
    // The settings form calls SettingsSaved after each save.
    if (FFormSettings)
        FFormSettings->SetOnSaved([this] { SettingsSaved(); });
}

void TFormMain::SettingsSaved()
{
    // New frame sizes or sampling: every cached frame picture is stale, and a shown panel is
    // filled again under the new settings.
    if (StreamList)
        StreamList->ClearVideoFrameThumbnailCaches();
    try {
        // A failure while refilling the frame panel does not leave this callback.
        ShowVideoFrameThumbnails1Click();
    } catch (...) {
    }
}

void TFormMain::CreateFormLog()
{
    if (!FFormLog)
        FFormLog = new TFormLog(this, FAppLog.File().FileName(), TAppPaths::SettingsFileName());
}

QAction *TFormMain::AddCommand(const QString &Caption, const QString &IconName)
{
    auto *Action = new QAction(Caption, this);
    Action->setToolTip(Caption);
    Action->setIconText(Caption); // tool buttons would drop the "..." of the caption otherwise
    FCommands << Action;
    // Only actions with an icon name are listed; LoadIcons sets the icons once the display scale
    // is known.
    if (!IconName.isEmpty())
        FCommandIcons << qMakePair(Action, IconName);
    return Action;
}

QAction *TFormMain::Command(const QString &Caption) const
{
    // The first action whose text matches exactly. The File menu's "Open..." is not made through
    // AddCommand, so only the tool bar's is found.
    for (QAction *Action : FCommands)
        if (Action->text() == Caption)
            return Action;
    return nullptr;
}

void TFormMain::BuildPanels()
{
    // Folder browser on the left.
    PanelBrowser = new QWidget(this);
    ToolButtonBack = new QToolButton(PanelBrowser);
    ToolButtonBack->setToolTip(QStringLiteral("Up one folder level."));
    ToolButtonAdd = new QToolButton(PanelBrowser);
    ToolButtonAdd->setToolTip(QStringLiteral("Add selection to the list."));
    // Set by LoadIcons, which draws these two at 16 (scaled).
    FButtonIcons << qMakePair(ToolButtonBack, QStringLiteral("BACK")) << qMakePair(ToolButtonAdd, QStringLiteral("ADD"));
    connect(ToolButtonBack, &QToolButton::clicked, this, &TFormMain::ToolButtonBackClick);
    connect(ToolButtonAdd, &QToolButton::clicked, this, &TFormMain::ToolButtonAddClick);
    ComboBoxBrowserFileTypes = new QComboBox(PanelBrowser);
    // One entry per file type, in FileIntake's numbering; the list's name filters below start with
    // type 0, the combo's first entry.
    for (int Index = 0; Index < FileIntake::FileTypeCount; ++Index)
        ComboBoxBrowserFileTypes->addItem(FileIntake::FileTypeText(Index));
    auto *BrowserButtons = new QHBoxLayout;
    BrowserButtons->addWidget(ToolButtonBack);
    BrowserButtons->addWidget(ToolButtonAdd);
    BrowserButtons->addWidget(ComboBoxBrowserFileTypes, 1);

    FFolderModel = new QFileSystemModel(this);
    // Only folders (and drives) in the tree; files appear in the list beside it.
    FFolderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FFolderModel->setRootPath(QStringLiteral("/"));
    ShellTreeViewBrowser = new QTreeView(PanelBrowser);
    ShellTreeViewBrowser->setModel(FFolderModel);
    // Only the name column stays visible.
    for (int Column = 1; Column < FFolderModel->columnCount(); ++Column)
        ShellTreeViewBrowser->hideColumn(Column);
    ShellTreeViewBrowser->setHeaderHidden(true);
    ShellTreeViewBrowser->setCurrentIndex(FFolderModel->index(QDir::homePath()));
    // The file list of the current folder: every folder and the files of the chosen kind.
    ShellListModel = new TBrowserFileModel(this);
    ShellListModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // Files that match no filter are hidden rather than shown greyed out.
    ShellListModel->setNameFilterDisables(false);
    ShellListModel->setNameFilters(FileIntake::BrowserNameFilters(0));
    ShellListViewBrowser = new QTreeView(PanelBrowser);
    ShellListViewBrowser->setObjectName(QStringLiteral("ShellListViewBrowser"));
    ShellListViewBrowser->setModel(ShellListModel);
    ShellListViewBrowser->setRootIsDecorated(false);
    ShellListViewBrowser->setItemsExpandable(false);
    // Sorted through TBrowserFileModel::lessThan, so folders come first; by name ascending until
    // TBrowserColumns::Attach restores a saved order.
    ShellListViewBrowser->setSortingEnabled(true);
    ShellListViewBrowser->sortByColumn(0, Qt::AscendingOrder);
    ShellListViewBrowser->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ShellListViewBrowser->setSelectionBehavior(QAbstractItemView::SelectRows);
    ShellListViewBrowser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ShellListViewBrowser, &QTreeView::doubleClicked, this, &TFormMain::ShellListViewBrowserDblClick);
    // Selecting a folder in the tree shows its entries in the list; an invalid current index is
    // ignored.
    connect(ShellTreeViewBrowser->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &Current) {
                if (Current.isValid())
                    SetBrowserFolder(FFolderModel->filePath(Current));
            });
    connect(ComboBoxBrowserFileTypes, &QComboBox::currentIndexChanged, this,
            &TFormMain::ComboBoxBrowserFileTypesSelect);
    // The tree's current folder was set before this connection existed, so the list is pointed at
    // it here. LoadStateSettings may replace it with the stored folder.
    SetBrowserFolder(QDir::homePath());
    auto *BrowserSplitter = new QSplitter(Qt::Vertical, PanelBrowser);
    BrowserSplitter->addWidget(ShellTreeViewBrowser);
    BrowserSplitter->addWidget(ShellListViewBrowser);
    auto *BrowserLayout = new QVBoxLayout(PanelBrowser);
    BrowserLayout->setContentsMargins(0, 0, 0, 0);
    BrowserLayout->addLayout(BrowserButtons);
    BrowserLayout->addWidget(BrowserSplitter, 1);

    // Stream list area: its tool bar, the list, the frame panel under it.
    PanelStreamList = new QWidget(this);
    ToolBarStreamList = new QToolBar(QStringLiteral("Stream list"), PanelStreamList);
    ToolBarStreamList->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    VirtualStringTreeStreamList = new TStreamListView(PanelStreamList);
    VirtualStringTreeStreamList->setObjectName(QStringLiteral("VirtualStringTreeStreamList"));
    VirtualStringTreeStreamList->setModel(StreamListModel);
    connect(VirtualStringTreeStreamList, &TStreamListView::DeleteRequested, this, &TFormMain::RemoveSelectedEntries);
    connect(VirtualStringTreeStreamList, &TStreamListView::DeleteFilesRequested, this, &TFormMain::ListDeleteFiles);
    connect(VirtualStringTreeStreamList, &TStreamListView::RemoveAllRequested, this, &TFormMain::RemoveAllStreams);
    connect(VirtualStringTreeStreamList, &TStreamListView::ContextMenuRequested, this,
            &TFormMain::ShowEntryContextMenu);
    connect(VirtualStringTreeStreamList, &TStreamListView::OpenRequested, this, &TFormMain::ToolButtonOpenClick);
    PanelVideoFrameThumbnails = new QWidget(PanelStreamList);
    auto *ListLayout = new QVBoxLayout(PanelStreamList);
    ListLayout->setContentsMargins(0, 0, 0, 0);
    ListLayout->addWidget(ToolBarStreamList);
    ListLayout->addWidget(VirtualStringTreeStreamList, 1);
    ListLayout->addWidget(PanelVideoFrameThumbnails);

    BuildWebPanel();

    FSplitterMain = new QSplitter(Qt::Horizontal, this);
    FSplitterMain->addWidget(PanelBrowser);
    FSplitterMain->addWidget(PanelStreamList);
    FSplitterMain->addWidget(PanelWebBrowser);
    // When the window grows, the stream list takes the extra width and the browser keeps its own.
    FSplitterMain->setStretchFactor(0, 0);
    FSplitterMain->setStretchFactor(1, 1);
    // The web panel starts with no width.
    FSplitterMain->setSizes({DisplayScale().Scaled(300), DisplayScale().Scaled(980), 0});
    setCentralWidget(FSplitterMain);

    // The loop writes each new label into StatusBarPanels through the reference.
    for (QLabel *&Panel : StatusBarPanels) {
        Panel = new QLabel(statusBar());
        Panel->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(Panel);
    }
    statusBar()->setSizeGripEnabled(false);
}

void TFormMain::BuildMenusAndToolBars()
{
    QAction *Open = AddCommand(QStringLiteral("Open..."), QStringLiteral("OPENFOLDER"));
    connect(Open, &QAction::triggered, this, &TFormMain::ToolButtonOpenClick);
    QAction *AdvancedSearch = AddCommand(QStringLiteral("Advanced search..."), QStringLiteral("SEARCH"));
    connect(AdvancedSearch, &QAction::triggered, this, &TFormMain::ToolButtonAdvancedSearchClick);
    QAction *ShowLog = AddCommand(QStringLiteral("Log"), QStringLiteral("LOG"));
    QAction *Settings = AddCommand(QStringLiteral("Settings..."), QStringLiteral("SETTINGS"));
    QAction *StopProcessing = AddCommand(QStringLiteral("Stop processing"), QStringLiteral("STOPPROCESSING"));
    connect(StopProcessing, &QAction::triggered, this, &TFormMain::ToolButton1Click);
    // Stop processing stops both the long run and a running quick search.
    connect(StopProcessing, &QAction::triggered, this, &TFormMain::StopQuickSearch);
    connect(ShowLog, &QAction::triggered, this, &TFormMain::ToolButtonLogClick);
    connect(Settings, &QAction::triggered, this, &TFormMain::ToolButtonSettingsClick);

    ToolBarMain = addToolBar(QStringLiteral("Main"));
    ToolBarMain->setMovable(false);
    ToolBarMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBarMain->addActions({Open, AdvancedSearch, ShowLog, Settings, StopProcessing});
    auto *Spacer = new QWidget(ToolBarMain);
    Spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBarMain->addWidget(Spacer);
    LabelStatus = new QLabel(ToolBarMain);
    // A label without a buddy shows "&" as it is; file names are never markup.
    LabelStatus->setTextFormat(Qt::PlainText);
    LabelStatus->setMinimumWidth(DisplayScale().Scaled(360));
    ToolBarMain->addWidget(LabelStatus);
    ProgressBar = new QProgressBar(ToolBarMain);
    // A range of 0 to 100 until QuickSearchProgress sets its own maximum.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedWidth(DisplayScale().Scaled(200));
    ToolBarMain->addWidget(ProgressBar);

    QAction *EditTags = AddCommand(QStringLiteral("Edit tags..."), QStringLiteral("00MAINICON"));
    QAction *EditTagsTree = AddCommand(QStringLiteral("Edit tags tree..."), QStringLiteral("TREE"));
    QAction *EditCoverArts = AddCommand(QStringLiteral("Edit cover arts..."), QStringLiteral("COVERART"));
    QAction *Rename = AddCommand(QStringLiteral("Rename..."), QStringLiteral("RENAME"));
    connect(Rename, &QAction::triggered, this, &TFormMain::Rename1Click);
    QAction *AutoTagSeries = AddCommand(QStringLiteral("Auto tag series..."), QStringLiteral("SERIES"));
    QAction *IMDbLookUp = AddCommand(QStringLiteral("IMDb look-up"), QStringLiteral("B04INFO"));
    QAction *Play = AddCommand(QStringLiteral("Play"), QStringLiteral("PLAY"));
    ToolBarStreamList->addActions({EditTags, EditTagsTree, EditCoverArts, Rename, AutoTagSeries, IMDbLookUp, Play});
    ToolBarStreamList->addSeparator();
    EditQuickSearch = new QLineEdit(ToolBarStreamList);
    EditQuickSearch->setPlaceholderText(QStringLiteral("Quick search"));
    EditQuickSearch->setToolTip(QStringLiteral("Quick search by artist, title, album, TV show, TV episode."));
    EditQuickSearch->setMinimumWidth(DisplayScale().Scaled(160));
    EditQuickSearch->setMaximumWidth(DisplayScale().Scaled(220));
    connect(EditQuickSearch, &QLineEdit::returnPressed, this, &TFormMain::EditQuickSearchKeyDown);
    ToolBarStreamList->addWidget(EditQuickSearch);
    QAction *QuickSearch = AddCommand(QStringLiteral("Quick search"), QStringLiteral("SEARCH"));
    connect(QuickSearch, &QAction::triggered, this, &TFormMain::ToolButtonQuickSearchClick);
    QuickSearch->setToolTip(QStringLiteral("Quick search by artist, title, album, TV show, TV episode."));
    ToolBarStreamList->addAction(QuickSearch);
    // Only this button drops its caption and shows just the icon.
    if (auto *Button = qobject_cast<QToolButton *>(ToolBarStreamList->widgetForAction(QuickSearch)))
        Button->setToolButtonStyle(Qt::ToolButtonIconOnly);

    QMenu *MenuFile = menuBar()->addMenu(QStringLiteral("&File"));
    // The menu's "Open..." adds the browser selection, unlike the tool bar's open dialog.
    auto *MenuOpen = new QAction(QStringLiteral("Open..."), this);
    connect(MenuOpen, &QAction::triggered, this, &TFormMain::ToolButtonAddClick);
    MenuFile->addAction(MenuOpen);
    MenuFile->addSeparator();
    QAction *Exit = AddCommand(QStringLiteral("Exit"), QString());
    // Closing runs closeEvent, which stops the processing in progress first.
    connect(Exit, &QAction::triggered, this, &QWidget::close);
    MenuFile->addAction(Exit);

    QMenu *MenuStreamList = menuBar()->addMenu(QStringLiteral("&Stream List"));
    MenuStreamList->addAction(AddCommand(QStringLiteral("Edit Selected File(s) Tags As Video..."), QString()));
    MenuStreamList->addAction(AddCommand(QStringLiteral("Edit Selected File(s) Tags As Audio..."), QString()));
    MenuStreamList->addSeparator();
    MenuStreamList->addAction(AddCommand(QStringLiteral("Show Video Frame Thumbnails"), QString()));
    MenuStreamList->addAction(AddCommand(QStringLiteral("Display IMDb Details Webpage Panel"), QString()));
    MenuStreamList->addSeparator();
    // Caption and handler of each batch command; every pair becomes an action connected to its
    // member function.
    const QList<QPair<QString, void (TFormMain::*)()>> BatchCommands{
        {QStringLiteral("Remove All Tags From Selected File(s)..."), &TFormMain::RemoveAllTagsFromSelectedFiles1Click},
        {QStringLiteral("Unify Same Tag Targets In Selected File(s)"), &TFormMain::Unifysametargets1Click},
        {QStringLiteral("Remove Duplicate Tags In Selected File(s)..."), &TFormMain::Removeduplicatetags1Click},
        {QStringLiteral("Sort All Root Tags By Target In Selected File(s)"), &TFormMain::SortAllRootTagsByTarget1Click}};
    for (const auto &[Caption, Handler] : BatchCommands) {
        QAction *Action = AddCommand(Caption, QString());
        connect(Action, &QAction::triggered, this, Handler);
        MenuStreamList->addAction(Action);
    }
    MenuStreamList->addSeparator();
    QAction *Clear = AddCommand(QStringLiteral("Clear"), QString());
    connect(Clear, &QAction::triggered, this, &TFormMain::RemoveAllStreams);
    MenuStreamList->addAction(Clear);
    QAction *SelectAll = AddCommand(QStringLiteral("Select All"), QString());
    // Does nothing when there is no list view.
    connect(SelectAll, &QAction::triggered, this, [this] {
        if (VirtualStringTreeStreamList)
            VirtualStringTreeStreamList->selectAll();
    });
    MenuStreamList->addAction(SelectAll);

    QMenu *MenuTemplate = menuBar()->addMenu(QStringLiteral("&Template"));
    MenuTemplate->addAction(AddCommand(QStringLiteral("Create New Video Tag Template..."), QString()));
    MenuTemplate->addAction(AddCommand(QStringLiteral("Edit An Existing Video Tag Template..."), QString()));
    MenuTemplate->addSeparator();
    MenuTemplate->addAction(AddCommand(QStringLiteral("Create New Audio Tag Template..."), QString()));
    MenuTemplate->addAction(AddCommand(QStringLiteral("Edit An Existing Audio Tag Template..."), QString()));
    MenuTemplate->addSeparator();
    QAction *ApplyTemplate = AddCommand(QStringLiteral("Apply Tag Template To All Selected Files..."), QString());
    connect(ApplyTemplate, &QAction::triggered, this, &TFormMain::ApplyTemplateToAllSelectedFiles1Click);
    MenuTemplate->addAction(ApplyTemplate);

    QMenu *MenuOptions = menuBar()->addMenu(QStringLiteral("&Options"));
    MenuOptions->addAction(Settings);

    QMenu *MenuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *Privacy = AddCommand(QStringLiteral("Privacy Policy..."), QString());
    connect(Privacy, &QAction::triggered, this, &TFormMain::PrivacyPolicyClick);
    QAction *About = AddCommand(QStringLiteral("About..."), QString());
    connect(About, &QAction::triggered, this, &TFormMain::AboutClick);
    MenuHelp->addAction(Privacy);
    MenuHelp->addAction(About);
    // These run last, after every command above is in FCommands.
    ConnectEditorCommands();
    ConnectCoverArtCommand();
    ConnectSeriesCommand();
    ConnectPlaybackAndWebPanelCommands();
}

void TFormMain::ApplyScale()
{
    // Qt already lays text out for the screen's own dots per inch; a chosen scale enlarges or
    // shrinks from there.
    const qreal ScreenDpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    QFont Font = QApplication::font();
    // A font sized in pixels has no point size (pointSizeF is negative) and is left as it is.
    if (ScreenDpi > 0 && Font.pointSizeF() > 0) {
        Font.setPointSizeF(Font.pointSizeF() * DisplayScale().UIScale / ScreenDpi);
        QApplication::setFont(Font);
    }
    // The tool bars' icons are 32 at 96 dots per inch, scaled.
    const int IconSize = DisplayScale().Scaled(32);
    ToolBarMain->setIconSize(QSize(IconSize, IconSize));
    ToolBarStreamList->setIconSize(QSize(IconSize, IconSize));
}

void TFormMain::LayoutStatusBar()
{
    const int Width1 = DisplayScale().Scaled(StatusPanelWidths[1]);
    const int Width2 = DisplayScale().Scaled(StatusPanelWidths[2]);
    // Resize events can come before the status panels exist, and in direct mode they are never
    // made.
    if (!StatusBarPanels[0])
        return;
    StatusBarPanels[1]->setFixedWidth(Width1);
    StatusBarPanels[2]->setFixedWidth(Width2);
    // The first panel takes what is left, never below zero. Content width 1280, panels of 200 and
    // 500 and spacing 6 give 1280 − 200 − 500 − 12 − 8 = 560.
    StatusBarPanels[0]->setFixedWidth(qMax(0, statusBar()->contentsRect().width() - Width1 - Width2 -
                                                 2 * statusBar()->layout()->spacing() - 8));
}

void TFormMain::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    // The status panels are fitted again after every resize.
    LayoutStatusBar();
}

QImage TFormMain::ResourceImage(const QString &Name, const QSize &Size)
{
    // Pictures are SVG resources under :/icons/, by name; a missing or unreadable one gives a null
    // image, which callers treat as failure.
    QSvgRenderer Renderer(QStringLiteral(":/icons/%1.svg").arg(Name));
    if (!Renderer.isValid())
        return QImage();
    // An invalid Size means the drawing's own size.
    const QSize Target = Size.isValid() ? Size : Renderer.defaultSize();
    QImage Image(Target, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared to transparent before drawing.
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    // The whole drawing is rendered to fill the image, so a Size of another shape stretches it.
    Renderer.render(&Painter);
    return Image;
}

bool TFormMain::LoadDefaultThumbnail()
{
    Log(QStringLiteral("Loading default thumbnail..."));
    DefaultThumbnail = ResourceImage(QStringLiteral("DEFAULTTHUMBNAIL"),
                                     QSize(DisplayScale().EntryThumbnailWidth, DisplayScale().EntryThumbnailHeight));
    if (DefaultThumbnail.isNull()) {
        Log(QStringLiteral("Error while loading default thumbnail."));
        return false;
    }
    // The list view keeps its own copy for rows that have no picture.
    if (VirtualStringTreeStreamList)
        VirtualStringTreeStreamList->DefaultThumbnail = DefaultThumbnail;
    Log(QStringLiteral("Default thumbnail successfully loaded."));
    return true;
}

bool TFormMain::LoadIcons()
{
    Log(QStringLiteral("Loading icons..."));
    bool Complete = true;
    // A missing picture gives an empty icon and marks the load incomplete, but the remaining icons
    // are still set.
    const auto Icon = [&Complete](const QString &Name, int Size) {
        const QImage Image = ResourceImage(Name, QSize(Size, Size));
        if (Image.isNull()) {
            Complete = false;
            return QIcon();
        }
        return QIcon(QPixmap::fromImage(Image));
    };
    const QIcon MainIcon = Icon(QStringLiteral("00MAINICON"), 256);
    setWindowIcon(MainIcon);
    // The 256-pixel main icon serves both this window and the application.
    QApplication::setWindowIcon(MainIcon);
    const int ToolSize = DisplayScale().Scaled(32);
    for (const auto &[Action, Name] : std::as_const(FCommandIcons))
        Action->setIcon(Icon(Name, ToolSize));
    const int BrowserSize = DisplayScale().Scaled(16);
    for (const auto &[Button, Name] : std::as_const(FButtonIcons)) {
        // The browser's Back and Add buttons get 16 (scaled); any other listed button gets 24.
        const bool Browser = Name == QLatin1String("BACK") || Name == QLatin1String("ADD");
        const int Size = Browser ? BrowserSize : DisplayScale().Scaled(24);
        Button->setIcon(Icon(Name, Size));
        Button->setIconSize(QSize(Size, Size));
    }
    // False when any icon was missing, after all found icons have been set.
    if (!Complete) {
        Log(QStringLiteral("Error while loading icons."));
        return false;
    }
    Log(QStringLiteral("Icons successfully loaded."));
    return true;
}

void TFormMain::LoadVideoThumbnailBorders()
{
    const int Height = DisplayScale().EntryThumbnailHeight;
    // Film strip edges 16 wide and as tall as an entry picture; they go to the grabber and
    // MakeEntryPicture with each request.
    FilmStripLeft = ResourceImage(QStringLiteral("FILMSTRIPLEFT"), QSize(DisplayScale().Scaled(16), Height));
    FilmStripRight = ResourceImage(QStringLiteral("FILMSTRIPRIGHT"), QSize(DisplayScale().Scaled(16), Height));
}

void TFormMain::InitializeBASS()
{
    Log(QStringLiteral("Initializing BASS..."));
    // A failure is only logged, with the library's error code; the program goes on.
    if (FAudio.Initialize())
        Log(QStringLiteral("Successfully initialized BASS."));
    else
        Log(QStringLiteral("Error while initializing BASS, code: ") + QString::number(FAudio.ErrorCode()));
}

void TFormMain::LoadStateSettings()
{
    Log(QStringLiteral("Loading state settings..."));
    // The window's present values are what Load keeps for keys the settings file does not have.
    TMainWindowState Current;
    Current.FileTypeFilter = ComboBoxBrowserFileTypes->currentIndex();
    Current.BrowserPath = FBrowserFolder;
    Current.X = x();
    Current.Y = y();
    Current.Width = width();
    Current.Height = height();
    Current.HintLumbra = CurrentSettings().HintLumbra;
    Current.HintBeta = CurrentSettings().HintBeta;
    FState = TMainWindowState::Load(TIniFile(TAppPaths::SettingsFileName()), Current);

    // An index outside the combo's entries is ignored.
    if (FState.FileTypeFilter >= 0 && FState.FileTypeFilter < ComboBoxBrowserFileTypes->count())
        ComboBoxBrowserFileTypes->setCurrentIndex(FState.FileTypeFilter);
    // A stored folder that is gone or unreadable leaves the folder that is already shown.
    if (!FState.BrowserPath.isEmpty() && QDir(FState.BrowserPath).isReadable())
        SetBrowserFolder(FState.BrowserPath);
    if (FState.BrowserWidth) {
        // Before the first show the splitter has no sizes of its own; the list takes the rest.
        const int Browser = DisplayScale().Scaled(*FState.BrowserWidth);
        // The web panel stays at zero width, and the list gets at least 1 pixel.
        FSplitterMain->setSizes({Browser, qMax(1, width() - Browser), 0});
    }
    // The first column's width follows the entry picture and is not taken from the file.
    for (int Column = 1; Column < TStreamListModel::ColumnCount; ++Column)
        if (FState.ColumnWidths[size_t(Column)] > 0)
            VirtualStringTreeStreamList->header()->resizeSection(
                Column, DisplayScale().Scaled(FState.ColumnWidths[size_t(Column)]));
    // The two hint flags are taken from the loaded state into the current settings.
    CurrentSettings().HintLumbra = FState.HintLumbra;
    CurrentSettings().HintBeta = FState.HintBeta;
    RestoreWindowPlace(*this, StoredWindowRect(FState.X, FState.Y, FState.Width, FState.Height));
    // Reads the browser list's stored columns and saves them again whenever they change.
    TBrowserColumns::Attach(*ShellListViewBrowser, TAppPaths::SettingsFileName());
    // Maximizing comes after the stored place is set, so leaving the maximized state returns to
    // that place.
    if (!FState.Normal)
        setWindowState(windowState() | Qt::WindowMaximized);
    Log(QStringLiteral("State settings successfully loaded."));
}

void TFormMain::SaveStateSettings()
{
    Log(QStringLiteral("Saving state settings..."));
    // Starts from the loaded state, so values not refreshed here are written back as they were
    // loaded. The web panel's width is one of these while the panel is hidden.
    TMainWindowState State = FState;
    State.FileTypeFilter = ComboBoxBrowserFileTypes->currentIndex();
    State.BrowserPath = FBrowserFolder;
    // sizes().value gives 0 when the splitter has no such panel.
    State.BrowserWidth = DisplayScale().Unscaled(FSplitterMain->sizes().value(0));
    // Closing hides the window before its state is saved; the panel's own flag still tells.
    if (!PanelWebBrowser->isHidden())
        State.PanelWebBrowserWidth = DisplayScale().Unscaled(FSplitterMain->sizes().value(2));
    State.HintLumbra = CurrentSettings().HintLumbra;
    State.HintBeta = CurrentSettings().HintBeta;
    for (int Column = 0; Column < TStreamListModel::ColumnCount; ++Column)
        State.ColumnWidths[size_t(Column)] =
            DisplayScale().Unscaled(VirtualStringTreeStreamList->header()->sectionSize(Column));
    // A maximized or minimized window keeps the place it was loaded with; only the flag records
    // the state.
    State.Normal = !(isMaximized() || isMinimized());
    if (State.Normal)
        StoreWindowPlace(*this, State.X, State.Y, State.Width, State.Height);
    const QString FileName = TAppPaths::SettingsFileName();
    // The file is created before it is opened, as the log window also does before saving.
    TIniFile::CreateUtf16FileIfMissing(FileName);
    TIniFile Ini(FileName);
    TMainWindowState::Save(Ini, State);
    // The browser's columns go into the same file, and one UpdateFile writes everything.
    TBrowserColumns::FromHeader(*ShellListViewBrowser->header()).Save(Ini);
    Ini.UpdateFile();
    Log(QStringLiteral("State settings successfully saved."));
}

void TFormMain::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    // Only the first show starts the startup timer, 500 ms later, with the window already visible.
    if (Startup) {
        Startup = false;
        TimerStartup.start();
    }
}

void TFormMain::TimerStartupTimer()
{
    TimerStartup.stop();
    if (FStartup.DirectMode)
        return;
    if (CurrentSettings().LoadLastListOnStartup)
        LoadLastStreamList();
    // Closing during that load stopped it, and its end cleared the Stop flag; the window is gone,
    // so nothing more is added behind it.
    if (!isVisible())
        return;
    // Files named on the command line are added after the last list.
    LoadCommandLineParameters();
    // The splash closes 1000 ms after this point.
    TimerSplash.start();
}

void TFormMain::TimerSplashTimer()
{
    TimerSplash.stop();
    if (FFormAbout)
        FFormAbout->CloseSplash();
    // Lets the screen repaint where the splash was.
    QCoreApplication::processEvents();
}

void TFormMain::ToolButtonLogClick()
{
    CreateFormLog();
    // The button toggles the window; closing it goes through the log window's closeEvent, which
    // stores its place.
    if (FFormLog->isVisible())
        FFormLog->close();
    else
        FFormLog->show();
}

void TFormMain::ToolButtonSettingsClick()
{
    // Modal; returns when the settings dialog closes.
    if (FFormSettings)
        FFormSettings->exec();
}

void TFormMain::AboutClick()
{
    if (FFormAbout)
        FFormAbout->exec();
}

void TFormMain::PrivacyPolicyClick()
{
    QDesktopServices::openUrl(QUrl(PrivacyPolicyAddress));
}

void TFormMain::ConnectWorkerReports(TWorkerReports *Reports)
{
    // Always queued: a report is handled between events, also when sent from this thread.
    connect(Reports, &TWorkerReports::QuickSearchProgress, this, &TFormMain::QuickSearchProgress, Qt::QueuedConnection);
    connect(Reports, &TWorkerReports::QuickSearchMatch, this, &TFormMain::QuickSearchMatch, Qt::QueuedConnection);
    connect(Reports, &TWorkerReports::StatusMessage, this, &TFormMain::StatusMessage, Qt::QueuedConnection);
    connect(Reports, &TWorkerReports::QuickSearchFinished, this, &TFormMain::QuickSearchFinished, Qt::QueuedConnection);
    connect(Reports, &TWorkerReports::LogMessage, this, &TFormMain::LogMessage, Qt::QueuedConnection);
}

void TFormMain::QuickSearchProgress(qint64 Progress, qint64 Total)
{
    if (!ProgressBar)
        return;
    // Counts are clamped into int's range, negatives to 0; a Total of 3,000,000,000 becomes
    // 2,147,483,647.
    ProgressBar->setMaximum(int(std::clamp<qint64>(Total, 0, INT_MAX)));
    // The maximum is set first, so the value is checked against the new range.
    ProgressBar->setValue(int(std::clamp<qint64>(Progress, 0, INT_MAX)));
}

void TFormMain::LogMessage(const QString &Event, bool Debug)
{
    // Empty messages are not logged.
    if (!Event.isEmpty())
        Log(Event, Debug);
}

} // namespace velmora
