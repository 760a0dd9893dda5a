// The widget-free rules of file intake: which names are taken, the folder walks, the last-list
// file and the dialog texts.
#include "TFileIntake.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::FileIntake;

namespace {

bool Touch(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::WriteOnly);
}

QByteArray ReadBytes(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

bool WriteBytes(const QString &FileName, const QByteArray &Bytes)
{
    QFile File(FileName);
    return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size();
}

} // namespace

class TestFileIntake : public QObject
{
    Q_OBJECT

private slots:
    void ExtensionsByFolding_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<bool>("Unicode");
        QTest::addColumn<bool>("Ascii");
        QTest::newRow("lower") << "/v/a.mkv" << true << true;
        QTest::newRow("mixed case") << "/v/a.Mk3D" << true << true;
        QTest::newRow("every kind") << "a.mks" << true << true;
        QTest::newRow("audio") << "a.MKA" << true << true;
        QTest::newRow("long s folds to S only with Unicode") << "a.mk\u017F" << true << false;
        QTest::newRow("other extension") << "a.mkv.txt" << false << false;
        QTest::newRow("dot in the folder only") << "/v.mkv/file" << false << false;
        QTest::newRow("no extension") << "mkv" << false << false;
        QTest::newRow("hidden name that is an extension") << "/v/.mkv" << true << true;
        QTest::newRow("partial") << "a.mk" << false << false;
    }
    void ExtensionsByFolding()
    {
        QFETCH(QString, Name);
        QFETCH(bool, Unicode);
        QFETCH(bool, Ascii);
        QCOMPARE(IsMatroskaExtension(Name, TFolding::Unicode), Unicode);
        QCOMPARE(IsMatroskaExtension(Name, TFolding::Ascii), Ascii);
    }

    void FileTypeEntries_data()
    {
        QTest::addColumn<int>("Index");
        QTest::addColumn<QString>("Accepted"); // of a.mkv a.mka a.mks a.mk3d, as letters v a s 3
        QTest::addColumn<QString>("KindWord");
        QTest::addColumn<int>("BrowserPatterns");
        QTest::newRow("all") << 0 << "vas3" << "Matroska files" << 4;
        QTest::newRow("mkv") << 1 << "v" << "MKV video files" << 1;
        QTest::newRow("mka") << 2 << "a" << "MKA audio files" << 1;
        QTest::newRow("mks") << 3 << "s" << "MKS subtitle files" << 1;
        QTest::newRow("mk3d") << 4 << "3" << "MK3D video files" << 1;
        QTest::newRow("none selected: the walk takes nothing, the browser shows all") << -1 << "" << "Matroska files" << 4;
        QTest::newRow("past the end") << 5 << "" << "Matroska files" << 4;
    }
    void FileTypeEntries()
    {
        QFETCH(int, Index);
        QFETCH(QString, Accepted);
        QFETCH(QString, KindWord);
        QFETCH(int, BrowserPatterns);
        QString Taken;
        const QList<QPair<QString, QChar>> Names{{"A.MKV", 'v'}, {"a.mka", 'a'}, {"a.Mks", 's'}, {"a.mk3d", '3'}};
        for (const auto &[Name, Letter] : Names)
            if (WalkAccepts(Index, Name))
                Taken += Letter;
        QCOMPARE(Taken, Accepted);
        QVERIFY(!WalkAccepts(Index, QStringLiteral("a.avi")));
        QCOMPARE(FileTypeKindWord(Index), KindWord);
        QCOMPARE(BrowserNameFilters(Index).size(), BrowserPatterns);
    }

    void DialogTexts()
    {
        QCOMPARE(FolderQuestion(QStringLiteral("/v/"), 5, 0),
                 QStringLiteral("/v/\r\ncontains 5 Matroska files.\r\nRecurse all subfolders?"));
        QCOMPARE(UnsupportedDropText(QStringLiteral("/v/a.avi")), QStringLiteral("/v/a.avi\r\nFile format not supported."));
        QCOMPARE(DeleteFilesQuestion(3), QStringLiteral("Are you sure you want to permanently delete selected 3 files?"));
        QCOMPARE(OpenDialogTitle(), QStringLiteral("Open Matroska file..."));
        QCOMPARE(ToQtFilter(OpenDialogFilter()),
                 QStringLiteral("All supported files (*.mkv,*.mka,*.mks,*.mk3d) (*.mkv *.MKV *.mka *.MKA *.mks *.MKS *.mk3d *.MK3D);;"
                                "MKV video files (*.mkv) (*.mkv *.MKV);;MKA audio files (*.mka) (*.mka *.MKA);;"
                                "MKS subtitle files (*.mks) (*.mks *.MKS);;MK3D video files (*.mk3d) (*.mk3d *.MK3D);;"
                                "All files (*.*) (*)"));
        QCOMPARE(WithTrailingDelimiter(QStringLiteral("/v//")), QStringLiteral("/v/"));
        QCOMPARE(WithTrailingDelimiter(QStringLiteral("/")), QStringLiteral("/"));
    }

    void WalkOrderStopAndLoops()
    {
        QTemporaryDir Dir;
        const QString Root = Dir.path() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(Root + QStringLiteral("sub/deeper")));
        QVERIFY(QDir().mkpath(Root + QStringLiteral("folder.mkv"))); // a folder is never a file
        for (const char *Name : {"a.mkv", "b.txt", "sub/c.mka", "sub/deeper/d.mks", "folder.mkv/e.mkv"})
            QVERIFY(Touch(Root + QString::fromLatin1(Name)));
        QVERIFY(QFile::link(Root, Root + QStringLiteral("sub/deeper/up")));
        QVERIFY(QFile::link(Root + QStringLiteral("nowhere"), Root + QStringLiteral("dangling.mkv")));

        int Folders = 0;
        TWalkCallbacks Counting;
        Counting.OnFolder = [&Folders](const QString &) { ++Folders; };
        // dangling.mkv counts as a name; adding it later reports the missing file.
        QCOMPARE(CountFiles(Root, true, 0, Counting), 5);
        QCOMPARE(Folders, 4);
        QCOMPARE(CountFiles(Root, false, 0), 2);

        QStringList Files;
        QStringList Skipped;
        TWalkCallbacks Adding;
        Adding.OnFile = [&Files](const QString &Name) { Files << Name; };
        Adding.OnSkippedFolder = [&Skipped](const QString &Folder, const QString &) { Skipped << Folder; };
        QVERIFY(WalkFiles(Root, true, 0, Adding));
        Files.sort();
        QCOMPARE(Files, (QStringList{Root + "a.mkv", Root + "dangling.mkv", Root + "folder.mkv/e.mkv",
                                     Root + "sub/c.mka", Root + "sub/deeper/d.mks"}));
        QCOMPARE(Skipped, QStringList{Root + "sub/deeper/up/"});

        // A stop is looked at before every entry and ends the walk at every depth.
        Files.clear();
        Adding.ShouldStop = [&Files] { return Files.size() >= 1; };
        QVERIFY(!WalkFiles(Root, true, 0, Adding));
        QCOMPARE(Files.size(), 1);

        Skipped.clear();
        QVERIFY(WalkFiles(Root + QStringLiteral("missing"), true, 0, Adding));
        QCOMPARE(Skipped, QStringList{Root + "missing/"});
    }

    void LastListReading_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<QStringList>("Lines");
        QStringEncoder Le(QStringEncoder::Utf16LE);
        QStringEncoder Be(QStringEncoder::Utf16BE);
        const QString Text = QStringLiteral("/v/ä.mkv\r\n/v/b.mkv\r\n");
        QTest::newRow("UTF-16 LE") << (QByteArray("\xFF\xFE", 2) + QByteArray(Le.encode(Text))) << QStringList{"/v/ä.mkv", "/v/b.mkv"};
        QTest::newRow("UTF-16 BE") << (QByteArray("\xFE\xFF", 2) + QByteArray(Be.encode(Text))) << QStringList{"/v/ä.mkv", "/v/b.mkv"};
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF/v/\xC3\xA4.mkv\n/v/b.mkv") << QStringList{"/v/ä.mkv", "/v/b.mkv"};
        QTest::newRow("UTF-8, CR only") << QByteArray("/a.mkv\r/b.mkv\r") << QStringList{"/a.mkv", "/b.mkv"};
        QTest::newRow("empty line kept") << QByteArray("/a.mkv\n\n/b.mkv\n") << QStringList{"/a.mkv", "", "/b.mkv"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("mark only") << QByteArray("\xFF\xFE", 2) << QStringList{};
        // The UTF-16 LE mark and a first name that starts with U+0000 look like the UTF-32 LE mark.
        QTest::newRow("UTF-16 LE, first name starts with U+0000")
            << QByteArray("\xFF\xFE\0\0a\0\r\0\n\0b\0", 12) << QStringList{QString(QChar(0)) + "a", "b"};
    }
    void LastListReading()
    {
        QFETCH(QByteArray, Bytes);
        QFETCH(QStringList, Lines);
        QTemporaryDir Dir;
        const QString FileName = Dir.filePath(QStringLiteral("velmora.lastlist"));
        QVERIFY(WriteBytes(FileName, Bytes));
        QStringList Read;
        QVERIFY(ReadLastList(FileName, Read));
        QCOMPARE(Read, Lines);
        QVERIFY(!ReadLastList(Dir.filePath(QStringLiteral("missing")), Read));
        QVERIFY(Read.isEmpty());
    }

    void LastListWriting()
    {
        QTemporaryDir Dir;
        const QString FileName = Dir.filePath(QStringLiteral("velmora.lastlist"));
        QStringList Skipped;
        QVERIFY(WriteLastList(FileName, {QStringLiteral("/v/ä.mkv"), QStringLiteral("/v/a\nb.mkv"), QStringLiteral("/v/c\r.mkv"),
                                         QStringLiteral("/v/z.mkv")},
                              &Skipped));
        QCOMPARE(Skipped, (QStringList{"/v/a\nb.mkv", "/v/c\r.mkv"}));
        QCOMPARE(ReadBytes(FileName), QByteArray("\xFF\xFE/\0v\0/\0\xE4\0.\0m\0k\0v\0\r\0\n\0/\0v\0/\0z\0.\0m\0k\0v\0\r\0\n\0", 42));
        QStringList Read;
        QVERIFY(ReadLastList(FileName, Read));
        QCOMPARE(Read, (QStringList{"/v/ä.mkv", "/v/z.mkv"}));
        QVERIFY(!WriteLastList(Dir.filePath(QStringLiteral("no/such/folder/list")), {QStringLiteral("/a.mkv")}));
        QCOMPARE(OneLine(QStringLiteral("a\nb\rc\x01")), QStringLiteral("a\\nb\\rc\\x01"));
    }
};

QTEST_GUILESS_MAIN(TestFileIntake)
#include "tst_fileintake.moc"
