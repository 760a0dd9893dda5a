#include "FixtureBuilder.h"
#include "MKVResultCodes.h"
#include "MKVToolPaths.h"
#include "TMKVTags.h"

#include <QProcess>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

// The program itself started in a direct mode, as a file manager's "open with" would: it must end
// on a termination signal like on Cancel (or Close), leaving the file as it was.
class TestDirectModeProcess : public QObject
{
    Q_OBJECT

    FixtureBuilder Builder;

private slots:
    void initTestCase() { SetToolPathsFromProgramFolder(QString()); }

    void TerminationEndsTheEditorLikeCancel_data()
    {
        QTest::addColumn<QString>("Switch");
        QTest::newRow("video editor") << QStringLiteral("-editvideotags");
        QTest::newRow("rename") << QStringLiteral("-renamefiles");
    }
    void TerminationEndsTheEditorLikeCancel()
    {
        QFETCH(QString, Switch);
        FixtureRecipe Recipe;
        Recipe.TagsXml = QStringLiteral("<?xml version=\"1.0\"?>\n<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue>"
                                        "</Targets><Simple><Name>TITLE</Name><String>Before</String></Simple></Tag></Tags>\n");
        const QString Media = Builder.Make(Recipe);
        QVERIFY2(!Media.isEmpty(), qPrintable(Builder.LastError()));
        QFile Original(Media);
        QVERIFY(Original.open(QIODevice::ReadOnly));
        const QByteArray Before = Original.readAll();
        Original.close();
        QDir().mkpath(Builder.Path(QStringLiteral("data")));

        QProcess Program;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("VELMORA_DATA_DIR"), Builder.Path(QStringLiteral("data")));
        // The tag cache of a real start stays with the test, never in the user's home.
        Environment.insert(QStringLiteral("VELMORA_CACHE_DIR"), Builder.Path(QStringLiteral("cache")));
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Program.setProcessEnvironment(Environment);
        Program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Program.start(QStringLiteral(VELMORA_PROGRAM), {Switch, Media});
        QVERIFY(Program.waitForStarted());
        // The editor has opened once it has read the file's tags; the window then waits for the user.
        QTest::qWait(3000);
        QCOMPARE(Program.state(), QProcess::Running);
        Program.terminate();
        QVERIFY2(Program.waitForFinished(30000), "a termination signal must end the direct mode");
        QCOMPARE(Program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Program.exitCode(), 0);
        // The file keeps its name and its bytes.
        QVERIFY(Original.open(QIODevice::ReadOnly));
        QVERIFY2(Original.readAll() == Before, "ending like Cancel leaves the file untouched");
    }
};

QTEST_MAIN(TestDirectModeProcess)
#include "tst_directmodeprocess.moc"
