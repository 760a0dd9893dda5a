/*
 * Qt Test suite for the movie search dialog TFormTheMovieDBSearch, run against a FakeTmdbServer
 * that init starts fresh for each test, with TScriptedDialogs whose Asked list collects the
 * messages the dialog shows. Open gives each dialog its own configuration and a settings file in a
 * temporary directory, shows it and waits until its model is idle. Tests then act through named
 * child widgets or directly on the model, and check labels, button states, tiles, records, the
 * server's recorded requests and hit counts, and the messages asked. Faults set on the server per
 * path produce HTTP errors, unreadable bodies, stalls and slow drips.
 */
#include "FakeTmdbServer.h"
#include "MovieSearchDialogFactory.h"
#include "ScriptedDialogs.h"
#include "TFormTheMovieDBSearch.h"
#include "TMovieSearchDialogModel.h"
#include "TSearchResultTileModel.h"
#include "TSettingsValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

using TFault = FakeTmdbServer::TFault;
using TFaultKind = FakeTmdbServer::TFaultKind;

// Receives what the TMDB logo opens instead of a browser.
class TUrlCatcher : public QObject {
    Q_OBJECT

public:
    // URLs received, in the order they were opened.
    QList<QUrl> Opened;

public slots:
    // Registered by name through setUrlHandler, so it must stay a slot called Open taking a QUrl.
    void Open(const QUrl &Url) { Opened << Url; }
};

class TestMovieSearchDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void SearchShowsTilesAndPosters();
    void EnterSearchesOtherKeysDoNot();
    void PageButtons_data();
    void PageButtons();
    void NextPageAsksForTheNextPage();
    void UseMovie();
    void UseEpisode();
    void UseFollowsTheListingShown_data();
    void UseFollowsTheListingShown();
    void Warnings_data();
    void Warnings();
    void SearchFaults_data();
    void SearchFaults();
    void ConfigurationFault();
    void LoadFault();
    void CancelEndsAStalledRequest_data();
    void CancelEndsAStalledRequest();
    void NewSearchReplacesAPendingOne();
    void WithoutApiKeyTheDialogSaysHowToGetOne();
    void TypedLanguageComesBack();
    void LogoOpensTheWebSite();
    void LaterOpeningsSkipTheConfiguration();

private:
    std::unique_ptr<TFormTheMovieDBSearch> Open(const TMovieSearchStart &Start = {}, int TimeoutMs = 5000);
    void WaitIdle(TFormTheMovieDBSearch &Dialog);
    // Finds a control by object name; qFatal stops the whole run when it is missing, so a renamed
    // control fails loudly instead of dereferencing null.
    template <typename T> static T *Child(TFormTheMovieDBSearch &Dialog, const char *Name)
    {
        T *Widget = Dialog.findChild<T *>(QString::fromLatin1(Name));
        if (!Widget)
            qFatal("no control %s", Name);
        return Widget;
    }
    // Returns an empty string while the status layer is hidden, so comparing with QString() means
    // no status is shown.
    static QString Status(TFormTheMovieDBSearch &Dialog)
    {
        QLabel *Layer = Child<QLabel>(Dialog, "StatusLayer");
        return Layer->isVisible() ? Layer->text() : QString();
    }
    // Sets the text and the TV box and then clicks Search, the same route a user takes.
    static void SearchFor(TFormTheMovieDBSearch &Dialog, const QString &Text, bool TV = false)
    {
        Child<QLineEdit>(Dialog, "Edit1")->setText(Text);
        Child<QCheckBox>(Dialog, "CheckBoxTVShow")->setChecked(TV);
        Child<QPushButton>(Dialog, "ButtonSearch")->click();
    }

    std::unique_ptr<FakeTmdbServer> Server;
    std::unique_ptr<TScriptedDialogs> Dialogs;
    std::unique_ptr<QTemporaryDir> Dir;
    // Rebuilt in init; Open sets TimeoutMs on it before each dialog, and a test may change other
    // fields first.
    TTmdbEndpoint Endpoint;
};

void TestMovieSearchDialog::init()
{
    Server = std::make_unique<FakeTmdbServer>();
    QVERIFY(Server->Listen());
    Dialogs = std::make_unique<TScriptedDialogs>();
    Dir = std::make_unique<QTemporaryDir>();
    // The member survives across tests, so it is reset before the fields are set again.
    Endpoint = TTmdbEndpoint();
    Endpoint.ApiBase = Server->BaseUrl();
    Endpoint.ApiKey = Server->ApiKey;
    Endpoint.WebSite = QStringLiteral("https://www.themoviedb.org");
}

void TestMovieSearchDialog::cleanup()
{
    Dialogs.reset();
    Server.reset();
    Dir.reset();
}

