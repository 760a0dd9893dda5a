// File names and folders that break naive code, and saves that must not write beside the media.
#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TMKVTags.h"
#include "TagTestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <stdexcept>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// One tag with a single TITLE value; LoadSaveLoad edits the first simple tag of the first tag, so
// that is the value it changes and reads back.
const QString TagsXml = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
    "<Simple><Name>TITLE</Name><String>Film</String></Simple></Tag></Tags>\n");

// An empty array stands for both an empty file and a file that cannot be opened.
QByteArray ReadFile(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Every entry of a folder with its size (or its content for small files), media file excluded.
QStringList Snapshot(const QString &Folder, const QString &Except)
{
    // Listing hidden and system entries too means any stray temporary file shows up as a
    // difference between two snapshots.
    QStringList Entries;
    const QFileInfoList Infos =
        QDir(Folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &Info : Infos) {
        // The excepted name is listed without its content because the save is expected to change
        // it. Other files carry their bytes in hex, symbolic links their target, and anything else
        // a trailing "/".
        if (Info.fileName() == Except)
            Entries << Info.fileName();
        else if (Info.isFile())
            Entries << Info.fileName() + QLatin1Char('=') + QString::fromUtf8(ReadFile(Info.filePath()).toHex());
        else
            Entries << Info.fileName() + (Info.isSymLink() ? QStringLiteral(" -> ") + Info.symLinkTarget() : QStringLiteral("/"));
    }
    return Entries;
}

// Sets or removes environment variables for one scope.
class TEnvironmentGuard
{
public:
    void Set(const char *Name, const QByteArray &Value)
    {
        // The state is recorded before the change, so the destructor can put back what was there
        // before this guard.
        Remember(Name);
        qputenv(Name, Value);
    }
    void Unset(const char *Name)
    {
        Remember(Name);
        qunsetenv(Name);
    }
    // Variables that were set get their old value back and the others are removed again, so one
    // data row cannot leak a locale into the next.
    ~TEnvironmentGuard()
    {
        for (auto It = FSaved.cbegin(); It != FSaved.cend(); ++It) {
            if (It.value().first)
                qputenv(It.key().constData(), It.value().second);
            else
                qunsetenv(It.key().constData());
        }
    }

private:
    void Remember(const char *Name)
    {
        // Only the first call per name records anything, so several Set or Unset calls on one name
        // still restore the value from before the first.
        if (!FSaved.contains(Name))
            FSaved.insert(Name, {qEnvironmentVariableIsSet(Name), qgetenv(Name)});
    }
    // Keyed by variable name; the pair holds whether it was set and its value then.
    QMap<QByteArray, QPair<bool, QByteArray>> FSaved;
};

// Restores the current folder when the scope ends.
class TCurrentFolderGuard
{
public:
    TCurrentFolderGuard() : FSaved(QDir::currentPath()) {}
    ~TCurrentFolderGuard() { QDir::setCurrent(FSaved); }

private:
    QString FSaved;
};

} // namespace

class TestTagsFileNames : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder FBuilder;
    QString FTemp;
    // Incremented for each media file, so each one gets its own folder "case1", "case2" and so on,
    // and a snapshot sees only that test's files.
    int FFolders = 0;

    // A tagged file alone in a new folder.
    QString MakeMedia(const QString &Name)
    {
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.TagsXml = TagsXml;
        Recipe.FileName = QStringLiteral("case%1/").arg(++FFolders) + Name;
        const QString Media = FBuilder.Make(Recipe);
        // An empty path is how the builder reports failure; its error is printed so the failed
        // QVERIFY has a reason.
        if (Media.isEmpty())
            qWarning("%s", qPrintable(FBuilder.LastError()));
        return Media;
    }

    // Loads, renames the title, saves, and loads again; answers the title read back.
    static QString LoadSaveLoad(const QString &Media, const QString &NewTitle)
    {
        // Each failure step answers a distinct message instead of failing outright, so the
        // caller's QCOMPARE prints where the round trip broke.
        TMKVTags Document;
        const int Loaded = Document.LoadFromFile(Media, true);
        if (Loaded != mkvrcSuccess)
            return QStringLiteral("load answered %1").arg(Loaded);
        // A success code alone is not enough; the load must also have found a play time and an
        // audio track in the fixture.
        if (!Document.Loaded || Document.PlayTime <= 0 || !Document.ContentTypes.testFlag(mkvctAudio))
            return QStringLiteral("load read nothing");
        Document.Tags.front()->Tags.front()->Value = NewTitle;
        const int Saved = Document.SaveToFile(Media);
        if (Saved != mkvrcSuccess)
            return QStringLiteral("save answered %1").arg(Saved);
        TMKVTags Back;
        // A fresh document reads the file from disk, so the answer proves the title was written
        // and not merely kept in memory.
        if (Back.LoadFromFile(Media, false) != mkvrcSuccess || Back.Tags.empty())
            return QStringLiteral("reload failed");
        return Back.Tags.front()->Tags.front()->Value;
    }

