#include "EntryPicture.h"
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "TStreamItem.h"
#include "TThumbnailGrabber.h"

#include <QDir>
#include <QFileInfo>
#include <QBuffer>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

const QSize Box(206, 125);

QImage Strip(QColor Color)
{
    QImage Image(16, 125, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Color);
    return Image;
}

QByteArray PngChunk(const QByteArray &Type, const QByteArray &Data)
{
    const QByteArray Body = Type + Data;
    quint32 Crc = 0xFFFFFFFFu;
    for (const char Byte : Body) {
        Crc ^= quint8(Byte);
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
    Crc ^= 0xFFFFFFFFu;
    QByteArray Chunk;
    for (const quint32 Value : {quint32(Data.size())})
        for (int Shift = 24; Shift >= 0; Shift -= 8)
            Chunk += char((Value >> Shift) & 0xFF);
    Chunk += Body;
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Chunk += char((Crc >> Shift) & 0xFF);
    return Chunk;
}

bool Opaque(const QImage &Image)
{
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (qAlpha(Image.pixel(x, y)) != 255)
                return false;
    return true;
}

} // namespace

class TestEntryPicture : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FixtureBuilder> FBuilder;
    QTemporaryDir FTemp;
    QTemporaryDir FCache;
    QString FVideoWithCovers;
    QString FVideoSmallCover;
    QString FVideo;
    QString FAudio;
    const QImage FLeft = Strip(QColor(10, 200, 10));
    const QImage FRight = Strip(QColor(10, 10, 200));

    std::unique_ptr<TStreamItem> Item(const QString &FileName)
    {
        auto Result = std::make_unique<TStreamItem>();
        Result->FileName = FileName;
        Result->MKVTags->LoadFromFile(FileName, true);
        return Result;
    }

    QString CopyOf(const QString &Source, const QString &Name)
    {
        const QString Target = FBuilder->Path(Name);
        QFile::remove(Target);
        return QFile::copy(Source, Target) ? Target : QString();
    }

    // A picture in the desktop's cache for the file, as a file manager leaves it.
    void PutInCache(const QString &FileName, bool Large, QSize Size, QColor Color, qint64 MTime)
    {
        const QString Path = FreedesktopThumbnailFileName(FileName, Large);
        QVERIFY(QDir().mkpath(QFileInfo(Path).path()));
        QImage Picture(Size, QImage::Format_ARGB32);
        Picture.fill(Color);
        QBuffer Buffer;
        Buffer.open(QIODevice::WriteOnly);
        QVERIFY(Picture.save(&Buffer, "png"));
        // Qt's writer cannot write a key with a colon in it, so the chunk is put in by hand,
        // right after the header chunk, as the thumbnailers of the desktop write it.
        QByteArray Png = Buffer.data();
        const QByteArray Text = "Thumb::MTime" + QByteArray(1, '\0') + QByteArray::number(MTime);
        Png.insert(8 + 25, PngChunk("tEXt", Text));
        QFile File(Path);
        QVERIFY(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Png);
    }

    void CheckFilmFrame(const QImage &Picture)
    {
        // 64 x 48 frames fill 164 x 123 between the strips; the band is as wide as both.
        QCOMPARE(Picture.size(), Box);
        QCOMPARE(qAlpha(Picture.pixel(2, 62)), 0);       // left of the band: transparent
        QCOMPARE(Picture.pixelColor(5 + 8, 62), QColor(10, 200, 10));
        QCOMPARE(Picture.pixelColor(205 - 5 - 8, 62), QColor(10, 10, 200));
        const QColor Middle = Picture.pixelColor(103, 62);
        QCOMPARE(Middle.alpha(), 255);
        QVERIFY(Middle != QColor(Qt::black));
    }