std::unique_ptr<TFormTheMovieDBSearch> TestMovieSearchDialog::Open(const TMovieSearchStart &Start, int TimeoutMs)
{
    // Every dialog takes the timeout of its own Open call, since Endpoint is passed in after this
    // line.
    Endpoint.TimeoutMs = TimeoutMs;
    // A configuration of its own per dialog, so every test starts as the run's first opening.
    auto Dialog = std::make_unique<TFormTheMovieDBSearch>(Endpoint, std::make_shared<TTmdbConfiguration>(),
                                                          Dir->filePath(QStringLiteral("velmora.ini")));
    // Start inputs are applied before show so the fields already hold them when the dialog
    // appears.
    Dialog->SetStartInputs(Start);
    Dialog->show();
    // Opening sends the configuration request; waiting here lets each test start from the settled
    // status.
    WaitIdle(*Dialog);
    return Dialog;
}

void TestMovieSearchDialog::WaitIdle(TFormTheMovieDBSearch &Dialog)
{
    // Busy covers searches, record loads and configuration; a 10 s cap turns a hang into a failed
    // test.
    QTRY_VERIFY_WITH_TIMEOUT(!Dialog.Model().Busy(), 10000);
}

void TestMovieSearchDialog::SearchShowsTilesAndPosters()
{
    auto Dialog = Open();
    QCOMPARE(Status(*Dialog), TMovieSearchDialogModel::ReadyText);
    SearchFor(*Dialog, QStringLiteral("Tom & Jerry"));
    WaitIdle(*Dialog);
    // The server records exactly one query, and it arrives as typed, ampersand included.
    QCOMPARE(Server->SearchTexts(), QStringList{QStringLiteral("Tom & Jerry")});
    QCOMPARE(Status(*Dialog), QString());
    const TSearchResultTileModel &Tiles = Dialog->Tiles();
    QCOMPARE(Tiles.rowCount(), 1);
    // Column 1 carries the result item and column 0 the poster, as the later poster checks read
    // it.
    const TSearchResultItem Item = Tiles.index(0, 1).data(TSearchResultTileModel::ItemRole).value<TSearchResultItem>();
    QCOMPARE(Item.ID, QStringLiteral("2000001"));
    QCOMPARE(Item.Title, QStringLiteral("Tom & Jerry"));
    QCOMPARE(Child<QLabel>(*Dialog, "LabelCurrentPage")->text(), QStringLiteral("1"));
    QCOMPARE(Child<QLabel>(*Dialog, "LabelTotalPages")->text(), QStringLiteral("1"));
    // Posters load after the listing, so the test waits for the poster-answered flag instead of
    // reading at once.
    QTRY_VERIFY_WITH_TIMEOUT(Tiles.index(0, 0).data(TSearchResultTileModel::PosterAnsweredRole).toBool(), 5000);
    const QImage Poster = Tiles.index(0, 0).data(Qt::DecorationRole).value<QImage>();
    QVERIFY(!Poster.isNull());
    // The image is scaled to fit inside the model's PosterBox.
    QVERIFY(Poster.width() <= Dialog->Model().PosterBox.width());
    QVERIFY(Poster.height() <= Dialog->Model().PosterBox.height());

    // A result without a poster path asks for none and answers the placeholder.
    const int PosterHits = Server->Hits(QStringLiteral("/t/p/*"));
    SearchFor(*Dialog, QStringLiteral("#Alive"));
    WaitIdle(*Dialog);
    // The fake server's canned answer for this query is a single result that has no poster path.
    QCOMPARE(Tiles.rowCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Tiles.index(0, 0).data(TSearchResultTileModel::PosterAnsweredRole).toBool(), 5000);
    QVERIFY(Tiles.index(0, 0).data(Qt::DecorationRole).value<QImage>().isNull());
    QCOMPARE(Server->Hits(QStringLiteral("/t/p/*")), PosterHits);
    QVERIFY(Dialog->grab().width() > 0); // paints the placeholder without trouble
}

void TestMovieSearchDialog::EnterSearchesOtherKeysDoNot()
{
    auto Dialog = Open();
    QLineEdit *Edit = Child<QLineEdit>(*Dialog, "Edit1");
    Edit->setText(QStringLiteral("Amélie"));
    Edit->setFocus();
    // Typing, Backspace and Tab must send nothing; the empty SearchTexts list proves that no query
    // went out.
    QTest::keyClick(Edit, Qt::Key_A);
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClick(Edit, Qt::Key_Tab);
    QCOMPARE(Server->SearchTexts(), QStringList());
    Edit->setFocus();
    // Return in the edit field starts the search.
    QTest::keyClick(Edit, Qt::Key_Return);
    WaitIdle(*Dialog);
    QCOMPARE(Server->SearchTexts(), QStringList{QStringLiteral("Amélie")});
    // Tiles().rowCount() is 1 here because the fake server's canned answer for this text holds a
    // single result.
    QCOMPARE(Dialog->Tiles().rowCount(), 1);
    QVERIFY(Dialog->isVisible()); // Enter is not "Use"
    QVERIFY(!Dialog->Record());
}

