/*
 * Builds ten tagged Matroska fixtures, loads them into the main window's stream list, waits for
 * their pictures, and saves screenshots of the window and list. Simple and Tag build the tag XML
 * for each fixture. The screenshots go to the folder in VELMORA_SCREENSHOT_DIR, or to the temp
 * folder when it is unset. A header section is then resized and the window destroyed, and a second
 * window must come up with that width, so stored column widths have to outlive the first window.
 */
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "TAppLog.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"
#include "TFormMain.h"
#include "WindowTestSetup.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Only Value is HTML-escaped; Name and Children go in raw, so Children can hold nested Simple
// elements, such as a CHARACTER inside an ACTOR.
QString Simple(const QString &Name, const QString &Value, const QString &Children = {})
{
    QString Text = Value.toHtmlEscaped();
    return QStringLiteral("<Simple><Name>%1</Name><String>%2</String>%3</Simple>").arg(Name, Text, Children);
}

// Level is the TargetTypeValue text: "30" for each entry's own values and "50" for the shared
// album values.
QString Tag(const QString &Level, const QString &Simples)
{
    return QStringLiteral("<Tag><Targets><TargetTypeValue>%1</TargetTypeValue></Targets>%2</Tag>").arg(Level, Simples);
}

} // namespace

// The main window's list filled with tagged files, painted and saved as a picture for a person
// to look at; the test itself checks that every entry got its picture and its rows.
class TestListScreen : public QObject
{
    Q_OBJECT

private:
    // Handed to PrepareWindowTest and kept for the whole test case.
    QTemporaryDir FDir;

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareWindowTest(FDir));
    }

    void FilledList()
    {
        FixtureBuilder Builder;
        const QString Portrait = Builder.MakePicture(QStringLiteral("p.jpg"), 300, 450);
        const QString Landscape = Builder.MakePicture(QStringLiteral("l.png"), 640, 360);
        QStringList Files;
        for (int i = 0; i < 10; ++i) {
            FixtureRecipe Recipe;
            // Entries 2, 5 and 8 are audio-only and get the .mka extension; the other seven are
            // video with audio.
            Recipe.Kind = i % 3 == 2 ? FixtureKind::AudioOnly : FixtureKind::VideoWithAudio;
            Recipe.FileName = QStringLiteral("Entry %1 - Name.%2").arg(i).arg(Recipe.Kind == FixtureKind::AudioOnly ? "mka" : "mkv");
            // Entries 3 and 8 get no cover, which leaves eight covers. Odd entries get the
            // landscape picture and even ones the portrait.
            if (i != 3 && i != 8)
                Recipe.Attachments << FixtureAttachment{i % 2 ? Landscape : Portrait,
                                                      i % 2 ? QStringLiteral("cover_land.png") : QStringLiteral("cover.jpg"),
                                                      QString()};
            QString Actors;
            // Odd entries get nine actors and even ones three, each actor with a nested CHARACTER.
            for (int a = 0; a < (i % 2 ? 9 : 3); ++a)
                Actors += Simple(QStringLiteral("ACTOR"), QStringLiteral("Actor Number %1").arg(a),
                                 Simple(QStringLiteral("CHARACTER"), QStringLiteral("Character %1").arg(a)));
            QStringList Comment;
            // Entries 0, 4 and 8 get eight long comment lines and the rest get three. Entry 8's
            // comment is expanded for the last screenshot.
            for (int c = 0; c < (i % 4 == 0 ? 8 : 3); ++c)
                Comment << QStringLiteral("Comment line %1 that goes on and on with many words until it no longer "
                                          "fits into its column").arg(c + 1);
            // The values vary with i. For entry 4 the rating is "4.5", the key "5A", the BPM "124"
            // and the play counter 12.
            const QString Level30 =
                Simple(QStringLiteral("ARTIST"), QStringLiteral("The Artist %1").arg(i)) +
                Simple(QStringLiteral("TITLE"), QStringLiteral("A Rather Long Title Of Entry Number %1").arg(i)) +
                Simple(QStringLiteral("GENRE"), QStringLiteral("Drama")) +
                Simple(QStringLiteral("RATING"), QString::number(i % 6) + QStringLiteral(".5")) +
                Simple(QStringLiteral("INITIAL_KEY"), QStringLiteral("%1A").arg(i + 1)) +
                Simple(QStringLiteral("BPM"), QStringLiteral("12%1").arg(i)) +
                Simple(QStringLiteral("PLAY_COUNTER"), QString::number(i * 3)) +
                Simple(QStringLiteral("COMPOSER"), QStringLiteral("Composer %1").arg(i)) +
                Simple(QStringLiteral("DATE_RELEASED"), QStringLiteral("2021-05-04T10:00:00")) +
                Simple(QStringLiteral("COPYRIGHT"), QStringLiteral("Label %1").arg(i)) +
                Simple(QStringLiteral("PRODUCTION_STUDIO"), QStringLiteral("Studio %1").arg(i)) +
                Simple(QStringLiteral("PART_NUMBER"), QString::number(i + 1)) +
                Simple(QStringLiteral("COMMENT"), Comment.join(QLatin1Char('\n')));
            const QString Level50 = Simple(QStringLiteral("TITLE"), QStringLiteral("The Album")) +
                                    Simple(QStringLiteral("TOTAL_PARTS"), QStringLiteral("12")) +
                                    Simple(QStringLiteral("DIRECTOR"), QStringLiteral("Director %1").arg(i)) + Actors;
            Recipe.TagsXml = QStringLiteral("<?xml version=\"1.0\"?><Tags>") + Tag(QStringLiteral("30"), Level30) +
                           Tag(QStringLiteral("50"), Level50) + QStringLiteral("</Tags>");
            const QString File = Builder.Make(Recipe);
            // On failure the builder's last error is shown as the message.
            QVERIFY2(!File.isEmpty(), qPrintable(Builder.LastError()));
            Files << File;
        }

        TAppLog Log(TAppPaths::LogFileName());
        TMainStartup Startup;
        Startup.ShowSplash = false;
        auto Main = std::make_unique<TFormMain>(Log, Startup);
        Main->resize(1600, 1000);
        Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
        for (const QString &File : Files) {
            TStreamItem *Item = Main->StreamList->Add(File);
            // LoadFromFile must return 0 for the tags to count as loaded.
            QCOMPARE(Item->MKVTags->LoadFromFile(File, true), 0);
            // Matroska's default level comes back without a number; adding a file restores it.
            SetDefaultTargetTypeValue(*Item->MKVTags, QStringLiteral("50"));
            // Copies the loaded play time onto the item. The format text depends on whether the
            // tags report video content.
            Item->PlayTime = Item->MKVTags->PlayTime;
            Item->FormatString = Item->MKVTags->ContentTypes.testFlag(mkvctVideo) ? QStringLiteral("Matroska Video & Audio")
                                                                                  : QStringLiteral("Matroska Audio");
            Main->AddStreamToThumbnailView(Item);
        }
        QCOMPARE(Main->StreamListModel->rowCount(), 10);
        // The pictures are made on a worker: the eight covers, and one video's grabbed frame.
        const auto CountPictures = [&Main, &Files] {
            int Count = 0;
            for (const QString &File : Files)
                Count += Main->StreamList->Find(File)->Thumbnail ? 1 : 0;
            return Count;
        };
        // Nine pictures: the eight covers plus a frame grabbed from entry 3, which is video
        // without a cover. The wait allows up to a minute.
        QTRY_COMPARE_WITH_TIMEOUT(CountPictures(), 9, 60000);
        TStreamItem *Grabbed = Main->StreamList->Find(Files[3]);
        QVERIFY(Grabbed->Thumbnail);
        // The grabbed frame is stored at exactly 206 by 125.
        QCOMPARE(Grabbed->Thumbnail->size(), QSize(206, 125));
        // Entry 8 is audio-only with no cover, so nothing can be grabbed from it.
        QVERIFY(!Main->StreamList->Find(Files[8])->Thumbnail); // audio without cover: the default picture

        TStreamListView *View = Main->VirtualStringTreeStreamList;
        QVERIFY(View);
        QCOMPARE(View->model(), Main->StreamListModel);
        // Row 1 is an odd entry, so it carries nine actors; the count of involved people is
        // expected to be 10.
        const TStreamItemData *Data = Main->StreamListModel->DataAt(1);
        QCOMPARE(Data->InvolvedPeople.size(), 10);
        // Expanding every person on row 1 must make it taller than row 2, which stays collapsed.
        View->ToggleLink(1, TRowLink::ShowAllPeople);
        QVERIFY(View->RowHeight(1) > View->RowHeight(2));
        // The whole list area, wider than the offscreen screen lets the window be.
        Main->PanelBrowser->hide();
        // Resized again after hiding the browser panel; the short wait lets the layout settle
        // before grabbing.
        Main->resize(1600, 1000);
        QTest::qWait(50);

        const QString Out = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR", QDir::tempPath());
        QVERIFY(Main->grab().save(Out + QStringLiteral("/velmora-window.png")));
        // The list is grabbed on its own at 1500 wide.
        View->resize(1500, 1000);
        QVERIFY(View->grab().save(Out + QStringLiteral("/velmora-list.png")));
        // Row 8's long comment is expanded and the view scrolled to the end, so the last shot
        // shows the tail of the list.
        View->ToggleLink(8, TRowLink::ShowAllComment);
        View->scrollToBottom();
        QVERIFY(View->grab().save(Out + QStringLiteral("/velmora-list-end.png")));

        // Stored column widths are those of the header, at 96 dots per inch.
        View->header()->resizeSection(5, 333);
        // The first window is destroyed before the second is built, and the check expects the
        // width set on it to carry over.
        Main.reset();
        auto Again = std::make_unique<TFormMain>(Log, Startup);
        QCOMPARE(Again->VirtualStringTreeStreamList->header()->sectionSize(5), 333);
        // Section 0 was never resized and must still come back at 24.
        QCOMPARE(Again->VirtualStringTreeStreamList->header()->sectionSize(0), 24);
    }
};

QTEST_MAIN(TestListScreen)
#include "tst_listscreen.moc"
