#include "TDisplayScale.h"
#include "TFormEditMKVVideoTagDetails.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"
#include "TagFieldLists.h"

#include <QComboBox>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace velmora;

namespace {

// The star fill and outline colours of the rating pictures, with room for anti-aliasing.
bool IsFill(QRgb Pixel)
{
    return qAlpha(Pixel) > 200 && qRed(Pixel) > 210 && qGreen(Pixel) > 160 && qBlue(Pixel) < 130;
}
bool IsOutline(QRgb Pixel)
{
    return qAlpha(Pixel) > 200 && qRed(Pixel) < 200 && qRed(Pixel) > 120 && qBlue(Pixel) < 80;
}

struct TPictureCount
{
    int Fill = 0;
    QList<int> OutlinePerStar = QList<int>(5, 0);
};

TPictureCount CountPixels(const QIcon &Icon)
{
    TPictureCount Count;
    const QImage Image = Icon.pixmap(QSize(160, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) {
            const QRgb Pixel = Image.pixel(X, Y);
            if (IsFill(Pixel))
                ++Count.Fill;
            else if (IsOutline(Pixel))
                ++Count.OutlinePerStar[qMin(4, X * 5 / Image.width())];
        }
    return Count;
}

} // namespace

// The editor window's pictures: the rating list's stars and the command icon sizes.
class TestEditorPictures : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    TPlainStreamListHost Host;
    TSettingsValues SavedSettings;

    std::unique_ptr<TFormEditMKVVideoTagDetails> OpenEmpty()
    {
        return std::make_unique<TFormEditMKVVideoTagDetails>(Host, FDir.filePath(QStringLiteral("settings.ini")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        SavedSettings = CurrentSettings();
    }
    void cleanup()
    {
        CurrentSettings() = SavedSettings;
        DisplayScale().SetScale(96);
    }

    // Every rating but the empty one has its picture; each half step fills more of the five stars
    // and every star keeps its outline, so 0.5 and 5.0 cannot be told apart only by the caption.
    void RatingListShowsHalfStarSteps()
    {
        const auto Form = OpenEmpty();
        auto *Ratings = Form->findChild<QComboBox *>(QStringLiteral("ComboBoxExRating"));
        QVERIFY(Ratings);
        QCOMPARE(Ratings->count(), int(RatingEntries.size()));
        QVERIFY(Ratings->itemIcon(0).isNull()); // the empty entry
        int PreviousFill = 0;
        int HalfStep = 0;
        for (int Index = 1; Index < Ratings->count(); ++Index) {
            const QIcon Icon = Ratings->itemIcon(Index);
            QVERIFY2(!Icon.isNull(), qPrintable(Ratings->itemText(Index)));
            const TPictureCount Count = CountPixels(Icon);
            QVERIFY2(Count.Fill > PreviousFill, qPrintable(Ratings->itemText(Index)));
            for (int Star = 0; Star < 5; ++Star)
                QVERIFY2(Count.OutlinePerStar[Star] > 20, qPrintable(Ratings->itemText(Index)));
            if (Index == 1)
                HalfStep = Count.Fill;
            // Each picture holds about Index half stars of fill.
            QVERIFY2(qAbs(Count.Fill - Index * HalfStep) <= Index * HalfStep / 5, qPrintable(Ratings->itemText(Index)));
            PreviousFill = Count.Fill;
        }
    }

    void IconsFollowTheDisplayScale_data()
    {
        QTest::addColumn<int>("Scale");
        QTest::addColumn<int>("Side");
        QTest::newRow("96 dpi") << 96 << 16;
        QTest::newRow("120 dpi") << 120 << 20;
        QTest::newRow("144 dpi") << 144 << 24;
        QTest::newRow("192 dpi") << 192 << 32;
    }

    void IconsFollowTheDisplayScale()
    {
        QFETCH(int, Scale);
        QFETCH(int, Side);
        DisplayScale().SetScale(Scale);
        const auto Form = OpenEmpty();
        const QList<QToolButton *> Buttons = Form->findChildren<QToolButton *>();
        QVERIFY(!Buttons.isEmpty());
        for (QToolButton *Button : Buttons)
            QVERIFY2(Button->iconSize() == QSize(Side, Side), qPrintable(Button->objectName()));
        auto *LockAll = Form->findChild<QToolButton *>(QStringLiteral("ToolButtonLockAll"));
        QVERIFY(LockAll && !LockAll->icon().isNull());
        LockAll->click(); // the icon changes with the state, the size stays
        QCOMPARE(LockAll->iconSize(), QSize(Side, Side));
        QCOMPARE(Form->findChild<QComboBox *>(QStringLiteral("ComboBoxExRating"))->iconSize(), QSize(5 * Side, Side));
    }
};

QTEST_MAIN(TestEditorPictures)
#include "tst_editorpictures.moc"