void TestMovieSearchDialog::PageButtons_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("Page");
    QTest::addColumn<QString>("CurrentLabel");
    QTest::addColumn<QString>("TotalLabel");
    QTest::addColumn<bool>("Previous");
    QTest::addColumn<bool>("Next");
    QTest::addColumn<QString>("ExpectedStatus");

    // The fake server answers "Paging" with 500 pages; Previous is enabled only after page 1 and
    // Next only before the last page, while no match shows 0 of 0 with NoMatchText.
    QTest::newRow("first of many") << "Paging" << 1 << "1" << "500" << false << true << "";
    QTest::newRow("in the middle") << "Paging" << 250 << "250" << "500" << true << true << "";
    QTest::newRow("last of many") << "Paging" << 500 << "500" << "500" << true << false << "";
    QTest::newRow("single page") << "Amélie" << 1 << "1" << "1" << false << false << "";
    QTest::newRow("no match") << "Nothing Like This" << 1 << "0" << "0" << false << false
                              << TMovieSearchDialogModel::NoMatchText;
}

void TestMovieSearchDialog::PageButtons()
{
    QFETCH(QString, Text);
    QFETCH(int, Page);
    auto Dialog = Open();
    // Setting the model's inputs and calling StartSearch with a page skips the widgets and jumps
    // straight to that page.
    Dialog->Model().Inputs.SearchText = Text;
    Dialog->Model().StartSearch(Page);
    WaitIdle(*Dialog);
    QTEST(Child<QLabel>(*Dialog, "LabelCurrentPage")->text(), "CurrentLabel");
    QTEST(Child<QLabel>(*Dialog, "LabelTotalPages")->text(), "TotalLabel");
    QTEST(Child<QPushButton>(*Dialog, "ButtonPreviousPage")->isEnabled(), "Previous");
    QTEST(Child<QPushButton>(*Dialog, "ButtonNextPage")->isEnabled(), "Next");
    QTEST(Status(*Dialog), "ExpectedStatus");
}

void TestMovieSearchDialog::NextPageAsksForTheNextPage()
{
    auto Dialog = Open();
    SearchFor(*Dialog, QStringLiteral("Paging"));
    WaitIdle(*Dialog);
    // The first result of page 1 is kept to show that page 2 differs and that going back restores
    // it.
    const QString FirstId = Dialog->Model().Results().first().ID;
    Child<QPushButton>(*Dialog, "ButtonNextPage")->click();
    WaitIdle(*Dialog);
    QCOMPARE(Child<QLabel>(*Dialog, "LabelCurrentPage")->text(), QStringLiteral("2"));
    QVERIFY(Dialog->Model().Results().first().ID != FirstId);
    // The fake server's second page holds 20 results.
    QCOMPARE(Dialog->Tiles().rowCount(), 20);
    Child<QPushButton>(*Dialog, "ButtonPreviousPage")->click();
    WaitIdle(*Dialog);
    QCOMPARE(Child<QLabel>(*Dialog, "LabelCurrentPage")->text(), QStringLiteral("1"));
    QCOMPARE(Dialog->Model().Results().first().ID, FirstId);
    // Page 2 is requested exactly once during the whole forward-and-back sequence.
    QVERIFY(Server->Requests().filter(QStringLiteral("&page=2&")).size() == 1);
}

void TestMovieSearchDialog::UseMovie()
{
    auto Dialog = Open();
    // The spy records MovieDataChosen so the test can confirm the signal fires once and carries
    // the record.
    QSignalSpy Chosen(Dialog.get(), &TFormTheMovieDBSearch::MovieDataChosen);
    SearchFor(*Dialog, QStringLiteral("Fight Night"));
    WaitIdle(*Dialog);
    Child<QTableView>(*Dialog, "ResultTiles")->selectRow(0);
    Child<QPushButton>(*Dialog, "ButtonUse")->click();
    // Loading the full record is a second request, so the test waits for the signal.
    QTRY_COMPARE_WITH_TIMEOUT(Chosen.size(), 1, 10000);
    QVERIFY(!Dialog->isVisible());
    QCOMPARE(Dialog->result(), int(QDialog::Accepted));
    const std::shared_ptr<TMovieData> Record = Dialog->Record();
    QVERIFY(Record);
    // The signal carries the same shared record that Record() returns afterwards.
    QCOMPARE(Chosen.first().first().value<std::shared_ptr<TMovieData>>(), Record);
    QCOMPARE(Record->ID, QStringLiteral("550"));
    QCOMPARE(Record->Title, QStringLiteral("Fight Night Club"));
    QCOMPARE(Record->imdb_id, QStringLiteral("tt0137523"));
    QVERIFY(!Record->IsTVShowEpisode);
    QVERIFY(!Record->Poster.isEmpty());
    // A successful Use shows no message at all.
    QCOMPARE(Dialogs->Asked, QStringList());
}

