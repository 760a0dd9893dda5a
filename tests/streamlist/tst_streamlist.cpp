/*
 * Unit tests of TStreamList that use names alone and read no files. Find, Delete and Add compare
 * file names exactly, including letter case, so names that differ only in case are separate
 * entries. Entries keep insertion order, a name is listed only once, and lookups still find the
 * right row after range deletes, single deletes and renames. The last two cases check the empty
 * state of a new item, and check that clearing the frame-thumbnail caches keeps the entries and
 * their row pictures while Clear removes everything.
 */
#include "TStreamList.h"

#include <QtTest>

using namespace velmora;

class TestStreamList : public QObject
{
    Q_OBJECT

private slots:
    // Each row adds Stored to an empty list and then looks up Wanted. Index is 0 for a match and
    // -1 otherwise, and the test derives what Find, Delete and Count must return from it.
    void FindComparesNamesExactly_data()
    {
        QTest::addColumn<QString>("Stored");
        QTest::addColumn<QString>("Wanted");
        QTest::addColumn<int>("Index");
        QTest::newRow("same name") << "/v/Show.mkv" << "/v/Show.mkv" << 0;
        QTest::newRow("ASCII case differs") << "/v/Show.mkv" << "/v/show.mkv" << -1;
        QTest::newRow("extension case differs") << "/v/Show.mkv" << "/v/Show.MKV" << -1;
        QTest::newRow("folder case differs") << "/v/Show.mkv" << "/V/Show.mkv" << -1;
        // é and É differ outside ASCII, so no Unicode case folding may make them match either.
        QTest::newRow("accented case differs") << "/v/\u00e9t\u00e9.mkv" << "/v/\u00c9t\u00e9.mkv" << -1;
        QTest::newRow("not listed") << "/v/Show.mkv" << "/v/Other.mkv" << -1;
        QTest::newRow("empty") << "/v/Show.mkv" << "" << -1;
    }

    void FindComparesNamesExactly()
    {
        QFETCH(QString, Stored);
        QFETCH(QString, Wanted);
        QFETCH(int, Index);
        TStreamList List;
        TStreamItem *Item = List.Add(Stored);
        QCOMPARE(List.FindIndex(Wanted), Index);
        // For "not listed", Index -1 means Find gives null, Delete gives false and Count stays 1.
        // For "same name", Index 0 means Find gives the added item, Delete gives true and Count
        // drops to 0.
        QCOMPARE(List.Find(Wanted), Index < 0 ? nullptr : Item);
        QCOMPARE(List.Delete(Wanted), Index >= 0);
        QCOMPARE(List.Count(), Index >= 0 ? 0 : 1);
    }

    void NamesDifferingInCaseAreTwoEntries()
    {
        TStreamList List;
        TStreamItem *Upper = List.Add(QStringLiteral("/v/Show.mkv"));
        TStreamItem *Lower = List.Add(QStringLiteral("/v/show.mkv"));
        QCOMPARE(List.Find(QStringLiteral("/v/Show.mkv")), Upper);
        QCOMPARE(List.Find(QStringLiteral("/v/show.mkv")), Lower);
        // Deleting the lower-case name removes only that entry, and the upper-case one moves up to
        // row 0.
        QVERIFY(List.Delete(QStringLiteral("/v/show.mkv")));
        QCOMPARE(List.Count(), 1);
        QCOMPARE(List.Item(0), Upper);
    }

    void ItemsKeepInsertionOrderAndDeleteFindsTheFirst()
    {
        TStreamList List;
        for (const char *Name : {"/c.mkv", "/a.mkv", "/b.mkv"})
            List.Add(QString::fromLatin1(Name));
        // The lookup gives 2 because /b.mkv was added third, whatever the alphabetical order.
        QCOMPARE(List.FindIndex(QStringLiteral("/b.mkv")), 2);
        // Deleting /a.mkv at row 1 shifts /b.mkv up to row 1, and deleting it a second time
        // returns false.
        QVERIFY(List.Delete(QStringLiteral("/a.mkv")));
        QCOMPARE(List.Item(0)->FileName, QStringLiteral("/c.mkv"));
        QCOMPARE(List.Item(1)->FileName, QStringLiteral("/b.mkv"));
        QVERIFY(!List.Delete(QStringLiteral("/a.mkv")));
    }

    // One file is one entry: a name already listed is refused, also for an item made elsewhere.
    void ANameIsListedOnce()
    {
        TStreamList List;
        TStreamItem *First = List.Add(QStringLiteral("/a.mkv"));
        QVERIFY(First);
        QCOMPARE(List.Add(QStringLiteral("/a.mkv")), nullptr);
        // An item made outside the list, with its name already set, is refused the same way a name
        // is.
        auto Made = std::make_unique<TStreamItem>();
        Made->FileName = QStringLiteral("/a.mkv");
        QCOMPARE(List.Add(std::move(Made)), nullptr);
        QCOMPARE(List.Count(), 1);
        QCOMPARE(List.Find(QStringLiteral("/a.mkv")), First);
    }

