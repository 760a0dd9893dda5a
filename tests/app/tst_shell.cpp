/*
 * Qt Test cases for the program's shell, covering the data folder, the UTF-16 log and settings
 * files, the places of the main and log windows, and the browser columns, commands, startup
 * values, direct mode, audio, signals and wheel routing. Before each case, init points the data
 * folder at a shared temporary folder, deletes the settings file, sets the display scale back to
 * 96 and opens a new TAppLog. cleanup drops that log after the case. MakeMain builds a TFormMain
 * on that log, and resetting the returned pointer runs the shutdown that writes the settings file,
 * which the cases then read back through TIniFile. Cases that need stored values write UTF-16LE
 * settings text, with a byte order mark, before they build a window.
 */
#include "ScriptedDialogs.h"
#include "TAboutBox.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TAudioLibrary.h"
#include "TBrowserColumns.h"
#include "TDirectMode.h"
#include "TDisplayScale.h"
#include "TFormLog.h"
#include "TFormMain.h"
#include "TIniFile.h"
#include "TMouseWheelRouter.h"
#include "TProgramEntry.h"
#include "TSignalCloser.h"
#include "TPlainStreamListHost.h"
#include "TWorkerReports.h"
#include "WindowPlace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QThread>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>
#include <QtTest>

#include <csignal>
#include <memory>
#include <thread>

using namespace velmora;

