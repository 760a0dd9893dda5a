/*
 * Checks the editors' text helpers against fixed tables: tags guessed from a file name, lyrics and
 * IMDb search URLs, which typed addresses may be opened, editor window geometry kept in 96-dpi
 * units and in the settings file, lyrics text files, and the text tree listing of MKV tags. Most
 * checks pair a `_data` slot that fills rows with a slot of the same name that fetches one row and
 * compares the helper's answer. `DumpTree` flattens a listed tree into indented strings, so a
 * whole tree compares as one string list.
 */
#include "EditorWindowGeometry.h"
#include "FieldMapTestUtil.h"
#include "GuessTags.h"
#include "LookUpAddresses.h"
#include "LyricsFile.h"
#include "TIniFile.h"
#include "TagsTreeListing.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace velmora;
using namespace velmora::test;

namespace {

// The tree as indented lines; an expanded node is marked "+".
void DumpTree(const std::vector<TTextTreeNode> &Nodes, int Depth, QStringList &Lines)
{
    // Depth-first, so each node's line comes before its children's lines. Each level adds two
    // blanks: an expanded child of a root prints as "  +Text" and its leaf child as "    Text".
    for (const TTextTreeNode &Node : Nodes) {
        Lines << QString(Depth * 2, QLatin1Char(' ')) + (Node.Expanded ? QStringLiteral("+") : QString()) + Node.Text;
        DumpTree(Node.Children, Depth + 1, Lines);
    }
}

// Starts at depth 0 with an empty list, so the root nodes have no indent.
QStringList DumpTree(const std::vector<TTextTreeNode> &Nodes)
{
    QStringList Lines;
    DumpTree(Nodes, 0, Lines);
    return Lines;
}

// A file that cannot be opened gives a marker text rather than empty bytes, so a missing file
// never compares equal to an empty expected content.
QByteArray FileBytes(const QString &Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestEditorTexts : public QObject
{
    Q_OBJECT

private slots:
    void Guess_data()
    {
        QTest::addColumn<QString>("FileName");
        QTest::addColumn<QString>("Artist");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<int>("Season"); // -1: none found
        QTest::addColumn<int>("Episode");
        QTest::newRow("artist and title") << "/films/Some Artist - Some Title.mkv" << "Some Artist" << "Some Title" << -1 << -1;
        QTest::newRow("no blank before the dash keeps the artist whole") << "Name-Title.mkv" << "Name" << "Title" << -1 << -1;
        QTest::newRow("underscores around the dash") << "Some_Artist_-_Some_Title.mkv" << "Some Artist" << "Some Title" << -1 << -1;
        // Without a dash there is no artist, and the title is cut at the first full stop:
        // "Movie.Name.2020" keeps only "Movie".
        QTest::newRow("cut at the first full stop") << "Movie.Name.2020.mkv" << "" << "Movie" << -1 << -1;
        // Underscores become blanks and the mark stays in the title, while S02E05 is also read as
        // season 2, episode 5.
        QTest::newRow("episode mark") << "Show_Name_S02E05.mkv" << "" << "Show Name S02E05" << 2 << 5;
        QTest::newRow("only the first dash splits") << "A-B-C.mkv" << "A" << "B-C" << -1 << -1;
        QTest::newRow("nothing before the dash") << " - Title.mkv" << "" << "Title" << -1 << -1;
        // Only the file name is searched for the full stop, so the dot in "my.films" does not
        // shorten the title.
        QTest::newRow("dots in the folder do not count") << "/my.films/Film.mkv" << "" << "Film" << -1 << -1;
        // With no full stop the title stays empty, but the episode mark is still found.
        QTest::newRow("no full stop: only the episode mark") << "/tv/Show S01E02" << "" << "" << 1 << 2;
        QTest::newRow("no file") << "" << "" << "" << -1 << -1;
    }

    void Guess()
    {
        QFETCH(QString, FileName);
        QFETCH(QString, Artist);
        QFETCH(QString, Title);
        QFETCH(int, Season);
        QFETCH(int, Episode);
        const TGuessedTags Guess = GuessTags(FileName);
        QCOMPARE(Guess.Artist, Artist);
        QCOMPARE(Guess.Title, Title);
        // The season and episode are compared only when the row expects a mark, so their values
        // are not checked when none is found.
        QCOMPARE(Guess.HasSeasonEpisode, Season >= 0);
        if (Season >= 0) {
            QCOMPARE(Guess.Season, Season);
            QCOMPARE(Guess.Episode, Episode);
        }
    }

    void LyricsQuery_data()
    {
        QTest::addColumn<QStringList>("Fields"); // artist, show title, title, first file
        QTest::addColumn<QString>("Url");        // empty: the warning, nothing opened
        QTest::newRow("every field") << QStringList{"Band", "Show", "Song", "/m/x.mkv"}
                                     << "https://www.google.com/search?as_q=Band%20Show%20Song%20lyrics";
        QTest::newRow("title alone, with a hash") << QStringList{"", "", "#Alive", ""}
                                                  << "https://www.google.com/search?as_q=%23Alive%20lyrics";
        QTest::newRow("accented letters from UTF-8") << QStringList{"", "", "Am\u00e9lie", ""}
                                                     << "https://www.google.com/search?as_q=Am%C3%A9lie%20lyrics";
        QTest::newRow("ampersand and plus are escaped") << QStringList{"Tom & Jerry", "", "C++", ""}
                                                        << "https://www.google.com/search?as_q=Tom%20%26%20Jerry%20C%2B%2B%20lyrics";
        // Here only the folder and the extension go, and underscores become blanks, so
        // "My_Song.final.mkv" searches for "My Song.final".
        QTest::newRow("file name fallback") << QStringList{"", "", "", "/music/My_Song.final.mkv"}
                                            << "https://www.google.com/search?as_q=My%20Song.final%20lyrics";
        QTest::newRow("nothing to search") << QStringList{"", "", "", ""} << "";
    }

    void LyricsQuery()
    {
        QFETCH(QStringList, Fields);
        QFETCH(QString, Url);
        // The fields go in the order the column names them: artist, show title, title, first file.
        const QString Query = LyricsSearchQuery(Fields[0], Fields[1], Fields[2], Fields[3]);
        // A row with no URL checks only that the query is empty, because then nothing is built to
        // open.
        if (Url.isEmpty()) {
            QVERIFY(Query.isEmpty());
            return;
        }
        // Compared fully encoded so each escape counts: "Tom & Jerry" must come out as
        // Tom%20%26%20Jerry, and "é" as its two UTF-8 bytes %C3%A9.
        QCOMPARE(LyricsSearchUrl(QStringLiteral("https://www.google.com"), Query).toString(QUrl::FullyEncoded), Url);
    }

    void LyricsWarningText()
    {
        // The text is compared exactly, including the CR LF between the two sentences.
        QCOMPARE(LyricsNothingToSearchText,
                 QStringLiteral("No available information to execute a query.\r\nPlease fill in the artist and title fields first!"));
    }

    void IMDbFind_data()
    {
        QTest::addColumn<QString>("Host");
        QTest::addColumn<QString>("Show");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QString>("Url");
        // When a show title is given it is searched and the title is ignored, so "Other" never
        // appears.
        QTest::newRow("show title first") << "https://www.imdb.com" << "Am\u00e9lie" << "Other"
                                          << "https://www.imdb.com/find?q=Am%C3%A9lie&s=all";
        QTest::newRow("title without show") << "https://www.imdb.com" << "" << "#Alive"
                                            << "https://www.imdb.com/find?q=%23Alive&s=all";
        QTest::newRow("empty query still opens") << "https://www.imdb.com" << "" << "" << "https://www.imdb.com/find?q=&s=all";
        // The host's trailing slash is not doubled before "find", and "&" and "=" in the query are
        // escaped so they cannot split the query string.
        QTest::newRow("configured host") << "http://mirror.example:8080/" << "" << "A&B=C"
                                         << "http://mirror.example:8080/find?q=A%26B%3DC&s=all";
    }

    void IMDbFind()
    {
        QFETCH(QString, Host);
        QFETCH(QString, Show);
        QFETCH(QString, Title);
        QFETCH(QString, Url);
        QCOMPARE(IMDbFindUrl(Host, Show, Title).toString(QUrl::FullyEncoded), Url);
    }

    void Visit_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("Url"); // empty: refused
        // Only http, https and ftp pass. Leading and trailing blanks are trimmed, scheme and host
        // come out lower-case, and text without a scheme is read as http.
        QTest::newRow("https") << "https://example.com/a?b=c" << "https://example.com/a?b=c";
        QTest::newRow("http with blanks around") << "  http://example.com/  " << "http://example.com/";
        QTest::newRow("ftp") << "ftp://files.example.com/x" << "ftp://files.example.com/x";
        QTest::newRow("upper-case scheme") << "HTTP://Example.com" << "http://example.com";
        QTest::newRow("no scheme reads as http") << "www.example.com/page" << "http://www.example.com/page";
        // Every other kind of address is refused with an empty URL. That includes local paths,
        // script and mail schemes, other programs' schemes, and an http address with no host.
        QTest::newRow("local file") << "file:///etc/passwd" << "";
        QTest::newRow("absolute path") << "/usr/bin/xterm" << "";
        QTest::newRow("script") << "javascript:alert(1)" << "";
        QTest::newRow("mail") << "mailto:someone@example.com" << "";
        QTest::newRow("another program's scheme") << "steam://run/1" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("http without host") << "http:///etc/passwd" << "";
    }

    void Visit()
    {
        QFETCH(QString, Text);
        QFETCH(QString, Url);
        const QUrl Result = VisitUrl(Text);
        // Emptiness is compared first, so a refused row and an accepted row fail as different
        // cases before any text is compared.
        QCOMPARE(Result.isEmpty(), Url.isEmpty());
        if (!Url.isEmpty())
            QCOMPARE(Result.toString(QUrl::FullyEncoded), Url);
    }

    void Geometry_data()
    {
        QTest::addColumn<QRect>("Window");
        QTest::addColumn<int>("Scale");
        QTest::addColumn<bool>("Chapters");
        QTest::addColumn<QRect>("Stored");
        // Sizes are stored scaled back to 96 dpi and positions are kept as they are: at 144 dpi,
        // 1200×900 becomes 800×600, and the negative x stays -30.
        QTest::newRow("unscaled") << QRect(10, 20, 800, 600) << 96 << false << QRect(10, 20, 800, 600);
        QTest::newRow("144 dpi: sizes back to 96, places kept") << QRect(-30, 40, 1200, 900) << 144 << false
                                                                << QRect(-30, 40, 800, 600);
        // With the chapters panel the stored height leaves the panel out. At 96 dpi 800 becomes
        // 600; at 192 dpi 1600 first halves to 800, and the stored height again ends at 600.
        QTest::newRow("chapters panel left out") << QRect(0, 0, 800, 800) << 96 << true << QRect(0, 0, 800, 600);
        QTest::newRow("chapters panel at 192 dpi") << QRect(5, 5, 1600, 1600) << 192 << true << QRect(5, 5, 800, 600);
        // Sizes round to the nearest: 101×96/120 = 80.8 gives 81, and 99×96/120 = 79.2 gives 79.
        QTest::newRow("rounded to the nearest") << QRect(0, 0, 101, 99) << 120 << false << QRect(0, 0, 81, 79);
    }

    void Geometry()
    {
        QFETCH(QRect, Window);
        QFETCH(int, Scale);
        QFETCH(bool, Chapters);
        QFETCH(QRect, Stored);
        QCOMPARE(StoredEditorGeometry(Window, Scale, Chapters), Stored);
        // The way back is checked only without chapters, since `ShownEditorGeometry` gets no panel
        // flag and cannot restore the height that was left out.
        if (!Chapters)
            QCOMPARE(ShownEditorGeometry(Stored, Scale), Window);
    }

    void GeometryInSettingsFile()
    {
        QTemporaryDir Dir;
        const QString Ini = Dir.filePath(QStringLiteral("velmora.ini"));
        QRect Result(1, 1, 1, 1);
        // Only the width kept: the rest stays as the window is.
        {
            TIniFile File(Ini);
            // Only the width is written: 700 at 96 dpi loads at 144 dpi as 700×144/96 = 1050.
            // Place and height come from the passed window, 3, 4 and 444.
            File.WriteInteger(QStringLiteral("Windows"), QStringLiteral("EditVideoDetailsWidth"), 700);
            QVERIFY(File.UpdateFile());
        }
        bool PositionStored = true;
        QVERIFY(LoadEditorGeometry(Ini, QRect(3, 4, 333, 444), 144, Result, &PositionStored));
        QCOMPARE(Result, QRect(3, 4, 1050, 444));
        QVERIFY2(!PositionStored, "without a stored place the window manager places the window");

        // Saved at 144 dpi with chapters: 1200 wide scales to 800, the height ends at 600, and the
        // place 50, 60 is written unscaled.
        QVERIFY(SaveEditorGeometry(Ini, QRect(50, 60, 1200, 1200), 144, true));
        const TIniFile Written(Ini);
        QCOMPARE(Written.ReadInteger("Windows", "EditVideoDetailsWidth", 0), 800);
        QCOMPARE(Written.ReadInteger("Windows", "EditVideoDetailsHeight", 0), 600);
        QCOMPARE(Written.ReadInteger("Windows", "EditVideoDetailsX", 0), 50);
        QCOMPARE(Written.ReadInteger("Windows", "EditVideoDetailsY", 0), 60);
        // Loading at 96 dpi gives back the stored numbers unchanged. With both X and Y present,
        // the place counts as stored.
        QVERIFY(LoadEditorGeometry(Ini, QRect(), 96, Result, &PositionStored));
        QCOMPARE(Result, QRect(50, 60, 800, 600));
        QVERIFY(PositionStored);

        // A settings file that cannot be written answers false.
        QVERIFY(!SaveEditorGeometry(Dir.filePath(QStringLiteral("missing/velmora.ini")), QRect(0, 0, 10, 10), 96, false));
        // Loading with no settings file name fails as well; the pointer for the place flag can be
        // left out.
        QVERIFY(!LoadEditorGeometry(QString(), QRect(), 96, Result));
    }

    void LyricsFiles_data()
    {
        QTest::addColumn<QByteArray>("Bytes");
        QTest::addColumn<QString>("Text");
        // Reading turns every line end into CR LF and drops the final one, so "la\nlä\n" reads as
        // "la\r\nlä".
        QTest::newRow("UTF-8, LF") << QByteArray("la\nl\xc3\xa4\n") << QStringLiteral("la\r\nl\u00e4");
        QTest::newRow("UTF-8 with mark, CR LF") << QByteArray("\xef\xbb\xbf" "one\r\ntwo") << QStringLiteral("one\r\ntwo");
        // The length is given because the UTF-16 bytes contain zeros, which would end a plain C
        // string early.
        QTest::newRow("UTF-16 LE with mark") << QByteArray("\xff\xfe" "a\0\xe9\0\r\0\n\0b\0", 12) << QStringLiteral("a\u00e9\r\nb");
        QTest::newRow("empty lines kept") << QByteArray("a\n\nb\n") << QStringLiteral("a\r\n\r\nb");
    }

    void LyricsFiles()
    {
        QFETCH(QByteArray, Bytes);
        QFETCH(QString, Text);
        QTemporaryDir Dir;
        const QString Name = Dir.filePath(QStringLiteral("lyrics.txt"));
        {
            QFile File(Name);
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write(Bytes);
        }
        QCOMPARE(ReadLyricsFile(Name), Text);
        WriteLyricsFile(Name, Text);
        // Writing gives UTF-8 with CR LF line ends and a trailing CR LF. The expected bytes first
        // fold CR LF to LF, so existing CR LF pairs are not doubled.
        QCOMPARE(FileBytes(Name), Text.toUtf8().replace("\r\n", "\n").replace("\n", "\r\n") + "\r\n");
        // Reading the written file again drops the trailing line end and gives back the same text.
        QCOMPARE(ReadLyricsFile(Name), Text);
    }

    void LyricsFileThatCannotBeWritten()
    {
        QTemporaryDir Dir;
        // Both a write into a missing folder and a read of a missing file throw
        // `std::runtime_error` rather than returning quietly.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, WriteLyricsFile(Dir.filePath("missing/l.txt"), "x"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReadLyricsFile(Dir.filePath("missing.txt")));
    }

    void TreeListing_data()
    {
        QTest::addColumn<QStringList>("Document");
        QTest::addColumn<bool>("Detailed");
        QTest::addColumn<QStringList>("Tree");
        // A document without tags lists a single line of text.
        QTest::newRow("no tags") << QStringList() << false << QStringList{"No tags found."};
        // As the tree shows, targets come before the colon, simple tags are separated by ";", and
        // braces nest child tags. Nodes with children are expanded, and a tag with an empty value
        // lists its name alone.
        QTest::newRow("targets and nested tags")
            << QStringList{"TargetTypeValue=50,TrackUID=7: TITLE=Film{SORT_WITH=Film, The};ACTOR=Ann{CHARACTER=Eve};EMPTY="}
            << false
            << QStringList{"+Tag",
                           "  +Targets",
                           "    TargetTypeValue: 50",
                           "    TrackUID: 7",
                           "  +Simple tag",
                           "    TITLE: Film",
                           "    +Simple tag",
                           "      SORT_WITH: Film, The",
                           "  +Simple tag",
                           "    ACTOR: Ann",
                           "    +Simple tag",
                           "      CHARACTER: Eve",
                           "  +Simple tag",
                           "    EMPTY"};
        // With nothing before the colon, no Targets node is listed.
        QTest::newRow("root tag without targets") << QStringList{": A=1"} << false
                                                  << QStringList{"+Tag", "  +Simple tag", "    A: 1"};
    }

    void TreeListing()
    {
        QFETCH(QStringList, Document);
        QFETCH(bool, Detailed);
        QFETCH(QStringList, Tree);
        TMKVTags Tags;
        BuildDocument(Tags, Document);
        QCOMPARE(DumpTree(ListTagsTree(Tags, Detailed)), Tree);
    }

    void DetailedTreeListing()
    {
        TMKVTags Tags;
        BuildDocument(Tags, {"TargetTypeValue=30: TITLE=Song"});
        // The first simple tag of the first root tag, which is the TITLE built just above.
        TMKVTag &Title = *Tags.Tags[0]->Tags[0];
        Title.TagLanguage = QStringLiteral("ger");
        Title.DefaultLanguage = QStringLiteral("1");
        Title.Binary = QStringLiteral("00ff");
        // A simple tag with no name still gets its expanded node, but no name line under it.
        AddTag(*Tags.Tags[0], QStringLiteral(""), QStringLiteral("nameless"));
        const QStringList Simple{"+Tag", "  +Targets", "    TargetTypeValue: 30", "  +Simple tag", "    TITLE: Song",
                                 "  +Simple tag"};
        QCOMPARE(DumpTree(ListTagsTree(Tags, false)), Simple);
        // The detailed listing adds language, default-language and binary lines after the tag's
        // name line. The plain listing leaves them out.
        QCOMPARE(DumpTree(ListTagsTree(Tags, true)),
                 (QStringList{"+Tag", "  +Targets", "    TargetTypeValue: 30", "  +Simple tag", "    TITLE: Song",
                              "    TagLanguage: ger", "    DefaultLanguage: 1", "    Binary: 00ff", "  +Simple tag"}));
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestEditorTexts)
#include "tst_editortexts.moc"
