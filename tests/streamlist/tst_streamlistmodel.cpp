/*
 * Checks TStreamListModel together with the TStreamList it owns. Each test fills the list through
 * StreamList().Add and, in most tests, passes the items to AddStream to make rows. It then reads
 * rows back through ItemAt, FileNameAt, DataAt and the custom roles, and compares the model's row
 * count with the list's count. Where a QAbstractItemModelTester is attached, it checks every row
 * insertion, removal and change the model reports, so a change made without the proper
 * notifications fails the test.
 */
#include "TStreamListModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace velmora;

class TestStreamListModel : public QObject
{
    Q_OBJECT

private slots:
    void HeadersAndColumns()
    {
        TStreamListModel Model;
        QCOMPARE(Model.columnCount(), 6);
        QStringList Headers;
        for (int i = 0; i < Model.columnCount(); ++i)
            Headers << Model.headerData(i, Qt::Horizontal).toString();
        QCOMPARE(Headers, QStringList({"X", "Stream information", "Classification", "File format information",
                                       "Involved People", "Comment"}));
    }

    // Every way a row leaves the model frees its item, and only its item.
    void RemovingRowsDeletesTheirItems()
    {
        TStreamListModel Model;
        TStreamList &List = Model.StreamList();
        QAbstractItemModelTester Tester(&Model);
        // AddStream answers the new row, so the five files land in rows 0 to 4 in order; a null
        // item is refused with -1 and adds no row.
        int Expected = 0;
        for (const char *Name : {"/a.mkv", "/b.mkv", "/c.mkv", "/d.mkv", "/e.mkv"})
            QCOMPARE(Model.AddStream(List.Add(QString::fromLatin1(Name))), Expected++);
        QCOMPARE(Model.AddStream(nullptr), -1);
        QCOMPARE(Model.FileNameAt(2), QStringLiteral("/c.mkv"));
        QCOMPARE(Model.ItemAt(2), List.Find(QStringLiteral("/c.mkv")));
        // ItemRole returns the row's TStreamItem pointer inside a QVariant, and column 1 answers
        // the same item that ItemAt gives.
        QCOMPARE(Model.data(Model.index(2, 1), TStreamListModel::ItemRole).value<TStreamItem *>(), Model.ItemAt(2));

        // Repeated row numbers count once: {3, 1, 3} removes /d.mkv and /b.mkv, leaving /a, /c and
        // /e, so /e.mkv moves from row 4 to row 2.
        Model.RemoveRows({3, 1, 3});
        QCOMPARE(Model.rowCount(), 3);
        QCOMPARE(List.Count(), 3);
        QVERIFY(!List.Find(QStringLiteral("/b.mkv")) && !List.Find(QStringLiteral("/d.mkv")));
        QCOMPARE(Model.FindRow(QStringLiteral("/e.mkv")), 2);

        // The name is matched case by case, so /A.mkv matches no row and nothing is removed.
        Model.RemoveFileName(QStringLiteral("/A.mkv")); // exact names only
        QCOMPARE(Model.rowCount(), 3);
        Model.RemoveFileName(QStringLiteral("/a.mkv"));
        QCOMPARE(Model.rowCount(), 2);
        QCOMPARE(List.Count(), 2);

        // Clear empties the list along with the rows, as every other removal path does.
        Model.Clear();
        QCOMPARE(Model.rowCount(), 0);
        QCOMPARE(List.Count(), 0);
    }

    // Neighbouring rows go together; rows outside the list are ignored.
    void RemovingRangesOfRows()
    {
        TStreamListModel Model;
        TStreamList &List = Model.StreamList();
        QAbstractItemModelTester Tester(&Model);
        for (int i = 0; i < 8; ++i)
            Model.AddStream(List.Add(QStringLiteral("/%1.mkv").arg(i)));
        QSignalSpy Removed(&Model, &QAbstractItemModel::rowsRemoved);
        // Rows 1 to 3 form one run and rows 6 to 7 another, so two rowsRemoved signals are
        // expected. Rows 99 and -1 lie outside the eight rows and are dropped, which leaves /0, /4
        // and /5.
        Model.RemoveRows({1, 2, 3, 6, 7, 99, -1});
        QCOMPARE(Removed.count(), 2);
        QStringList Left;
        for (int Row = 0; Row < Model.rowCount(); ++Row)
            Left << Model.FileNameAt(Row);
        QCOMPARE(Left, QStringList({"/0.mkv", "/4.mkv", "/5.mkv"}));
        QCOMPARE(List.Count(), 3);
        QVERIFY(List.Find(QStringLiteral("/4.mkv")) && !List.Find(QStringLiteral("/2.mkv")));
    }