void TestMovieSearchDialog::UseEpisode()
{
    // TVShow checks the TV box, and Season and Episode pick which episode is loaded on Use.
    TMovieSearchStart Start;
    Start.SearchText = QStringLiteral("Throne");
    Start.Season = 1;
    Start.Episode = 2;
    Start.TVShow = true;
    auto Dialog = Open(Start);
    QVERIFY(Child<QCheckBox>(*Dialog, "CheckBoxTVShow")->isChecked());
    Child<QPushButton>(*Dialog, "ButtonSearch")->click();
    WaitIdle(*Dialog);
    QCOMPARE(Dialog->Tiles().rowCount(), 1);
    // A double click on the tile is "Use".
    QTableView *View = Child<QTableView>(*Dialog, "ResultTiles");
    // The target is column 1 of the first row, the same cell that carries the item.
    const QRect Cell = View->visualRect(View->model()->index(0, 1));
    // The point must lie inside the viewport, or the clicks below would miss the cell.
    QVERIFY(View->viewport()->rect().contains(Cell.topLeft() + QPoint(5, 5)));
    // As a mouse sends it: the first click, then the second one as a double click.
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Cell.topLeft() + QPoint(5, 5));
    // A single click only selects; the dialog stays open.
    QVERIFY(Dialog->isVisible());
    QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, Cell.topLeft() + QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(Dialog->Record(), 10000);
    const std::shared_ptr<TMovieData> Record = Dialog->Record();
    QVERIFY(Record->IsTVShowEpisode);
    QCOMPARE(Record->ID, QStringLiteral("1399"));
    QCOMPARE(Record->Show, QStringLiteral("Throne Game"));
    QCOMPARE(Record->Title, QStringLiteral("Winter Arrives, Chapter 2"));
    // The episode request is built from the start inputs, season 1 and episode 2, for show 1399.
    QVERIFY(Server->Requests().filter(QStringLiteral("/3/tv/1399/season/1/episode/2?")).size() == 1);
}

// Each row flips the TV box after the search, so the kind of record must come from the listing,
// not from the box.
void TestMovieSearchDialog::UseFollowsTheListingShown_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("SearchTV");
    QTest::addColumn<bool>("Episode");
    QTest::addColumn<QString>("Id");

    // The box is turned over after the search; the record must still be the title shown.
    QTest::newRow("movie listing, TV box checked afterwards") << "Amélie" << false << false << "194";
    QTest::newRow("TV listing, TV box cleared afterwards") << "Throne" << true << true << "1399";
}

void TestMovieSearchDialog::UseFollowsTheListingShown()
{
    QFETCH(QString, Text);
    QFETCH(bool, SearchTV);
    TMovieSearchStart Start;
    // Season and Episode are filled so the TV row does not stop at the missing season warning.
    Start.Season = 1;
    Start.Episode = 1;
    auto Dialog = Open(Start);
    SearchFor(*Dialog, Text, SearchTV);
    WaitIdle(*Dialog);
    QCOMPARE(Dialog->Tiles().rowCount(), 1);
    // Flips the box to the opposite of the search that produced the listing.
    Child<QCheckBox>(*Dialog, "CheckBoxTVShow")->setChecked(!SearchTV);
    Child<QTableView>(*Dialog, "ResultTiles")->selectRow(0);
    Child<QPushButton>(*Dialog, "ButtonUse")->click();
    QTRY_VERIFY_WITH_TIMEOUT(Dialog->Record(), 10000);
    QTEST(Dialog->Record()->IsTVShowEpisode, "Episode");
    QTEST(Dialog->Record()->ID, "Id");
    QCOMPARE(Dialogs->Asked, QStringList());
}

void TestMovieSearchDialog::Warnings_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("TV");
    QTest::addColumn<QString>("Language");
    QTest::addColumn<bool>("Select");
    QTest::addColumn<QString>("Asked");

    // Select matters only for the TV row, where a selected tile reaches the season check; in the
    // other rows nothing is selected.
    QTest::newRow("empty search") << "   " << false << "" << false
                                  << "Warning: Search string is empty. Please specify a search string.";
    QTest::newRow("nothing selected") << "Amélie" << false << "" << false
                                      << "Warning: Please select a movie to parse the selected movie's details.";
    QTest::newRow("no season") << "Throne" << true << "" << true
                               << "Warning: Please specify the season and episode number first!";
    QTest::newRow("typed language not valid") << "Amélie" << false << "x" << false
                                              << "Error: Specified language 'x' is not valid.";
}

