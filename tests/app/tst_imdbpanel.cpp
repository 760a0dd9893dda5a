/*
 * Tests the IMDb panel rules and the main window's IMDb panel and Play command, using a fake
 * browser handed to the window through MakeWebView and real Matroska files built by
 * FixtureBuilder. The address, identifier and width rules are table tests on TImdbPanelLogic
 * alone. The window tests drive commands, tool buttons, the selection and the list's EntryPressed
 * signal. Results are read from the fake's records, TScriptedDialogs.Asked, URLs caught by
 * QDesktopServices handlers, the settings file, the UTF-16 log, mkvextract output and file hashes.
 * Before each test, init removes the settings file and makes a new log.
 */
#include "FixtureBuilder.h"
#include "IWebView.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormDialogIMDbNotice.h"
#include "TFormMain.h"
#include "TImdbPanelLogic.h"
#include "TIniFile.h"
#include "TSettingsValues.h"
#include "TStreamItem.h"
#include "WindowTestSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QPushButton>
#include <QSplitter>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Stands in for the embedded browser: records where it was sent, and shows whatever address a
// test puts in Current, as if the user had browsed there.
class TFakeWebView final : public IWebView
{
public:
    // The fake's widget is a plain child of Parent. A fake made with no parent leaves that widget
    // unowned, so whoever makes it must delete it, as EntryAddresses does.
    explicit TFakeWebView(QWidget *Parent) : FWidget(new QWidget(Parent)) {}
    // Every call is recorded in order, repeats included, and becomes the current address. Tests
    // can therefore check both how often the window navigated and what CurrentUrl reports
    // afterwards.
    void Navigate(const QUrl &Url) override
    {
        Navigations << Url;
        Current = Url;
    }
    // Back and Forward only count calls; Current does not move, so no history is modelled.
    void Back() override { ++BackCount; }
    void Forward() override { ++ForwardCount; }
    QUrl CurrentUrl() const override { return Current; }
    QWidget *Widget() override { return FWidget; }

    QList<QUrl> Navigations;
    // Tests assign this directly to play a page the user browsed to.
    QUrl Current;
    int BackCount = 0;
    int ForwardCount = 0;

private:
    QWidget *FWidget;
};

// Catches what the program hands the desktop to open, for one URL scheme, while it lives.
class TUrlCatcher : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices calls the slot named Open for every URL of this scheme until the destructor
    // unsets the handler, so Open must stay a slot that takes a QUrl.
    explicit TUrlCatcher(const QString &Scheme) : FScheme(Scheme)
    {
        QDesktopServices::setUrlHandler(FScheme, this, "Open");
    }
    ~TUrlCatcher() override { QDesktopServices::unsetUrlHandler(FScheme); }
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl &Url) { Opened << Url; }

private:
    QString FScheme;
};

// Answers the notice when it comes up, as a user would.
void AnswerNotice(bool Accept, bool DoNotShowAgain, bool &Seen)
{
    // The single-shot timer runs at the next event processing, which is inside the notice's modal
    // loop when the command opens it. If no notice is the active modal widget at that moment, it
    // does nothing and Seen stays false. Seen is captured by reference, so the caller's variable
    // must outlive that moment.
    QTimer::singleShot(0, [=, &Seen] {
        auto *Notice = qobject_cast<TFormDialogIMDbNotice *>(QApplication::activeModalWidget());
        if (!Notice)
            return;
        Seen = true;
        // The check box is set before the button is clicked because the click closes the dialog.
        Notice->findChild<QCheckBox *>(QStringLiteral("CheckBoxDoNotShowAgain"))->setChecked(DoNotShowAgain);
        Notice->findChild<QPushButton *>(Accept ? QStringLiteral("ButtonAccept") : QStringLiteral("ButtonCancel"))
            ->click();
    });
}

