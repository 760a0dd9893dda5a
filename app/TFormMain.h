#pragma once

#include "IStreamListHost.h"
#include "IWebView.h"
#include "TAudioLibrary.h"
#include "TLoadedEntry.h"
#include "TLongRun.h"
#include "TSeriesTagRun.h"
#include "TBrowserFileModel.h"
#include "TImdbPanelLogic.h"
#include "TMainWindowState.h"
#include "TStreamList.h"
#include "TStreamListModel.h"
#include "TStreamListView.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QModelIndex>
#include <QPoint>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeView;
class QFileSystemModel;

namespace velmora {

class TAboutBox;
class TFormAdvancedSearch;
class TFormEditMKVVideoTagDetails;
class TFormEditMKVAudioTagDetails;
class TFormEditCoverArts;
class TFormEditTagsTree;
class TAppLog;
class TFormLog;
class TFormSettings;
class TQuickSearchThread;
class TThumbnailGrabber;
class TVideoFrameThumbnailPanel;
class TWorkerReports;
enum class TBatchTagOperation;
struct TSearchCriteria;

// What the entry has read before the main window exists.
struct TMainStartup
{
    bool DirectMode = false;
    bool ShowSplash = true;
    QStringList CommandLineFiles;
};

// The main window: the folder browser, the stream list with its tool bars, the optional web
// and frame panels, the status line and the log.
class TFormMain : public QMainWindow, public IStreamListHost, private ILongRunHost
{
    Q_OBJECT

public:
    TFormMain(TAppLog &AppLog, const TMainStartup &Startup, QWidget *Parent = nullptr);
    ~TFormMain() override;

    // IStreamListHost
    void Log(const QString &Text, bool Debug = false) override;
    QStringList StreamNames(bool SelectedOnly) const override;
    TStreamList &Streams() override { return *StreamList; }
    // The list row whose file name is exactly FileName (case counts), or -1.
    int FindNode(const QString &FileName) const;
    bool RenameEntry(const QString &OldName, const QString &NewName) override;
    TLongRuns &LongRuns() override { return FLongRuns; }

    // The settings dialog and the log window are made by the entry after the main window.
    void SetFormSettings(TFormSettings *Form);
    void CreateFormLog();
    TFormSettings *FormSettings() const { return FFormSettings; }
    TFormLog *FormLog() const { return FFormLog; }
    TAboutBox *FormAbout() const { return FFormAbout; }

    void InitializeBASS();
    bool LoadDefaultThumbnail();
    bool LoadIcons();
    void LoadVideoThumbnailBorders();
    void LoadStateSettings();

    // Appends the entry's row, fills its texts and makes its picture when it has none yet;
    // nothing happens for a missing item.
    void AddStreamToThumbnailView(TStreamItem *StreamItem);
    // Fills the entry's row texts again from its tags and repaints the row.
    void SetItemData(TStreamItem *StreamItem);
    // SetItemData for every row whose entry still exists, then a repaint of the list.
    void UpdateAllStreamListItems() override;
    // Makes the entry picture into StreamItem->Thumbnail: its cover art, else the desktop's cached
    // thumbnail, else for a video a grabbed frame. The main window makes it on a worker (the tool
    // runs would otherwise hold up adding files) and answers false; the row is repainted when the
    // picture arrives. Without the worker (direct mode) the cover or cached thumbnail is made here
    // and the answer is true when a picture was made.
    bool GetCoverArtForStream(TStreamItem *StreamItem) override;