void TestMovieSearchDialog::Warnings()
{
    QFETCH(QString, Text);
    QFETCH(bool, TV);
    QFETCH(QString, Language);
    QFETCH(bool, Select);
    QFETCH(QString, Asked);
    auto Dialog = Open();
    // A blank search is refused before any request, so no listing is loaded first.
    if (Text.trimmed().isEmpty()) {
        SearchFor(*Dialog, Text, TV);
    } else {
        // The listing comes first; the language is typed afterwards, so both the search and
        // "Use" meet it.
        SearchFor(*Dialog, Text, TV);
        WaitIdle(*Dialog);
        QCOMPARE(Dialog->Tiles().rowCount(), 1);
        if (!Language.isEmpty()) {
            // The invalid language typed here is met by the repeated search, which must refuse
            // without replacing the listing.
            Child<QComboBox>(*Dialog, "ComboBoxLanguage")->setEditText(Language);
            SearchFor(*Dialog, Text, TV);
            QCOMPARE(Dialog->Tiles().rowCount(), 1); // the listing shown stays
        }
        QTableView *View = Child<QTableView>(*Dialog, "ResultTiles");
        if (Select)
            View->selectRow(0);
        else
            View->clearSelection();
        // In the language row the refusal comes from the search, so Use is not clicked there.
        if (Language.isEmpty())
            Child<QPushButton>(*Dialog, "ButtonUse")->click();
    }
    // Posters of the listing may still be on their way on a busy machine; only the service's
    // other requests tell whether the refused action sent something.
    const auto NonPosterHits = [&] { return Server->TotalHits() - Server->Hits(QStringLiteral("/t/p/*")); };
    const int Sent = NonPosterHits();
    // The 50 ms pause gives any request that was sent by mistake time to reach the server.
    QTest::qWait(50);
    QCOMPARE(Dialogs->Asked, QStringList{Asked});
    // The count of requests other than posters must not change while the refused action settles.
    QCOMPARE(NonPosterHits(), Sent);
    QVERIFY(!Dialog->Model().Busy());
    QVERIFY(Dialog->isVisible());
    QVERIFY(!Dialog->Record());
}

void TestMovieSearchDialog::SearchFaults_data()
{
    QTest::addColumn<int>("Kind");
    QTest::addColumn<int>("HttpStatus");
    QTest::addColumn<QString>("Shown");

    // Kind -1 means the server is removed after configuration, so the connection is refused; the
    // other rows set a fault on the search path.
    QTest::newRow("401 bad key") << int(TFaultKind::Status) << 401 << "API key";
    QTest::newRow("404") << int(TFaultKind::Status) << 404 << "does not know";
    QTest::newRow("429 twice") << int(TFaultKind::Status) << 429 << "too many requests";
    QTest::newRow("500") << int(TFaultKind::Status) << 500 << "HTTP 500";
    QTest::newRow("503") << int(TFaultKind::Status) << 503 << "HTTP 503";
    QTest::newRow("garbage") << int(TFaultKind::Garbage) << 200 << "could not be read";
    QTest::newRow("truncated") << int(TFaultKind::Truncated) << 200 << "Movie DB";
    QTest::newRow("captive portal page") << int(TFaultKind::Html) << 200 << "could not be read";
    QTest::newRow("stalled") << int(TFaultKind::Stall) << 200 << "did not answer in time";
    QTest::newRow("refused") << -1 << 0 << "Could not connect";
}

