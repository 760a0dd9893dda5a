/*
 * Round-trips TTmdbDialogSettings through an INI file with SaveTmdbDialogSettings and
 * LoadTmdbDialogSettings, then reads the raw TMDB keys with TIniFile to pin down what is stored.
 * Each case works in its own QTemporaryDir. Together the cases fix the key names, the scaling of
 * the window size by dots per inch, and that a load only overwrites fields whose keys it finds.
 */
#include "TIniFile.h"
#include "TmdbDialogSettings.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

class TestTmdbDialogSettings : public QObject {
    Q_OBJECT

private slots:
    void TypedLanguageComesBack();
    void ListedLanguageLeavesTheStringAlone();
    void SizeIsKeptAtNinetySixDotsPerInch();
    void MissingKeysKeepTheWindowsValues();
    void UnreadableFileChangesNothing();
};

void TestTmdbDialogSettings::TypedLanguageComesBack()
{
    QTemporaryDir Dir;
    const QString Ini = Dir.filePath(QStringLiteral("velmora.ini"));
    TTmdbDialogSettings Saved;
    // An index of -1 marks a language typed by hand, the only case in which the string is saved
    // and read back.
    Saved.LanguageIndex = -1;
    Saved.LanguageString = QStringLiteral("pt-BR");
    QVERIFY(SaveTmdbDialogSettings(Ini, 96, Saved));
    const TIniFile File(Ini);
    QCOMPARE(File.ReadInteger(QStringLiteral("TMDB"), QStringLiteral("Language index"), 0), -1);
    QCOMPARE(File.ReadString(QStringLiteral("TMDB"), QStringLiteral("Language string"), QString()),
             QStringLiteral("pt-BR"));

    TTmdbDialogSettings Loaded;
    QVERIFY(LoadTmdbDialogSettings(Ini, 96, Loaded));
    QCOMPARE(Loaded.LanguageIndex, -1);
    QCOMPARE(Loaded.LanguageString, QStringLiteral("pt-BR"));
}

void TestTmdbDialogSettings::ListedLanguageLeavesTheStringAlone()
{
    // The string is read only for a typed language: an old typed text must not come back over an
    // entry picked from the list since.
    QTemporaryDir Dir;
    const QString Ini = Dir.filePath(QStringLiteral("velmora.ini"));
    TIniFile File(Ini);
    // Written straight through TIniFile so the file holds a stale string next to a listed index;
    // UpdateFile must succeed before the loader can see it.
    File.WriteInteger(QStringLiteral("TMDB"), QStringLiteral("Language index"), 84);
    File.WriteString(QStringLiteral("TMDB"), QStringLiteral("Language string"), QStringLiteral("xx"));
    QVERIFY(File.UpdateFile());
    TTmdbDialogSettings Loaded;
    QVERIFY(LoadTmdbDialogSettings(Ini, 96, Loaded));
    QCOMPARE(Loaded.LanguageIndex, 84);
    QCOMPARE(Loaded.LanguageString, QString());
}

void TestTmdbDialogSettings::SizeIsKeptAtNinetySixDotsPerInch()
{
    QTemporaryDir Dir;
    const QString Ini = Dir.filePath(QStringLiteral("velmora.ini"));
    TTmdbDialogSettings Saved;
    Saved.WindowState = TTmdbDialogSettings::wsNormal;
    Saved.Geometry = QRect(30, 40, 900, 600);
    // Saved at 144 dots per inch, the size is stored as at 96: 900 × 96 / 144 = 600 and 600 × 96 /
    // 144 = 400.
    QVERIFY(SaveTmdbDialogSettings(Ini, 144, Saved));
    const TIniFile File(Ini);
    QCOMPARE(File.ReadInteger(QStringLiteral("TMDB"), QStringLiteral("Window width"), 0), 600);
    QCOMPARE(File.ReadInteger(QStringLiteral("TMDB"), QStringLiteral("Window height"), 0), 400);
    // Only the size is scaled; the left edge is stored as given.
    QCOMPARE(File.ReadInteger(QStringLiteral("TMDB"), QStringLiteral("Window left"), 0), 30);
    // The -1 fallback makes sure the 0 read here comes from the file.
    QCOMPARE(File.ReadInteger(QStringLiteral("TMDB"), QStringLiteral("Window state"), -1), 0);

    TTmdbDialogSettings Loaded;
    QVERIFY(LoadTmdbDialogSettings(Ini, 144, Loaded));
    QCOMPARE(Loaded.Geometry, QRect(30, 40, 900, 600));
    QCOMPARE(Loaded.WindowState, int(TTmdbDialogSettings::wsNormal));
    // Loading the same file at 96 dots per inch applies no scaling, so the stored 600 × 400 comes
    // back unchanged.
    QVERIFY(LoadTmdbDialogSettings(Ini, 96, Loaded));
    QCOMPARE(Loaded.Geometry.size(), QSize(600, 400));
}

void TestTmdbDialogSettings::MissingKeysKeepTheWindowsValues()
{
    QTemporaryDir Dir;
    TTmdbDialogSettings Settings;
    Settings.Geometry = QRect(5, 6, 701, 503);
    Settings.WindowState = TTmdbDialogSettings::wsMaximized;
    // A file that does not exist still counts as a successful load; with no keys to read, the
    // fields set beforehand stay as they were.
    QVERIFY(LoadTmdbDialogSettings(Dir.filePath(QStringLiteral("none.ini")), 120, Settings));
    QCOMPARE(Settings.Geometry, QRect(5, 6, 701, 503));
    QCOMPARE(Settings.WindowState, int(TTmdbDialogSettings::wsMaximized));
    QCOMPARE(Settings.LanguageIndex, 0);
}

void TestTmdbDialogSettings::UnreadableFileChangesNothing()
{
    TTmdbDialogSettings Settings;
    Settings.LanguageIndex = 7;
    // An empty path makes both calls fail, and the failed load must leave the fields alone.
    QVERIFY(!LoadTmdbDialogSettings(QString(), 96, Settings));
    QVERIFY(!SaveTmdbDialogSettings(QString(), 96, Settings));
    QCOMPARE(Settings.LanguageIndex, 7);
}

QTEST_GUILESS_MAIN(TestTmdbDialogSettings)
#include "tst_tmdbdialogsettings.moc"
