/*
 * Qt Test cases that drive the series search dialog against a local fake TMDB server. init starts
 * the server, saves the settings, points the API key and the VELMORA_TMDB_API environment variable
 * at the server and clears both dialog configurations; cleanup undoes these steps. Open builds a
 * dialog that keeps its ini file in a temporary directory, seeds the search text, shows it and
 * waits until the model stops being busy, so each test starts from an idle dialog. The tests then
 * check the visible controls, the server's hit count per path and the messages recorded in the
 * scripted dialogs' Asked list.
 */
#include "FakeTmdbServer.h"
#include "MovieSearchDialogFactory.h"
#include "ScriptedDialogs.h"
#include "TFormTheMovieDBSearchSeries.h"
#include "TMovieSearchDialogModel.h"
#include "TSearchResultTileModel.h"
#include "TSettingsValues.h"
#include "TmdbConfigurations.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

class TestSeriesSearchDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void LooksLikeTheSeriesSearch();
    void SearchesTVAndUseTakesTheSelectedShow_data();
    void SearchesTVAndUseTakesTheSelectedShow();
    void KeepsAConfigurationOfItsOwn();

private:
    std::unique_ptr<TFormTheMovieDBSearchSeries> Open();
    // Polls Busy() for up to 10000 ms; on timeout the macro fails the current test and returns
    // from WaitIdle.
    static void WaitIdle(TFormTheMovieDBSearch &Dialog) { QTRY_VERIFY_WITH_TIMEOUT(!Dialog.Model().Busy(), 10000); }
    // A missing name stops the whole run through qFatal instead of failing only the current test,
    // so callers may dereference the result without checking it.
    template <typename T> static T *Child(QWidget &Dialog, const char *Name)
    {
        T *Widget = Dialog.findChild<T *>(QString::fromLatin1(Name));
        if (!Widget)
            qFatal("no control %s", Name);
        return Widget;
    }

    std::unique_ptr<FakeTmdbServer> Server;
    std::unique_ptr<TScriptedDialogs> Dialogs;
    std::unique_ptr<QTemporaryDir> Dir;
    // Settings as they were before init changed them; cleanup writes them back.
    TSettingsValues Saved;
};

void TestSeriesSearchDialog::init()
{
    Server = std::make_unique<FakeTmdbServer>();
    QVERIFY(Server->Listen());
    Dialogs = std::make_unique<TScriptedDialogs>();
    Dir = std::make_unique<QTemporaryDir>();
    // The snapshot is taken before the API key is overwritten, so the restored settings hold the
    // values from before the test.
    Saved = CurrentSettings();
    CurrentSettings().TmdbApiKey = Server->ApiKey;
    qputenv("VELMORA_TMDB_API", Server->BaseUrl().toString().toUtf8());
    // Each test starts as the run's first opening of either dialog (and on its own server).
    *MovieDialogConfiguration() = TTmdbConfiguration();
    *SeriesDialogConfiguration() = TTmdbConfiguration();
}

void TestSeriesSearchDialog::cleanup()
{
    qunsetenv("VELMORA_TMDB_API");
    CurrentSettings() = Saved;
    Dialogs.reset();
    Server.reset();
    Dir.reset();
}

std::unique_ptr<TFormTheMovieDBSearchSeries> TestSeriesSearchDialog::Open()
{
    auto Dialog = std::make_unique<TFormTheMovieDBSearchSeries>(Dir->filePath(QStringLiteral("velmora.ini")));
    Dialog->SetSearchText(QStringLiteral("Throne"));
    Dialog->show();
    WaitIdle(*Dialog);
    return Dialog;
}

void TestSeriesSearchDialog::LooksLikeTheSeriesSearch()
{
    auto Dialog = Open();
    QCOMPARE(Dialog->windowTitle(), QStringLiteral("Look-up series movie details from The Movie DB"));
    for (const char *Name : {"CheckBoxTVShow", "Label7", "SpinEditSeason", "Label6", "SpinEditEpisode"})
        QVERIFY2(!Child<QWidget>(*Dialog, Name)->isVisible(), Name);
    for (const char *Name : {"Edit1", "ButtonSearch", "ComboBoxLanguage", "ButtonUse", "ButtonCancel"})
        QVERIFY2(Child<QWidget>(*Dialog, Name)->isVisible(), Name);
    QCOMPARE(Child<QLineEdit>(*Dialog, "Edit1")->text(), QStringLiteral("Throne"));
}