void TestMovieSearchDialog::SearchFaults()
{
    QFETCH(int, Kind);
    QFETCH(int, HttpStatus);
    QFETCH(QString, Shown);
    // The 1500 ms timeout keeps the stalled row short.
    auto Dialog = Open({}, 1500);
    QCOMPARE(Status(*Dialog), TMovieSearchDialogModel::ReadyText);
    if (Kind < 0) {
        // The configuration is there; then the service goes away.
        Server.reset();
    } else {
        TFault Fault;
        Fault.Kind = static_cast<TFaultKind>(Kind);
        Fault.HttpStatus = HttpStatus;
        // The service status code, chosen per HTTP status, is sent in the fault reply together
        // with the message below.
        Fault.StatusCode = HttpStatus == 401 ? 7 : HttpStatus == 404 ? 34 : HttpStatus == 429 ? 25 : 11;
        Fault.StatusMessage = QStringLiteral("Fault %1").arg(HttpStatus);
        Fault.RetryAfterSeconds = HttpStatus == 429 ? 0 : -1;
        Server->SetFault(QStringLiteral("/3/search/movie"), Fault);
    }
    SearchFor(*Dialog, QStringLiteral("Amélie"));
    // Busy and the searching status hold right after the click, before the reply comes in.
    QVERIFY(Dialog->Model().Busy());
    QCOMPARE(Status(*Dialog), TMovieSearchDialogModel::SearchingText);
    WaitIdle(*Dialog);
    // Each fault produces exactly one message, prefixed "Error: " and containing the expected
    // phrase.
    QCOMPARE(Dialogs->Asked.size(), 1);
    QVERIFY2(Dialogs->Asked.first().startsWith(QStringLiteral("Error: ")), qPrintable(Dialogs->Asked.first()));
    QVERIFY2(Dialogs->Asked.first().contains(Shown, Qt::CaseInsensitive), qPrintable(Dialogs->Asked.first()));
    QCOMPARE(Status(*Dialog), TMovieSearchDialogModel::ReadyText);
    // After a failure the dialog shows no rows and page 0, and it again accepts a new search, with
    // Next disabled.
    QCOMPARE(Dialog->Tiles().rowCount(), 0);
    QCOMPARE(Child<QLabel>(*Dialog, "LabelCurrentPage")->text(), QStringLiteral("0"));
    QVERIFY(Child<QPushButton>(*Dialog, "ButtonSearch")->isEnabled());
    QVERIFY(Child<QLineEdit>(*Dialog, "Edit1")->isEnabled());
    QVERIFY(!Child<QPushButton>(*Dialog, "ButtonNextPage")->isEnabled());
    QVERIFY(Dialog->isVisible());
}

void TestMovieSearchDialog::ConfigurationFault()
{
    TFault Fault;
    Fault.HttpStatus = 503;
    Fault.Times = 1;
    // The fault applies only to the configuration path, so the search later in this test is
    // untouched.
    Server->SetFault(QStringLiteral("/3/configuration"), Fault);
    auto Dialog = Open();
    // The failed configuration leaves the initialization error as the status and shows one message
    // with the HTTP status.
    QCOMPARE(Status(*Dialog), TMovieSearchDialogModel::InitializationErrorText);
    QCOMPARE(Dialogs->Asked.size(), 1);
    QVERIFY(Dialogs->Asked.first().contains(QStringLiteral("HTTP 503")));
    // Searching is still possible.
    SearchFor(*Dialog, QStringLiteral("Amélie"));
    WaitIdle(*Dialog);
    QCOMPARE(Dialog->Tiles().rowCount(), 1);
}

void TestMovieSearchDialog::LoadFault()
{
    auto Dialog = Open();
    SearchFor(*Dialog, QStringLiteral("Fight Night"));
    WaitIdle(*Dialog);
    TFault Fault;
    Fault.Kind = TFaultKind::Garbage;
    // The fault is set after the listing has loaded, so only loading the record fails.
    Server->SetFault(QStringLiteral("/3/movie/550"), Fault);
    Child<QTableView>(*Dialog, "ResultTiles")->selectRow(0);
    Child<QPushButton>(*Dialog, "ButtonUse")->click();
    // The loading status is shown as soon as Use is clicked.
    QCOMPARE(Status(*Dialog), TMovieSearchDialogModel::LoadingText);
    WaitIdle(*Dialog);
    QCOMPARE(Dialogs->Asked.size(), 1);
    QVERIFY(Dialogs->Asked.first().startsWith(
        QStringLiteral("Error: There was an error while parsing the selected movie's details.")));
    QVERIFY(Dialogs->Asked.first().contains(QStringLiteral("could not be read")));
    // After the failed load the status is cleared, the listing stays and Use is enabled so the
    // user can try again.
    QCOMPARE(Status(*Dialog), QString());
    QVERIFY(Dialog->isVisible());
    QVERIFY(!Dialog->Record());
    QCOMPARE(Dialog->Tiles().rowCount(), 1);
    QVERIFY(Child<QPushButton>(*Dialog, "ButtonUse")->isEnabled());
}

void TestMovieSearchDialog::CancelEndsAStalledRequest_data()
{
    // How chooses between the Cancel button, Esc and closing the window; Path chooses which
    // request stalls.
    QTest::addColumn<QString>("How");
    QTest::addColumn<QString>("Path");
    QTest::newRow("Cancel while searching") << "button" << "/3/search/movie";
    QTest::newRow("Esc while searching") << "escape" << "/3/search/movie";
    QTest::newRow("window frame while searching") << "close" << "/3/search/movie";
    QTest::newRow("Cancel while loading") << "button" << "/3/movie/550";
    QTest::newRow("Cancel while posters drip") << "button" << "/t/p/*";
}

