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
        TStreamList List;
        TStreamListModel Model(List);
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
        TStreamList List;
        TStreamListModel Model(List);
        QAbstractItemModelTester Tester(&Model);
        int Expected = 0;
        for (const char *Name : {"/a.mkv", "/b.mkv", "/c.mkv", "/d.mkv", "/e.mkv"})
            QCOMPARE(Model.AddStream(List.Add(QString::fromLatin1(Name))), Expected++);
        QCOMPARE(Model.AddStream(nullptr), -1);
        QCOMPARE(Model.FileNameAt(2), QStringLiteral("/c.mkv"));
        QCOMPARE(Model.ItemAt(2), List.Find(QStringLiteral("/c.mkv")));

        Model.RemoveRows({3, 1, 3});
        QCOMPARE(Model.rowCount(), 3);
        QCOMPARE(List.Count(), 3);
        QVERIFY(!List.Find(QStringLiteral("/b.mkv")) && !List.Find(QStringLiteral("/d.mkv")));
        QCOMPARE(Model.FindRow(QStringLiteral("/e.mkv")), 2);

        Model.RemoveFileName(QStringLiteral("/A.mkv")); // exact names only
        QCOMPARE(Model.rowCount(), 3);
        Model.RemoveFileName(QStringLiteral("/a.mkv"));
        QCOMPARE(Model.rowCount(), 2);
        QCOMPARE(List.Count(), 2);

        Model.Clear();
        QCOMPARE(Model.rowCount(), 0);
        QCOMPARE(List.Count(), 0);
    }

    void RowTextsFollowTheItem()
    {
        TStreamList List;
        TStreamListModel Model(List);
        TStreamItem *Item = List.Add(QStringLiteral("/m/Band - Song.mka"));
        const int Row = Model.AddStream(Item);
        QCOMPARE(Model.DataAt(Row)->Artist, QStringLiteral("Band"));
        Item->MKVTags->SetText(QStringLiteral("ARTIST"), QStringLiteral("Other"), QStringLiteral("30"));
        QSignalSpy Changed(&Model, &QAbstractItemModel::dataChanged);
        Model.SetItemData(Row);
        QCOMPARE(Model.DataAt(Row)->Artist, QStringLiteral("Other"));
        QCOMPARE(Changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStreamListModel)
#include "tst_streamlistmodel.moc"