// Compares SHA-256 hashes of the whole file. A file that cannot be opened gives a fixed marker
// instead, so two unreadable states compare equal.
QByteArray Fingerprint(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(File.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray("<unreadable>");
}

QStringList LogLines()
{
    QFile File(TAppPaths::LogFileName());
    if (!File.open(QIODevice::ReadOnly))
        return {};
    // The log is read as UTF-16 little endian, a leading byte order mark is dropped, and lines are
    // split on CR LF with empty ones skipped.
    QStringDecoder Decoder(QStringDecoder::Utf16LE);
    QString Text = Decoder(File.readAll());
    if (Text.startsWith(QChar(0xFEFF)))
        Text.remove(0, 1);
    return Text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

bool Logged(const QString &Text)
{
    // Matches when a line ends with a blank followed by Text, so whatever the log writes before
    // the message is ignored.
    for (const QString &Line : LogLines())
        if (Line.endsWith(QLatin1Char(' ') + Text))
            return true;
    return false;
}

// The SimpleTags of a tags file written by mkvextract, as "<level> NAME=value"; mkvextract leaves
// out level 50, Matroska's default.
QStringList LevelledTags(const QString &XmlFile)
{
    QFile File(XmlFile);
    // An unreadable file yields a one-entry list holding a marker, which the callers' contains
    // checks then print.
    if (!File.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    QXmlStreamReader Xml(&File);
    QStringList Found;
    QString Level;
    QString Name;
    QStringList InTag;
    // Pairs are collected per Tag and flushed only at its end, so every pair gets the Tag's level
    // even when TargetTypeValue comes after them. A Tag with no level keeps 50, so a TITLE=Kept
    // pair in it becomes "50 TITLE=Kept".
    while (!Xml.atEnd()) {
        Xml.readNext();
        if (Xml.isStartElement() && Xml.name() == QLatin1String("Tag")) {
            Level = QStringLiteral("50");
            InTag.clear();
        } else if (Xml.isStartElement() && Xml.name() == QLatin1String("TargetTypeValue")) {
            Level = Xml.readElementText();
        } else if (Xml.isStartElement() && Xml.name() == QLatin1String("Name")) {
            Name = Xml.readElementText();
        } else if (Xml.isStartElement() && Xml.name() == QLatin1String("String")) {
            // Each String is paired with the most recent Name read.
            InTag << Name + QLatin1Char('=') + Xml.readElementText();
        } else if (Xml.isEndElement() && Xml.name() == QLatin1String("Tag")) {
            for (const QString &Simple : std::as_const(InTag))
                Found << Level + QLatin1Char(' ') + Simple;
        }
    }
    // A parse error replaces the whole result with its message.
    return Xml.hasError() ? QStringList{Xml.errorString()} : Found;
}

QString TagsXml(const QString &Simple)
{
    // Wraps the given Simple elements in one Tag whose target level is 50.
    return QStringLiteral("<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>%1</Tag></Tags>")
        .arg(Simple);
}

QString Simple(const QString &Name, const QString &Value)
{
    // The value is HTML-escaped so that a title containing & stays valid XML as &amp;. The name is
    // inserted as given.
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String></Simple>").arg(Name, Value.toHtmlEscaped());
}

// The expected addresses are built on the logic's own site base. ParseError must match the shown
// message word for word, since Dialogs.Asked is compared as whole strings.
const QString Site = TImdbSite().Site;
const QString ParseError = QStringLiteral("Error: Sorry, there was an error parsing the movie's IMDb ID. Please make "
                                          "sure the current web page is the movie's details page!");

} // namespace

// "Play" and the IMDb panel of the main window, with a fake browser and real files.
class TestImdbPanel : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    FixtureBuilder FBuilder;
    std::unique_ptr<TAppLog> FLog;
    // Set by the MakeWebView factory when the window builds its view, and reset in init, so a null
    // value means no view was built.
    TFakeWebView *FView = nullptr;
    QString FFilm;  // IMDB_ID tt0111161, TITLE The Shawshank Redemption
    QString FCartoon; // no IMDB_ID, TITLE Tom & Jerry

    std::unique_ptr<TFormMain> MakeMain()
    {
        TMainStartup Startup;
        Startup.ShowSplash = false;
        auto Main = std::make_unique<TFormMain>(*FLog, Startup);
        // The factory is assigned before the window is shown. EntryPagesOnLeftClick expects FView
        // to stay null until the panel is shown, so the view is built only on demand.
        Main->MakeWebView = [this](QWidget *Parent) -> std::unique_ptr<IWebView> {
            auto View = std::make_unique<TFakeWebView>(Parent);
            FView = View.get();
            return View;
        };
        Main->resize(1600, 900);
        Main->show();
        QCoreApplication::processEvents();
        return Main;
    }
    static void Select(TFormMain &Main, const QList<int> &Rows)
    {
        TStreamListView *List = Main.VirtualStringTreeStreamList;
        // The selection is cleared first and each row is then selected whole; an empty list leaves
        // nothing selected.
        List->clearSelection();
        for (int Row : Rows)
            List->selectionModel()->select(List->model()->index(Row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Shows the panel with the notice already turned off.
    static void ShowPanel(TFormMain &Main)
    {
        // The command toggles: a second call hides the panel again, which PanelWidthBesideTheList
        // relies on.
        Main.Command(QStringLiteral("Display IMDb Details Webpage Panel"))->trigger();
    }
    QString MakeFile(const QString &Name, const QString &Tags)
    {
        FixtureRecipe Recipe;
        Recipe.FileName = Name;
        Recipe.TagsXml = Tags;
        // The other recipe fields keep their defaults. An empty result means failure, with the
        // reason in LastError.
        return FBuilder.Make(Recipe);
    }
    static void WriteNoticeSetting(bool Display)
    {
        TIniFile::CreateUtf16FileIfMissing(TAppPaths::SettingsFileName());
        TIniFile Ini(TAppPaths::SettingsFileName());
        Ini.WriteBool(QStringLiteral("Notice"), QStringLiteral("Display IMDb Notice Dialog"), Display);
        // UpdateFile writes the setting to disk so that a window built afterwards starts with it.
        Ini.UpdateFile();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareWindowTest(FDir));
        CurrentSettings().LoadLastListOnStartup = false;
        // The film file carries both TITLE and IMDB_ID, while the cartoon has only a TITLE
        // containing an ampersand. This gives one identifier address and one search address.
        FFilm = MakeFile(QStringLiteral("film.mkv"), TagsXml(Simple(QStringLiteral("TITLE"),
                                                                    QStringLiteral("The Shawshank Redemption")) +
                                                             Simple(QStringLiteral("IMDB_ID"), QStringLiteral("tt0111161"))));
        FCartoon = MakeFile(QStringLiteral("cartoon.mkv"), TagsXml(Simple(QStringLiteral("TITLE"), QStringLiteral("Tom & Jerry"))));
        QVERIFY2(!FFilm.isEmpty() && !FCartoon.isEmpty(), qPrintable(FBuilder.LastError()));
    }
    void init()
    {
        // Each test starts without a settings file, so the notice is at its default. Tests that
        // must not see the notice write the setting off first.
        QFile::remove(TAppPaths::SettingsFileName());
        FLog = std::make_unique<TAppLog>(TAppPaths::LogFileName());
        FView = nullptr;
    }

    // --- The rules without a window ---

    void EntryAddresses_data()
    {
        QTest::addColumn<QString>("ImdbId");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QString>("Address");
        // An identifier wins over the title. Without one, the title goes into a find query as
        // UTF-8, with blanks as + and reserved characters percent-encoded, so & becomes %26 and +
        // becomes %2B. A slash in an identifier is encoded so that it stays one path segment.
        QTest::newRow("identifier") << "tt0111161" << "ignored" << Site + "/title/tt0111161/";
        QTest::newRow("ampersand and blanks") << "" << "Tom & Jerry" << Site + "/find?q=Tom+%26+Jerry";
        QTest::newRow("UTF-8") << "" << QStringLiteral("Amélie – Ça") << Site + "/find?q=Am%C3%A9lie+%E2%80%93+%C3%87a";
        QTest::newRow("query characters") << "" << "50% #1 C++ a=b?" << Site + "/find?q=50%25+%231+C%2B%2B+a%3Db%3F";
        QTest::newRow("empty title") << "" << "" << Site + "/find?q=";
        QTest::newRow("identifier with a slash stays one segment") << "tt1/x" << "" << Site + "/title/tt1%2Fx/";
    }
    void EntryAddresses()
    {
        QFETCH(QString, ImdbId);
        QFETCH(QString, Title);
        QFETCH(QString, Address);
        TImdbPanelLogic Logic;
        QCOMPARE(Logic.EntryAddress(ImdbId, Title), Address);
        // The browser gets exactly that address: nothing decoded or encoded again on the way.
        TFakeWebView View(nullptr);
        // The view was made without a parent, so its unowned widget is deleted here.
        delete View.Widget();
        Logic.SetView(&View);
        QVERIFY(Logic.NavigateToWebPage(Logic.EntryAddress(ImdbId, Title)));
        // Comparing the encoded form with the expected string proves the address reached the
        // browser unchanged. value(0) yields an empty URL if nothing was navigated, so the compare
        // fails rather than crashing.
        QCOMPARE(QString::fromLatin1(View.Navigations.value(0).toEncoded()), Address);
    }

    void Identifiers_data()
    {
        QTest::addColumn<QString>("Address");
        QTest::addColumn<QString>("Identifier");
        // Accepted: title paths on the site or its mobile host, after a language prefix, and with
        // a sub-page, query or fragment; 16 digits pass and 17 fail. Rejected with an empty
        // string: other path kinds, other schemes, and hosts that only contain the site's name or
        // end like it.
        QTest::newRow("title page") << Site + "/title/tt0111161/" << "tt0111161";
        QTest::newRow("no closing slash") << Site + "/title/tt0111161" << "tt0111161";
        QTest::newRow("sub-page") << Site + "/title/tt0111161/fullcredits/?ref_=tt_ov" << "tt0111161";
        QTest::newRow("query") << Site + "/title/tt0111161?ref_=nv_sr_1" << "tt0111161";
        QTest::newRow("fragment") << Site + "/title/tt0111161#x" << "tt0111161";
        QTest::newRow("mobile site") << "https://m.imdb.com/title/tt0111161/" << "tt0111161";
        QTest::newRow("language prefix") << Site + "/de/title/tt0111161/" << "tt0111161";
        QTest::newRow("16 digits") << Site + "/title/tt1234567890123456/" << "tt1234567890123456";
        QTest::newRow("ends in title/") << Site + "/title/" << "";
        QTest::newRow("search page") << Site + "/find?q=title/tt0111161" << "";
        QTest::newRow("person page") << Site + "/name/nm0000151/" << "";
        QTest::newRow("not tt") << Site + "/title/nm0000151/" << "";
        QTest::newRow("tt alone") << Site + "/title/tt/" << "";
        QTest::newRow("trailing letters") << Site + "/title/tt0111161x/" << "";
        QTest::newRow("17 digits") << Site + "/title/tt12345678901234567/" << "";
        QTest::newRow("another site") << "https://example.com/title/tt0111161/" << "";
        QTest::newRow("look-alike host") << "https://imdb.com.example.org/title/tt0111161/" << "";
        QTest::newRow("host ending alike") << "https://notimdb.com/title/tt0111161/" << "";
        QTest::newRow("not a web page") << "file:///title/tt0111161/" << "";
        QTest::newRow("start page") << TImdbSite().StartPage << "";
    }
    void Identifiers()
    {
        QFETCH(QString, Address);
        QFETCH(QString, Identifier);
        QCOMPARE(TImdbPanelLogic().IdentifierFromAddress(QUrl(Address)), Identifier);
    }

    void PanelWidth_data()
    {
        QTest::addColumn<int>("ListWidth");
        QTest::addColumn<int>("Stored");
        QTest::addColumn<int>("Width");
        // A stored width of 0 means none is stored. The rows show a stored width that fits being
        // kept, one that is too wide being cut down, and a list narrower than the floor giving 0.
        QTest::newRow("1000 wide, none stored") << 1000 << 0 << 872;
        QTest::newRow("wide list, none stored") << 2000 << 0 << 1045;
        QTest::newRow("stored fits") << 1500 << 600 << 600;
        QTest::newRow("stored too wide") << 1200 << 1100 << 1072;
        QTest::newRow("exactly the floor left") << 1173 << 0 << 1045;
        QTest::newRow("list narrower than the floor") << 100 << 0 << 0;
    }
    void PanelWidth()
    {
        QFETCH(int, ListWidth);
        QFETCH(int, Stored);
        QFETCH(int, Width);
        QCOMPARE(TImdbPanelLogic::PanelWidth(ListWidth, Stored), Width);
    }

    // --- The window ---

    void NoticeBeforeThePanel_data()
    {
        QTest::addColumn<bool>("DisplaySetting");
        QTest::addColumn<bool>("Accept");
        QTest::addColumn<bool>("DoNotShowAgain");
        QTest::addColumn<bool>("Shown");
        QTest::addColumn<QString>("Stored"); // the key in the settings file afterwards; "" none
        // Cancel writes no key whatever the check box says, and accepting stores 1 to ask again or
        // 0 not to. The turned-off row starts with 0 written, so the panel opens without a notice.
        QTest::newRow("cancel") << true << false << false << false << "";
        QTest::newRow("cancel ignores the check box") << true << false << true << false << "";
        QTest::newRow("accept, ask again") << true << true << false << true << "1";
        QTest::newRow("accept, do not ask again") << true << true << true << true << "0";
        QTest::newRow("turned off") << false << false << false << true << "0";
    }
    void NoticeBeforeThePanel()
    {
        QFETCH(bool, DisplaySetting);
        QFETCH(bool, Accept);
        QFETCH(bool, DoNotShowAgain);
        QFETCH(bool, Shown);
        QFETCH(QString, Stored);
        if (!DisplaySetting)
            WriteNoticeSetting(false);
        TScriptedDialogs Dialogs;
        auto Main = MakeMain();
        bool Seen = false;
        // Queued before the trigger so that the answer lands inside the notice's modal loop.
        AnswerNotice(Accept, DoNotShowAgain, Seen);
        Main->Command(QStringLiteral("IMDb look-up"))->trigger();
        QCOMPARE(Seen, DisplaySetting);
        QCOMPARE(Main->Command(QStringLiteral("Display IMDb Details Webpage Panel"))->isChecked(), Shown);
        QCOMPARE(!Main->PanelWebBrowser->isHidden(), Shown);
        QCOMPARE(FView != nullptr, Shown);
        if (Shown) // nothing selected: the start page
            QCOMPARE(FView->Navigations, QList<QUrl>{QUrl(TImdbSite().StartPage)});
        // Written at once, not only when the window closes.
        const TIniFile Ini(TAppPaths::SettingsFileName());
        QCOMPARE(Ini.ReadString(QStringLiteral("Notice"), QStringLiteral("Display IMDb Notice Dialog"), QString()), Stored);

        // Runs any single-shot answer still pending when no notice came, so it cannot answer a
        // later notice.
        QCoreApplication::processEvents();
        // Hidden and shown again: asked again only while the setting says so.
        if (Shown) {
            // A second trigger while the panel is shown hides it.
            Main->Command(QStringLiteral("IMDb look-up"))->trigger();
            QVERIFY(Main->PanelWebBrowser->isHidden());
        }
        Seen = false;
        AnswerNotice(true, false, Seen);
        // This trigger always ends with the panel shown, accepting the notice if it appears. The
        // notice appears again unless 0 was stored, so the cancel rows see it too.
        Main->Command(QStringLiteral("IMDb look-up"))->trigger();
        QCOMPARE(Seen, Stored != QLatin1String("0"));
        QVERIFY(!Main->PanelWebBrowser->isHidden());
        QCoreApplication::processEvents();
    }

    void ConditionsLinkOpensTheConditionsPage()
    {
        // Catching https means nothing real is opened. Clicking the label must open exactly the
        // conditions address given to the notice's constructor.
        TUrlCatcher Catcher(QStringLiteral("https"));
        TFormDialogIMDbNotice Notice(TImdbSite().ConditionsOfUse);
        Notice.show();
        QLabel *Link = Notice.findChild<QLabel *>(QStringLiteral("LabelConditions"));
        QVERIFY(Link);
        QTest::mouseClick(Link, Qt::LeftButton);
        QCOMPARE(Catcher.Opened, QList<QUrl>{QUrl(TImdbSite().ConditionsOfUse)});
    }

    void PanelWidthBesideTheList()
    {
        WriteNoticeSetting(false);
        auto Main = MakeMain();
        auto *Splitter = qobject_cast<QSplitter *>(Main->centralWidget());
        QVERIFY(Splitter);
        // Entry 0 is the first pane's current width and is kept throughout; the list pane is
        // second and the web browser third.
        const int Browser = Splitter->sizes().value(0);
        // The list panel 1000 pixels wide, the window as wide as the two panels.
        Main->resize(Main->width() - Splitter->width() + Browser + Splitter->handleWidth() + 1000, Main->height());
        QCoreApplication::processEvents();
        Splitter->setSizes({Browser, 1000, 0});
        QCoreApplication::processEvents();
        QCOMPARE(Main->PanelStreamList->width(), 1000);
        ShowPanel(*Main);
        QCoreApplication::processEvents();
        // 872 is what PanelWidth gives for a 1000-pixel list with nothing stored, as in the first
        // PanelWidth row.
        QCOMPARE(Main->PanelWebBrowser->width(), 872);
        // The user's width is kept when the panel closes and saved with the state.
        Splitter->setSizes({Browser, 600, 400});
        QCoreApplication::processEvents();
        ShowPanel(*Main); // unchecks: hides
        QVERIFY(Main->PanelWebBrowser->isHidden());
        Main->SaveStateSettings();
        const TIniFile Ini(TAppPaths::SettingsFileName());
        // 400 is the width set by hand before hiding. Reopening then uses it, as a stored width
        // that fits.
        QCOMPARE(Ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Panel web browser width"), 0), 400);
        ShowPanel(*Main);
        QCoreApplication::processEvents();
        QCOMPARE(Main->PanelWebBrowser->width(), 400);
    }

    void EntryPagesOnLeftClick()
    {
        WriteNoticeSetting(false);
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(FFilm));
        QVERIFY(Main->AddFileToList(FCartoon));
        const int Film = Main->FindNode(FFilm);
        const int Cartoon = Main->FindNode(FCartoon);
        // Hidden panel: a click navigates nowhere.
        emit Main->VirtualStringTreeStreamList->EntryPressed(Film);
        QVERIFY(!FView);
        // Shown with one entry selected: that entry's page at once.
        Select(*Main, {Film});
        ShowPanel(*Main);
        QVERIFY(FView);
        // Showing the panel with the film selected loaded the film's page. Of the presses that
        // follow, only Cartoon after Film and Film after Cartoon navigate, so there are three
        // addresses in all.
        emit Main->VirtualStringTreeStreamList->EntryPressed(Film); // same entry again: loaded once
        emit Main->VirtualStringTreeStreamList->EntryPressed(Cartoon);
        emit Main->VirtualStringTreeStreamList->EntryPressed(Cartoon);
        emit Main->VirtualStringTreeStreamList->EntryPressed(Film);
        const QList<QUrl> Expected{QUrl(Site + "/title/tt0111161/"), QUrl(Site + "/find?q=Tom+%26+Jerry"),
                                   QUrl(Site + "/title/tt0111161/")};
        QCOMPARE(FView->Navigations, Expected);
        // The search address keeps its %26 and + encoding on its way to the browser.
        QCOMPARE(QString::fromLatin1(FView->Navigations.value(1).toEncoded()), Site + "/find?q=Tom+%26+Jerry");
        // The panel logic's LastURL must be the last address sent to the browser.
        QCOMPARE(Main->ImdbPanel().LastURL, Site + "/title/tt0111161/");

        // The back and forward buttons are passed on to the view, one call per click.
        Main->ToolButtonBrowserBack->click();
        Main->ToolButtonBrowserBack->click();
        Main->ToolButtonBrowserForward->click();
        QCOMPARE(FView->BackCount, 2);
        QCOMPARE(FView->ForwardCount, 1);
    }

    void StoringTheIdentifier()
    {
        WriteNoticeSetting(false);
        const QString File = MakeFile(QStringLiteral("store.mkv"),
                                      TagsXml(Simple(QStringLiteral("TITLE"), QStringLiteral("Kept"))));
        QVERIFY2(!File.isEmpty(), qPrintable(FBuilder.LastError()));
        TScriptedDialogs Dialogs;
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(File));
        Select(*Main, {0});
        ShowPanel(*Main);
        // A title page address with a query and a fragment; the Set button must still find the
        // identifier and store it without showing any message.
        FView->Current = QUrl(Site + "/title/tt0068646/?ref_=fn_al_tt_1#main");
        Main->ToolButtonWebBrowserSet->click();
        QCOMPARE(Dialogs.Asked, QStringList());
        QVERIFY(Logged(QStringLiteral("Saving MKV tag to file: ") + File));
        QVERIFY(Logged(QStringLiteral("Successfully saved MKV tag to file: ") + File));

        // In the file, at level 50, beside the tag that was there.
        const QString Out = FDir.filePath(QStringLiteral("extracted.xml"));
        // mkvextract writes the file's tags to Out as XML, which LevelledTags then reads back.
        const ToolRun Run = FixtureBuilder::Run(FixtureBuilder::Tool(QStringLiteral("mkvextract")), {File, QStringLiteral("tags"), Out});
        QCOMPARE(Run.ExitCode, 0);
        const QStringList Extracted = LevelledTags(Out);
        QVERIFY2(Extracted.contains(QStringLiteral("50 IMDB_ID=tt0068646")), qPrintable(Extracted.join(u'|')));
        QVERIFY2(Extracted.contains(QStringLiteral("50 TITLE=Kept")), qPrintable(Extracted.join(u'|')));
        // Exactly two pairs: the new IMDB_ID beside the earlier TITLE, with no copy and no other
        // tag.
        QCOMPARE(Extracted.size(), 2);
        // The entry was read again from the file.
        TStreamItem *Item = Main->StreamList->Find(File);
        QVERIFY(Item);
        // The list entry must show the new identifier at level 50 without the file being added
        // again.
        QCOMPARE(Item->MKVTags->GetText(QStringLiteral("IMDB_ID"), QStringLiteral("50")), QStringLiteral("tt0068646"));
    }

    void StoringRefused_data()
    {
        QTest::addColumn<QList<int>>("Selected");
        QTest::addColumn<QString>("Address"); // "" the browser has shown nothing yet
        QTest::addColumn<QStringList>("Asked");
        const QStringList SelectOne{"Information: Please select one video file on the list first!"};
        // The selection is checked before the address: with nothing or two files selected the
        // select message appears even for a valid page. With one file selected, an empty address
        // asks for a page, and addresses without an identifier give ParseError.
        QTest::newRow("nothing selected") << QList<int>{} << Site + "/title/tt0111161/" << SelectOne;
        QTest::newRow("two selected") << QList<int>{0, 1} << Site + "/title/tt0111161/" << SelectOne;
        QTest::newRow("no page") << QList<int>{0} << ""
                                 << QStringList{"Information: Please navigate to a movie IMDb details page first!"};
        QTest::newRow("ends in title/") << QList<int>{0} << Site + "/title/" << QStringList{ParseError};
        QTest::newRow("search page") << QList<int>{0} << Site + "/find?q=Tom+%26+Jerry" << QStringList{ParseError};
        QTest::newRow("another site") << QList<int>{0} << "https://example.com/title/tt0111161/" << QStringList{ParseError};
    }
    void StoringRefused()
    {
        QFETCH(QList<int>, Selected);
        QFETCH(QString, Address);
        QFETCH(QStringList, Asked);
        WriteNoticeSetting(false);
        // Hashes taken before the window opens prove afterwards that neither file was written. The
        // cartoon is row 0, the row the single-selection cases act on.
        const QByteArray Film = Fingerprint(FFilm);
        const QByteArray Cartoon = Fingerprint(FCartoon);
        TScriptedDialogs Dialogs;
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(FCartoon));
        QVERIFY(Main->AddFileToList(FFilm));
        ShowPanel(*Main);
        FView->Current = QUrl(Address);
        Select(*Main, Selected);
        Main->ToolButtonWebBrowserSet->click();
        QCOMPARE(Dialogs.Asked, Asked);
        QVERIFY(!Logged(QStringLiteral("Saving MKV tag to file: ") + FCartoon));
        QCOMPARE(Fingerprint(FCartoon), Cartoon);
        QCOMPARE(Fingerprint(FFilm), Film);
    }

    void FailedLoadNeverSaves()
    {
        WriteNoticeSetting(false);
        const QString File = MakeFile(QStringLiteral("broken.mkv"), QString());
        QVERIFY2(!File.isEmpty(), qPrintable(FBuilder.LastError()));
        TScriptedDialogs Dialogs;
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(File));
        // The file changes behind the list's back into something no tool can read.
        {
            QFile Broken(File);
            // The inner scope closes the file, so its 4096 bytes are on disk before the hash is
            // taken.
            QVERIFY(Broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
            Broken.write(QByteArray(4096, 'x'));
        }
        const QByteArray Before = Fingerprint(File);
        Select(*Main, {0});
        ShowPanel(*Main);
        FView->Current = QUrl(Site + "/title/tt0111161/");
        Main->ToolButtonWebBrowserSet->click();
        // Exactly one message: the load error naming the file, followed by CR LF and further text.
        // Nothing is logged as saving, the bytes stay the same, and no file with .xml appended is
        // left beside it.
        QCOMPARE(Dialogs.Asked.size(), 1);
        QVERIFY2(Dialogs.Asked.first().startsWith(QStringLiteral("Error: Error while loading MKV tags from file: ") + File +
                                                  QStringLiteral("\r\n")),
                 qPrintable(Dialogs.Asked.first()));
        QVERIFY(!Logged(QStringLiteral("Saving MKV tag to file: ") + File));
        QCOMPARE(Fingerprint(File), Before);
        QVERIFY(!QFile::exists(File + QStringLiteral(".xml")));
    }

    void PlayOpensTheFirstSelectedFile_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("EncodedName");
        QTest::newRow("plain") << "plain.mkv" << "plain.mkv";
        // Blanks, #, % and accented letters must reach the desktop percent-encoded, with accents
        // as UTF-8.
        QTest::newRow("blanks, #, % and accents") << QStringLiteral("My film #2 100% été.mkv")
                                                  << "My%20film%20%232%20100%25%20%C3%A9t%C3%A9.mkv";
    }
    void PlayOpensTheFirstSelectedFile()
    {
        QFETCH(QString, Name);
        QFETCH(QString, EncodedName);
        const QString File = FBuilder.Path(Name);
        // Removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(File);
        QVERIFY(QFile::copy(FCartoon, File));
        TScriptedDialogs Dialogs;
        TUrlCatcher Catcher(QStringLiteral("file"));
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(File));
        QVERIFY(Main->AddFileToList(FFilm));
        Main->Command(QStringLiteral("Play"))->trigger();
        QCOMPARE(Catcher.Opened, QList<QUrl>()); // nothing selected
        // With both files selected, only the first one is opened.
        Select(*Main, {Main->FindNode(File), Main->FindNode(FFilm)});
        Main->Command(QStringLiteral("Play"))->trigger();
        QCOMPARE(Catcher.Opened.size(), 1);
        const QUrl Url = Catcher.Opened.first();
        QCOMPARE(Url.toLocalFile(), File);
        // The folder's encoded URL is built the same way, leaving only the file name's encoding
        // under test.
        const QString Folder = QString::fromLatin1(QUrl::fromLocalFile(FBuilder.Dir()).toEncoded());
        QCOMPARE(QString::fromLatin1(Url.toEncoded()), Folder + QStringLiteral("/") + EncodedName);
        QCOMPARE(Dialogs.Asked, QStringList());
    }

    void PlayFailureIsTold()
    {
        // The offscreen platform opens nothing, as a desktop without a default application.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QSKIP("needs the offscreen platform, which cannot open files");
        TScriptedDialogs Dialogs;
        auto Main = MakeMain();
        QVERIFY(Main->AddFileToList(FFilm));
        Select(*Main, {0});
        Main->Command(QStringLiteral("Play"))->trigger();
        // Opening fails on the offscreen platform, and the error message must name the file.
        QCOMPARE(Dialogs.Asked,
                 QStringList{QStringLiteral("Error: Error while opening file with its default application: ") + FFilm});
    }
};

QTEST_MAIN(TestImdbPanel)
#include "tst_imdbpanel.moc"