    void RefreshingAllRows()
    {
        TStreamListModel Model;
        TStreamList &List = Model.StreamList();
        for (int i = 0; i < 3; ++i)
            Model.AddStream(List.Add(QStringLiteral("/a%1.mka").arg(i)));
        for (const auto &Item : List.Items())
            Item->MKVTags->SetText(QStringLiteral("GENRE"), Item->FileName, QStringLiteral("30"));
        QSignalSpy Changed(&Model, &QAbstractItemModel::dataChanged);
        // SetAllItemData rereads every row from the tags but reports the change in a single
        // dataChanged signal, not one per row.
        Model.SetAllItemData();
        QCOMPARE(Changed.count(), 1);
        for (int Row = 0; Row < 3; ++Row)
            QCOMPARE(Model.DataAt(Row)->Genre, Model.FileNameAt(Row));
    }

    void RowTextsFollowTheItem()
    {
        TStreamListModel Model;
        TStreamList &List = Model.StreamList();
        TStreamItem *Item = List.Add(QStringLiteral("/m/Band - Song.mka"));
        const int Row = Model.AddStream(Item);
        // With no tags, the model takes the artist from the file name: "Band - Song" gives "Band".
        QCOMPARE(Model.DataAt(Row)->Artist, QStringLiteral("Band"));
        // Changing the tag does not touch the row by itself; SetItemData must be called to reread
        // it, and it signals once.
        Item->MKVTags->SetText(QStringLiteral("ARTIST"), QStringLiteral("Other"), QStringLiteral("30"));
        QSignalSpy Changed(&Model, &QAbstractItemModel::dataChanged);
        Model.SetItemData(Row);
        QCOMPARE(Model.DataAt(Row)->Artist, QStringLiteral("Other"));
        QCOMPARE(Changed.count(), 1);
    }

    // A rename reaches the row at once, and the row is found under its new name only.
    void RenameEntryUpdatesEveryKey()
    {
        TStreamListModel Model;
        QAbstractItemModelTester Tester(&Model);
        // The items go into the list only, with no AddStream call, yet the test expects the first
        // of them at row 0 after the rename.
        Model.StreamList().Add(QStringLiteral("/m/a.mka"));
        Model.StreamList().Add(QStringLiteral("/m/b.mka"));
        QSignalSpy Changed(&Model, &QAbstractItemModel::dataChanged);
        // The rename rederives the row's texts from the new name, so Artist becomes "Band", and it
        // sends one dataChanged.
        QVERIFY(Model.RenameEntry(QStringLiteral("/m/a.mka"), QStringLiteral("/m/Band - Song.mka")));
        QCOMPARE(Changed.count(), 1);
        QCOMPARE(Model.FindRow(QStringLiteral("/m/Band - Song.mka")), 0);
        QCOMPARE(Model.FindRow(QStringLiteral("/m/a.mka")), -1);
        QCOMPARE(Model.data(Model.index(0, 0), TStreamListModel::FileNameRole).toString(),
                 QStringLiteral("/m/Band - Song.mka"));
        QCOMPARE(Model.DataAt(0)->Artist, QStringLiteral("Band"));
        // Renaming onto a name that another entry already has is refused and answers false.
        QVERIFY(!Model.RenameEntry(QStringLiteral("/m/b.mka"), QStringLiteral("/m/Band - Song.mka")));
    }
};

// QTEST_GUILESS_MAIN runs these tests under a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(TestStreamListModel)
#include "tst_streamlistmodel.moc"