    // Files entering the list. AddFileToList adds one file on this thread; the ways in that add
    // many (folders, the last list, the open dialog, drops, the command line) load them on a
    // worker pool (TIntakePipeline) and list them in their order with ApplyLoadedEntry, with the
    // same checks, log lines and picture.
    bool AddFileToList(const QString &FileName) override;
    // The second half of AddFileToList for an entry loaded on a worker (TIntakePipeline): the
    // name is checked again now that it is its turn, and the entry is listed with its log lines
    // and picture. A name that was refused when it was queued is added here as one file alone.
    bool ApplyLoadedEntry(TLoadedEntry Loaded);
    // How the entry picture of a loaded item is made on a worker, with this window's size,
    // preference and film strips: the cover or the cached thumbnail, else (when this window
    // grabs frames) a frame of the video. Cancel stops a running frame grab.
    std::function<QImage(const TStreamItem &Item, const std::atomic<bool> &Cancel)> EntryPictureMaker() const;
    // How many workers load the files of a folder, a list or a selection: 0 is one per core
    // (at most 8); 1 loads strictly one file at a time.
    int IntakeWorkers = 0;
    bool FileAlreadyOnList(const QString &FileName) const;
    void DirOpen(const QString &DirPath);
    void CountCiklus(const QString &DirPath, bool Recurse);
    void DirRecurse(const QString &DirPath, bool Recurse);
    void LoadLastStreamList();
    void SaveLastStreamList();
    void LoadCommandLineParameters();
    // Names dropped on the window, in the order given.
    void DropFiles(const QStringList &Names);

    // Files leaving the list. Rows are row numbers of StreamListModel.
    void RemoveFileName(const QString &FileName);
    void ListDeleteFiles(QList<int> Rows);
    void RemoveSelectedEntries(QList<int> Rows);
    void RemoveAllStreams();
    // The entry's own menu ("Open", "Open Containing Folder", "Copy Path", "Move to Trash") at
    // GlobalPos; an entry whose file is gone afterwards leaves the list.
    void ShowEntryContextMenu(int Row, QPoint GlobalPos);
    // What one command of that menu does, with the same after-effect.
    void EntryContextCommand(int Row, const QString &Caption);

    void ToolButtonOpenClick();
    void ToolButtonAddClick();
    // The "Stream List" menu's batch tag commands over the selected entries.
    void RemoveAllTagsFromSelectedFiles1Click();
    void Removeduplicatetags1Click();
    void Unifysametargets1Click();
    void SortAllRootTagsByTarget1Click();
    // The "Template" menu's merge of a template file into the selected entries' files.
    void ApplyTemplateToAllSelectedFiles1Click();
    // "Rename...": the rename dialog on the selected entries, then the rename when it closed
    // with OK.
    void Rename1Click();
    // "Auto tag series...": the hint, then the series run over every entry of the list.
    void ToolButton5Click();
    TSeriesTagRun *SeriesRun() const { return FSeriesRun.get(); }
    void ToolButtonBackClick();
    void ToolButton1Click();
    void ComboBoxBrowserFileTypesSelect();
    void ShellListViewBrowserDblClick(const QModelIndex &Index);
    // The folder shown in the browser panel, with a trailing "/".
    QString BrowserFolder() const;
    void SetBrowserFolder(const QString &DirPath);
    // "N files" in the status bar.
    void UpdateFileCount();
    void SaveStateSettings();

    // Renders the picture resource Name (an SVG under :/icons/) at Size; null when missing.
    static QImage ResourceImage(const QString &Name, const QSize &Size = QSize());

    // The tag editors on the selection and the template editor. Each call opens a new window that
    // is not modal and frees itself when closed; nullptr when nothing was opened.
    TFormEditMKVVideoTagDetails *PopUpDetailedMKVVideoTagEditor(const QStringList &FileList, bool TemplateMode = false);
    void ToolButtonEditTagsClick();
    void EditSelectedFilesTagsAsVideoClick();
    void CreateNewVideoTemplateClick();
    void EditAnExistingVideoTagTemplateClick();
    TFormEditMKVAudioTagDetails *PopUpDetailedMKVAudioTagEditor(const QStringList &FileList, bool TemplateMode = false);
    void EditSelectedFilesTagsAsAudioClick();
    void CreateNewAudioTemplateClick();
    void EditAnExistingAudioTagTemplateClick();
    // The template file dialog; empty when cancelled.
    QString ChooseTemplateFile();
    // "Edit tags tree...": the tags tree editor on the selection, a window of its own.
    TFormEditTagsTree *PopUpMKVTreeTagEditor(const QStringList &FileList);
    void ToolButtonEditTagsTreeClick();
    // "Edit cover arts...": the cover-art editor on the selection, modal; it frees itself when
    // closed. Answers the window (nullptr for an empty list) so a caller may drive it.
    TFormEditCoverArts *PopUpCoverArtEditor(const QStringList &FileList);
    void ToolButtonEditCoverArtsClick();