    // After removals and renames every name still finds its own row.
    void IndexFollowsRemovalsAndRenames()
    {
        TStreamList List;
        for (int i = 0; i < 10; ++i)
            List.Add(QStringLiteral("/%1.mkv").arg(i));
        // The expected Order below shows that DeleteRange(2, 4) removes rows 2 to 4 inclusive,
        // that is /2, /3 and /4.
        List.DeleteRange(2, 4);
        QVERIFY(List.Delete(QStringLiteral("/0.mkv")));
        TStreamItem *Item = List.Find(QStringLiteral("/7.mkv"));
        // The tag document is given the item's name first, so the check after the rename can show
        // that Rename moved it too.
        Item->MKVTags->FileName = Item->FileName;
        QVERIFY(List.Rename(QStringLiteral("/7.mkv"), QStringLiteral("/new/Band - Song.mkv")));
        // The old name is gone, so renaming from it fails. Renaming onto a listed name also fails
        // and leaves both entries.
        QVERIFY(!List.Rename(QStringLiteral("/7.mkv"), QStringLiteral("/x.mkv")));        // gone
        QVERIFY(!List.Rename(QStringLiteral("/8.mkv"), QStringLiteral("/9.mkv")));        // taken
        QCOMPARE(Item->FileName, QStringLiteral("/new/Band - Song.mkv"));
        QCOMPARE(Item->MKVTags->FileName, Item->FileName);
        QCOMPARE(Item->Data.FileName, Item->FileName);
        QCOMPARE(Item->Data.Artist, QStringLiteral("Band")); // row texts made from the new name
        QCOMPARE(List.Find(QStringLiteral("/7.mkv")), nullptr);
        QStringList Order;
        // Every row's name must look up its own row, which shows the lookup has followed the
        // removals and the rename.
        for (int Row = 0; Row < List.Count(); ++Row) {
            Order << List.Item(Row)->FileName;
            QCOMPARE(List.FindIndex(List.Item(Row)->FileName), Row);
        }
        // The renamed entry stays in its row, between /6 and /8.
        QCOMPARE(Order, QStringList({"/1.mkv", "/5.mkv", "/6.mkv", "/new/Band - Song.mkv", "/8.mkv", "/9.mkv"}));
    }

    void NewItemHasEmptyDocumentAndNoPicture()
    {
        TStreamList List;
        TStreamItem *Item = List.Add(QStringLiteral("/x.mka"));
        QVERIFY(Item->MKVTags);
        QVERIFY(Item->MKVTags->Tags.empty());
        QVERIFY(!Item->Thumbnail);
        QCOMPARE(Item->PlayTime, 0.0);
        QCOMPARE(Item->BitRate, 0);
        QVERIFY(Item->FormatString.isEmpty());
        QVERIFY(!Item->MediaInfoVideo.Parsed);
    }

    // Under the address sanitizer a missed free shows up as a leak report and fails the run.
    void CachesAreClearedAndEverythingOwnedIsFreed()
    {
        TStreamList List;
        for (int i = 0; i < 3; ++i) {
            TStreamItem *Item = List.Add(QStringLiteral("/f%1.mkv").arg(i));
            // Each item gets a 206x125 row picture, a level-50 TITLE tag and four 24x18 frame
            // thumbnails named "00:00" to "00:03".
            Item->Thumbnail = std::make_unique<QImage>(206, 125, QImage::Format_RGB32);
            auto RootTag = std::make_unique<TMKVRootTag>(Item->MKVTags.get());
            RootTag->AddTarget(QStringLiteral("TargetTypeValue"), QStringLiteral("50"));
            RootTag->AddValueByName(QStringLiteral("TITLE"), QStringLiteral("x"));
            Item->MKVTags->Tags.push_back(std::move(RootTag));
            for (int f = 0; f < 4; ++f)
                Item->AddVideoFrameThumbnailToCache(std::make_unique<QImage>(24, 18, QImage::Format_RGB32),
                                                    QStringLiteral("00:0%1").arg(f));
        }
        // The frames are kept in the order added, so index 2 is "00:02".
        QCOMPARE(List.Item(1)->VideoFrameThumbnailCache.size(), size_t(4));
        QCOMPARE(List.Item(1)->VideoFrameThumbnailCache[2].FrameName, QStringLiteral("00:02"));
        List.ClearVideoFrameThumbnailCaches();
        QCOMPARE(List.Count(), 3);
        for (const auto &Item : List.Items()) {
            QVERIFY(Item->VideoFrameThumbnailCache.empty());
            QVERIFY(Item->Thumbnail);
        }
        // Clear removes every item, and any memory it fails to free would show in the sanitizer's
        // leak report.
        List.Clear();
        QCOMPARE(List.Count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestStreamList)
#include "tst_streamlist.moc"
