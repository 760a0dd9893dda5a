// Every saving command reads the file, never the tag cache: with a wrong entry planted in the
// cache for each file (and shown in the list), the file ends with its own tags plus the
// command's change, and the list and the cache then show the file again.
#include "BatchFixture.h"
#include "FixtureBuilder.h"
#include "LoadStreamItem.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppPaths.h"
#include "TBatchTagOperations.h"
#include "TMKVTags.h"
#include "TMediaCache.h"
#include "TPlainStreamListHost.h"
#include "TSettingsValues.h"
#include "TStreamItem.h"
#include "TStreamList.h"
#include "TTemplateApply.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace {

QString ShownTitle(const QString &FileName, bool *FromCache = nullptr)
{
    TStreamItem Item;
    Item.FileName = FileName;
    LoadStreamItem(Item);
    if (FromCache)
        *FromCache = Item.MKVTags->FromCache;
    return Item.MKVTags->GetText(QStringLiteral("TITLE"), QStringLiteral("50"));
}

} // namespace

class TestCachedSaves : public QObject
{
    Q_OBJECT

private:
    FixtureBuilder FBuilder;
    QTemporaryDir FDir;

    // The entry kept for the file with "Film" (its level 50 title) turned into "Planted".
    static void Plant(const QString &FileName)
    {
        const std::optional<TFileIdentity> Identity = TFileIdentity::Of(FileName);
        QVERIFY(Identity);
        std::optional<TMediaCacheEntry> Kept = TMediaCache::Find(*Identity);
        QVERIFY(Kept && Kept->TagsLines && Kept->InfoLines);
        TMediaCacheEntry Parts;
        Parts.TagsLines = *Kept->TagsLines;
        Parts.TagsLines->replaceInStrings(QStringLiteral(">Film<"), QStringLiteral(">Planted<"));
        QVERIFY(Parts.TagsLines != Kept->TagsLines);
        TMediaCache::Store(*Identity, Parts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        TAppPaths::SetDataFolder(FDir.path());
        SetToolPathsFromProgramFolder(QString());
        TMediaCache::SetFileName(FDir.filePath(QStringLiteral("cache/tagcache.sqlite")));
        TMediaCache::SetEnabled(true);
    }

    void cleanupTestCase() { TMediaCache::SetFileName(QString()); }

    void savingCommandReadsTheFile_data()
    {
        QTest::addColumn<QString>("Command");
        QTest::addColumn<QString>("Change"); // a text the command's change leaves in the file
        QTest::newRow("sort root tags") << QStringLiteral("sort") << QString();
        QTest::newRow("unify same targets") << QStringLiteral("unify") << QString();
        QTest::newRow("remove duplicate tags") << QStringLiteral("duplicates") << QString();
        QTest::newRow("apply template") << QStringLiteral("template") << QStringLiteral("Drama");
    }

    void savingCommandReadsTheFile()
    {
        QFETCH(QString, Command);
        QFETCH(QString, Change);
        FixtureRecipe Recipe;
        Recipe.Kind = FixtureKind::AudioOnly;
        Recipe.TagsXml = UntidyTags;
        const QString File = FBuilder.Make(Recipe);
        QVERIFY2(!File.isEmpty(), qPrintable(FBuilder.LastError()));

        TPlainStreamListHost Host;
        QVERIFY(Host.AddFileToList(File));
        Plant(File);
        bool FromCache = false;
        QCOMPARE(ShownTitle(File, &FromCache), QStringLiteral("Planted")); // the wrong entry is live
        QVERIFY(FromCache);
        // The list's own entry is the planted one too, as after a restart.
        QVERIFY(Host.Streams().Delete(File));
        QVERIFY(Host.AddFileToList(File));
        QCOMPARE(Host.Streams().Find(File)->MKVTags->GetText(QStringLiteral("TITLE"), QStringLiteral("50")),
                 QStringLiteral("Planted"));

        TScriptedDialogs Dialogs;
        if (Command == QLatin1String("template")) {
            FixtureRecipe TemplateRecipe;
            TemplateRecipe.Kind = FixtureKind::AudioOnly;
            TemplateRecipe.TagsXml = QStringLiteral(
                "<?xml version=\"1.0\"?>\n<Tags>\n  <Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>\n"
                "    <Simple><Name>GENRE</Name><String>Drama</String></Simple></Tag>\n</Tags>\n");
            const QString Template = FBuilder.Make(TemplateRecipe);
            QVERIFY(!Template.isEmpty());
            Dialogs.Files.enqueue({Template});
            TTemplateApply Run(Host);
            Run.AskMergeMode = [](TSettingsValues &Settings) {
                Settings.MergeTemplateReplace = true;
                Settings.MergeTemplateKeepExisting = false;
                return true;
            };
            QCOMPARE(Run.Run().Done, 1);
        } else {
            TBatchTagOperations Batch(Host);
            Batch.AskDuplicateOptions = [](TMKVDuplicateIgnoreTypes &Types) {
                Types = mkvdiTagLanguage | mkvdiTagLanguageIETF | mkvdiDefaultLanguage;
                return true;
            };
            const TBatchTagOperation Operation = Command == QLatin1String("sort")    ? TBatchTagOperation::SortRootTags
                                                 : Command == QLatin1String("unify") ? TBatchTagOperation::UnifySameTargets
                                                                                     : TBatchTagOperation::RemoveDuplicateTags;
            QCOMPARE(Batch.Run(Operation).Done, 1);
        }

        TMKVTags Written;
        QCOMPARE(Written.LoadFromFile(File, false), mkvrcSuccess);
        QVERIFY2(!Written.TagsTextString.contains(QStringLiteral("Planted")), qPrintable(Written.TagsTextString));
        QCOMPARE(Written.GetText(QStringLiteral("TITLE"), QStringLiteral("50")), QStringLiteral("Film"));
        QCOMPARE(Written.GetText(QStringLiteral("ARTIST"), QStringLiteral("50")), QStringLiteral("Someone"));
        QCOMPARE(Written.GetText(QStringLiteral("TITLE"), QStringLiteral("30")), QStringLiteral("Track"));
        if (!Change.isEmpty())
            QVERIFY(Written.TagsTextString.contains(Change));
        // The save replaced what is shown: the entry and the next load show the file.
        QCOMPARE(Host.Streams().Find(File)->MKVTags->GetText(QStringLiteral("TITLE"), QStringLiteral("50")),
                 QStringLiteral("Film"));
        QCOMPARE(ShownTitle(File), QStringLiteral("Film"));
    }
};

QTEST_MAIN(TestCachedSaves)
#include "tst_cachedsaves.moc"