private slots:
    void initTestCase()
    {
        SetToolPathsFromProgramFolder(QString());
        // A temporary folder of its own, so that leftover copies can be counted.
        QVERIFY(FTemp.isValid() && FCache.isValid());
        qputenv("TMPDIR", FTemp.path().toUtf8());
        qputenv("XDG_CACHE_HOME", FCache.path().toUtf8());
        FBuilder = std::make_unique<FixtureBuilder>();
        const QString Portrait = FBuilder->MakePicture(QStringLiteral("portrait.jpg"), 300, 450);
        const QString Landscape = FBuilder->MakePicture(QStringLiteral("landscape.png"), 640, 360);
        const QString Small = FBuilder->MakePicture(QStringLiteral("small.png"), 100, 60);
        QVERIFY(!Portrait.isEmpty() && !Landscape.isEmpty() && !Small.isEmpty());
        FixtureRecipe Recipe;
        Recipe.Seconds = 2;
        Recipe.Attachments = {{Portrait, QStringLiteral("cover.jpg"), QString()},
                            {Landscape, QStringLiteral("cover_land.png"), QString()}};
        FVideoWithCovers = FBuilder->Make(Recipe);
        Recipe.Attachments = {{Small, QStringLiteral("small_cover_land.png"), QString()}};
        FVideoSmallCover = FBuilder->Make(Recipe);
        Recipe.Attachments.clear();
        FVideo = FBuilder->Make(Recipe);
        Recipe.Kind = FixtureKind::AudioOnly;
        FAudio = FBuilder->Make(Recipe);
        QVERIFY2(!FVideoWithCovers.isEmpty() && !FVideoSmallCover.isEmpty() && !FVideo.isEmpty() && !FAudio.isEmpty(),
                 qPrintable(FBuilder->LastError()));
    }

    void init()
    {
        QDir(FCache.path() + QStringLiteral("/thumbnails")).removeRecursively();
    }

    void Covers_data()
    {
        QTest::addColumn<QString>("Which");
        QTest::addColumn<bool>("PreferPortrait");
        QTest::addColumn<QSize>("Expected");
        QTest::newRow("portrait preferred") << "covers" << true << QSize(83, 125);
        QTest::newRow("landscape preferred") << "covers" << false << QSize(206, 116);
        // Only a small landscape cover: taken whatever is preferred, and never enlarged.
        QTest::newRow("small one, portrait preferred") << "small" << true << QSize(100, 60);
        QTest::newRow("small one, landscape preferred") << "small" << false << QSize(100, 60);
    }

    void Covers()
    {
        QFETCH(QString, Which);
        QFETCH(bool, PreferPortrait);
        QFETCH(QSize, Expected);
        auto Entry = Item(Which == QLatin1String("covers") ? FVideoWithCovers : FVideoSmallCover);
        const QStringList TempBefore = QDir::temp().entryList({QStringLiteral("TessalyInfo*")}, QDir::Files);
        QCOMPARE(MakeEntryPicture(*Entry, PreferPortrait, Box, FLeft, FRight), TEntryPictureResult::Cover);
        QVERIFY(Entry->Thumbnail);
        QCOMPARE(Entry->Thumbnail->size(), Expected);
        QCOMPARE(Entry->Thumbnail->depth(), 32);
        QVERIFY(Entry->Thumbnail->hasAlphaChannel());
        QVERIFY(Opaque(*Entry->Thumbnail));
        // The extracted copy is gone again.
        QCOMPARE(QDir::temp().entryList({QStringLiteral("TessalyInfo*")}, QDir::Files), TempBefore);
    }

    void AudioWithoutAnything()
    {
        auto Entry = Item(FAudio);
        QCOMPARE(MakeEntryPicture(*Entry, true, Box, FLeft, FRight), TEntryPictureResult::None);
        QVERIFY(!Entry->Thumbnail);
    }

    void MissingFile()
    {
        TStreamItem Entry;
        Entry.FileName = FBuilder->Path(QStringLiteral("gone.mkv"));
        QCOMPARE(MakeEntryPicture(Entry, true, Box, FLeft, FRight), TEntryPictureResult::None);
        QVERIFY(!Entry.Thumbnail);
    }

    void DesktopCache()
    {
        const qint64 MTime = QFileInfo(FAudio).lastModified().toSecsSinceEpoch();
        // Audio: the cached picture shrunk, not framed; the large one wins over the normal one.
        PutInCache(FAudio, false, QSize(128, 72), Qt::red, MTime);
        PutInCache(FAudio, true, QSize(256, 144), Qt::yellow, MTime);
        auto Audio = Item(FAudio);
        QCOMPARE(MakeEntryPicture(*Audio, true, Box, FLeft, FRight), TEntryPictureResult::CachedThumbnail);
        QCOMPARE(Audio->Thumbnail->size(), QSize(206, 116));
        QCOMPARE(Audio->Thumbnail->pixelColor(100, 58), QColor(Qt::yellow));

        // Video: framed as film.
        PutInCache(FVideo, false, QSize(128, 96), Qt::yellow, QFileInfo(FVideo).lastModified().toSecsSinceEpoch());
        auto Video = Item(FVideo);
        QCOMPARE(MakeEntryPicture(*Video, true, Box, FLeft, FRight), TEntryPictureResult::CachedThumbnail);
        QCOMPARE(Video->Thumbnail->size(), Box);
        QCOMPARE(Video->Thumbnail->pixelColor(103, 62), QColor(Qt::yellow));
        QCOMPARE(Video->Thumbnail->pixelColor(5 + 8, 62), QColor(10, 200, 10));

        // A thumbnail of an older version of the file is not the file's picture.
        PutInCache(FVideo, false, QSize(128, 96), Qt::yellow, QFileInfo(FVideo).lastModified().toSecsSinceEpoch() - 100);
        Video->Thumbnail.reset();
        QCOMPARE(MakeEntryPicture(*Video, true, Box, FLeft, FRight), TEntryPictureResult::NeedsFrameGrab);
        QVERIFY(!Video->Thumbnail);
    }

    // Without cover and cached thumbnail a video gets a frame grabbed in the background.
    void GrabbedFrame()
    {
        auto Entry = Item(FVideo);
        QCOMPARE(MakeEntryPicture(*Entry, true, Box, FLeft, FRight), TEntryPictureResult::NeedsFrameGrab);
        QVERIFY(!Entry->Thumbnail);

        TThumbnailGrabber Grabber;
        QSignalSpy Grabbed(&Grabber, &TThumbnailGrabber::Grabbed);
        Grabber.Request(FVideo, 2, Box, FLeft, FRight);
        Grabber.Request(FVideo, 2, Box, FLeft, FRight); // still pending: one grab only
        QVERIFY(Grabber.IsPending(FVideo));
        QVERIFY(Grabbed.wait(30000));
        QCOMPARE(Grabbed.count(), 1);
        QCOMPARE(Grabbed.first().first().toString(), FVideo);
        CheckFilmFrame(Grabbed.first().at(1).value<QImage>());
        QVERIFY(!Grabber.IsPending(FVideo));
        QTest::qWait(200);
        QCOMPARE(Grabbed.count(), 1);
    }

    // The worker makes the whole entry picture: the preferred cover, else for a video a frame; an
    // audio file without either gets none.
    void EntryPicturesOnTheWorker()
    {
        TThumbnailGrabber Grabber;
        QSignalSpy Made(&Grabber, &TThumbnailGrabber::Grabbed);
        Grabber.RequestEntryPicture(FVideoWithCovers, true, false, 2, Box, FLeft, FRight);
        Grabber.RequestEntryPicture(FVideo, true, true, 2, Box, FLeft, FRight);
        Grabber.RequestEntryPicture(FAudio, false, true, 2, Box, FLeft, FRight);
        QTRY_COMPARE_WITH_TIMEOUT(Made.count(), 3, 60000);
        QMap<QString, QImage> Pictures;
        for (const QList<QVariant> &Signal : Made)
            Pictures.insert(Signal.at(0).toString(), Signal.at(1).value<QImage>());
        QCOMPARE(Pictures.value(FVideoWithCovers).size(), QSize(206, 116)); // the landscape cover
        CheckFilmFrame(Pictures.value(FVideo));
        QVERIFY(Pictures.contains(FAudio) && Pictures.value(FAudio).isNull());
    }

    // Clearing the list forgets the pictures asked for: nothing arrives, and asking again works.
    void CancelledRequests()
    {
        TThumbnailGrabber Grabber;
        QSignalSpy Made(&Grabber, &TThumbnailGrabber::Grabbed);
        for (int i = 0; i < 4; ++i)
            Grabber.RequestEntryPicture(i % 2 ? FVideoWithCovers : FVideo, true, true, 2, Box, FLeft, FRight);
        Grabber.CancelAll();
        QVERIFY(!Grabber.IsPending(FVideo));
        QTest::qWait(3000);
        QCOMPARE(Made.count(), 0);
        Grabber.RequestEntryPicture(FVideoWithCovers, true, true, 2, Box, FLeft, FRight);
        QTRY_COMPARE_WITH_TIMEOUT(Made.count(), 1, 30000);
        QCOMPARE(Made.first().at(1).value<QImage>().size(), QSize(83, 125));
    }

    // Names that ffmpeg could take for options or protocols are grabbed all the same; a file
    // that is no video gives a null picture and no crash.
    void GrabbingOddFiles()
    {
        const QString Odd = CopyOf(FVideo, QStringLiteral("-y:odd 'name'.mkv"));
        QVERIFY(!Odd.isEmpty());
        CheckFilmFrame(GrabVideoFramePicture(Odd, 2, Box, FLeft, FRight));
        const QString Text = FBuilder->WriteText(QStringLiteral("fake.mkv"), QStringLiteral("not a video"));
        QVERIFY(GrabVideoFramePicture(Text, 2, Box, FLeft, FRight).isNull());
        // A frame time beyond the end still finds a frame.
        CheckFilmFrame(GrabVideoFramePicture(FVideo, 500, Box, FLeft, FRight));
    }

    void FrameGeometry()
    {
        QImage Wide(400, 100, QImage::Format_ARGB32);
        Wide.fill(Qt::white);
        const QImage Framed = FrameAsFilm(Wide, Box, FLeft, FRight);
        // 400 x 100 fits 174 x 123 as 174 x 44; the band is 3 pixels taller, centred.
        QCOMPARE(Framed.size(), Box);
        const int BandTop = (125 - 47) / 2;
        QCOMPARE(qAlpha(Framed.pixel(100, BandTop - 1)), 0);
        QCOMPARE(Framed.pixelColor(8, BandTop), QColor(10, 200, 10));
        QCOMPARE(Framed.pixelColor(200, BandTop + 20), QColor(10, 10, 200));
        QCOMPARE(Framed.pixelColor(100, BandTop), QColor(Qt::black));
        QCOMPARE(Framed.pixelColor(100, BandTop + 1 + 21), QColor(Qt::white));
        QCOMPARE(qAlpha(Framed.pixel(100, BandTop + 47)), 0);
    }
};

QTEST_MAIN(TestEntryPicture)
#include "tst_entrypicture.moc"
