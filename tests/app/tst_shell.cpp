#include "ScriptedDialogs.h"
#include "TAboutBox.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TAudioLibrary.h"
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

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QThread>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <thread>

using namespace velmora;

namespace {


QByteArray ReadBytes(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The texts of the log, without the time in front of each (the time format is the locale's
// and may itself hold blanks, so the text is found by what the caller expects).
QStringList LogLines(const QString &FileName)
{
    return TLogFile(FileName).ReadAll().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;
    std::unique_ptr<TAppLog> FLog;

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
        QFile::remove(TAppPaths::SettingsFileName());
        DisplayScale().SetScale(96);
        FLog = std::make_unique<TAppLog>(TAppPaths::LogFileName());
    }
    void cleanup() { FLog.reset(); }

    void FilesLiveInTheDataFolder()
    {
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
        TLogFile(TAppPaths::LogFileName()).Append(QStringLiteral("a line of the previous run"));
        MakeMain().reset();
        const QByteArray Bytes = ReadBytes(TAppPaths::LogFileName());
        QVERIFY(Bytes.startsWith("\xFF\xFE"));
        QVERIFY(Bytes.endsWith(QByteArray("\r\0\n\0", 4)));
        QCOMPARE(Bytes.count(QByteArray("\xFF\xFE", 2)), 1);

        const QStringList Lines = LogLines(TAppPaths::LogFileName());
        QVERIFY(!Lines.join(QLatin1Char('\n')).contains(QStringLiteral("previous run")));
        const QString Date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        QVERIFY2(Lines.value(0).endsWith(QStringLiteral(" ") + Date + QStringLiteral(" Velmora " VELMORA_VERSION " startup...")),
                 qPrintable(Lines.value(0)));
        const QStringList Expected{
            "Using UI DPI scaling value: 96", "Loading default thumbnail...", "Default thumbnail successfully loaded.",
            "Loading icons...", "Icons successfully loaded.", "Loading state settings...",
            "State settings successfully loaded.", "Initializing BASS...", "BASS", "Saving state settings...",
            "State settings successfully saved.", "Shutdown finished."};
        QCOMPARE(Lines.size(), Expected.size() + 1);
        for (int i = 0; i < Expected.size(); ++i) {
            const QString &Line = Lines.at(i + 1);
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
        std::unique_ptr<QThread> Worker(QThread::create([&Main] {
            for (int i = 0; i < 3; ++i)
                Main->Log(QStringLiteral("worker line %1").arg(i));
        }));
        Worker->start();
        QVERIFY(Worker->wait(10000));
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Ready.")); // not shown from the worker
        QTRY_COMPARE(Main->LabelStatus->text(), QStringLiteral("worker line 2"));
        const QStringList Lines = LogLines(TAppPaths::LogFileName());
        QVERIFY(Lines.size() >= 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(Lines.at(Lines.size() - 3 + i).endsWith(QStringLiteral(" worker line %1").arg(i)));
    }

    void LogLineShowsInStatusLabelAndLogWindow()
    {
        auto Main = MakeMain();
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Ready."));
        QCOMPARE(Main->StatusBarPanels[0]->text(), QStringLiteral("Ready."));
        QCOMPARE(Main->StatusBarPanels[1]->text(), QStringLiteral("0 files"));
        Main->Log(QStringLiteral("Tom & Jerry && friends"));
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Tom && Jerry &&&& friends"));
        QVERIFY(LogLines(TAppPaths::LogFileName()).last().endsWith(QStringLiteral(" Tom & Jerry && friends")));

        Main->CreateFormLog();
        TFormLog *Form = Main->FormLog();
        QVERIFY(!Form->isVisible());
        QCOMPARE(Form->geometry(), QRect(64, 512, 800, 600));
        QCOMPARE(Form->windowTitle(), QStringLiteral("Log"));
        Form->show();
        QVERIFY(Form->Text().contains(QStringLiteral("Tom & Jerry")));
        QVERIFY(Form->Text().contains(QStringLiteral("Loading icons...")));
        Main->Log(QStringLiteral("while the window is open"));
        QVERIFY(Form->Text().endsWith(QStringLiteral(" while the window is open")));
        Form->ButtonCopy->click();
        QCOMPARE(QApplication::clipboard()->text(), Form->Text());
        Form->ButtonClear->click();
        QCOMPARE(Form->Text(), QString());
        QVERIFY(QFile::exists(TAppPaths::LogFileName())); // "Clear" leaves the file alone

        Form->setGeometry(70, 80, 640, 480);
        Form->close();
        QVERIFY(!Form->isVisible());
        const TIniFile Ini(TAppPaths::SettingsFileName());
        QCOMPARE(Ini.ReadInteger(QStringLiteral("Log"), QStringLiteral("Window width"), 0), 640);
        QCOMPARE(Ini.ReadInteger(QStringLiteral("Log"), QStringLiteral("Window height"), 0), 480);
        QCOMPARE(Ini.ReadInteger(QStringLiteral("Log"), QStringLiteral("Window position X"), 0), 70);
        Form->show(); // geometry read back when shown
        QCOMPARE(Form->size(), QSize(640, 480));
        Form->close();
    }

    void CommandsAndTheirState_data()
    {
        QTest::addColumn<QString>("Caption");
        QTest::addColumn<bool>("Enabled");
        for (const char *Caption :
             {"Log", "Settings...", "About...", "Exit", "Privacy Policy...", "Open...", "Stop processing", "Clear",
              "Select All"})
            QTest::newRow(Caption) << Caption << true;
        for (const char *Caption :
             {"Advanced search...", "Edit tags...", "Edit tags tree...",
              "Edit cover arts...", "Rename...", "Auto tag series...", "IMDb look-up", "Play", "Quick search",
              "Edit Selected File(s) Tags As Video...", "Edit Selected File(s) Tags As Audio...",
              "Show Video Frame Thumbnails", "Display IMDb Details Webpage Panel",
              "Remove All Tags From Selected File(s)...", "Unify Same Tag Targets In Selected File(s)",
              "Remove Duplicate Tags In Selected File(s)...", "Sort All Root Tags By Target In Selected File(s)",
              "Create New Video Tag Template...", "Edit An Existing Video Tag Template...",
              "Create New Audio Tag Template...", "Edit An Existing Audio Tag Template...",
              "Apply Tag Template To All Selected Files..."})
            QTest::newRow(Caption) << Caption << false;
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
        Main->Command(QStringLiteral("Log"))->trigger();
        QVERIFY(Main->FormLog()->isVisible());
        Main->Command(QStringLiteral("Log"))->trigger();
        QVERIFY(!Main->FormLog()->isVisible());
    }

    void StatusBarPanelsFollowTheWidth()
    {
        auto Main = MakeMain();
        Main->setWindowState(Qt::WindowNoState);
        Main->show();
        for (int Width : {1400, 1000}) {
            Main->resize(Width, 700);
            QCoreApplication::processEvents();
            QCOMPARE(Main->StatusBarPanels[1]->width(), 200);
            QCOMPARE(Main->StatusBarPanels[2]->width(), 500);
            const int Rest = Main->statusBar()->width() - 700;
            QVERIFY2(Main->StatusBarPanels[0]->width() <= Rest && Main->StatusBarPanels[0]->width() > Rest - 40,
                     qPrintable(QString::number(Main->StatusBarPanels[0]->width())));
        }
    }

    void ListAreaGetsTheSpaceLeftOfTheBrowser_data()
    {
        QTest::addColumn<QString>("Settings");
        QTest::addColumn<int>("Browser");
        const QString Normal = QStringLiteral("[Window]\r\nState=1\r\nX=0\r\nY=0\r\nWidth=1280\r\nHeight=800\r\n");
        QTest::newRow("first start, maximised") << "" << 300;
        QTest::newRow("normal window") << Normal << 300;
        QTest::newRow("stored width") << "[Browser]\r\nWidth=250\r\n" + Normal << 250;
    }
    void ListAreaGetsTheSpaceLeftOfTheBrowser()
    {
        QFETCH(QString, Settings);
        QFETCH(int, Browser);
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
        QVERIFY(!Main->PanelWebBrowser->isVisible());
        Main.reset();
        const TIniFile Ini(TAppPaths::SettingsFileName());
        QCOMPARE(Ini.ReadInteger(QStringLiteral("Browser"), QStringLiteral("Width"), 0), Browser);
    }

    void WorkerReportsAreHandledOnTheWindowsThread()
    {
        auto Main = MakeMain();
        TWorkerReports Reports;
        Main->ConnectWorkerReports(&Reports);
        std::thread Worker([&Reports] {
            emit Reports.QuickSearchProgress(7, 40);
            emit Reports.StatusMessage(QStringLiteral("Searching for: \"A & B\"..."));
            emit Reports.StatusMessage(QString());
            emit Reports.LogMessage(QStringLiteral("from a worker"), false);
            emit Reports.QuickSearchMatch(QStringLiteral("/srv/Video/Show S01E01.mkv"));
        });
        Worker.join();
        QCOMPARE(Main->ProgressBar->value(), 0); // nothing reached the window from the worker's thread
        QCoreApplication::sendPostedEvents(Main.get());
        QCOMPARE(Main->ProgressBar->maximum(), 40);
        QCOMPARE(Main->ProgressBar->value(), 7);
        // A match enters the list through the one way in, which refuses a missing file.
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Error loading, file doesn't exists: /srv/Video/Show S01E01.mkv"));
        const QStringList Lines = LogLines(TAppPaths::LogFileName());
        QVERIFY(Lines.at(Lines.size() - 2).endsWith(QStringLiteral(" from a worker")));
        QVERIFY(Lines.last().endsWith(QStringLiteral(" Error loading, file doesn't exists: /srv/Video/Show S01E01.mkv")));

        emit Reports.StatusMessage(QStringLiteral("Quick search found 2 matches for \"A & B\"."));
        emit Reports.QuickSearchFinished();
        QCoreApplication::sendPostedEvents(Main.get());
        QCOMPARE(Main->LabelStatus->text(), QStringLiteral("Quick search found 2 matches for \"A && B\"."));
        QCOMPARE(Main->ProgressBar->maximum(), 100);
        QCOMPARE(Main->ProgressBar->value(), 0);
        QCOMPARE(Main->QuickSearchThread, nullptr);
    }

    // Reports still on their way when the window goes are dropped (the address sanitizer fails
    // the run if one reaches the freed window).
    void ReportsToAClosedWindowAreDropped()
    {
        TWorkerReports Reports;
        auto Main = MakeMain();
        Main->ConnectWorkerReports(&Reports);
        std::thread Worker([&Reports] {
            for (int i = 0; i < 100; ++i) {
                emit Reports.QuickSearchProgress(i, 100);
                emit Reports.LogMessage(QStringLiteral("late line"), false);
            }
        });
        Worker.join();
        Main.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        emit Reports.QuickSearchFinished(); // no receiver left
        QCoreApplication::sendPostedEvents();
    }

    void SplashClosesAfterStartup()
    {
        auto Main = MakeMain(true);
        QVERIFY(Main->FormAbout()->isVisible());
        QVERIFY(Main->Startup);
        Main->show();
        QVERIFY(!Main->Startup);
        QTRY_VERIFY_WITH_TIMEOUT(!Main->FormAbout()->isVisible(), 5000);
    }

    void AboutBoxNamesProgramAndVersion()
    {
        TAboutBox Box;
        QStringList Texts;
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
        QTest::newRow("no display section") << "[Options]\r\nShow splash screen on startup=0\r\n" << QStringList()
                                            << 120 << true << false << false;
        QTest::newRow("fixed scale") << "[Display]\r\nScaling=144\r\n" << QStringList{"a.mkv"} << 144 << false << true << false;
        QTest::newRow("zero is automatic") << "[Display]\r\nScaling=0\r\n" << QStringList{"-editvideotags", "a.mkv"}
                                           << 120 << true << true << true;
        QTest::newRow("negative is automatic") << "[Display]\r\nScaling=-5\r\n" << QStringList{"-renamefiles"}
                                               << 120 << true << true << true;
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
        DisplayScale().SetScale(144);
        QCOMPARE(DisplayScale().EntryThumbnailWidth, 309);
        QCOMPARE(DisplayScale().EntryThumbnailHeight, 188); // 187.5 rounds up
        QCOMPARE(DisplayScale().FrameThumbnailWidth, 360);
        QCOMPARE(DisplayScale().Unscaled(309), 206);
        DisplayScale().SetScale(120);
        QCOMPARE(DisplayScale().Scaled(125), 156); // 156.25
        QCOMPARE(MulDivRound(-3, 1, 2), -2);
        DisplayScale().SetScale(96);
        QCOMPARE(DisplayScale().Scaled(206), 206);
    }

    void DirectModes_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<QString>("Asked");
        const QString Existing = QFINDTESTDATA("tst_shell.cpp");
        QTest::newRow("video, no further argument") << QStringList{"-editvideotags"} << "No files specified, exiting!";
        QTest::newRow("rename, no further argument") << QStringList{"-renamefiles"} << "No files specified, exiting!";
        QTest::newRow("audio, only missing files")
            << QStringList{"-editaudiotags", "/nonexistent/a.mka", "/nonexistent/b.mka"} << "No files specified found, exiting!";
        QTest::newRow("rename, folder is no file") << QStringList{"-renamefiles", "/tmp"} << "No files specified found, exiting!";
        QTest::newRow("tree, empty name") << QStringList{"-edittagstree", ""} << "No files specified found, exiting!";
        QTest::newRow("video, an existing file")
            << QStringList{"-editvideotags", "/nonexistent/a.mkv", Existing}
            << "The video tag editor is not available in this version yet, exiting!";
        QTest::newRow("tree, any name")
            << QStringList{"-edittagstree", "/nonexistent/a.mkv"} << "The tags tree editor is not available in this version yet, exiting!";
    }
    void DirectModes()
    {
        QFETCH(QStringList, Arguments);
        QFETCH(QString, Asked);
        TScriptedDialogs Dialogs;
        QVERIFY(TDirectMode::IsDirectMode(Arguments));
        TPlainStreamListHost Host;
        QVERIFY(!TDirectMode::StartDirectMode(Arguments, Host));
        QCOMPARE(Dialogs.Asked, QStringList{QStringLiteral("Information: ") + Asked});
    }

    void NotDirectModes()
    {
        for (const QStringList &Arguments : {QStringList{"-EditVideoTags", "a.mkv"}, QStringList{"a.mkv", "-editvideotags"},
                                             QStringList{"-editvideotags ", "a.mkv"}, QStringList{}})
            QVERIFY(!TDirectMode::IsDirectMode(Arguments));
        const QString Existing = QFINDTESTDATA("tst_shell.cpp");
        QCOMPARE(TDirectMode::ExistingFiles({"-renamefiles", "/nonexistent", Existing, Existing}),
                 (QStringList{Existing, Existing}));
    }

    void AudioOutputOpensOrReportsItsCode()
    {
        TAudioLibrary Audio;
        if (Audio.Initialize()) {
            QVERIFY(Audio.Initialized());
            QCOMPARE(Audio.ErrorCode(), 0);
        } else {
            QVERIFY(!Audio.Initialized());
            QVERIFY(Audio.ErrorCode() < 0);
        }
        Audio.Release();
        Audio.Release();
        QVERIFY(!Audio.Initialized());
    }

    void TerminationSignalClosesInOrder()
    {
        int Calls = 0;
        TSignalCloser Closer([&Calls] { ++Calls; });
        QVERIFY(Closer.Installed());
        std::raise(SIGTERM);
        std::raise(SIGINT);
        QTRY_VERIFY(Calls >= 1);
    }

    void WheelGoesToTheControlUnderThePointer()
    {
        QWidget Window;
        Window.setGeometry(100, 100, 400, 200);
        auto *Focused = new QPlainTextEdit(&Window);
        Focused->setGeometry(0, 0, 200, 200);
        Focused->setPlainText(QString(QStringLiteral("line\n")).repeated(200));
        auto *Under = new QPlainTextEdit(&Window);
        Under->setGeometry(200, 0, 200, 200);
        Under->setPlainText(QString(QStringLiteral("line\n")).repeated(200));
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        TMouseWheelRouter Router;
        Router.AddFocusTaker(Under);
        qApp->installEventFilter(&Router);
        Focused->setFocus();
        const QPointF Global = Under->mapToGlobal(QPointF(100, 100));
        if (QApplication::widgetAt(Global.toPoint()) == nullptr) {
            qApp->removeEventFilter(&Router);
            QSKIP("this platform cannot tell the widget under a point");
        }
        QWheelEvent Wheel(Focused->mapFromGlobal(Global), Global, QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Focused->viewport(), &Wheel);
        qApp->removeEventFilter(&Router);
        QVERIFY(Under->verticalScrollBar()->value() > 0);
        QCOMPARE(Focused->verticalScrollBar()->value(), 0);
        QVERIFY(Under->hasFocus());
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