private slots:
    void initTestCase()
    {
        FTemp = FBuilder.Path(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(FTemp));
        // Temporary files go into a folder of the fixture, which cleanup then checks is empty
        // after every test.
        qputenv("TMPDIR", QFile::encodeName(FTemp));
        SetToolPathsFromProgramFolder(QString());
    }

    void cleanup()
    {
        // Fails any row that leaves something behind in the temporary folder.
        QCOMPARE(QDir(FTemp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void AwkwardNamesLoadAndSave_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<bool>("Relative");
        QTest::newRow("blanks") << "a  file with blanks .mka" << false;
        QTest::newRow("double quotes") << "say \"cheese\".mka" << false;
        QTest::newRow("apostrophes") << "it's Bob's.mka" << false;
        QTest::newRow("leading dash, relative") << "-t all: -r x.mka" << true;
        QTest::newRow("leading dash, absolute") << "--help.mka" << false;
        QTest::newRow("command substitution") << "$(touch x) `touch y`; touch z.mka" << true;
        QTest::newRow("line break") << "first line\nsecond line.mka" << false;
        QTest::newRow("non-ASCII") << "\u00dcn\u00efc\u00f6d\u00e9 \u6f22\u5b57 \U0001F3AC.mka" << false;
        // 246 characters plus ".mka" make 250 bytes, and ".xml" on top makes 254, still within a
        // 255-byte name.
        QTest::newRow("250 bytes") << QString(246, QLatin1Char('n')) + ".mka" << false;
        // Run as a relative name, like the dash rows, so the leading "@" is the first character of
        // the argument.
        QTest::newRow("option file") << "@options.mka" << true;
    }

    void AwkwardNamesLoadAndSave()
    {
        QFETCH(QString, Name);
        QFETCH(bool, Relative);
        const QString Media = MakeMedia(Name);
        QVERIFY(!Media.isEmpty());
        const QString Folder = QFileInfo(Media).absolutePath();
        // The media file itself is excepted because saving rewrites it; any other file created,
        // changed or removed beside it makes the later compare fail.
        const QStringList Before = Snapshot(Folder, Name);

        // Relative names are the ones a leading "-" or "@" could turn into an option.
        const TCurrentFolderGuard CurrentFolder;
        // Relative rows depend on this, since their bare name resolves against the current folder;
        // the guard above switches back when the row ends.
        QVERIFY(QDir::setCurrent(Folder));
        QCOMPARE(LoadSaveLoad(Relative ? Name : Media, QStringLiteral("Saved \u00e9")), QStringLiteral("Saved \u00e9"));
        QCOMPARE(Snapshot(Folder, Name), Before);
    }

    // Under the C locale the tools cannot open a non-ASCII name given as an argument unless the
    // runner hands them a UTF-8 locale.
    void NonASCIINameUnderCLocale_data()
    {
        QTest::addColumn<QByteArray>("Lang");
        QTest::newRow("LANG=C") << QByteArray("C");
        QTest::newRow("LANG unset") << QByteArray();
        QTest::newRow("locale not installed") << QByteArray("xx_YY.UTF-8");
    }

    void NonASCIINameUnderCLocale()
    {
        QFETCH(QByteArray, Lang);
        // The fixture is made before the guard changes the environment, so only the load and save
        // run under the row's locale.
        const QString Media = MakeMedia(QStringLiteral("\u00e9t\u00e9 \u00fc\u00df \u043a\u0438\u043d\u043e.mka"));
        QVERIFY(!Media.isEmpty());
        TEnvironmentGuard Environment;
        // LC_ALL and LC_CTYPE are cleared because either of them would take precedence over LANG.
        Environment.Unset("LC_ALL");
        Environment.Unset("LC_CTYPE");
        if (Lang.isEmpty())
            Environment.Unset("LANG");
        else
            Environment.Set("LANG", Lang);
        QCOMPARE(LoadSaveLoad(Media, QStringLiteral("\u00e9t\u00e9")), QStringLiteral("\u00e9t\u00e9"));
    }

    // The tags file mkvpropedit reads is "<media>.xml" beside the media file. When that name cannot
    // be created, the save throws, changes nothing on disk and leaves the document as it was.
    void SaveRefusedWhenTagsFileCannotBeCreated_data()
    {
        QTest::addColumn<QString>("Obstacle");
        QTest::addColumn<QString>("Name");
        QTest::newRow("user's own tags file") << "file" << "film.mka";
        QTest::newRow("folder of that name") << "folder" << "film.mka";
        QTest::newRow("dangling link") << "link" << "film.mka";
        // 251 characters plus ".mka" make 255 bytes, so the media file can exist but adding ".xml"
        // makes 259 and the tags file name cannot be created.
        QTest::newRow("name too long") << "" << QString(251, QLatin1Char('n')) + ".mka";
        QTest::newRow("read-only folder") << "read-only" << "film.mka";
    }

    void SaveRefusedWhenTagsFileCannotBeCreated()
    {
        QFETCH(QString, Obstacle);
        QFETCH(QString, Name);
        if (Obstacle == "read-only" && ::geteuid() == 0)
            QSKIP("running as root, which writes into read-only folders; the other rows cover the failure path");
        const QString Media = MakeMedia(Name);
        QVERIFY(!Media.isEmpty());
        const QString Folder = QFileInfo(Media).absolutePath();
        const QString Xml = Media + QStringLiteral(".xml");
        // This path is never created; a save through the dangling link would create it, which the
        // check further down catches.
        const QString LinkTarget = FBuilder.Path(QStringLiteral("link target"));
        QFile UserFile(Xml);
        if (Obstacle == "file")
            QVERIFY(UserFile.open(QIODevice::WriteOnly) && UserFile.write("<my own notes/>") > 0);
        else if (Obstacle == "folder")
            QVERIFY(QDir().mkpath(Xml));
        else if (Obstacle == "link")
            QVERIFY(QFile::link(LinkTarget, Xml));
        else if (Obstacle == "read-only")
            QVERIFY(QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Closing flushes the user's file before the snapshots below are taken.
        UserFile.close();
        const QByteArray Bytes = ReadFile(Media);
        // With nothing excepted, the snapshot includes the media content as well.
        const QStringList Before = Snapshot(Folder, QString());

        TMKVTags Document;
        QCOMPARE(Document.LoadFromFile(Media, true), mkvrcSuccess);
        Document.Tags.front()->Tags.front()->Value = QStringLiteral("never written");
        Document.PreserveFileDateTime = true;
        QVERIFY_THROWS_EXCEPTION(std::exception, Document.SaveToFile(Media));
        // Write permission comes back before the checks and the delete below, which run in that
        // same folder.
        if (Obstacle == "read-only")
            QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QCOMPARE(ReadFile(Media), Bytes);
        QCOMPARE(Snapshot(Folder, QString()), Before);
        QVERIFY(!QFileInfo::exists(LinkTarget));
        // The failed save leaves the in-memory edit in place rather than reverting it.
        QCOMPARE(Document.Tags.front()->Tags.front()->Value, QStringLiteral("never written"));
        // Deleting all tags needs no tags file and still works there.
        QCOMPARE(DeleteAllTagsFromFile(Media, false), mkvrcSuccess);
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestTagsFileNames)
#include "tst_tagsfilenames.moc"