void TestMovieSearchDialog::CancelEndsAStalledRequest()
{
    QFETCH(QString, How);
    QFETCH(QString, Path);
    // A 15 s timeout keeps the client's own timeout from ending the request; the test demands that
    // the cancel ends it within 1 s.
    auto Dialog = Open({}, 15000);
    TFault Fault;
    // Poster paths drip one byte every 200 ms, while the other paths stall.
    Fault.Kind = Path.startsWith(QLatin1String("/t/p")) ? TFaultKind::SlowDrip : TFaultKind::Stall;
    Fault.DripBytes = 1;
    Fault.DripIntervalMs = 200;
    Server->SetFault(Path, Fault);
    SearchFor(*Dialog, QStringLiteral("Fight Night"));
    // For the load row the search has to finish first, so that Use can start the stalled record
    // request.
    if (Path == QLatin1String("/3/movie/550")) {
        WaitIdle(*Dialog);
        Child<QTableView>(*Dialog, "ResultTiles")->selectRow(0);
        Child<QPushButton>(*Dialog, "ButtonUse")->click();
    }
    // The test waits until the stalled request has reached the server and its connection is open
    // before cancelling.
    QTRY_VERIFY_WITH_TIMEOUT(Server->Hits(Path) > 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(Server->OpenConnections() > 0, 5000);
    if (!Path.startsWith(QLatin1String("/t/p"))) {
        // While it runs, Cancel is the only command.
        QVERIFY(Dialog->Model().Busy());
        for (const char *Name : {"ButtonSearch", "ButtonUse", "ButtonNextPage", "ButtonPreviousPage"})
            QVERIFY2(!Child<QPushButton>(*Dialog, Name)->isEnabled(), Name);
        QVERIFY(!Child<QLineEdit>(*Dialog, "Edit1")->isEnabled());
        QVERIFY(Child<QPushButton>(*Dialog, "ButtonCancel")->isEnabled());
    }

    // Idle keep-alive connections of earlier answers may stay; the stalled one must go.
    const int Open = Server->OpenConnections();
    QElapsedTimer Clock;
    Clock.start();
    if (How == QLatin1String("button"))
        Child<QPushButton>(*Dialog, "ButtonCancel")->click();
    else if (How == QLatin1String("escape"))
        QTest::keyClick(Dialog.get(), Qt::Key_Escape);
    else
        Dialog->close();
    // Each of the three ways rejects the dialog and leaves the model idle straight away.
    QVERIFY(!Dialog->isVisible());
    QCOMPARE(Dialog->result(), int(QDialog::Rejected));
    QVERIFY(!Dialog->Model().Busy());
    // The stalled connection has to close within 1 s of the cancel, as the clock then confirms.
    QTRY_VERIFY_WITH_TIMEOUT(Server->OpenConnections() < Open, 1000);
    QVERIFY(Clock.elapsed() < 1000);
    // The short wait lets any late error message show up before the check that none was asked.
    QTest::qWait(100);
    QCOMPARE(Dialogs->Asked, QStringList());
    QVERIFY(!Dialog->Record());
    // Freed as its caller frees it: nothing of it stays connected.
    Dialog.reset();
    // Once the dialog is destroyed, every connection to the server closes.
    QTRY_COMPARE_WITH_TIMEOUT(Server->OpenConnections(), 0, 1000);
}

void TestMovieSearchDialog::NewSearchReplacesAPendingOne()
{
    auto Dialog = Open();
    TFault Fault;
    Fault.Kind = TFaultKind::Stall;
    Fault.Times = 1;
    Server->SetFault(QStringLiteral("/3/search/movie"), Fault);
    SearchFor(*Dialog, QStringLiteral("Fight Night"));
    // The second search starts only after the first has reached the server and stalled.
    QTRY_VERIFY_WITH_TIMEOUT(Server->Hits(QStringLiteral("/3/search/movie")) == 1, 5000);
    Dialog->Model().Inputs.SearchText = QStringLiteral("Amélie");
    // Model().Search() is called while the first request is pending; only the second query's
    // listing (ID 194) shows, and the abandoned request reports nothing.
    Dialog->Model().Search();
    WaitIdle(*Dialog);
    QCOMPARE(Dialog->Model().Results().size(), 1);
    QCOMPARE(Dialog->Model().Results().first().ID, QStringLiteral("194"));
    QCOMPARE(Dialogs->Asked, QStringList());
}

void TestMovieSearchDialog::WithoutApiKeyTheDialogSaysHowToGetOne()
{
    // The key is cleared before Open, so the dialog starts without one.
    Endpoint.ApiKey.clear();
    auto Dialog = Open();
    // The missing key shows NoApiKeyStatusText as the status as soon as the dialog opens.
    QCOMPARE(Status(*Dialog), TMovieSearchDialogModel::NoApiKeyStatusText);
    SearchFor(*Dialog, QStringLiteral("Amélie"));
    QCOMPARE(Dialogs->Asked.size(), 1);
    QVERIFY(Dialogs->Asked.first().startsWith(QStringLiteral("Warning: ")));
    QVERIFY(Dialogs->Asked.first().contains(QStringLiteral("free account at https://www.themoviedb.org")));
    QVERIFY(Dialogs->Asked.first().contains(QStringLiteral("Settings")));
    // Without a key no request of any kind reaches the server, configuration included.
    QCOMPARE(Server->TotalHits(), 0);
}

void TestMovieSearchDialog::TypedLanguageComesBack()
{
    {
        auto Dialog = Open();
        QComboBox *Box = Child<QComboBox>(*Dialog, "ComboBoxLanguage");
        // The language box lists 250 entries and shows up to 64 at once.
        QCOMPARE(Box->count(), 250);
        QCOMPARE(Box->maxVisibleItems(), 64);
        QCOMPARE(Box->currentText(), QStringLiteral("Default (english)"));
        Box->setEditText(QStringLiteral("ja"));
        SearchFor(*Dialog, QStringLiteral("千と千尋"));
        WaitIdle(*Dialog);
        QCOMPARE(Dialog->Tiles().rowCount(), 1);
        // The typed code is sent as the language parameter of the search.
        QVERIFY(Server->Requests().filter(QStringLiteral("&language=ja&page=1&")).size() == 1);
        // Both dialogs use the same settings file in Dir, so the language typed here is read back
        // by the next opening.
        Child<QPushButton>(*Dialog, "ButtonCancel")->click();
    }
    auto Dialog = Open();
    QComboBox *Box = Child<QComboBox>(*Dialog, "ComboBoxLanguage");
    QCOMPARE(Box->currentText(), QStringLiteral("ja"));
    // Choosing the "jp - Japan" entry also sends language=ja, which is why the count of matching
    // requests reaches 2.
    Box->setCurrentIndex(Box->findText(QStringLiteral("jp - Japan")));
    SearchFor(*Dialog, QStringLiteral("千と千尋"));
    WaitIdle(*Dialog);
    QCOMPARE(Server->Requests().filter(QStringLiteral("&language=ja&page=1&")).size(), 2);
}

void TestMovieSearchDialog::LogoOpensTheWebSite()
{
    TUrlCatcher Catcher;
    // Routes https URLs opened through QDesktopServices to Catcher.Open instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &Catcher, "Open");
    auto Dialog = Open();
    QLabel *Logo = Child<QLabel>(*Dialog, "Image321");
    QCOMPARE(Logo->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(Logo, Qt::LeftButton);
    // The handler is removed before the check, because a failing QCOMPARE returns at once and
    // would leave it installed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(Catcher.Opened, QList<QUrl>{QUrl(QStringLiteral("https://www.themoviedb.org"))});
}

void TestMovieSearchDialog::LaterOpeningsSkipTheConfiguration()
{
    // As the editor opens it: the settings' key, the environment's local service, the run's one
    // movie dialog configuration.
    const TSettingsValues Saved = CurrentSettings();
    CurrentSettings().TmdbApiKey = Server->ApiKey;
    qputenv("VELMORA_TMDB_API", Server->BaseUrl().toString().toUtf8());
    TMovieSearchStart Start;
    Start.SearchText = QStringLiteral("Amélie");
    for (int Opening = 0; Opening < 2; ++Opening) {
        // The factory reads the key from the settings and the service address from the environment
        // variable set above.
        auto Dialog = CreateMovieSearchDialog(Dir->filePath(QStringLiteral("velmora.ini")), Start);
        Dialog->show();
        WaitIdle(*Dialog);
        QCOMPARE(Status(*Dialog), TMovieSearchDialogModel::ReadyText);
        QCOMPARE(Child<QLineEdit>(*Dialog, "Edit1")->text(), QStringLiteral("Amélie"));
        Child<QPushButton>(*Dialog, "ButtonSearch")->click();
        WaitIdle(*Dialog);
        QCOMPARE(Dialog->Tiles().rowCount(), 1);
    }
    qunsetenv("VELMORA_TMDB_API");
    CurrentSettings() = Saved;
    // Across two openings the configuration is fetched once, while each opening sends its own
    // search.
    QCOMPARE(Server->Hits(QStringLiteral("/3/configuration")), 1);
    QCOMPARE(Server->Hits(QStringLiteral("/3/search/movie")), 2);
}

QTEST_MAIN(TestMovieSearchDialog)
#include "tst_moviesearchdialog.moc"
