// The widget-free rules of file intake: which names are taken, the folder walks, the last-list
// file and the dialog texts.
#include "TFileIntake.h"
#include "TNaturalOrder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::FileIntake;

namespace {

// Creates or truncates an empty file and returns true only when it could be opened for writing, so
// a failed setup step fails the test at once.
bool Touch(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::WriteOnly);
}

// Returns the whole content, or an empty array when the file cannot be opened, so a missing file
// compares as no bytes at all.
QByteArray ReadBytes(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// A short write counts as failure, the same as a file that could not be opened.
bool WriteBytes(const QString &FileName, const QByteArray &Bytes)
{
    QFile File(FileName);
    return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size();
}

// Makes an empty file or a folder under a name given as bytes, which QFile cannot do for bytes
// that are no UTF-8.
bool TouchBytes(const QByteArray &Path)
{
    // O_EXCL makes the call fail if the name already exists, so true means this call made the
    // file; the handle is closed at once because only the name matters.
    const int Handle = ::open(Path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    return Handle >= 0 && ::close(Handle) == 0;
}

bool MakeFolderBytes(const QByteArray &Path)
{
    // Returns false when the name exists or the file system will not store these bytes; 0755 lets
    // the walk list and enter the folder.
    return ::mkdir(Path.constData(), 0755) == 0;
}

// Restores the working folder when the test leaves it.
class TWorkingFolder
{
public:
    // The previous path is taken before switching, so the destructor returns there even when a
    // failing QCOMPARE leaves the slot early.
    explicit TWorkingFolder(const QString &Path) : FPrevious(QDir::currentPath()) { QDir::setCurrent(Path); }
    ~TWorkingFolder() { QDir::setCurrent(FPrevious); }

private:
    QString FPrevious;
};

} // namespace

// Each private slot is one test; a slot named X_data fills rows that QFETCH reads in X, which then
// runs once per row.
class TestFileIntake : public QObject
{
    Q_OBJECT

private slots:
    void ExtensionsByFolding_data()
    {
        QTest::addColumn<QString>("Name");
        QTest::addColumn<bool>("Unicode");
        QTest::addColumn<bool>("Ascii");
        // Only the extension after the last dot of the final path part decides, as the rows with a
        // dotted folder and a .txt tail show; a name that is only a dot and an extension still
        // counts.
        QTest::newRow("lower") << "/v/a.mkv" << true << true;
        QTest::newRow("mixed case") << "/v/a.Mk3D" << true << true;
        QTest::newRow("every kind") << "a.mks" << true << true;
        QTest::newRow("audio") << "a.MKA" << true << true;
        // The only row where the two foldings differ: ASCII folding leaves this non-ASCII letter
        // as it is, so the name matches no extension.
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
        // Every name is checked under both foldings, so one row pins both modes.
        QCOMPARE(IsMatroskaExtension(Name, TFolding::Unicode), Unicode);
        QCOMPARE(IsMatroskaExtension(Name, TFolding::Ascii), Ascii);
    }

    void FileTypeEntries_data()
    {
        QTest::addColumn<int>("Index");
        QTest::addColumn<QString>("Accepted"); // of a.mkv a.mka a.mks a.mk3d, as letters v a s 3
        QTest::addColumn<QString>("KindWord");
        QTest::addColumn<int>("BrowserPatterns");
        // Index 0 is the combined entry and 1 to 4 the single kinds; at -1 and 5 the walk takes
        // nothing, while the kind word and the browser patterns fall back to those of the combined
        // entry.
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
        // The names mix case, so every row also checks that WalkAccepts ignores the case of the
        // extension; each accepted name appends its letter, e.g. index 0 builds "vas3".
        const QList<QPair<QString, QChar>> Names{{"A.MKV", 'v'}, {"a.mka", 'a'}, {"a.Mks", 's'}, {"a.mk3d", '3'}};
        for (const auto &[Name, Letter] : Names)
            if (WalkAccepts(Index, Name))
                Taken += Letter;
        QCOMPARE(Taken, Accepted);
        // A name without a Matroska extension is refused by every index, the combined one
        // included.
        QVERIFY(!WalkAccepts(Index, QStringLiteral("a.avi")));
        QCOMPARE(FileTypeKindWord(Index), KindWord);
        QCOMPARE(BrowserNameFilters(Index).size(), BrowserPatterns);
    }

    void DialogTexts()
    {
        // Lines inside a dialog text are joined with CR LF.
        QCOMPARE(FolderQuestion(QStringLiteral("/v/"), 5, 0),
                 QStringLiteral("/v/\r\ncontains 5 Matroska files.\r\nRecurse all subfolders?"));
        QCOMPARE(UnsupportedDropText(QStringLiteral("/v/a.avi")), QStringLiteral("/v/a.avi\r\nFile format not supported."));
        QCOMPARE(DeleteFilesQuestion(3), QStringLiteral("Are you sure you want to move selected 3 files to the trash?"));
        QCOMPARE(OpenDialogTitle(), QStringLiteral("Open Matroska file..."));
        // A doubled delimiter collapses to one, and the root "/" stays "/" instead of becoming
        // empty or "//".
        QCOMPARE(WithTrailingDelimiter(QStringLiteral("/v//")), QStringLiteral("/v/"));
        QCOMPARE(WithTrailingDelimiter(QStringLiteral("/")), QStringLiteral("/"));
    }

    // Each filter shows one list of patterns, and a dialog that matches names case-sensitively
    // (as the system's dialogs do) still finds upper-case extensions with it.
    void OpenDialogFilters_data()
    {
        QTest::addColumn<QString>("Shown");
        QTest::addColumn<QStringList>("Matched");
        QTest::addColumn<QStringList>("NotMatched");
        // Qt separates filter entries with ";;"; the six entries are the combined one, the four
        // kinds and all files, in the order the rows below index them.
        const QStringList Filters = ToQtFilter(OpenDialogFilter()).split(QStringLiteral(";;"));
        QCOMPARE(Filters.size(), 6);
        QTest::newRow("all supported")
            << Filters.at(0) << QStringList{"a.mkv", "B.MKA", "c.mks", "D.MK3D"} << QStringList{"a.avi", "a.mkv.txt"};
        QTest::newRow("mkv") << Filters.at(1) << QStringList{"a.mkv", "A.MKV"} << QStringList{"a.mka"};
        QTest::newRow("mka") << Filters.at(2) << QStringList{"a.mka", "A.MKA"} << QStringList{"a.mkv"};
        QTest::newRow("mks") << Filters.at(3) << QStringList{"a.mks", "A.MKS"} << QStringList{"a.mkv"};
        QTest::newRow("mk3d") << Filters.at(4) << QStringList{"a.mk3d", "A.MK3D"} << QStringList{"a.mkv"};
        // The all-files entry must take names with no extension and hidden names, so no row lists
        // a name it must refuse.
        QTest::newRow("all files") << Filters.at(5) << QStringList{"a.avi", "README", ".hidden"} << QStringList{};
    }
    void OpenDialogFilters()
    {
        QFETCH(QString, Shown);
        QFETCH(QStringList, Matched);
        QFETCH(QStringList, NotMatched);
        // How Qt splits a filter into its description and patterns.
        static const QRegularExpression Filter(QStringLiteral("^(.*) \\(([^()]*)\\)$"));
        const QRegularExpressionMatch Parts = Filter.match(Shown);
        QVERIFY2(Parts.hasMatch(), qPrintable(Shown));
        // A parenthesis left in the description would mean the string carried more than one
        // pattern list.
        QVERIFY2(!Parts.captured(1).contains(QLatin1Char('(')), qPrintable(Shown)); // one list only
        const QStringList Patterns = Parts.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Duplicates would collapse in the set, so equal sizes prove that each pattern appears
        // once.
        QCOMPARE(QSet<QString>(Patterns.begin(), Patterns.end()).size(), Patterns.size());
        // wildcardToRegularExpression anchors the pattern, and a QRegularExpression made without
        // options is case-sensitive, so an upper-case name can match only through an upper-case
        // pattern.
        const auto Matches = [&Patterns](const QString &Name) {
            for (const QString &Pattern : Patterns)
                if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(Pattern)).match(Name).hasMatch())
                    return true;
            return false;
        };
        for (const QString &Name : Matched)
            QVERIFY2(Matches(Name), qPrintable(Shown + QStringLiteral(" misses ") + Name));
        for (const QString &Name : NotMatched)
            QVERIFY2(!Matches(Name), qPrintable(Shown + QStringLiteral(" takes ") + Name));
    }

    void EntryNames_data()
    {
        QTest::addColumn<QString>("Given");
        QTest::addColumn<QString>("Entry"); // "~" stands for the working folder
        // Names are made absolute against the working folder and lose ".", ".." and doubled
        // slashes, while a symbolic link keeps its own name instead of its target's.
        QTest::newRow("absolute") << "/v/a.mkv" << "/v/a.mkv";
        QTest::newRow("relative") << "a.mkv" << "~/a.mkv";
        QTest::newRow("dot and doubled slash") << "./sub//a.mkv" << "~/sub/a.mkv";
        QTest::newRow("dot-dot") << "sub/../a.mkv" << "~/a.mkv";
        QTest::newRow("absolute, uncleaned") << "/v/./x/../a.mkv" << "/v/a.mkv";
        QTest::newRow("link kept, not resolved") << "link.mkv" << "~/link.mkv";
        QTest::newRow("empty stays empty") << "" << "";
    }
    void EntryNames()
    {
        QFETCH(QString, Given);
        QFETCH(QString, Entry);
        QTemporaryDir Dir;
        QVERIFY(Touch(Dir.filePath(QStringLiteral("a.mkv"))));
        // link.mkv points at a.mkv, so the "link kept" row can tell a cleaned name from a resolved
        // one.
        QVERIFY(QFile::link(Dir.filePath(QStringLiteral("a.mkv")), Dir.filePath(QStringLiteral("link.mkv"))));
        const TWorkingFolder Working(Dir.path());
        // The working folder is switched before "~" is replaced, so the expected text uses the
        // same folder that EntryName resolves against.
        Entry.replace(QLatin1Char('~'), QDir::currentPath());
        QCOMPARE(EntryName(Given), Entry);
        // Feeding the result back must give it again, so EntryName is idempotent on its own
        // output.
        QCOMPARE(EntryName(Entry), Entry);
        // A name that is no UTF-8 is placed the same way and stays marked.
        if (!Given.isEmpty()) {
            // Appending the lone byte 0xE9 makes the bytes invalid UTF-8; the shown form puts that
            // byte as escape text after the cleaned name.
            const QString Latin1 = EntryName(NameFromBytes(QFile::encodeName(Given) + "\xE9"));
            QVERIFY(IsUndecodableName(Latin1));
            QCOMPARE(ShownName(Latin1), Entry + QStringLiteral("\\xE9"));
        }
    }

    void NamesFromBytes_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<bool>("Undecodable");
        QTest::addColumn<QString>("Shown");
        // In the Shown column each byte that is not part of valid UTF-8 is written as a
        // backslash-x escape, while valid sequences show as their characters.
        QTest::newRow("ASCII") << QByteArray("/v/cafe.mkv") << false << "/v/cafe.mkv";
        QTest::newRow("UTF-8") << QByteArray("/v/caf\xC3\xA9.mkv") << false << "/v/café.mkv";
        // A properly encoded U+FFFD must not be mistaken for the mark of a failed decode, so the
        // name stays decodable.
        QTest::newRow("U+FFFD written as UTF-8 is a name") << QByteArray("/v/\xEF\xBF\xBD.mkv") << false << "/v/\uFFFD.mkv";
        QTest::newRow("Latin-1") << QByteArray("/v/caf\xE9.mkv") << true << "/v/caf\\xE9.mkv";
        QTest::newRow("Latin-1 beside UTF-8") << QByteArray("/v/\xC3\xA9t\xE9.mkv") << true << "/v/ét\\xE9.mkv";
        QTest::newRow("cut sequence at the end") << QByteArray("/v/a\xC3") << true << "/v/a\\xC3";
        // An overlong form and an encoded surrogate are rejected like any invalid sequence, each
        // of their bytes escaped separately.
        QTest::newRow("overlong slash") << QByteArray("/v/\xC0\xAF.mkv") << true << "/v/\\xC0\\xAF.mkv";
        QTest::newRow("surrogate") << QByteArray("/v/\xED\xA0\x80") << true << "/v/\\xED\\xA0\\x80";
    }
    void NamesFromBytes()
    {
        QFETCH(QByteArray, Bytes);
        QFETCH(bool, Undecodable);
        QFETCH(QString, Shown);
        const QString Name = NameFromBytes(Bytes);
        QCOMPARE(IsUndecodableName(Name), Undecodable);
        QCOMPARE(ShownName(Name), Shown);
        // A decodable name is cleaned like any other, while an undecodable one comes back from
        // EntryName unchanged.
        QCOMPARE(EntryName(Name), Undecodable ? Name : Shown);
        // A marked, undecodable string must never happen to name a file that exists.
        QVERIFY(!QFileInfo::exists(Name) || !Undecodable);
        if (Undecodable)
            QCOMPARE(UndecodableNameText(Name),
                     QStringLiteral("Error loading, file name is not valid UTF-8 and cannot be opened: ") + Shown);
        // A dropped address carries the same bytes percent-encoded.
        QUrl Url(QStringLiteral("file://"));
        // Every byte except '/' is percent-encoded and set in tolerant mode, giving the URL a drop
        // would carry; DroppedName must recover the very string that NameFromBytes made.
        Url.setPath(QString::fromLatin1(Bytes.toPercentEncoding("/")), QUrl::TolerantMode);
        QCOMPARE(DroppedName(Url), Name);
    }

    void DroppedAddresses()
    {
        // fromLocalFile percent-encodes the space, '#' and '%', and DroppedName must undo that
        // exactly once, so the literal "%20" stays in the name.
        QCOMPARE(DroppedName(QUrl::fromLocalFile(QStringLiteral("/v/ü b#1%20.mkv"))), QStringLiteral("/v/ü b#1%20.mkv"));
        // A non-file address passes through as its full text.
        QCOMPARE(DroppedName(QUrl(QStringLiteral("https://example.org/a.mkv"))), QStringLiteral("https://example.org/a.mkv"));
        const QString Latin1 = DroppedName(QUrl::fromEncoded("file:///v/caf%E9.mkv"));
        QVERIFY(IsUndecodableName(Latin1));
        QCOMPARE(UnsupportedDropText(DroppedName(QUrl::fromEncoded("file:///v/caf%E9.avi"))),
                 QStringLiteral("/v/caf\\xE9.avi\r\nFile format not supported."));
        QVERIFY(DroppedNameAccepted(Latin1)); // so adding it says what is wrong with it
    }

    void NaturalOrder_data()
    {
        QTest::addColumn<QString>("First");
        QTest::addColumn<QString>("Second");
        // The pairs pin the rules: digit runs compare by value, letters compare without case, and
        // case or leading zeros only break ties, so names that look equal still get a strict
        // order.
        QTest::newRow("numbers by value") << "S01E2.mkv" << "S01E10.mkv";
        QTest::newRow("numbers by value, other case") << "s01e2.mkv" << "S01E10.mkv";
        QTest::newRow("letters ignore case") << "apple.mkv" << "Banana.mkv";
        QTest::newRow("same but case: lower first") << "show.mkv" << "Show.mkv";
        QTest::newRow("same number, more zeros: still an order") << "E02.mkv" << "E2.mkv";
        QTest::newRow("season before episode digits") << "S1E9.mkv" << "S2E1.mkv";
    }
    void NaturalOrder()
    {
        QFETCH(QString, First);
        QFETCH(QString, Second);
        const TNaturalOrder Order;
        // Both directions and the zero on equal input are checked, since std::sort needs a strict
        // weak order.
        QVERIFY(Order.Compare(First, Second) < 0);
        QVERIFY(Order.Compare(Second, First) > 0);
        QCOMPARE(Order.Compare(First, First), 0);
        // Arrange returns positions into its input, not names; {Second, First} gives {1, 0}
        // because First sits at position 1.
        QCOMPARE(Order.Arrange({Second, First}), (QList<qsizetype>{1, 0}));
        QCOMPARE(Order.Arrange({First, Second}), (QList<qsizetype>{0, 1}));
    }

    // Arranging a whole folder by collation keys gives the order of sorting with Compare, on
    // names where the two steps of Compare and its code-point tie-break all decide.
    void NaturalOrderOfAFolder()
    {
        // The names pit case, accents, leading zeros, spaces, punctuation, ß against ss, CJK text
        // and a name with no extension against each other, so each step of the comparison decides
        // somewhere.
        QStringList Names{"show.mkv", "Show.mkv", "SHOW.mkv", "E02.mkv", "E2.mkv", "e2.mkv", "E10.mkv",
                          "S01E2.mkv", "s01e10.mkv", "S1E9.mkv", "Émile.mkv", "emile.mkv", "Emile.mkv",
                          "zeta.mkv", "Zeta 2.mkv", "zeta 10.mkv", "a-b.mkv", "a b.mkv", "ab.mkv", "_x.mkv",
                          "1.mkv", "01.mkv", "001.mkv", "10.mkv", "9.mkv", "ß.mkv", "ss.mkv", "日本.mkv", "x"};
        // Reversed so the input is not already in order, which would let an Arrange that returns 0
        // to n-1 pass.
        std::reverse(Names.begin(), Names.end());
        const TNaturalOrder Order;
        QStringList Expected = Names;
        // TNaturalOrder serves as the comparison object of std::sort; Arrange must reproduce that
        // order position by position.
        std::sort(Expected.begin(), Expected.end(), Order);
        QStringList Arranged;
        for (const qsizetype Position : Order.Arrange(Names))
            Arranged << Names.at(Position);
        QCOMPARE(Arranged, Expected);
        // An empty input gives no positions and a single name gives just {0}.
        QCOMPARE(Order.Arrange({}), QList<qsizetype>());
        QCOMPARE(Order.Arrange({"one"}), QList<qsizetype>{0});
    }

    // Episodes enter the list in the order a file manager shows them, whatever the order the
    // file system lists them in; sub-folders come first.
    void WalkTakesNaturalOrder()
    {
        QTemporaryDir Dir;
        const QString Root = Dir.path() + QLatin1Char('/');
        QStringList Episodes;
        // Three casings rotate by episode number mod 3, so the expected order 1 to 12 holds only
        // if case is ignored and 10 to 12 compare by value after 9.
        for (int Episode = 1; Episode <= 12; ++Episode)
            Episodes << (Episode % 3 == 0 ? QStringLiteral("SHOW s01e%1.MKV")
                                          : Episode % 3 == 1 ? QStringLiteral("Show S01E%1.mkv")
                                                             : QStringLiteral("show S01E%1.mkv"))
                            .arg(Episode);
        // Made out of order, so the file system's own order is not the answer by chance.
        for (const int Index : {7, 0, 11, 2, 9, 1, 4, 10, 3, 8, 5, 6})
            QVERIFY(Touch(Root + Episodes.at(Index)));
        // "extras 9" must come before "Extras 10" although plain code-point order puts 'E' before
        // 'e' and '1' before '9'.
        QVERIFY(QDir().mkpath(Root + QStringLiteral("Extras 10")));
        QVERIFY(QDir().mkpath(Root + QStringLiteral("extras 9")));
        QVERIFY(Touch(Root + QStringLiteral("Extras 10/b.mkv")));
        QVERIFY(Touch(Root + QStringLiteral("extras 9/a.mkv")));
        // Both sub-folder files come first, then the twelve episodes in number order.
        QStringList Expected{Root + QStringLiteral("extras 9/a.mkv"), Root + QStringLiteral("Extras 10/b.mkv")};
        for (const QString &Episode : std::as_const(Episodes))
            Expected << Root + Episode;

        QStringList Files;
        TWalkCallbacks Adding;
        Adding.OnFile = [&Files](const QString &Name) { Files << Name; };
        // The root is given with its trailing '/'; true means the walk was not stopped.
        QVERIFY(WalkFiles(Root, true, 0, Adding));
        QCOMPARE(Files, Expected);
        QStringList Folders;
        TWalkCallbacks Counting;
        Counting.OnFolder = [&Folders](const QString &Folder) { Folders << Folder; };
        // OnFolder reports each folder as it is entered, root first and in natural order; 14 is
        // the twelve episodes plus the two files in sub-folders.
        QCOMPARE(CountFiles(Root, true, 0, Counting), 14);
        QCOMPARE(Folders, (QStringList{Root, Root + QStringLiteral("extras 9/"), Root + QStringLiteral("Extras 10/")}));
    }

    // Names that are no UTF-8 are met on the walk and reported, not lost or mistaken for others.
    void WalkMeetsNamesThatAreNoUtf8()
    {
        QTemporaryDir Dir;
        const QString Root = Dir.path() + QLatin1Char('/');
        const QByteArray RootBytes = QFile::encodeName(Root);
        // Both names carry bytes that are invalid UTF-8; when the file system will not store them,
        // the test is skipped, not failed.
        if (!TouchBytes(RootBytes + "caf\xE9.mkv") || !MakeFolderBytes(RootBytes + "d\xE9j\xE0"))
            QSKIP("the file system here refuses names that are no UTF-8");
        QVERIFY(TouchBytes(RootBytes + "d\xE9j\xE0/inside.mkv"));
        QVERIFY(Touch(Root + QStringLiteral("good.mkv")));
        QStringList Files;
        QStringList Skipped;
        TWalkCallbacks Adding;
        Adding.OnFile = [&Files](const QString &Name) { Files << Name; };
        Adding.OnSkippedFolder = [&Skipped](const QString &Folder, const QString &Reason) {
            Skipped << Folder + QStringLiteral(": ") + Reason;
        };
        QVERIFY(WalkFiles(Root, true, 0, Adding));
        // The undecodable file still reaches OnFile, marked, while the undecodable folder is never
        // entered, so inside.mkv is not among the files.
        QCOMPARE(Files.size(), 2);
        QVERIFY(IsUndecodableName(Files.at(0)));
        QCOMPARE(ShownName(Files.at(0)), Root + QStringLiteral("caf\\xE9.mkv"));
        QCOMPARE(Files.at(1), Root + QStringLiteral("good.mkv"));
        QCOMPARE(Skipped, QStringList{Root + QStringLiteral("d\\xE9j\\xE0/: the folder name is not valid UTF-8")});
        // Counting skips the same folder, so it agrees with the walk.
        QCOMPARE(CountFiles(Root, true, 0), 2);
    }

    void WalkOrderStopAndLoops()
    {
        QTemporaryDir Dir;
        const QString Root = Dir.path() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(Root + QStringLiteral("sub/deeper")));
        // A folder whose name has a Matroska extension is entered like any folder, so its e.mkv is
        // found.
        QVERIFY(QDir().mkpath(Root + QStringLiteral("folder.mkv"))); // a folder is never a file
        for (const char *Name : {"a.mkv", "b.txt", "sub/c.mka", "sub/deeper/d.mks", "folder.mkv/e.mkv"})
            QVERIFY(Touch(Root + QString::fromLatin1(Name)));
        // "up" links back to the root, so following it would loop without end.
        QVERIFY(QFile::link(Root, Root + QStringLiteral("sub/deeper/up")));
        // A link to nothing is no folder, so only its name is judged.
        QVERIFY(QFile::link(Root + QStringLiteral("nowhere"), Root + QStringLiteral("dangling.mkv")));

        int Folders = 0;
        TWalkCallbacks Counting;
        Counting.OnFolder = [&Folders](const QString &) { ++Folders; };
        // dangling.mkv counts as a name; adding it later reports the missing file.
        QCOMPARE(CountFiles(Root, true, 0, Counting), 5);
        // Four folders: the root, folder.mkv, sub and sub/deeper; the "up" link is not counted as
        // one.
        QCOMPARE(Folders, 4);
        // Without recursion only the root's a.mkv and dangling.mkv count.
        QCOMPARE(CountFiles(Root, false, 0), 2);

        QStringList Files;
        QStringList Skipped;
        TWalkCallbacks Adding;
        Adding.OnFile = [&Files](const QString &Name) { Files << Name; };
        Adding.OnSkippedFolder = [&Skipped](const QString &Folder, const QString &) { Skipped << Folder; };
        QVERIFY(WalkFiles(Root, true, 0, Adding));
        // Depth-first with each folder's sub-folders before its own files: folder.mkv's file, then
        // sub/deeper's, then sub's, then the root's two.
        QCOMPARE(Files, (QStringList{Root + "folder.mkv/e.mkv", Root + "sub/deeper/d.mks", Root + "sub/c.mka",
                                     Root + "a.mkv", Root + "dangling.mkv"}));
        // The looping link is reported as a skipped folder, with '/' added, instead of being
        // entered.
        QCOMPARE(Skipped, QStringList{Root + "sub/deeper/up/"});

        // A stop is looked at before every entry and ends the walk at every depth.
        Files.clear();
        // The stop answers true once one file is taken; the walk then returns false, and no second
        // file arrives from any depth.
        Adding.ShouldStop = [&Files] { return Files.size() >= 1; };
        QVERIFY(!WalkFiles(Root, true, 0, Adding));
        QCOMPARE(Files.size(), 1);

        Skipped.clear();
        // A missing root is reported through OnSkippedFolder with '/' added, and the call still
        // returns true.
        QVERIFY(WalkFiles(Root + QStringLiteral("missing"), true, 0, Adding));
        QCOMPARE(Skipped, QStringList{Root + "missing/"});
    }

    void LastListReading_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<QStringList>("Lines");
        // The reader picks the encoding from a leading byte-order mark and splits lines on CR LF,
        // LF or CR; a final terminator adds no empty line, while empty lines between names are
        // kept. In the last row the first bytes look like the UTF-32 LE mark, yet the text must
        // still be read as UTF-16 LE, keeping the leading U+0000.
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
        // A missing file makes ReadLastList return false and empty the list, though Read still
        // held the lines of the previous read.
        QVERIFY(!ReadLastList(Dir.filePath(QStringLiteral("missing")), Read));
        QVERIFY(Read.isEmpty());
    }

    void LastListToSaveAtClose_data()
    {
        QTest::addColumn<QStringList>("Listed");
        QTest::addColumn<QStringList>("NotLoaded");
        QTest::addColumn<QStringList>("Saved");
        QTest::addColumn<int>("Failed");
        // Listed names come first in their order, then the names not yet loaded in theirs; a name
        // in both is written once, names of files that are gone are left out and counted in the
        // last column, and a relative name is made absolute.
        QTest::newRow("listed only") << QStringList{"b", "a"} << QStringList{} << QStringList{"b", "a"} << 0;
        QTest::newRow("the rest after the listed")
            << QStringList{"a"} << QStringList{"c", "b"} << QStringList{"a", "c", "b"} << 0;
        QTest::newRow("a name listed meanwhile is written once")
            << QStringList{"a", "c"} << QStringList{"b", "c"} << QStringList{"a", "c", "b"} << 0;
        QTest::newRow("gone files fail, listed or not")
            << QStringList{"a", "gone1"} << QStringList{"gone2", "b"} << QStringList{"a", "b"} << 2;
        QTest::newRow("relative rest made absolute")
            << QStringList{"a"} << QStringList{"./b"} << QStringList{"a", "b"} << 0;
    }
    void LastListToSaveAtClose()
    {
        QFETCH(QStringList, Listed);
        QFETCH(QStringList, NotLoaded);
        QFETCH(QStringList, Saved);
        QFETCH(int, Failed);
        QTemporaryDir Dir;
        for (const char *Name : {"a", "b", "c"})
            QVERIFY(Touch(Dir.filePath(QString::fromLatin1(Name))));
        const TWorkingFolder Working(Dir.path());
        // Plain names are put inside the temporary folder, but "./b" is left as given, so the
        // relative row reaches LastListToSave in its relative form; gone1 and gone2 are never
        // made.
        const auto InDir = [&Dir](QStringList Names) {
            for (QString &Name : Names)
                if (!Name.startsWith(QLatin1Char('.')))
                    Name = Dir.filePath(Name);
            return Names;
        };
        // Starting at -1 proves that LastListToSave writes the count even when it is zero.
        int Counted = -1;
        QCOMPARE(LastListToSave(InDir(Listed), InDir(NotLoaded), Counted), InDir(Saved));
        QCOMPARE(Counted, Failed);
    }

    void LastListWriting()
    {
        QTemporaryDir Dir;
        const QString FileName = Dir.filePath(QStringLiteral("velmora.lastlist"));
        QStringList Skipped;
        // Names holding CR or LF are left out and handed back in Skipped, since the file keeps one
        // name per line.
        QVERIFY(WriteLastList(FileName, {QStringLiteral("/v/ä.mkv"), QStringLiteral("/v/a\nb.mkv"), QStringLiteral("/v/c\r.mkv"),
                                         QStringLiteral("/v/z.mkv")},
                              &Skipped));
        QCOMPARE(Skipped, (QStringList{"/v/a\nb.mkv", "/v/c\r.mkv"}));
        // The written bytes are compared exactly and then read back, so the writer and the reader
        // must agree on the format.
        QCOMPARE(ReadBytes(FileName), QByteArray("\xFF\xFE/\0v\0/\0\xE4\0.\0m\0k\0v\0\r\0\n\0/\0v\0/\0z\0.\0m\0k\0v\0\r\0\n\0", 42));
        QStringList Read;
        QVERIFY(ReadLastList(FileName, Read));
        QCOMPARE(Read, (QStringList{"/v/ä.mkv", "/v/z.mkv"}));
        // A folder that does not exist makes WriteLastList return false; the Skipped argument may
        // be left out.
        QVERIFY(!WriteLastList(Dir.filePath(QStringLiteral("no/such/folder/list")), {QStringLiteral("/a.mkv")}));
        // OneLine writes CR, LF and other control characters as backslash escapes, so any name
        // fits on one shown line.
        QCOMPARE(OneLine(QStringLiteral("a\nb\rc\x01")), QStringLiteral("a\\nb\\rc\\x01"));
    }
};

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestFileIntake)
#include "tst_fileintake.moc"