    // "Advanced search...": the dialog, made once and kept, then the search over its locations.
    void ToolButtonAdvancedSearchClick();
    // The search itself under the window's long run: refused while another run works, ended by
    // Stop; matches enter the list through AddFileToList. An empty favourite list becomes the
    // home folder and is kept as the search folders.
    void RunAdvancedSearch(const TSearchCriteria &Criteria, bool UseFavourites, const QString &Folder);
    TFormAdvancedSearch *FormAdvancedSearch() const { return FFormAdvancedSearch; }

    // The frame panel: the frames of FileName, from its cache or grabbed; the menu command that
    // shows and hides it (reloading the first selected entry when shown).
    void LoadVideoFrameThumbnails(const QString &FileName);
    void ShowVideoFrameThumbnails1Click();
    TVideoFrameThumbnailPanel *FramePanel() const { return FFramePanel; }

    // The quick search: the box's text (more than 2 characters) on Enter and from the button;
    // without search folders the question, then the settings. A search started while another
    // runs stops that one first. StopQuickSearch stops the running search and waits for it.
    void QuickSearch(const QString &SearchString);
    void EditQuickSearchKeyDown();
    void ToolButtonQuickSearchClick();
    void StopQuickSearch();

    // "Play": the first selected entry's file in the desktop's default application; a failure to
    // open it is told in a box.
    void ToolButtonStreamPlayClick();
    // The IMDb web panel on the right of the list. The menu item shows and hides it (after the
    // notice, while that is wanted); "IMDb look-up" toggles the menu item.
    void DisplayIMDbWebpage1Click();
    void ToolButton2Click();
    // The entry's IMDb page in the panel, while the panel is shown; every left click on an entry.
    void DisplayIMDbWebPage(int Row);
    void ToolButtonBrowserBackClick();
    void ToolButtonBrowserForwardClick();
    // Stores the identifier of the IMDb page shown into the one selected entry's file.
    void ToolButtonWebBrowserSetClick();
    TImdbPanelLogic &ImdbPanel() { return FImdbPanel; }
    // Makes the panel's browser, the first time the panel is shown, as a child of Parent; tests
    // put a fake in place of the embedded Chromium view.
    std::function<std::unique_ptr<IWebView>(QWidget *Parent)> MakeWebView;
    IWebView *WebBrowser1() const { return FWebView.get(); }

    // The window takes a worker's reports (quick search progress, matches, status, log lines).
    void ConnectWorkerReports(TWorkerReports *Reports);

    // Every command of the window by its caption, for the menus, tool bars and tests.
    QAction *Command(const QString &Caption) const;
    QList<QAction *> Commands() const { return FCommands; }

    bool Startup = true;
    // The visual list owns the stream list and its items; StreamList is that list.
    TStreamListModel *StreamListModel = nullptr;
    TStreamList *StreamList = nullptr;
    // Names of the last list a stopped start-up load did not reach; written back at close.
    QStringList LastListNotLoaded;
    // The running quick search, owned by the window; none when no search runs.
    TQuickSearchThread *QuickSearchThread = nullptr;
    QImage DefaultThumbnail;
    QImage FilmStripLeft;
    QImage FilmStripRight;

    QLabel *LabelStatus = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLabel *StatusBarPanels[3] = {};
    QTimer TimerStartup;
    QTimer TimerSplash;

    QWidget *PanelBrowser = nullptr;
    QTreeView *ShellTreeViewBrowser = nullptr;
    QWidget *PanelStreamList = nullptr;
    TStreamListView *VirtualStringTreeStreamList = nullptr;
    QWidget *PanelWebBrowser = nullptr;
    QToolButton *ToolButtonBrowserBack = nullptr;
    QToolButton *ToolButtonBrowserForward = nullptr;
    QToolButton *ToolButtonWebBrowserSet = nullptr;
    QWidget *PanelVideoFrameThumbnails = nullptr;
    QListWidget *ListViewVideoFrameThumbnails = nullptr;
    QToolBar *ToolBarMain = nullptr;
    QToolBar *ToolBarStreamList = nullptr;
    QLineEdit *EditQuickSearch = nullptr;
    QComboBox *ComboBoxBrowserFileTypes = nullptr;
    QTreeView *ShellListViewBrowser = nullptr; // files of the browser's folder, multi-select
    TBrowserFileModel *ShellListModel = nullptr;
    QToolButton *ToolButtonBack = nullptr;
    QToolButton *ToolButtonAdd = nullptr;
    // Matching files found by the folder count.
    qint64 FileCounter = 0;

