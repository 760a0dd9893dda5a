// Renaming N listed files by their tags, against the bare tool runs the rename needs: one tags
// extraction per file, started through the same runner with the same options, on other copies
// of the same file in the same run. Floor and rename take turns in rounds, so drifts of the
// machine hit both alike. Goal: at most 1.15 (the list updates are hash look-ups, not a scan).
// Usage: bench_rename [N], N at least 1000 (the default).
#include "FixtureBuilder.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TAppPaths.h"
#include "TFormRename.h"
#include "TPlainStreamListHost.h"
#include "TStreamList.h"
#include "TempFiles.h"
#include "ToolRunner.h"

#include <QApplication>
#include <QRadioButton>
#include <QPushButton>
#include <QListWidget>
#include <QLineEdit>
#include <QLabel>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace velmora;
using namespace velmora::test;

namespace {

// A control of a window by its object name; the test fails on a missing one at the first use.
template <class T>
T *Child(QObject &Window, const char *Name)
{
    T *Found = Window.findChild<T *>(QString::fromLatin1(Name));
    if (!Found)
        qFatal("no control %s", Name);
    return Found;
}

const QString Tags = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<Tags>\n"
    "  <Tag><Targets><TargetTypeValue>70</TargetTypeValue></Targets>\n"
    "    <Simple><Name>TITLE</Name><String>The Show</String></Simple></Tag>\n"
    "  <Tag><Targets/>\n"
    "    <Simple><Name>TITLE</Name><String>An Episode</String></Simple>\n"
    "    <Simple><Name>PART_NUMBER</Name><String>4</String></Simple></Tag>\n"
    "</Tags>\n");

QStringList Copies(const QString &Source, const QString &Folder, int Number)
{
    QDir().mkpath(Folder);
    QStringList Files;
    for (int i = 0; i < Number; ++i) {
        Files << Folder + QStringLiteral("/copy%1.mkv").arg(i, 5, 10, QLatin1Char('0'));
        if (!QFile::copy(Source, Files.last())) {
            std::fprintf(stderr, "cannot copy a fixture\n");
            std::exit(1);
        }
    }
    return Files;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const int N = std::max(1000, argc > 1 ? std::atoi(argv[1]) : 1000);
    constexpr int Rounds = 10;
    TScriptedDialogs Dialogs;
    QTemporaryDir Data;
    TAppPaths::SetDataFolder(Data.path());
    SetToolPathsFromProgramFolder(QString());

    FixtureBuilder Builder;
    const QString Source = Builder.Make({FixtureKind::VideoWithAudio, 1, QStringLiteral("episode.mkv"), Tags, {}, {}});
    if (Source.isEmpty()) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(Builder.LastError()));
        return 1;
    }
    const QStringList FloorFiles = Copies(Source, Builder.Path(QStringLiteral("floor")), N);
    const QStringList RenameFiles = Copies(Source, Builder.Path(QStringLiteral("rename")), N);

    // Every file to rename is listed, so each rename updates an entry.
    TPlainStreamListHost Host;
    Host.OnLog = [](const QString &) {};
    for (const QString &File : RenameFiles)
        Host.Streams().Add(File);

    qint64 FloorNs = 0;
    qint64 RenameNs = 0;
    int Renamed = 0;
    const int Chunk = N / Rounds;
    for (int Round = 0; Round < Rounds; ++Round) {
        const int First = Round * Chunk;
        const int Count = Round == Rounds - 1 ? N - First : Chunk;
        QElapsedTimer Timer;
        Timer.start();
        for (int i = First; i < First + Count; ++i) {
            const TTempFile Xml = TTempFile::Create(QStringLiteral(".xml"));
            if (RunToolWithResult(MKVExtractTagsCommand(FloorFiles.at(i), Xml.FileName()), ReadingRunOptions()).ExitCode != 0) {
                std::fprintf(stderr, "a bare run failed on %s\n", qPrintable(FloorFiles.at(i)));
                return 1;
            }
        }
        FloorNs += Timer.nsecsElapsed();

        TFormRename Form(Host, TAppPaths::SettingsFileName());
        Child<QLineEdit>(Form, "EditTemplate")->setText(QStringLiteral("%Show% - %EpisodeNumber% - %Episode% - %ORIGINALFILENAME%"));
        Form.SetFileNames(RenameFiles.mid(First, Count));
        Timer.restart();
        Form.ProcessFileNameList();
        RenameNs += Timer.nsecsElapsed();
        Renamed += Form.RenamedCount();
    }
    if (Renamed != N) {
        std::fprintf(stderr, "renamed %d of %d files\n", Renamed, N);
        return 1;
    }
    for (const QString &File : RenameFiles)
        if (Host.Streams().Find(File)) {
            std::fprintf(stderr, "the list kept an old name\n");
            return 1;
        }
    const double Ratio = double(RenameNs) / double(FloorNs);
    std::printf("rename of %d listed files: %.2f s; bare tool runs (one tags extraction per file): %.2f s\n", N,
                RenameNs / 1e9, FloorNs / 1e9);
    std::printf("ratio %.3f (goal at most 1.15)\n", Ratio);
    return 0;
}
