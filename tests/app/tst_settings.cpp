/*
 * Tests the settings layer and the settings dialog. On the settings side it covers loading and
 * saving the UTF-16 settings file with its exact sections and keys, loading what it can from
 * damaged files, and the web hosts the tag editor's look-ups are built from. It also covers the
 * merge rules for search folders and their own UTF-8 file. On the dialog side it covers adding,
 * cancelling, saving and resetting, the tag cache button, the main window state keys, and where
 * the dialog opens. Before every test, init points the data folder at a temporary folder, deletes
 * both files and resets the in-memory settings, so each test starts from defaults with nothing on
 * disk.
 */
#include "ScriptedDialogs.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormSettings.h"
#include "TIniFile.h"
#include "TMKVTags.h"
#include "TMainWindowState.h"
#include "TMediaCache.h"
#include "TPlainStreamListHost.h"
#include "TSearchFolders.h"
#include "TSettingsStore.h"
#include "TVideoTagEditorModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

namespace {

// Builds the settings file as it is stored: the UTF-16 little-endian byte-order mark followed by
// the text in UTF-16LE. Saved files are compared against this byte for byte.
QByteArray Utf16File(const QString &Text)
{
    QStringEncoder Encoder(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(Encoder.encode(Text));
}

// A failed open records a test failure and returns from this helper only, without writing
// anything.
void WriteBytes(const QString &FileName, const QByteArray &Bytes)
{
    QFile File(FileName);
    QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
}

// A missing or unreadable file gives empty bytes, which never match any expected content.
QByteArray ReadBytes(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The exact text a save of default values must produce. Sections and keys come in this order,
// every line ends in CRLF, and the empty API key is still written as a key.
const char *const DefaultSettingsText =
    "[Search]\r\n"
    "Collect folders=1\r\n"
    "[Display]\r\n"
    "Scaling=0\r\n"
    "Animate page change=0\r\n"
    "[Options]\r\n"
    "Preserve file date time=0\r\n"
    "Set date and time tagged=1\r\n"
    "Load last list on startup=1\r\n"
    "Use tag cache=1\r\n"
    "Show splash screen on startup=1\r\n"
    "[File dialogs]\r\n"
    "Use Windows=1\r\n"
    "Use Quarnel Dialogs=0\r\n"
    "[Video frames preview]\r\n"
    "Automatic=1\r\n"
    "Seconds=0\r\n"
    "Seconds value=60\r\n"
    "Thumbnail width=240\r\n"
    "Thumbnail height=180\r\n"
    "[Hints]\r\n"
    "Multiple tag edit=1\r\n"
    "Multiple tag edit lock all fields=1\r\n"
    "Display add poster dialog=1\r\n"
    "Add poster choice=1\r\n"
    "Series=1\r\n"
    "Edit chapter tags=1\r\n"
    "[Poster]\r\n"
    "Prefer portrait=1\r\n"
    "Prefer landscape=0\r\n"
    "[Dialog merge tags]\r\n"
    "Display dialog=1\r\n"
    "[Dialog merge tags MKV]\r\n"
    "Display dialog=1\r\n"
    "[Dialog merge tags template]\r\n"
    "Display dialog=1\r\n"
    "[Tags]\r\n"
    "Default target type video=50\r\n"
    "Default target type audio=30\r\n"
    "[Web]\r\n"
    "Search host=https://www.google.com\r\n"
    "IMDb host=https://www.imdb.com\r\n"
    "Tagging help=https://www.matroska.org/technical/tagging.html\r\n"
    "[TMDB]\r\n"
    "API host=https://api.themoviedb.org\r\n"
    "API key=\r\n"
    "Time-out seconds=15\r\n"
    "Web site=https://www.themoviedb.org\r\n";

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;
    // Both files live in the temporary folder that init also makes the data folder.
    QString Ini() const { return FDir.filePath(QStringLiteral("velmora.ini")); }
    QString Fav() const { return FDir.filePath(QStringLiteral("velmora.fav")); }
    // A folder that exists, with a trailing "/".
    QString MakeFolder(const QString &Name) const
    {
        QDir().mkpath(FDir.filePath(Name));
        return FDir.filePath(Name) + QLatin1Char('/');
    }

private slots:
    void init()
    {
        QVERIFY(FDir.isValid());
        // Anything that finds its files through TAppPaths now resolves inside the temporary
        // folder.
        TAppPaths::SetDataFolder(FDir.path());
        QFile::remove(Ini());
        QFile::remove(Fav());
        // Other tests change the in-memory settings (web hosts, hints), so they are reset to
        // defaults here.
        CurrentSettings() = TSettingsValues();
    }

    void MissingFileGivesEveryDefault()
    {
        // A missing file must load equal to a default-constructed value. The spot checks below pin
        // the defaults that are not zero or empty.
        const TSettingsValues Loaded = TSettingsStore::LoadFromFile(Ini());
        QVERIFY(Loaded == TSettingsValues());
        QCOMPARE(Loaded.Scaling, 0);
        QCOMPARE(Loaded.FramesSecondsValue, 60);
        QCOMPARE(Loaded.FrameThumbnailWidth, 240);
        QCOMPARE(Loaded.FrameThumbnailHeight, 180);
        QCOMPARE(Loaded.DefaultTargetTypeVideo, QStringLiteral("50"));
        QCOMPARE(Loaded.DefaultTargetTypeAudio, QStringLiteral("30"));
        QVERIFY(Loaded.UseStandardFileDialogs);
        QVERIFY(!QFile::exists(Ini())); // reading never makes the file
    }

    void SaveWritesExactSectionsAndKeys()
    {
        // Saving defaults to a path with no file must write the default text exactly, byte-order
        // mark included.
        QVERIFY(TSettingsStore::SaveToFile(Ini(), TSettingsValues()));
        QCOMPARE(ReadBytes(Ini()), Utf16File(QString::fromLatin1(DefaultSettingsText)));
    }

    void SaveKeepsForeignSectionsAndRoundTrips()
    {
        // The file starts with a section the settings do not own ([Log]) and an old Scaling value.
        // Saving must keep the foreign key, overwrite Scaling, and load back equal to what was
        // saved.
        WriteBytes(Ini(), Utf16File(QStringLiteral("[Log]\r\nWindow width=900\r\n[Display]\r\nScaling=144\r\n")));
        TSettingsValues Values;
        Values.Scaling = 120;
        Values.FramesSeconds = true;
        Values.FramesSecondsValue = 3600;
        Values.UseStandardFileDialogs = false;
        Values.DefaultTargetTypeAudio = QStringLiteral("50");
        Values.HintSeries = false;
        Values.TmdbApiKey = QStringLiteral("0123456789abcdef0123456789abcdef");
        Values.TmdbTimeoutSeconds = 40;
        QVERIFY(TSettingsStore::SaveToFile(Ini(), Values));
        QVERIFY(TSettingsStore::LoadFromFile(Ini()) == Values);
        const TIniFile File(Ini());
        QCOMPARE(File.ReadInteger(QStringLiteral("Log"), QStringLiteral("Window width"), 0), 900);
        // UseStandardFileDialogs false is stored as two keys: Use Quarnel Dialogs=1 and Use
        // Windows=0.
        QCOMPARE(File.ReadString(QStringLiteral("File dialogs"), QStringLiteral("Use Quarnel Dialogs"), {}), QStringLiteral("1"));
        QCOMPARE(File.ReadString(QStringLiteral("File dialogs"), QStringLiteral("Use Windows"), {}), QStringLiteral("0"));
    }

    // The look-ups go where the settings file says, with the query built the same way for any
    // host; a file without the section keeps the well-known sites.
    void StoredWebHostsAreUsedByTheLookUps_data()
    {
        // Rows: no Web section, all three hosts given, and only the IMDb host given. A missing key
        // falls back to its default, and any given host gets the same path and query appended,
        // port included.
        QTest::addColumn<QString>("WebSection");
        QTest::addColumn<QString>("Lyrics");
        QTest::addColumn<QString>("IMDb");
        QTest::addColumn<QString>("Help");
        QTest::newRow("no section") << QString() << "https://www.google.com/search?as_q=Am%C3%A9lie%20lyrics"
                                    << "https://www.imdb.com/find?q=Am%C3%A9lie&s=all"
                                    << "https://www.matroska.org/technical/tagging.html";
        QTest::newRow("own hosts") << "[Web]\r\nSearch host=https://search.example.org\r\n"
                                      "IMDb host=http://films.example.net:8080\r\nTagging help=https://help.example.org/tags\r\n"
                                   << "https://search.example.org/search?as_q=Am%C3%A9lie%20lyrics"
                                   << "http://films.example.net:8080/find?q=Am%C3%A9lie&s=all"
                                   << "https://help.example.org/tags";
        QTest::newRow("one key only") << "[Web]\r\nIMDb host=https://m.imdb.example\r\n"
                                      << "https://www.google.com/search?as_q=Am%C3%A9lie%20lyrics"
                                      << "https://m.imdb.example/find?q=Am%C3%A9lie&s=all"
                                      << "https://www.matroska.org/technical/tagging.html";
    }

    void StoredWebHostsAreUsedByTheLookUps()
    {
        QFETCH(QString, WebSection);
        QFETCH(QString, Lyrics);
        QFETCH(QString, IMDb);
        QFETCH(QString, Help);
        // The optional Web text is appended after a Tags section, so the file always holds at
        // least one section.
        WriteBytes(Ini(), Utf16File(QStringLiteral("[Tags]\r\nDefault target type video=50\r\n") + WebSection));
        CurrentSettings() = TSettingsStore::LoadFromFile(Ini());
        TPlainStreamListHost Host;
        TVideoTagEditorModel Model(Host);
        // A non-ASCII title checks the query encoding: é is written as its two UTF-8 bytes %C3%A9,
        // and the space before "lyrics" as %20.
        Model.Values.Title = QStringLiteral("Am\u00e9lie");
        QCOMPARE(Model.LyricsSearchUrl().toString(QUrl::FullyEncoded), Lyrics);
        QCOMPARE(Model.IMDbLookUpUrl().toString(QUrl::FullyEncoded), IMDb);
        QCOMPARE(TVideoTagEditorModel::InfoUrl().toString(QUrl::FullyEncoded), Help);

        // What is loaded is written back under the same keys.
        QVERIFY(TSettingsStore::SaveToFile(Ini(), CurrentSettings()));
        const TIniFile File(Ini());
        // The stored host is the expected look-up URL cut before "/find". For the row with its own
        // hosts this is the scheme, host and port 8080 with no path. For rows without that key it
        // is the default host, written back by the save.
        QCOMPARE(File.ReadString(QStringLiteral("Web"), QStringLiteral("IMDb host"), {}),
                 IMDb.left(IMDb.indexOf(QStringLiteral("/find"))));
        QCOMPARE(File.ReadString(QStringLiteral("Web"), QStringLiteral("Tagging help"), {}), Help);
    }

    void FileDialogChoice_data()
    {
        // Own dialogs win whenever Use Quarnel Dialogs is non-zero, even with Use Windows also 1.
        // Every other case, including a missing section, keeps the standard dialogs.
        QTest::addColumn<QString>("Text");
        QTest::addColumn<bool>("Standard");
        QTest::newRow("both on: own dialogs win") << "Use Windows=1\r\nUse Quarnel Dialogs=1" << false;
        QTest::newRow("only windows") << "Use Windows=1\r\nUse Quarnel Dialogs=0" << true;
        QTest::newRow("both off") << "Use Windows=0\r\nUse Quarnel Dialogs=0" << true;
        QTest::newRow("only quarnel, any non-zero") << "Use Quarnel Dialogs=7" << false;
        QTest::newRow("section missing") << "" << true;
    }
    void FileDialogChoice()
    {
        QFETCH(QString, Text);
        QFETCH(bool, Standard);
        // A CRLF is added after each row's text so its last line is complete.
        WriteBytes(Ini(), Utf16File(QStringLiteral("[File dialogs]\r\n") + Text + QStringLiteral("\r\n")));
        QCOMPARE(TSettingsStore::LoadFromFile(Ini()).UseStandardFileDialogs, Standard);
    }

    void DamagedFilesLoadWhatTheyCan_data()
    {
        // Rows of damaged files, each with what must still load. Junk lines, an unclosed section
        // header, unknown keys and sections, and a comment are skipped, while the valid keys among
        // them load. A UTF-8 file without a byte-order mark still loads. A key cut off before its
        // "=" is dropped. A stray odd byte after the last whole character is ignored, keeping 60.
        // A non-number and binary or empty files leave the defaults.
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<int>("Scaling");
        QTest::addColumn<bool>("Collect");
        QTest::addColumn<QString>("TargetVideo");
        const QString Good = QStringLiteral("[Display]\r\nScaling=120\r\n[Search]\r\nCollect folders=0\r\n");
        QTest::newRow("junk lines and unknown keys")
            << Utf16File(QStringLiteral("garbage\r\n=no key\r\n[Display\r\n") + Good +
                         QStringLiteral("Unknown key=5\r\n[Nothing]\r\nx=y\r\n;comment\r\n"))
            << 120 << false << "50";
        QTest::newRow("no byte-order mark, UTF-8")
            << (Good + QStringLiteral("[Tags]\r\nDefault target type video=70\r\n")).toUtf8() << 120 << false << "70";
        QTest::newRow("truncated last line")
            << Utf16File(Good + QStringLiteral("[Tags]\r\nDefault target type vid")) << 120 << false << "50";
        QByteArray Odd = Utf16File(Good + QStringLiteral("[Tags]\r\nDefault target type video=60"));
        Odd.append('\x36'); // half a character at the end
        QTest::newRow("cut inside a character") << Odd << 120 << false << "60";
        QTest::newRow("value not a number") << Utf16File(QStringLiteral("[Display]\r\nScaling=big\r\n")) << 0 << true << "50";
        QTest::newRow("binary junk") << QByteArray("\x00\xFF\x13[\x00]=\n\r\x80\x81", 12) << 0 << true << "50";
        QTest::newRow("empty") << QByteArray() << 0 << true << "50";
    }
    void DamagedFilesLoadWhatTheyCan()
    {
        QFETCH(QByteArray, Bytes);
        QFETCH(int, Scaling);
        QFETCH(bool, Collect);
        QFETCH(QString, TargetVideo);
        WriteBytes(Ini(), Bytes);
        const TSettingsValues Loaded = TSettingsStore::LoadFromFile(Ini());
        QCOMPARE(Loaded.Scaling, Scaling);
        QCOMPARE(Loaded.CollectFolders, Collect);
        QCOMPARE(Loaded.DefaultTargetTypeVideo, TargetVideo);
        // FramesSecondsValue appears in no row's bytes, so it must keep its default of 60 whatever
        // damage the rest of the file has.
        QCOMPARE(Loaded.FramesSecondsValue, 60);
    }

    void MergeSearchPath_data()
    {
        // Merge rules: adding a folder removes every listed sub-folder of it and takes the
        // position of the first one removed. With "/m/a/", "/x/", "/m/b/" plus "/m/", the result
        // is "/m/", "/x/". A path equal to or inside a listed folder changes nothing, and an
        // unrelated path is appended. Since entries end in "/", "/srv/Video/" is not a leading
        // part of "/srv/Video2/". Case differences and same-named folders deeper down also count
        // as unrelated.
        QTest::addColumn<QStringList>("List");
        QTest::addColumn<QString>("Path");
        QTest::addColumn<QStringList>("Expected");
        QTest::newRow("parent replaces its sub-folder")
            << QStringList{"/home/u/Video/Series/", "/srv/Music/"} << "/home/u/Video/"
            << QStringList{"/home/u/Video/", "/srv/Music/"};
        QTest::newRow("inside a listed folder changes nothing")
            << QStringList{"/home/u/Video/"} << "/home/u/Video/Series/" << QStringList{"/home/u/Video/"};
        QTest::newRow("listed once") << QStringList{"/srv/Music/", "/home/u/Video/"} << "/srv/Music/"
                                     << QStringList{"/srv/Music/", "/home/u/Video/"};
        QTest::newRow("two sub-folders collapse to one parent")
            << QStringList{"/m/a/", "/x/", "/m/b/"} << "/m/" << QStringList{"/m/", "/x/"};
        QTest::newRow("unrelated is appended") << QStringList{"/srv/Music/"} << "/home/u/" << QStringList{"/srv/Music/", "/home/u/"};
        QTest::newRow("empty list") << QStringList{} << "/home/u/" << QStringList{"/home/u/"};
        QTest::newRow("a name that only starts alike is another folder")
            << QStringList{"/srv/Video2/"} << "/srv/Video/" << QStringList{"/srv/Video2/", "/srv/Video/"};
        QTest::newRow("a folder of that name deeper down is another folder")
            << QStringList{"/home/u/Video/Series/"} << "/Video/" << QStringList{"/home/u/Video/Series/", "/Video/"};
        QTest::newRow("letter case makes another folder on Linux")
            << QStringList{"/srv/Video/"} << "/srv/video/" << QStringList{"/srv/Video/", "/srv/video/"};
        QTest::newRow("root takes everything") << QStringList{"/a/", "/b/c/"} << "/" << QStringList{"/"};
    }
    void MergeSearchPath()
    {
        QFETCH(QStringList, List);
        QFETCH(QString, Path);
        QFETCH(QStringList, Expected);
        // Merge changes the list in place.
        TSearchFolders::Merge(List, Path);
        QCOMPARE(List, Expected);
    }

    void SearchFolderFileHasNoByteOrderMark()
    {
        // The folder file is UTF-8 with no byte-order mark, in a [Paths] section, with keys
        // StreamPath0, StreamPath1 and so on in list order. The é in the first path is written as
        // plain UTF-8.
        const QStringList List{QStringLiteral("/home/u/Vidéo/"), QStringLiteral("/srv/Music/")};
        QVERIFY(TSearchFolders::SaveToFile(Fav(), List));
        QCOMPARE(ReadBytes(Fav()),
                 QStringLiteral("[Paths]\r\nStreamPath0=/home/u/Vidéo/\r\nStreamPath1=/srv/Music/\r\n").toUtf8());
        QCOMPARE(TSearchFolders::LoadFromFile(Fav()), List);
        // Loading stops at the first gap.
        WriteBytes(Fav(), "[Paths]\r\nStreamPath0=/a/\r\nStreamPath1=\r\nStreamPath2=/c/\r\n");
        QCOMPARE(TSearchFolders::LoadFromFile(Fav()), QStringList{"/a/"});
        // Saving a shorter list leaves nothing of the longer one behind, and only the list changes.
        WriteBytes(Fav(), "; my favourites\r\n[Paths]\r\nStreamPath0=/a/\r\nStreamPath1=/b/\r\n");
        QVERIFY(TSearchFolders::SaveToFile(Fav(), {}));
        QCOMPARE(TSearchFolders::LoadFromFile(Fav()), QStringList());
        // The comment line before [Paths] survives, and with an empty list no [Paths] header is
        // left behind either.
        QCOMPARE(ReadBytes(Fav()), QByteArray("; my favourites\r\n"));
    }

    void DialogAddsFoldersAndSavesAtOnce()
    {
        TScriptedDialogs Dialogs;
        // Adding by path skips a folder that does not exist and appends "/" when it is missing.
        // The button asks the scripted folder dialog and writes the folder file at once, without
        // Save.
        TFormSettings Form(nullptr, Ini(), Fav());
        const QString Parent = MakeFolder(QStringLiteral("media"));
        const QString Child = MakeFolder(QStringLiteral("media/series"));
        const QString Other = MakeFolder(QStringLiteral("music"));
        Form.SearchPathAdd(Child);
        Form.SearchPathAdd(Other.chopped(1)); // picked without the trailing "/"
        Form.SearchPathAdd(FDir.filePath(QStringLiteral("missing")));
        QCOMPARE(Form.SearchFolders(), (QStringList{Child, Other}));
        // The scripted dialog answers the next folder pick with Parent, which must take the place
        // of its sub-folder Child.
        Dialogs.Files.enqueue({Parent});
        Form.ButtonAddPath->click();
        QCOMPARE(Dialogs.Asked, QStringList{"Folder: Add a folder..."});
        QCOMPARE(Form.SearchFolders(), (QStringList{Parent, Other}));
        QCOMPARE(TSearchFolders::LoadFromFile(Fav()), (QStringList{Parent, Other}));
    }

    void CancelRestoresFromTheFile()
    {
        // Cancel reloads every control from the files. With no settings file, the collect box and
        // the seconds value go back to their defaults (checked, 60). The folder list returns to
        // what the folder file holds, and no settings file is written.
        TScriptedDialogs Dialogs;
        QVERIFY(TSearchFolders::SaveToFile(Fav(), {QStringLiteral("/a/"), QStringLiteral("/b/")}));
        TFormSettings Form(nullptr, Ini(), Fav());
        QVERIFY(Form.CheckBoxCollect->isChecked());
        Form.CheckBoxCollect->setChecked(false);
        Form.SpinEditSeconds->setValue(5);
        Form.ListBoxSearchFolders->item(0)->setSelected(true);
        Form.ButtonRemove->click();
        QCOMPARE(Form.SearchFolders(), QStringList{"/b/"});
        Form.ButtonClear->click();
        QCOMPARE(Form.SearchFolders(), QStringList());
        Form.ButtonCancel->click();
        QVERIFY(Form.CheckBoxCollect->isChecked());
        QCOMPARE(Form.SpinEditSeconds->value(), 60);
        QCOMPARE(Form.SearchFolders(), (QStringList{"/a/", "/b/"}));
        QVERIFY(!QFile::exists(Ini()));
    }

    void SaveButtonWritesAndNotifies()
    {
        TScriptedDialogs Dialogs;
        TFormSettings Form(nullptr, Ini(), Fav());
        // Save writes every control to the file, calls the OnSaved callback once, and applies
        // values to process-wide state.
        int Saved = 0;
        Form.SetOnSaved([&Saved] { ++Saved; });
        // The stored scaling is the value behind the list entry, not the index: index 3 loads back
        // as 144, and a stored 192 selects "200%".
        Form.ComboBoxScaling->setCurrentIndex(3);
        Form.CheckBoxPreserveFileDateTime->setChecked(true);
        Form.RadioButtonQuarnelDialogs->setChecked(true);
        Form.RadioButtonPreferLandscape->setChecked(true);
        Form.SpinEditThumbnailWidth->setValue(320);
        Form.ComboBoxTargetTypeVideo->setCurrentText(QStringLiteral("70"));
        // The key is typed with spaces around it; the stored key must be trimmed.
        Form.EditTmdbApiKey->setText(QStringLiteral(" 5cf13aad7eddc857bd13beb02bd9ddab "));
        // Cleared first, so a true value afterwards can only come from the save.
        PreserveFileDateTimeDefault = false;
        Form.ButtonSave->click();
        QCOMPARE(Saved, 1);
        QVERIFY(PreserveFileDateTimeDefault);
        // The applied thumbnail width goes through the current display scale, while the file keeps
        // the unscaled 320.
        QCOMPARE(DisplayScale().FrameThumbnailWidth, DisplayScale().Scaled(320));
        const TSettingsValues Stored = TSettingsStore::LoadFromFile(Ini());
        QCOMPARE(Stored.Scaling, 144);
        QVERIFY(Stored.PreserveFileDateTime);
        QVERIFY(!Stored.UseStandardFileDialogs);
        QVERIFY(Stored.PreferLandscape);
        QVERIFY(!Stored.PreferPortrait);
        QCOMPARE(Stored.FrameThumbnailWidth, 320);
        QCOMPARE(Stored.DefaultTargetTypeVideo, QStringLiteral("70"));
        QCOMPARE(Stored.TmdbApiKey, QStringLiteral("5cf13aad7eddc857bd13beb02bd9ddab"));
        QVERIFY(ReadBytes(Ini()).startsWith("\xFF\xFE"));
        QVERIFY(Dialogs.Asked.isEmpty());

        // Loading sets the library-wide flag back from the file.
        WriteBytes(Ini(), Utf16File(QStringLiteral("[Options]\r\nPreserve file date time=0\r\n[TMDB]\r\nAPI key=abc\r\n")));
        // LoadSettings rereads the file into the controls and also sets
        // PreserveFileDateTimeDefault from it.
        Form.LoadSettings();
        QVERIFY(!PreserveFileDateTimeDefault);
        QCOMPARE(Form.EditTmdbApiKey->text(), QStringLiteral("abc"));
    }

    void ControlRangesAndScalingList()
    {
        // Pins the spin box limits and steps and the control captions. The seconds range 1 to 3600
        // covers the 3600 saved in the round-trip test.
        TFormSettings Form(nullptr, Ini(), Fav());
        QCOMPARE(Form.SpinEditSeconds->minimum(), 1);
        QCOMPARE(Form.SpinEditSeconds->maximum(), 3600);
        QCOMPARE(Form.SpinEditThumbnailWidth->minimum(), 64);
        QCOMPARE(Form.SpinEditThumbnailWidth->maximum(), 5000);
        QCOMPARE(Form.SpinEditThumbnailWidth->singleStep(), 10);
        QCOMPARE(Form.SpinEditThumbnailHeight->singleStep(), 10);
        QCOMPARE(Form.ComboBoxScaling->itemText(0), QStringLiteral("As system (Default)"));
        QCOMPARE(Form.ComboBoxScaling->itemText(5), QStringLiteral("200%"));
        QCOMPARE(Form.RadioButtonWindowsDialogs->text(), QStringLiteral("Standard system dialogs"));
        QCOMPARE(Form.ButtonAddPath->toolTip(), QStringLiteral("Add a folder..."));
        // The captions name the system; the values stored for them are the ones other versions read.
        Form.ComboBoxScaling->setCurrentIndex(0);
        Form.RadioButtonWindowsDialogs->setChecked(true);
        QVERIFY(Form.SaveSettings());
        const TIniFile Stored(Ini());
        // "As system" is stored as 0, and the standard dialog choice as Use Windows=1 with Use
        // Quarnel Dialogs=0.
        QCOMPARE(Stored.ReadString(QStringLiteral("Display"), QStringLiteral("Scaling"), QString()), QStringLiteral("0"));
        QCOMPARE(Stored.ReadString(QStringLiteral("File dialogs"), QStringLiteral("Use Windows"), QString()), QStringLiteral("1"));
        QCOMPARE(Stored.ReadString(QStringLiteral("File dialogs"), QStringLiteral("Use Quarnel Dialogs"), QString()),
                 QStringLiteral("0"));

        // A stored value that is not in the list leaves the selection where it was.
        Form.ComboBoxScaling->setCurrentIndex(2);
        // 110 matches no list entry, so the index 2 chosen just before stays selected; 192 then
        // does match an entry.
        WriteBytes(Ini(), Utf16File(QStringLiteral("[Display]\r\nScaling=110\r\n")));
        Form.LoadSettings();
        QCOMPARE(Form.ComboBoxScaling->currentIndex(), 2);
        WriteBytes(Ini(), Utf16File(QStringLiteral("[Display]\r\nScaling=192\r\n")));
        Form.LoadSettings();
        QCOMPARE(Form.ComboBoxScaling->currentText(), QStringLiteral("200%"));
    }

    void ResetHintsAndDialogs()
    {
        // Every hint and dialog flag in the file starts switched off, so the reset alone must turn
        // them on.
        WriteBytes(Ini(), Utf16File(QStringLiteral("[Hints]\r\nMultiple tag edit=0\r\nMultiple tag edit lock all fields=0\r\n"
                                                   "Display add poster dialog=0\r\nAdd poster choice=0\r\nSeries=0\r\n"
                                                   "Edit chapter tags=0\r\n[Dialog merge tags]\r\nDisplay dialog=0\r\n"
                                                   "[Dialog merge tags template]\r\nDisplay dialog=0\r\n")));
        TScriptedDialogs Dialogs;
        TFormSettings Form(nullptr, Ini(), Fav());
        // These two hints are not in the file; they are cleared in memory so the checks below show
        // the reset turns them on.
        CurrentSettings().HintLumbra = false;
        CurrentSettings().HintBeta = false;
        QVERIFY(!Form.CheckBoxDisplayMergeTagsDialog->isChecked());
        // Reset shows one information message and changes the in-memory values and the checkboxes,
        // but not the file. HintAddPosterChoice and HintEditChapterTags stay off after it, and
        // after Save.
        Form.ButtonResetHintsDialogs->click();
        QCOMPARE(Dialogs.Asked,
                 QStringList{"Information: All hints and dialogs reset to show. Click Save to save the changes."});
        const TSettingsValues &V = CurrentSettings();
        QVERIFY(V.HintLumbra && V.HintBeta && V.HintMultipleTagEdit && V.HintMultipleTagEditLockAllFields && V.HintSeries);
        QVERIFY(V.DisplayMergeTagsDialog && V.DisplayMergeTagsTemplateDialog);
        QVERIFY(!V.HintAddPosterChoice);
        QVERIFY(!V.HintEditChapterTags);
        QVERIFY(Form.CheckBoxDisplayAddPosterDialog->isChecked());
        QVERIFY(Form.CheckBoxDisplayMergeTagsDialog->isChecked());
        QVERIFY(Form.CheckBoxDisplayMergeTagsTemplateDialog->isChecked());
        // Nothing is written until "Save".
        QVERIFY(!TSettingsStore::LoadFromFile(Ini()).HintSeries);
        Form.ButtonSave->click();
        const TSettingsValues Stored = TSettingsStore::LoadFromFile(Ini());
        QVERIFY(Stored.HintSeries && Stored.HintDisplayAddPosterDialog && Stored.DisplayMergeTagsTemplateDialog);
        QVERIFY(!Stored.HintEditChapterTags);
    }

    // The Clear cache button tells what it would forget and what a press did.
    void ClearCacheButtonShowsTheCache()
    {
        // The cache is pointed at a file in the temporary folder and given one entry keyed on the
        // identity of an existing empty file, so the tooltip has exactly one file to report.
        TMediaCache::SetFileName(FDir.filePath(QStringLiteral("cache/tagcache.sqlite")));
        TMediaCache::SetEnabled(true);
        WriteBytes(Ini(), QByteArray());
        const std::optional<TFileIdentity> Identity = TFileIdentity::Of(Ini());
        QVERIFY(Identity);
        TMediaCacheEntry Parts;
        Parts.TagsLines = QStringList{QStringLiteral("<Tags/>")};
        TMediaCache::Store(*Identity, Parts);
        QCOMPARE(TMediaCache::EntryCount(), 1);
        {
            TFormSettings Form(nullptr, Ini(), Fav());
            QVERIFY(Form.ButtonClearCache->isEnabled());
            QVERIFY2(Form.ButtonClearCache->toolTip().contains(QStringLiteral("about 1 file (")),
                     qPrintable(Form.ButtonClearCache->toolTip()));
            Form.ButtonClearCache->click();
            QCOMPARE(TMediaCache::EntryCount(), 0);
            QCOMPARE(Form.ButtonClearCache->text(), QStringLiteral("Cache cleared"));
            QVERIFY(!Form.ButtonClearCache->isEnabled());
        }
        // An empty cache file name puts the cache out of use. A dialog made afterwards disables
        // the button and says so in its tooltip.
        TMediaCache::SetFileName(QString());
        TFormSettings Form(nullptr, Ini(), Fav());
        QVERIFY(!Form.ButtonClearCache->isEnabled());
        QCOMPARE(Form.ButtonClearCache->toolTip(), QStringLiteral("The tag cache is not in use"));
    }

    void MainWindowStateKeys()
    {
        TMainWindowState Current;
        Current.X = 10;
        Current.Y = 20;
        Current.Width = 800;
        Current.Height = 600;
        Current.BrowserPath = QStringLiteral("/home/u");
        // Load falls back on the given state for every missing key; a missing State reads as
        // maximised.
        TMainWindowState Loaded = TMainWindowState::Load(TIniFile(Ini()), Current);
        QVERIFY(!Loaded.Normal); // missing State means maximised
        QCOMPARE(Loaded.X, 10);
        QCOMPARE(Loaded.BrowserPath, QStringLiteral("/home/u"));
        QVERIFY(!Loaded.BrowserWidth.has_value());
        QVERIFY(Loaded.HintLumbra && Loaded.DisplayIMDbNotice);

        // Normal window: everything is written.
        Loaded.Normal = true;
        Loaded.ColumnWidths = {206, 100, 110, 120, 130, 140};
        Loaded.BrowserWidth = 250;
        {
            TIniFile File(Ini());
            TMainWindowState::Save(File, Loaded);
            QVERIFY(File.UpdateFile());
        }
        // Closed maximised: State 0, the last normal geometry stays.
        TMainWindowState Maximised = Loaded;
        // Saving in the maximised state writes State 0 but keeps the last normal geometry (X 10,
        // Width 800), not the 0 and 1920 set here.
        Maximised.Normal = false;
        Maximised.X = 0;
        Maximised.Width = 1920;
        {
            TIniFile File(Ini());
            TMainWindowState::Save(File, Maximised);
            QVERIFY(File.UpdateFile());
        }
        const TIniFile File(Ini());
        QCOMPARE(File.ReadInteger(QStringLiteral("Window"), QStringLiteral("State"), -1), 0);
        QCOMPARE(File.ReadInteger(QStringLiteral("Window"), QStringLiteral("X"), -1), 10);
        QCOMPARE(File.ReadInteger(QStringLiteral("Window"), QStringLiteral("Width"), -1), 800);
        QCOMPARE(File.ReadInteger(QStringLiteral("Lister columns"), QStringLiteral("Width 0"), -1), 206);
        // The browser width is not stored under this key in [Window], yet it loads back as 250
        // below.
        QVERIFY(!File.ValueExists(QStringLiteral("Window"), QStringLiteral("Panel web browser width")));
        // Default fallbacks, so every value checked next comes from the file.
        TMainWindowState Fresh;
        const TMainWindowState Again = TMainWindowState::Load(File, Fresh);
        // The first column's width is written as 206 but is not read back, so it keeps the
        // fallback of 0.
        QCOMPARE(Again.ColumnWidths[0], 0); // Width 0 is not read back
        QCOMPARE(Again.ColumnWidths[5], 140);
        QCOMPARE(Again.BrowserWidth.value_or(-1), 250);
        QCOMPARE(Again.Width, 800);
    }

    // The dialog opens centred over its owner, and wherever it is put, whole on the screen.
    void DialogOpensOnTheScreen_data()
    {
        // Rows: an owner in the middle must get the dialog centred over it. For a small owner in a
        // corner, only being whole on the screen is required. A dialog moved far off the screen
        // before showing must be brought back whole.
        QTest::addColumn<QRect>("Owner");
        QTest::addColumn<QPoint>("Moved"); // (0, 0): left where the dialog puts itself
        QTest::addColumn<bool>("Centred");
        QTest::newRow("over its owner") << QRect(100, 100, 600, 400) << QPoint() << true;
        QTest::newRow("over an owner in a corner") << QRect(500, 400, 300, 200) << QPoint() << false;
        QTest::newRow("moved off the screen") << QRect(100, 100, 600, 400) << QPoint(-2000, 3000) << false;
    }
    void DialogOpensOnTheScreen()
    {
        QFETCH(QRect, Owner);
        QFETCH(QPoint, Moved);
        QFETCH(bool, Centred);
        QWidget Main;
        Main.setGeometry(Owner);
        Main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Main));
        TFormSettings Form(&Main, Ini(), Fav());
        if (!Moved.isNull())
            Form.move(Moved);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        const QRect Screen = Form.screen()->availableGeometry();
        const QRect Frame = Form.frameGeometry();
        QVERIFY2(Screen.contains(Frame),
                 qPrintable(QStringLiteral("%1x%2 at %3,%4").arg(Frame.width()).arg(Frame.height()).arg(Frame.x()).arg(Frame.y())));
        if (Centred)
            QVERIFY((Frame.center() - Main.frameGeometry().center()).manhattanLength() <= 4);
        Form.close();
    }

    void RenderDialogForInspection()
    {
        // Renders the dialog with two folders listed and saves a PNG to the folder named by
        // VELMORA_SCREENSHOT_DIR, or to the system temp folder. The test checks only that the
        // picture exists and is at least as wide as the minimum size hint.
        TFormSettings Form(nullptr, Ini(), Fav());
        Form.ListBoxSearchFolders->addItems({QStringLiteral("/home/u/Video/"), QStringLiteral("/srv/Music/")});
        Form.adjustSize();
        const QPixmap Picture = Form.grab();
        QVERIFY(!Picture.isNull());
        QVERIFY(Picture.width() >= Form.minimumSizeHint().width());
        const QString Target = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR", QDir::tempPath());
        QVERIFY(Picture.save(Target + QStringLiteral("/velmora-settings.png")));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