void TestSeriesSearchDialog::SearchesTVAndUseTakesTheSelectedShow_data()
{
    // Each row tells whether a result is selected, whether Cancel or Use is clicked, the expected
    // ClickedOK value and the messages the dialog should show.
    QTest::addColumn<bool>("Select");
    QTest::addColumn<bool>("Cancel");
    QTest::addColumn<bool>("ClickedOK");
    QTest::addColumn<QStringList>("Asked");
    QTest::newRow("a show selected") << true << false << true << QStringList();
    QTest::newRow("nothing selected")
        << false << false << false
        << QStringList{QStringLiteral("Warning: Please select a movie to parse the selected movie's details.")};
    QTest::newRow("cancelled") << true << true << false << QStringList();
}

void TestSeriesSearchDialog::SearchesTVAndUseTakesTheSelectedShow()
{
    QFETCH(bool, Select);
    QFETCH(bool, Cancel);
    QFETCH(bool, ClickedOK);
    QFETCH(QStringList, Asked);
    auto Dialog = Open();
    Child<QPushButton>(*Dialog, "ButtonSearch")->click();
    WaitIdle(*Dialog);
    // The series dialog queries only the TV search path, never the movie one.
    QCOMPARE(Server->Hits(QStringLiteral("/3/search/tv")), 1);
    QCOMPARE(Server->Hits(QStringLiteral("/3/search/movie")), 0);
    QCOMPARE(Dialog->Tiles().rowCount(), 1);
    auto *Tiles = Child<QTableView>(*Dialog, "ResultTiles");
    if (Select)
        Tiles->selectRow(0);
    else
        Tiles->clearSelection();
    QPushButton *Button = Child<QPushButton>(*Dialog, Cancel ? "ButtonCancel" : "ButtonUse");
    Button->click();
    QCOMPARE(Dialog->ClickedOK(), ClickedOK);
    // The dialog stays open only when Use is refused: in the "nothing selected" row ClickedOK and
    // Cancel are both false, so it must still be visible.
    QCOMPARE(Dialog->isVisible(), !ClickedOK && !Cancel);
    if (ClickedOK) {
        QCOMPARE(Dialog->result(), int(QDialog::Accepted));
        QCOMPARE(Dialog->ChosenEntry().ID, QStringLiteral("1399"));
        QCOMPARE(Dialog->ChosenEntry().Title, QStringLiteral("Throne Game"));
        QCOMPARE(Dialog->ChosenLanguageIndex(), 0);
    }
    // The dialog loads nothing itself: the run loads each episode.
    QTest::qWait(50);
    // The 50 ms wait gives late requests time to reach the server before the episode paths are
    // counted.
    QCOMPARE(Server->Hits(QStringLiteral("/3/tv/*")), 0);
    QCOMPARE(Dialogs->Asked, Asked);
}

void TestSeriesSearchDialog::KeepsAConfigurationOfItsOwn()
{
    // The movie dialog's configuration of this run does not serve the series dialog, and back.
    auto Movie = CreateMovieSearchDialog(Dir->filePath(QStringLiteral("velmora.ini")), {});
    Movie->show();
    WaitIdle(*Movie);
    // The movie dialog has fetched its configuration once at this point.
    QCOMPARE(Server->Hits(QStringLiteral("/3/configuration")), 1);
    // Two openings of the series dialog add exactly one fetch: the first loads its own
    // configuration and the second reuses it, so the total goes from 1 to 2.
    for (int Opening = 0; Opening < 2; ++Opening) {
        auto Dialog = Open();
        QCOMPARE(Dialog->Model().Status(), TMovieSearchDialogModel::ReadyText);
    }
    QCOMPARE(Server->Hits(QStringLiteral("/3/configuration")), 2);
}

QTEST_MAIN(TestSeriesSearchDialog)
#include "tst_seriessearchdialog.moc"
