/*
 * Drives the main window's "Auto tag series..." command end to end, the way a user would. A fake
 * TMDB server answers the searches, two fixture MKV files are built and added to the list, and a
 * timer-driven script answers each modal dialog in turn. The parameterised case checks three
 * things: only taking a show writes episode titles into the tags, a cancelled run leaves the first
 * file's bytes unchanged, and ticking "do not show again" with OK switches the hint off in memory
 * and in the settings file. A second case checks that the command is refused silently while
 * another long run holds the list.
 */
#include "FakeTmdbServer.h"
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormHintSeries.h"
#include "TFormMain.h"
#include "TFormTheMovieDBSearchSeries.h"
#include "TIniFile.h"
#include "TmdbConfigurations.h"
#include "TMovieSearchDialogModel.h"
#include "TSearchResultTileModel.h"
#include "TSettingsValues.h"
#include "WindowTestSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace velmora;
using namespace velmora::test;

namespace {

// Hashes the whole file with SHA-256, so a later compare catches any changed byte. An unreadable
// file gives a fixed marker instead, so two failed reads compare equal.
QByteArray Fingerprint(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(File.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray("<unreadable>");
}

// The old output is removed first so that a failed mkvextract run cannot leave an earlier file's
// tags behind. On failure the result is an empty string, which contains no episode title.
QString ExtractedTagsText(const QString &FileName, const QString &Out)
{
    QFile::remove(Out);
    FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvextract")), {FileName, QStringLiteral("tags"), Out});
    QFile File(Out);
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

// Answers the modal dialogs of the command as a user would: each step runs once its condition
// holds on the dialog that is up.
class TModalScript : public QObject {
public:
    // One scripted answer: Ready tests the modal widget that is currently up, and Act operates it.
    struct TStep {
        std::function<bool(QWidget *)> Ready;
        std::function<void(QWidget *)> Act;
    };
    // Polls every 20 ms instead of waiting for a signal, because each dialog runs its own modal
    // loop and the timer still fires inside it. Steps are taken strictly in order: while the first
    // step's Ready is false, no later step can act. Ticks with no modal widget or no steps left do
    // nothing.
    explicit TModalScript(QList<TStep> Steps) : FSteps(std::move(Steps))
    {
        connect(&FTimer, &QTimer::timeout, this, [this] {
            QWidget *Modal = QApplication::activeModalWidget();
            if (FSteps.isEmpty() || !Modal || !FSteps.first().Ready(Modal))
                return;
            // The step leaves the list before Act runs, so a timer tick fired from a nested loop
            // while Act closes the dialog cannot repeat it.
            const TStep Step = FSteps.takeFirst();
            Step.Act(Modal);
        });
        FTimer.start(20);
    }
    // True once every step has acted; the test waits on this rather than on the dialogs
    // themselves.
    bool Done() const { return FSteps.isEmpty(); }

private:
    QList<TStep> FSteps;
    QTimer FTimer;
};

// A missing control aborts the whole run through qFatal instead of returning null, so a renamed
// control is reported by name rather than crashing later.
template <typename T> T *Child(QWidget *Dialog, const char *Name)
{
    T *Widget = Dialog->findChild<T *>(QString::fromLatin1(Name));
    if (!Widget)
        qFatal("no control %s", Name);
    return Widget;
}

// The checkbox is set before the button is pressed, so its state is what the dialog reads when it
// closes.
TModalScript::TStep OnHint(bool OK, bool DoNotShowAgain)
{
    return {[](QWidget *W) { return qobject_cast<TFormHintSeries *>(W) != nullptr; },
            [OK, DoNotShowAgain](QWidget *W) {
                Child<QCheckBox>(W, "CheckBoxDoNotShowAgain")->setChecked(DoNotShowAgain);
                Child<QPushButton>(W, OK ? "ButtonOK" : "ButtonCancel")->click();
            }};
}

TFormTheMovieDBSearchSeries *SeriesDialog(QWidget *W) { return qobject_cast<TFormTheMovieDBSearchSeries *>(W); }

// Two steps: search once the dialog is idle, then, once that search has finished with at least one
// tile, select the first tile and use it. Testing Busy in both steps keeps the script from typing
// or picking while a request is still running.
QList<TModalScript::TStep> TakeShow(const QString &SearchText)
{
    return {{[](QWidget *W) { return SeriesDialog(W) && !SeriesDialog(W)->Model().Busy(); },
             [SearchText](QWidget *W) {
                 Child<QLineEdit>(W, "Edit1")->setText(SearchText);
                 Child<QPushButton>(W, "ButtonSearch")->click();
             }},
            {[](QWidget *W) {
                 return SeriesDialog(W) && !SeriesDialog(W)->Model().Busy() && SeriesDialog(W)->Tiles().rowCount() > 0;
             },
             [](QWidget *W) {
                 Child<QTableView>(W, "ResultTiles")->selectRow(0);
                 Child<QPushButton>(W, "ButtonUse")->click();
             }}};
}

// Cancels as soon as the series dialog is up, whatever its search state.
TModalScript::TStep CancelSeriesDialog()
{
    return {[](QWidget *W) { return SeriesDialog(W) != nullptr; },
            [](QWidget *W) { Child<QPushButton>(W, "ButtonCancel")->click(); }};
}

} // namespace

// "Auto tag series..." in the main window: the hint, the series search and the run, as a user
// goes through them.
class TestSeriesCommand : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // Settings as left by the window setup. cleanup restores them after every row, so the hint,
    // API key and tagging switches set in one row do not reach the next.
    TSettingsValues SavedSettings;

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareWindowTest(FDir));
        SavedSettings = CurrentSettings();
    }
    void cleanup() { CurrentSettings() = SavedSettings; }

    // Rows: Answer 0 only cancels the hint; Answer 1 runs with the hint off, so the series dialog
    // must come up first; Answer 2 takes the first search result, with or without the hint.
    // Written is true exactly for the rows that take a show.
    void Command_data()
    {
        QTest::addColumn<bool>("Hint");
        QTest::addColumn<int>("Answer"); // 0 cancel the hint, 1 cancel the series dialog, 2 take the show
        QTest::addColumn<bool>("Written");
        QTest::newRow("hint cancelled") << true << 0 << false;
        QTest::newRow("series dialog cancelled") << false << 1 << false;
        QTest::newRow("hint answered, show taken") << true << 2 << true;
        QTest::newRow("hint off, show taken") << false << 2 << true;
    }
    void Command()
    {
        QFETCH(bool, Hint);
        QFETCH(int, Answer);
        QFETCH(bool, Written);
        FakeTmdbServer Server;
        QVERIFY(Server.Listen());
        // Sends the application's TMDB requests to the local fake server; the variable is unset
        // again after the run.
        qputenv("VELMORA_TMDB_API", Server.BaseUrl().toString().toUtf8());
        *SeriesDialogConfiguration() = TTmdbConfiguration();
        // The key is the one the fake server expects. Tagging the date and time is switched off
        // for the run.
        CurrentSettings().TmdbApiKey = Server.ApiKey;
        CurrentSettings().HintSeries = Hint;
        CurrentSettings().SetDateTimeTagged = false;
        FixtureBuilder Builder;
        QStringList Paths;
        // Two episodes of one season, so a single search has to give each file its own episode
        // title (chapter 1 and chapter 3 below).
        for (const QString &Name : {QStringLiteral("Throne.Game.S01E01.mkv"), QStringLiteral("Throne.Game.S01E03.mkv")}) {
            FixtureRecipe Recipe;
            Recipe.FileName = Name;
            Paths << Builder.Make(Recipe);
            QVERIFY2(!Paths.last().isEmpty(), qPrintable(Builder.LastError()));
        }
        // Hash taken before the command, compared after the cancelled rows to show the file was
        // not rewritten.
        const QByteArray Before = Fingerprint(Paths.at(0));

        // Records every message box the run asks; none is expected.
        TScriptedDialogs Dialogs;
        TAppLog Log(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        TFormMain Main(Log, Startup);
        for (const QString &Path : Paths)
            QVERIFY(Main.AddFileToList(Path));
        // The hint step is added only when the hint is on; it presses OK for every answer but 0
        // and always ticks "do not show again".
        QList<TModalScript::TStep> Steps;
        if (Hint)
            Steps << OnHint(Answer != 0, true);
        if (Answer == 1)
            Steps << CancelSeriesDialog();
        if (Answer == 2)
            Steps << TakeShow(QStringLiteral("Throne"));
        // The script must be polling before the trigger, since the hint is shown at once from
        // inside that call.
        TModalScript Script(Steps);
        Main.Command(QStringLiteral("Auto tag series..."))->trigger();
        // The hint is asked at once; the series search comes up once the first file has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(Script.Done(), 30000);
        // SeriesRun is null when the command ended before a run began, as in the cancelled rows.
        // Otherwise the test waits up to a minute for the run to finish before reading the files.
        if (Main.SeriesRun())
            QTRY_VERIFY_WITH_TIMEOUT(!Main.SeriesRun()->Running(), 60000);
        QVERIFY(!Main.LongRuns().Running());
        qunsetenv("VELMORA_TMDB_API");

        // Both extractions share out.xml; ExtractedTagsText deletes it before each run.
        const QString Tags = ExtractedTagsText(Paths.at(0), Builder.Path(QStringLiteral("out.xml")));
        QCOMPARE(Tags.contains(QLatin1String("Winter Arrives, Chapter 1")), Written);
        if (!Written)
            QCOMPARE(Fingerprint(Paths.at(0)), Before);
        else
            QVERIFY(ExtractedTagsText(Paths.at(1), Builder.Path(QStringLiteral("out.xml")))
                        .contains(QLatin1String("Winter Arrives, Chapter 3")));
        QCOMPARE(Dialogs.Asked, QStringList());
        // "Do not show this dialog again" with OK switches the hint off, in the settings file too.
        if (Hint && Answer != 0) {
            QVERIFY(!CurrentSettings().HintSeries);
            TIniFile Ini(TAppPaths::SettingsFileName());
            // The fallback is true, so a missing key fails this check just like a stored 1.
            QVERIFY(!Ini.ReadBool(QStringLiteral("Hints"), QStringLiteral("Series"), true));
        }
        // Cancelling the hint leaves it on even though its checkbox was ticked.
        if (Hint && Answer == 0)
            QVERIFY(CurrentSettings().HintSeries);
    }

    // A TLongRun registered on the main window's run list blocks the command: no hint, no series
    // dialog, and no series run object.
    void SecondRunIsRefusedWhileOneRuns()
    {
        TScriptedDialogs Dialogs;
        TAppLog Log(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        TFormMain Main(Log, Startup);
        CurrentSettings().HintSeries = true;
        // Another run holds the list: no hint, no dialog, a log line.
        TLongRun Other(Main.LongRuns());
        // The script waits for the hint; Done staying false shows the hint never appeared.
        TModalScript Script({OnHint(true, false)});
        Main.Command(QStringLiteral("Auto tag series..."))->trigger();
        // Checked without waiting: a modal hint would have run its loop inside the trigger call,
        // and the script would have answered it there.
        QVERIFY(!Script.Done());
        QCOMPARE(Main.SeriesRun(), nullptr);
    }
};

QTEST_MAIN(TestSeriesCommand)
#include "tst_seriescommand.moc"