namespace {


// Returns the raw bytes of a file, or an empty array when it cannot be opened, so a missing log
// fails the later byte checks instead of this read.
QByteArray ReadBytes(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The texts of the log, without the time in front of each (the time format is the locale's
// and may itself hold blanks, so the text is found by what the caller expects).
QStringList LogLines(const QString &FileName)
{
    // Splits on CR LF and drops empty pieces, so the line end after the last line adds no empty
    // entry.
    return TLogFile(FileName).ReadAll().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Replaces the settings file with the text as UTF-16 little-endian after the FF FE byte order
// mark. A failed QVERIFY returns only from this helper: the failure is recorded, but the calling
// case goes on.
void WriteSettings(const QString &Text)
{
    QFile File(TAppPaths::SettingsFileName());
    QVERIFY(File.open(QIODevice::WriteOnly));
    QStringEncoder Encoder(QStringEncoder::Utf16LE);
    File.write(QByteArray("\xFF\xFE", 2) + QByteArray(Encoder.encode(Text)));
}

// The window's place as it is stored: that of its contents, without the frame.
QRect Place(const QWidget &Window)
{
    // geometry() leaves out the frame, unlike frameGeometry(), which the on-screen checks use
    // instead.
    return Window.geometry();
}

// Reads four integers of one section, with the keys in the order x, y, width, height. A missing
// key reads as -1, so a place that was never saved comes back as a rectangle of -1 values and
// cannot match.
QRect StoredPlace(const QString &Section, const QStringList &Keys)
{
    const TIniFile Ini(TAppPaths::SettingsFileName());
    return QRect(Ini.ReadInteger(Section, Keys.at(0), -1), Ini.ReadInteger(Section, Keys.at(1), -1),
                 Ini.ReadInteger(Section, Keys.at(2), -1), Ini.ReadInteger(Section, Keys.at(3), -1));
}

// Key names of the main window's place in its Window section, in the order StoredPlace expects.
const QStringList MainKeys{"X", "Y", "Width", "Height"};
// The log window stores its place under longer key names, in its own Log section.
const QStringList LogKeys{"Window position X", "Window position Y", "Window width", "Window height"};

// Area of the primary screen that windows may use, which the on-screen checks compare frame places
// against.
QRect AvailableScreen()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

// Each private slot is a test case; a slot ending in _data supplies the rows for the slot of the
// same name without that suffix.
class TestShell : public QObject
{
    Q_OBJECT

private:
    // One folder shared by all cases; init deletes only the settings file from it, so the log file
    // stays between cases.
    QTemporaryDir FDir;
    // Log written by every main window; init recreates it for each case and cleanup releases it.
    std::unique_ptr<TAppLog> FLog;

    // Builds the main window with default startup values, except whether the splash shows. The
    // caller owns the window, and resetting the pointer runs its shutdown.
    std::unique_ptr<TFormMain> MakeMain(bool Splash = false)
    {
        TMainStartup Startup;
        Startup.ShowSplash = Splash;
        return std::make_unique<TFormMain>(*FLog, Startup);
    }

private slots:
    void init()
    {
        QVERIFY(FDir.isValid());
        TAppPaths::SetDataFolder(FDir.path());
        // Without a settings file, each main window starts as on a first run, unless the case
        // writes settings itself.
        QFile::remove(TAppPaths::SettingsFileName());
        // A case that changes the scale would otherwise leave it changed for the cases after it.
        DisplayScale().SetScale(96);
        FLog = std::make_unique<TAppLog>(TAppPaths::LogFileName());
    }
    // Releasing the log after each case lets the next init open the same file anew.
    void cleanup() { FLog.reset(); }

    void FilesLiveInTheDataFolder()
    {
        // The folder is several levels deep and does not exist yet, so setting it has to create
        // every level.
        const QString Folder = FDir.path() + QStringLiteral("/nested/Korvane/Velmora");
        TAppPaths::SetDataFolder(Folder);
        QCOMPARE(TAppPaths::SettingsFileName(), Folder + QStringLiteral("/velmora.ini"));
        QCOMPARE(TAppPaths::LogFileName(), Folder + QStringLiteral("/velmora.log"));
        QCOMPARE(TAppPaths::LastListFileName(), Folder + QStringLiteral("/velmora.lastlist"));
        QCOMPARE(TAppPaths::SearchFoldersFileName(), Folder + QStringLiteral("/velmora.fav"));
        QVERIFY(QFileInfo(Folder).isDir()); // made when missing
    }

    void StartupAndShutdownLogInOrder()
    {
        // Leaves a line as from an earlier run; the checks below require it to be gone once the
        // window has started.
        TLogFile(TAppPaths::LogFileName()).Append(QStringLiteral("a line of the previous run"));
        // Builds and destroys the window at once, so the log holds exactly one startup and one
        // shutdown sequence.
        MakeMain().reset();
        const QByteArray Bytes = ReadBytes(TAppPaths::LogFileName());
        // The file is UTF-16LE: one byte order mark at the start, each line ending in CR LF as
        // two-byte units, and no second mark from appending.
        QVERIFY(Bytes.startsWith("\xFF\xFE"));
        QVERIFY(Bytes.endsWith(QByteArray("\r\0\n\0", 4)));
        QCOMPARE(Bytes.count(QByteArray("\xFF\xFE", 2)), 1);

        const QStringList Lines = LogLines(TAppPaths::LogFileName());
        QVERIFY(!Lines.join(QLatin1Char('\n')).contains(QStringLiteral("previous run")));
        // Uses the locale's short date, so the first-line check holds whatever date format the
        // locale uses.
        const QString Date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        QVERIFY2(Lines.value(0).endsWith(QStringLiteral(" ") + Date + QStringLiteral(" Velmora " VELMORA_VERSION " startup...")),
                 qPrintable(Lines.value(0)));
        const QStringList Expected{
            "Using UI DPI scaling value: 96", "Loading default thumbnail...", "Default thumbnail successfully loaded.",
            "Loading icons...", "Icons successfully loaded.", "Loading state settings...",
            "State settings successfully loaded.", "Initializing BASS...", "BASS", "Saving state settings...",
            "State settings successfully saved.", "Shutdown finished."};
        // One startup line plus the twelve expected ones; a missing or extra line fails here,
        // before any text is compared.
        QCOMPARE(Lines.size(), Expected.size() + 1);
        for (int i = 0; i < Expected.size(); ++i) {
            const QString &Line = Lines.at(i + 1);
            // This entry depends on the machine's audio, so both success and an error with a
            // possibly negative code are accepted.
            if (Expected.at(i) == QLatin1String("BASS")) {
                static const QRegularExpression Result(
                    QStringLiteral(" (Successfully initialized BASS\\.|Error while initializing BASS, code: -?\\d+)$"));
                QVERIFY2(Result.match(Line).hasMatch(), qPrintable(Line));
            } else {
                QVERIFY2(Line.endsWith(QLatin1Char(' ') + Expected.at(i)), qPrintable(Line));
            }
        }
        QVERIFY(QFile::exists(TAppPaths::SettingsFileName())); // the state was saved
    }

    // A worker's line is written and shown by the window's thread, never from the worker.
    void LogFromAnotherThreadReachesTheWindowThroughItsThread()
    {
        auto Main = MakeMain();
        // QThread::create runs the lambda on the new thread, which calls Log three times directly.
        std::unique_ptr<QThread> Worker(QThread::create([&Main] {
            for (int i = 0; i < 3; ++i)
                Main->Log(QStringLiteral("worker line %1").arg(i));
        }));
        Worker->start();
        // Waits up to ten seconds for all three calls to return before anything is checked.
        QVERIFY(Worker->wait(10000));
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Ready.")); // not shown from the worker
        // QTRY_COMPARE runs the event loop until the lines sent to the window arrive; the last one
        // is what stays in the label.
        QTRY_COMPARE(Main->LabelStatus->text(), QStringLiteral("worker line 2"));
        const QStringList Lines = LogLines(TAppPaths::LogFileName());
        // The three worker lines must be the last three in the file, in the order they were
        // logged.
        QVERIFY(Lines.size() >= 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(Lines.at(Lines.size() - 3 + i).endsWith(QStringLiteral(" worker line %1").arg(i)));
    }

    void LogLineShowsInStatusLabelAndLogWindow()
    {
        auto Main = MakeMain();
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Ready."));
        // Panel 0 shows the same text as the status label, and panel 1 counts the files in the
        // list, which starts empty.
        QCOMPARE(Main->StatusBarPanels[0]->text(), QStringLiteral("Ready."));
        QCOMPARE(Main->StatusBarPanels[1]->text(), QStringLiteral("0 files"));
        // Single and double ampersands must reach both the label and the file exactly as given.
        Main->Log(QStringLiteral("Tom & Jerry && friends"));
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Tom & Jerry && friends"));
        QVERIFY(LogLines(TAppPaths::LogFileName()).last().endsWith(QStringLiteral(" Tom & Jerry && friends")));

        // The log window is created on request and stays hidden until it is shown.
        Main->CreateFormLog();
        TFormLog *Form = Main->FormLog();
        QVERIFY(!Form->isVisible());
        QCOMPARE(Place(*Form), QRect(64, 512, 800, 600)); // the designed place, until shown
        QCOMPARE(Form->windowTitle(), QStringLiteral("Log"));
        Form->show();
        // Showing fills the window with the lines logged so far, including the ones from startup.
        QVERIFY(Form->Text().contains(QStringLiteral("Tom & Jerry")));
        QVERIFY(Form->Text().contains(QStringLiteral("Loading icons...")));
        Main->Log(QStringLiteral("while the window is open"));
        // Lines logged while the window is open are added at its end.
        QVERIFY(Form->Text().endsWith(QStringLiteral(" while the window is open")));
        Form->ButtonCopy->click();
        QCOMPARE(QApplication::clipboard()->text(), Form->Text());
        Form->ButtonClear->click();
        QCOMPARE(Form->Text(), QString());
        QVERIFY(QFile::exists(TAppPaths::LogFileName())); // "Clear" leaves the file alone

        // The place is checked with QTRY_COMPARE because the window system may apply a new
        // geometry for a shown window later.
        Form->setGeometry(70, 80, 440, 380);
        QTRY_COMPARE(Place(*Form), QRect(70, 80, 440, 380));
        Form->close();
        QVERIFY(!Form->isVisible());
        // Closing wrote the new place to the Log section of the settings file.
        QCOMPARE(StoredPlace(QStringLiteral("Log"), LogKeys), QRect(70, 80, 440, 380));
        // A place set while the window is hidden gives way to the stored one when it is shown.
        Form->setGeometry(200, 10, 300, 200);
        Form->show(); // the place is read back when shown
        QTRY_COMPARE(Place(*Form), QRect(70, 80, 440, 380));
        Form->close();
    }

    // The status label shows a logged text as it was logged: one "&" is one "&", and a name that
    // looks like markup is not taken as markup.
    void StatusLabelShowsTheTextAsLogged_data()
    {
        // Each row is a text that would look different if the label read it as rich text or
        // treated ampersands specially.
        QTest::addColumn<QString>("Text");
        QTest::newRow("one ampersand") << "Error loading, file doesn't exists: /v/Tom & Jerry.mkv";
        QTest::newRow("two ampersands") << "A && B";
        QTest::newRow("looks like markup") << "Loading of file successful: /v/<b>bold</b>.mkv";
        QTest::newRow("looks like an entity") << "/v/Fish &amp; Chips.mkv";
    }
    void StatusLabelShowsTheTextAsLogged()
    {
        QFETCH(QString, Text);
        auto Main = MakeMain();
        QLabel *Label = Main->LabelStatus;
        // A fixed size makes both labels draw images of equal size, so they can be compared pixel
        // by pixel.
        Label->setFixedSize(500, 30);
        Main->Log(Text);
        // What a label that shows plain text shows for the same text, in the same place.
        QLabel Expected;
        // The reference label copies each property that affects drawing, so only the way the text
        // is read can differ.
        Expected.setTextFormat(Qt::PlainText);
        Expected.setText(Text);
        Expected.setFont(Label->font());
        Expected.setPalette(Label->palette());
        Expected.setAlignment(Label->alignment());
        Expected.setMargin(Label->margin());
        Expected.setIndent(Label->indent());
        Expected.setFixedSize(Label->size());
        // Both grabs are converted to one format, so different native formats cannot fail the
        // comparison.
        QCOMPARE(Label->grab().toImage().convertToFormat(QImage::Format_ARGB32),
                 Expected.grab().toImage().convertToFormat(QImage::Format_ARGB32));

        // The second half checks the same text when it arrives as a worker's status report instead
        // of through Log.
        Main->LabelStatus->clear();
        TWorkerReports Reports;
        Main->ConnectWorkerReports(&Reports);
        emit Reports.StatusMessage(Text);
        // Delivers the queued report to the window without running a full event loop.
        QCoreApplication::sendPostedEvents(Main.get());
        QCOMPARE(Label->grab().toImage().convertToFormat(QImage::Format_ARGB32),
                 Expected.grab().toImage().convertToFormat(QImage::Format_ARGB32));
    }

    // Saved and restored through the settings file, the window comes back where it was left,
    // start after start, frame included.
    void MainWindowComesBackWhereItWasLeft()
    {
        // A normal-sized place 40 pixels in from the top-left corner of the usable screen area.
        const QRect Left(AvailableScreen().left() + 40, AvailableScreen().top() + 40, 560, 420);
        // Three starts: the first sets the place, and each later one must restore it from the file
        // the window before it wrote.
        for (int Start = 1; Start <= 3; ++Start) {
            auto Main = MakeMain();
            Main->show();
            QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
            if (Start == 1) {
                // Maximised on the first start; the user makes it a normal window and moves it.
                Main->setWindowState(Qt::WindowNoState);
                Main->setGeometry(Left);
            }
            QTRY_COMPARE(Place(*Main), Left);
            // Unless the frame adds size, the test could not tell a stored frame place from a
            // stored contents place.
            QVERIFY(Main->frameGeometry() != Main->geometry()); // the frame makes a difference
            Main.reset();
            QCOMPARE(StoredPlace(QStringLiteral("Window"), MainKeys), Left);
            // After each of the three starts, State reads back as 1 for this window.
            QCOMPARE(TIniFile(TAppPaths::SettingsFileName()).ReadInteger(QStringLiteral("Window"), QStringLiteral("State"), -1), 1);
        }
    }

    void StoredPlaceOffTheScreensComesBackOnIt_data()
    {
        QTest::addColumn<QRect>("Stored");
        QTest::addColumn<bool>("Kept"); // the place fits and is taken as it is
        // The rows assume a screen that holds 500x380 at 40,40; the others lie partly or wholly
        // off an ordinary screen, or are larger than it.
        QTest::newRow("fits") << QRect(40, 40, 500, 380) << true;
        QTest::newRow("title bar above the top") << QRect(20, -300, 500, 380) << false;
        QTest::newRow("far up and left") << QRect(-5000, -5000, 500, 380) << false;
        QTest::newRow("right of the screen, a monitor that is gone") << QRect(3000, 10, 500, 380) << false;
        QTest::newRow("below the screen") << QRect(20, 4000, 500, 380) << false;
        QTest::newRow("larger than the screen") << QRect(0, 0, 4000, 3000) << false;
    }
    void StoredPlaceOffTheScreensComesBackOnIt()
    {
        QFETCH(QRect, Stored);
        QFETCH(bool, Kept);
        // The file holds only this Window section, so every other setting keeps its default.
        WriteSettings(QStringLiteral("[Window]\r\nState=1\r\nX=%1\r\nY=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                          .arg(Stored.x())
                          .arg(Stored.y())
                          .arg(Stored.width())
                          .arg(Stored.height()));
        auto Main = MakeMain();
        Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
        // Whatever was stored, the frame must end inside the usable area; on failure the message
        // gives the frame's place.
        QVERIFY2(AvailableScreen().contains(Main->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(Main->frameGeometry().x())
                                .arg(Main->frameGeometry().y())
                                .arg(Main->frameGeometry().width())
                                .arg(Main->frameGeometry().height())));
        // Only a place that fits must be kept exactly; the others may be moved or resized in any
        // way that puts them on the screen.
        if (Kept)
            QCOMPARE(Place(*Main), Stored);
    }

    // The log window's designed place and a stored one off the screen both come back whole on
    // the screen; its buttons are never below the edge.
    void LogWindowComesOnTheScreen_data()
    {
        QTest::addColumn<QString>("Settings");
        // An empty settings file leaves the log window at its designed place.
        QTest::newRow("designed place") << "";
        QTest::newRow("stored off the screen")
            << "[Log]\r\nWindow position X=-900\r\nWindow position Y=5000\r\nWindow width=300\r\nWindow height=200\r\n";
    }
    void LogWindowComesOnTheScreen()
    {
        QFETCH(QString, Settings);
        WriteSettings(Settings);
        auto Main = MakeMain();
        Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
        Main->CreateFormLog();
        TFormLog *Form = Main->FormLog();
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form));
        // The whole frame, the button row at the bottom included, must lie inside the usable area.
        QVERIFY(AvailableScreen().contains(Form->frameGeometry()));
        const QRect Shown = Place(*Form);
        Form->close();
        // Closing stores the adjusted place and showing reads it back, so it must return unchanged
        // instead of being moved again.
        Form->show();
        QTRY_COMPARE(Place(*Form), Shown);
        Form->close();
    }

    // Where the window system places windows itself (Wayland), only sizes are restored, and the
    // positions stored are never replaced by the 0 such a system reports.
    void WithoutPositionsOnlySizesCount()
    {
        QWidget Window;
        Window.setGeometry(50, 60, 100, 100);
        // Without positions, only the stored size is taken, and the window keeps its own 50,60.
        RestoreWindowPlace(Window, QRect(300, 200, 400, 300), false);
        QCOMPARE(Place(Window), QRect(50, 60, 400, 300));
        // X and Y start as stored positions of 300,200; width and height start at 0, so the store
        // has to fill them.
        int X = 300;
        int Y = 200;
        int Width = 0;
        int Height = 0;
        Window.resize(410, 310);
        // Without positions only the size is written, giving 410x310 with X and Y still 300,200.
        StoreWindowPlace(Window, X, Y, Width, Height, false);
        QCOMPARE(QRect(X, Y, Width, Height), QRect(300, 200, 410, 310));
        // With positions, the window's own 50,60 is written as well.
        StoreWindowPlace(Window, X, Y, Width, Height, true);
        QCOMPARE(QRect(X, Y, Width, Height), QRect(50, 60, 410, 310));
    }

    // The browser's file list keeps its columns: widths (at 96 dots per inch), places and the
    // sort, written when the list is clicked and when the window closes, read by the next run.
    void BrowserColumnsKeptAcrossARestart()
    {
        {
            auto Main = MakeMain();
            QHeaderView *Header = Main->ShellListViewBrowser->header();
            // The list has four columns, and each of the first three starts at the default width.
            QCOMPARE(Header->count(), 4);
            for (int Column : {0, 1, 2}) // no stored widths yet
                QCOMPARE(Header->sectionSize(Column), TBrowserColumns::DefaultWidth);
            Header->resizeSection(0, 230);
            Header->resizeSection(1, 70);
            // Moves logical column 2 to the first visual place, so columns 0 and 1 shift to places
            // 1 and 2.
            Header->moveSection(Header->visualIndex(2), 0);
            Main->show();
            QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
            // A click in the list writes the columns at once, before the window closes.
            QTest::mouseClick(Main->ShellListViewBrowser->viewport(), Qt::LeftButton);
            const TIniFile Clicked(TAppPaths::SettingsFileName());
            QCOMPARE(Clicked.ReadInteger(QStringLiteral("ShellListView ShellListViewBrowser"),
                                         QStringLiteral("Columns 4 Column 0 Width"), -1),
                     230);
            // These changes come after the click, so they can reach the file only through the
            // close at the end of this block.
            Header->resizeSection(0, 240);
            Header->setSortIndicator(1, Qt::DescendingOrder);
        }
        const TIniFile Ini(TAppPaths::SettingsFileName());
        const QString Section = QStringLiteral("ShellListView ShellListViewBrowser");
        // Keys carry the column count as "Columns 4". Order is each logical column's visual place,
        // column 1 is the sort column, and SortAscending 0 matches the descending order set above.
        const QList<QPair<QString, int>> Expected{{"Columns 4 Column 0 Width", 240}, {"Columns 4 Column 1 Width", 70},
                                                  {"Columns 4 Column 2 Order", 0},   {"Columns 4 Column 0 Order", 1},
                                                  {"Columns 4 Column 1 Order", 2},   {"Columns 4 Column 3 Order", 3},
                                                  {"Columns 4 ColumnToSort", 1},     {"Columns 4 SortAscending", 0}};
        for (const auto &[Key, Value] : Expected)
            QVERIFY2(Ini.ReadInteger(Section, Key, -1) == Value, qPrintable(Key));

        // A new window must read the same values back into its header.
        auto Main = MakeMain();
        const QHeaderView *Header = Main->ShellListViewBrowser->header();
        QCOMPARE(Header->sectionSize(0), 240);
        QCOMPARE(Header->sectionSize(1), 70);
        QCOMPARE(Header->visualIndex(2), 0);
        QCOMPARE(Header->visualIndex(0), 1);
        QCOMPARE(Header->sortIndicatorSection(), 1);
        QCOMPARE(Header->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void BrowserColumnsStoredAt96DotsPerInch()
    {
        QTreeView View;
        View.setModel(new QStandardItemModel(1, 4, &View));
        // At 192 dots per inch a length is twice its value at 96, so a 224-pixel section is stored
        // as 112.
        DisplayScale().SetScale(192);
        View.header()->resizeSection(0, 224);
        const TBrowserColumns Stored = TBrowserColumns::FromHeader(*View.header());
        QCOMPARE(Stored.Columns.value(0).Width, 112);
        View.header()->resizeSection(0, 10);
        // Applying at the same scale turns the stored 112 back into 224, whatever width the
        // section had just before.
        Stored.ApplyTo(*View.header());
        QCOMPARE(View.header()->sectionSize(0), 224);
        DisplayScale().SetScale(96);
    }

    void CommandsAndTheirState_data()
    {
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<bool>("Enabled");
        // Every command must be enabled on a fresh window; each row's name is the caption that
        // Command looks the action up by.
        for (const char *Caption :
             {"Log", "Settings...", "About...", "Exit", "Privacy Policy...", "Open...", "Stop processing", "Clear",
              "Select All", "Remove All Tags From Selected File(s)...", "Unify Same Tag Targets In Selected File(s)",
              "Remove Duplicate Tags In Selected File(s)...", "Sort All Root Tags By Target In Selected File(s)",
              "Apply Tag Template To All Selected Files...", "Edit tags...", "Edit Selected File(s) Tags As Video...",
              "Create New Video Tag Template...", "Edit An Existing Video Tag Template...", "Rename...",
              "Advanced search...", "Edit Selected File(s) Tags As Audio...", "Create New Audio Tag Template...",
              "Edit An Existing Audio Tag Template...", "Auto tag series...", "Show Video Frame Thumbnails", "Edit tags tree...",
              "Quick search", "IMDb look-up", "Play", "Display IMDb Details Webpage Panel", "Edit cover arts..."})
            QTest::newRow(Caption) << Caption << true;
    }
    void CommandsAndTheirState()
    {
        QFETCH(QString, Caption);
        QFETCH(bool, Enabled);
        auto Main = MakeMain();
        QAction *Action = Main->Command(Caption);
        QVERIFY2(Action, qPrintable(Caption));
        QCOMPARE(Action->isEnabled(), Enabled);
        QVERIFY(!Action->associatedObjects().isEmpty()); // in a menu or a tool bar
        QCOMPARE(Action->iconText(), Caption);             // tool buttons show the whole caption
    }

    void LogCommandTogglesTheLogWindow()
    {
        auto Main = MakeMain();
        Main->CreateFormLog();
        // Each trigger toggles the window: the first shows the hidden window, the second hides it
        // again.
        Main->Command(QStringLiteral("Log"))->trigger();
        QVERIFY(Main->FormLog()->isVisible());
        Main->Command(QStringLiteral("Log"))->trigger();
        QVERIFY(!Main->FormLog()->isVisible());
    }

    void StatusBarPanelsFollowTheWidth()
    {
        auto Main = MakeMain();
        // Leaves the maximised state, so that the resizes below take effect.
        Main->setWindowState(Qt::WindowNoState);
        Main->show();
        // At both widths panels 1 and 2 keep 200 and 500 pixels, and panel 0 takes what is left.
        for (int Width : {1400, 1000}) {
            Main->resize(Width, 700);
            QCoreApplication::processEvents();
            QCOMPARE(Main->StatusBarPanels[1]->width(), 200);
            QCOMPARE(Main->StatusBarPanels[2]->width(), 500);
            // Rest is the bar's width less the 700 pixels of the fixed panels, and panel 0 may be
            // up to 39 short of it. For example, a bar 1380 wide gives Rest 680, so 641 to 680
            // passes.
            const int Rest = Main->statusBar()->width() - 700;
            QVERIFY2(Main->StatusBarPanels[0]->width() <= Rest && Main->StatusBarPanels[0]->width() > Rest - 40,
                     qPrintable(QString::number(Main->StatusBarPanels[0]->width())));
        }
    }

    void ListAreaGetsTheSpaceLeftOfTheBrowser_data()
    {
        QTest::addColumn<QString>("Settings");
        QTest::addColumn<int>("Browser");
        // A normal window of 1280x800 at the origin; the first row has no settings at all.
        const QString Normal = QStringLiteral("[Window]\r\nState=1\r\nX=0\r\nY=0\r\nWidth=1280\r\nHeight=800\r\n");
        QTest::newRow("first start, maximised") << "" << 300;
        QTest::newRow("normal window") << Normal << 300;
        // A stored browser width of 250 replaces the 300 that both other rows expect.
        QTest::newRow("stored width") << "[Browser]\r\nWidth=250\r\n" + Normal << 250;
    }
    void ListAreaGetsTheSpaceLeftOfTheBrowser()
    {
        QFETCH(QString, Settings);
        QFETCH(int, Browser);
        // The file is created and then overwritten with the row's text, behind the same byte order
        // mark that WriteSettings writes.
        TIniFile::CreateUtf16FileIfMissing(TAppPaths::SettingsFileName());
        {
            QFile File(TAppPaths::SettingsFileName());
            QVERIFY(File.open(QIODevice::WriteOnly));
            QStringEncoder Encoder(QStringEncoder::Utf16LE);
            File.write(QByteArray("\xFF\xFE", 2) + QByteArray(Encoder.encode(Settings)));
        }
        auto Main = MakeMain();
        Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
        QCOMPARE(Main->PanelBrowser->width(), Browser);
        // The list takes the rest of the window, whatever size the screen allows it.
        QVERIFY2(Main->PanelStreamList->width() >= Main->width() - Browser - 20,
                 qPrintable(QString::number(Main->PanelStreamList->width())));
        // The web panel stays hidden on start.
        QVERIFY(!Main->PanelWebBrowser->isVisible());
        Main.reset();
        const TIniFile Ini(TAppPaths::SettingsFileName());
        // Closing writes the browser width back, including the 300 used when none was stored.
        QCOMPARE(Ini.ReadInteger(QStringLiteral("Browser"), QStringLiteral("Width"), 0), Browser);
    }

    void WorkerReportsAreHandledOnTheWindowsThread()
    {
        auto Main = MakeMain();
        TWorkerReports Reports;
        Main->ConnectWorkerReports(&Reports);
        // The worker emits from a std::thread; the value checked after join shows that none of the
        // reports ran there.
        std::thread Worker([&Reports] {
            // In order: progress 7 of 40, a status text, an empty status, a log line and a search
            // match.
            emit Reports.QuickSearchProgress(7, 40);
            emit Reports.StatusMessage(QStringLiteral("Searching for: \"A & B\"..."));
            emit Reports.StatusMessage(QString());
            emit Reports.LogMessage(QStringLiteral("from a worker"), false);
            emit Reports.QuickSearchMatch(QStringLiteral("/srv/Video/Show S01E01.mkv"));
        });
        Worker.join();
        QCOMPARE(Main->ProgressBar->value(), 0); // nothing reached the window from the worker's thread
        // Delivers every report queued for the window, in the order they were emitted.
        QCoreApplication::sendPostedEvents(Main.get());
        QCOMPARE(Main->ProgressBar->maximum(), 40);
        QCOMPARE(Main->ProgressBar->value(), 7);
        // A match enters the list through the one way in, which refuses a missing file.
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Error loading, file doesn't exists: /srv/Video/Show S01E01.mkv"));
        // The worker's log line is next to last, and the missing-file error from the match is
        // last.
        const QStringList Lines = LogLines(TAppPaths::LogFileName());
        QVERIFY(Lines.at(Lines.size() - 2).endsWith(QStringLiteral(" from a worker")));
        QVERIFY(Lines.last().endsWith(QStringLiteral(" Error loading, file doesn't exists: /srv/Video/Show S01E01.mkv")));

        emit Reports.StatusMessage(QStringLiteral("Quick search found 2 matches for \"A & B\"."));
        emit Reports.QuickSearchFinished();
        QCoreApplication::sendPostedEvents(Main.get());
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Quick search found 2 matches for \"A & B\"."));
        // Finishing sets the bar back to 0 of 100 and clears the search thread pointer.
        QCOMPARE(Main->ProgressBar->maximum(), 100);
        QCOMPARE(Main->ProgressBar->value(), 0);
        QCOMPARE(Main->QuickSearchThread, nullptr);
    }

    // Reports still on their way when the window goes are dropped (the address sanitizer fails
    // the run if one reaches the freed window).
    void ReportsToAClosedWindowAreDropped()
    {
        // Reports is declared before Main, so it is destroyed after the window.
        TWorkerReports Reports;
        auto Main = MakeMain();
        Main->ConnectWorkerReports(&Reports);
        std::thread Worker([&Reports] {
            // Queues two hundred reports for the window before it is destroyed.
            for (int i = 0; i < 100; ++i) {
                emit Reports.QuickSearchProgress(i, 100);
                emit Reports.LogMessage(QStringLiteral("late line"), false);
            }
        });
        Worker.join();
        // The window is destroyed while its reports are still in the queue.
        Main.reset();
        // Flushing the queue now must deliver nothing to the freed window.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        emit Reports.QuickSearchFinished(); // no receiver left
        QCoreApplication::sendPostedEvents();
    }

    void SplashClosesAfterStartup()
    {
        // With the splash requested, the about box is visible as soon as the window is built, and
        // Startup stays set until the window is shown.
        auto Main = MakeMain(true);
        TAboutBox *About = Main->FormAbout();
        QVERIFY(About->isVisible());
        QVERIFY(Main->Startup);
        Main->show();
        // Showing the main window ends the startup phase.
        QVERIFY(!Main->Startup);
        QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
        // Shown before the main window, the splash still stays in front of it: the window system
        // keeps it above the window it belongs to, and above others.
        QCoreApplication::processEvents();
        QVERIFY(About->isVisible());
        QVERIFY(About->windowHandle());
        // The splash's native window has the main window as its transient parent.
        QCOMPARE(About->windowHandle()->transientParent(), Main->windowHandle());
        QVERIFY(About->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(AvailableScreen().contains(About->frameGeometry()));
        // The splash hides by itself within five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!About->isVisible(), 5000);
        // Afterwards the about box is an ordinary dialog again.
        QVERIFY(!About->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!About->windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void AboutBoxNamesProgramAndVersion()
    {
        TAboutBox Box;
        QStringList Texts;
        // Gathers the text of every label in the box, so the checks do not depend on which label
        // holds which text.
        for (QLabel *Label : Box.findChildren<QLabel *>())
            Texts << Label->text();
        QVERIFY(Texts.contains(QStringLiteral("Velmora")));
        QVERIFY(Texts.contains(QStringLiteral("Version " VELMORA_VERSION)));
    }

    void StartupValues_data()
    {
        QTest::addColumn<QString>("Settings");
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<int>("Scale");
        QTest::addColumn<bool>("Automatic");
        QTest::addColumn<bool>("Splash");
        QTest::addColumn<bool>("Direct");
        // Each row gives settings, arguments and the expected scale, automatic flag, splash and
        // direct mode. Each automatic row expects 120, the smaller of the two screen values passed
        // below.
        QTest::newRow("no display section") << "[Options]\r\nShow splash screen on startup=0\r\n" << QStringList()
                                            << 120 << true << false << false;
        // A fixed Scaling of 144 is taken as it is, and a single file argument is not direct mode.
        QTest::newRow("fixed scale") << "[Display]\r\nScaling=144\r\n" << QStringList{"a.mkv"} << 144 << false << true << false;
        // A Scaling of zero or less counts as automatic, and a lowercase mode switch as the first
        // argument turns direct mode on.
        QTest::newRow("zero is automatic") << "[Display]\r\nScaling=0\r\n" << QStringList{"-editvideotags", "a.mkv"}
                                           << 120 << true << true << true;
        QTest::newRow("negative is automatic") << "[Display]\r\nScaling=-5\r\n" << QStringList{"-renamefiles"}
                                               << 120 << true << true << true;
        // The switch must match in letter case, so a mixed-case switch is an ordinary file name;
        // with empty settings the splash is on.
        QTest::newRow("other letter case is a file") << "" << QStringList{"-EditVideoTags", "a.mkv"} << 120 << true
                                                     << true << false;
    }
    void StartupValues()
    {
        QFETCH(QString, Settings);
        QFETCH(QStringList, Arguments);
        QFETCH(int, Scale);
        QFETCH(bool, Automatic);
        QFETCH(bool, Splash);
        QFETCH(bool, Direct);
        {
            QFile File(TAppPaths::SettingsFileName());
            QVERIFY(File.open(QIODevice::WriteOnly));
            QStringEncoder Encoder(QStringEncoder::Utf16LE);
            File.write(QByteArray("\xFF\xFE", 2) + QByteArray(Encoder.encode(Settings)));
        }
        // The screen answers 144 across and 120 down; the smaller one counts.
        const TStartupValues Values = TProgramEntry::ReadStartupValues(Arguments, TAppPaths::SettingsFileName(), 144, 120);
        QCOMPARE(Values.UIScale, Scale);
        QCOMPARE(Values.AutomaticScale, Automatic);
        QCOMPARE(Values.ShowSplash, Splash);
        QCOMPARE(Values.DirectMode, Direct);
    }

    void ScaledLengths()
    {
        // At 144 a length is 1.5 times its value at 96, rounded to the nearest pixel, so 309 is
        // 1.5 times 206.
        DisplayScale().SetScale(144);
        QCOMPARE(DisplayScale().EntryThumbnailWidth, 309);
        QCOMPARE(DisplayScale().EntryThumbnailHeight, 188); // 187.5 rounds up
        QCOMPARE(DisplayScale().FrameThumbnailWidth, 360);
        // Unscaled goes the other way: 309 at 144 is 206.
        QCOMPARE(DisplayScale().Unscaled(309), 206);
        DisplayScale().SetScale(120);
        // At 120 the factor is 1.25, and 156.25 rounds down to 156.
        QCOMPARE(DisplayScale().Scaled(125), 156); // 156.25
        // -3 × 1 / 2 is -1.5, which rounds to -2, away from zero.
        QCOMPARE(MulDivRound(-3, 1, 2), -2);
        DisplayScale().SetScale(96);
        QCOMPARE(DisplayScale().Scaled(206), 206);
    }

    void DirectModes_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<QString>("Asked");
        // The one box asked, the whole text or (for a tool's reason) its start.
        QTest::newRow("video, no further argument") << QStringList{"-editvideotags"} << "Information: No files specified, exiting!";
        QTest::newRow("rename, no further argument") << QStringList{"-renamefiles"} << "Information: No files specified, exiting!";
        QTest::newRow("audio, only missing files")
            << QStringList{"-editaudiotags", "/nonexistent/a.mka", "/nonexistent/b.mka"} << "Information: No files specified found, exiting!";
        // The folder exists but is not a file, so it is dropped like a missing path.
        QTest::newRow("rename, folder is no file") << QStringList{"-renamefiles", "/tmp"} << "Information: No files specified found, exiting!";
        // An empty name counts as no file found.
        QTest::newRow("tree, empty name") << QStringList{"-edittagstree", ""} << "Information: No files specified found, exiting!";
        // Only the start of the error is fixed; what follows the comma comes from the reader's
        // message.
        QTest::newRow("tree, tags not readable")
            << QStringList{"-edittagstree", "/nonexistent/a.mkv"} << "Error: Error while loading MKV tags from file: /nonexistent/a.mkv, ";
    }
    void DirectModes()
    {
        QFETCH(QStringList, Arguments);
        QFETCH(QString, Asked);
        // Boxes asked while Dialogs lives are collected in Dialogs.Asked.
        TScriptedDialogs Dialogs;
        QVERIFY(TDirectMode::IsDirectMode(Arguments));
        TPlainStreamListHost Host;
        // Starting fails in every row, and exactly one box is asked.
        QVERIFY(!TDirectMode::StartDirectMode(Arguments, Host));
        QCOMPARE(Dialogs.Asked.size(), 1);
        // An expected text ending in a comma and a space is matched as a prefix; any other must
        // match the whole text.
        QVERIFY2(Dialogs.Asked.first() == Asked || (Asked.endsWith(QLatin1String(", ")) && Dialogs.Asked.first().startsWith(Asked)),
                 qPrintable(Dialogs.Asked.first()));
    }

    void NotDirectModes()
    {
        // A mode switch counts only in exact lowercase, only as the first argument and only
        // without extra spaces; no arguments at all is not direct mode.
        for (const QStringList &Arguments : {QStringList{"-EditVideoTags", "a.mkv"}, QStringList{"a.mkv", "-editvideotags"},
                                             QStringList{"-editvideotags ", "a.mkv"}, QStringList{}})
            QVERIFY(!TDirectMode::IsDirectMode(Arguments));
        const QString Existing = QCoreApplication::applicationFilePath(); // a file that surely exists
        // ExistingFiles skips the switch and the missing path and keeps duplicates, in their
        // order.
        QCOMPARE(TDirectMode::ExistingFiles({"-renamefiles", "/nonexistent", Existing, Existing}),
                 (QStringList{Existing, Existing}));
    }

    void AudioOutputOpensOrReportsItsCode()
    {
        TAudioLibrary Audio;
        // Either outcome may happen; the state and the code must agree: 0 on success, below zero
        // on failure.
        if (Audio.Initialize()) {
            QVERIFY(Audio.Initialized());
            QCOMPARE(Audio.ErrorCode(), 0);
        } else {
            QVERIFY(!Audio.Initialized());
            QVERIFY(Audio.ErrorCode() < 0);
        }
        // Releasing twice must leave the library uninitialized without failing.
        Audio.Release();
        Audio.Release();
        QVERIFY(!Audio.Initialized());
    }

    void TerminationSignalClosesInOrder()
    {
        int Calls = 0;
        // The callback counts how often closing is requested.
        TSignalCloser Closer([&Calls] { ++Calls; });
        QVERIFY(Closer.Installed());
        // Both signals are raised; the callback must run at least once for them.
        std::raise(SIGTERM);
        std::raise(SIGINT);
        // QTRY_VERIFY keeps processing events until the count rises or the time runs out.
        QTRY_VERIFY(Calls >= 1);
    }

    void WheelGoesToTheControlUnderThePointer()
    {
        QWidget Window;
        Window.setGeometry(100, 100, 400, 200);
        // Two text boxes side by side, each with 200 lines, so that both can scroll.
        auto *Focused = new QPlainTextEdit(&Window);
        Focused->setGeometry(0, 0, 200, 200);
        Focused->setPlainText(QString(QStringLiteral("line\n")).repeated(200));
        auto *Under = new QPlainTextEdit(&Window);
        Under->setGeometry(200, 0, 200, 200);
        Under->setPlainText(QString(QStringLiteral("line\n")).repeated(200));
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        TMouseWheelRouter Router;
        // Only Under is registered with the router as a control that takes focus.
        Router.AddFocusTaker(Under);
        // Installed on the application, the router sees the wheel event before the focused box
        // does.
        qApp->installEventFilter(&Router);
        Focused->setFocus();
        // The centre of Under, in screen coordinates.
        const QPointF Global = Under->mapToGlobal(QPointF(100, 100));
        // If the platform cannot report the widget at a point, the router has no target to pick,
        // so the case is skipped.
        if (QApplication::widgetAt(Global.toPoint()) == nullptr) {
            qApp->removeEventFilter(&Router);
            QSKIP("this platform cannot tell the widget under a point");
        }
        // One notch downward (-120), addressed to the focused box but at a point over Under.
        QWheelEvent Wheel(Focused->mapFromGlobal(Global), Global, QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Focused->viewport(), &Wheel);
        qApp->removeEventFilter(&Router);
        // The router passed the wheel to Under, which scrolled and took focus, while the focused
        // box stayed at the top.
        QVERIFY(Under->verticalScrollBar()->value() > 0);
        QCOMPARE(Focused->verticalScrollBar()->value(), 0);
        QVERIFY(Under->hasFocus());
    }
};

// Generates main(), which creates the application object the widget tests need and runs every
// slot.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