    static const QString PrivacyPolicyAddress;

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    // ILongRunHost
    void LongRunChanged(bool Running) override;
    void LongRunProgress(qint64 Position, qint64 Maximum) override;
    // Refuses, with a log line, what would change the list while a long run works on it.
    bool ListChangeAllowed(const QString &What);

    void BuildMenusAndToolBars();
    void ConnectEditorCommands();
    void ConnectCoverArtCommand();
    void ConnectSeriesCommand();
    void BuildPanels();
    void BuildFramePanel();
    void BuildWebPanel();
    void ConnectPlaybackAndWebPanelCommands();
    // Makes the browser when there is none yet; false when it could not be made.
    bool EnsureWebView();
    void ApplyFramePanelSettings();
    QAction *AddCommand(const QString &Caption, const QString &IconName);
    void ApplyScale();
    void LayoutStatusBar();
    void ShowStatusText(const QString &Text, const QString &Line);
    void SettingsSaved();
    void SetProgress(qint64 Position, qint64 Maximum);
    // What follows an entry's arrival in the list: its folder offered to the search folders, the
    // file count, and (RunEvents) a round of events.
    void EntryEntered(TStreamItem *Item, bool RunEvents = true);
    void RunBatchTagOperation(TBatchTagOperation Operation);

    void TimerStartupTimer();
    void TimerSplashTimer();
    void ToolButtonLogClick();
    void ToolButtonSettingsClick();
    void AboutClick();
    void PrivacyPolicyClick();

    void QuickSearchProgress(qint64 Progress, qint64 Total);
    void QuickSearchMatch(const QString &FileName);
    void StatusMessage(const QString &Status);
    void QuickSearchFinished();
    void LogMessage(const QString &Event, bool Debug);
    // Adds the quick search hits that arrived, one at a time: adding lets events run, and a hit
    // arriving then waits its turn instead of nesting; during a long run they wait for its end.
    void AddQuickSearchMatches();
    void EntryFrameGrabbed(const QString &FileName, const QImage &Picture);

    TAppLog &FAppLog;
    // Adding files, batch runs and searches let events run between files; one at a time.
    TLongRuns FLongRuns{this};

public:
    // The Stop flag of the long run, set by "Stop processing" and by closing the window.
    std::atomic<bool> &CancelProcessing = FLongRuns.CancelProcessing;

private:
    TMainStartup FStartup;
    TAudioLibrary FAudio;
    TMainWindowState FState;
    TFormSettings *FFormSettings = nullptr;
    TFormLog *FFormLog = nullptr;
    TAboutBox *FFormAbout = nullptr;
    TFormAdvancedSearch *FFormAdvancedSearch = nullptr;
    // Quick search reports waiting for the hit being added: (true, file name) for a hit, (false,
    // text) for a status text, which must not overtake the hits reported before it.
    QList<QPair<bool, QString>> FQuickSearchReports;
    bool FAddingQuickSearchMatches = false;
    bool FQuickSearchRetryPending = false;
    // Set when the window closes: hits still on their way are not added behind it.
    bool FQuickSearchClosed = false;
    // When the status line was last repainted at once (ShowStatusText).
    QElapsedTimer FStatusPainted;
    static constexpr qint64 StatusRepaintIntervalMs = 50;
    TImdbPanelLogic FImdbPanel;
    std::unique_ptr<IWebView> FWebView;
    QFileSystemModel *FFolderModel = nullptr;
    TThumbnailGrabber *FThumbnailGrabber = nullptr;
    TVideoFrameThumbnailPanel *FFramePanel = nullptr;
    QString FBrowserFolder;
    QSplitter *FSplitterMain = nullptr;
    QList<QAction *> FCommands;
    QList<QPair<QAction *, QString>> FCommandIcons;
    QList<QPair<QToolButton *, QString>> FButtonIcons;
    // Last, so that it ends (giving back the long run) before anything it reports to goes.
    std::unique_ptr<TSeriesTagRun> FSeriesRun;
};

} // namespace velmora
