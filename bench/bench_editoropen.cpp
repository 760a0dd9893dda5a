// Prints what opening the video tag editor costs on a file with 2,000 SimpleTags, 300 of them
// actors with their characters, against the bare load of the same file (its tool runs and
// parse) measured in the same run: about 1 means filling the fields and lists adds little.
#include "FixtureBuilder.h"
#include "MKVToolPaths.h"
#include "ScriptedDialogs.h"
#include "TMKVTags.h"
#include "TPlainStreamListHost.h"
#include "TVideoTagEditorModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace velmora;
using namespace velmora::test;

namespace {

QString ManyTags()
{
    QString Simples;
    for (int i = 0; i < 300; ++i)
        Simples += QStringLiteral("<Simple><Name>ACTOR</Name><String>Actor %1</String><Simple><Name>CHARACTER</Name>"
                                  "<String>Role %1</String></Simple></Simple>")
                       .arg(i);
    for (int i = 0; i < 1400; ++i)
        Simples += QStringLiteral("<Simple><Name>NOTE_%1</Name><String>Value %1</String></Simple>").arg(i);
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Tags><Tag><Targets><TargetTypeValue>50</TargetTypeValue></Targets>"
                          "<Simple><Name>TITLE</Name><String>Film</String></Simple>%1</Tag></Tags>\n")
        .arg(Simples);
}

template <typename F>
double Milliseconds(int Rounds, F Run)
{
    QElapsedTimer Timer;
    Timer.start();
    for (int i = 0; i < Rounds; ++i)
        Run();
    return double(Timer.nsecsElapsed()) / 1e6 / Rounds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication App(argc, argv);
    SetToolPathsFromProgramFolder(QString());
    FixtureBuilder Builder;
    FixtureRecipe Recipe;
    Recipe.TagsXml = ManyTags();
    const QString Media = Builder.Make(Recipe);
    if (Media.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(Builder.LastError()));
        return 1;
    }
    TScriptedDialogs Dialogs;
    TPlainStreamListHost Host;
    Host.OnLog = [](const QString &) {};
    const int Rounds = 30;
    size_t Actors = 0;
    const auto Open = [&] {
        TVideoTagEditorModel Model(Host);
        Model.OpenFiles({Media});
        Actors = Model.ActorRows.size();
    };
    // The floor: the same tool runs the opening makes (the load with its report, and the chapter
    // read of the sorting), without the editor's work.
    const auto Load = [&] {
        TMKVTags Document;
        Document.LoadFromFile(Media, true);
        Document.SortByTarget();
    };
    Open();
    Load(); // warm-up
    // Interleaved, so a slow spell of the machine weighs on both sides alike.
    double Floor = 0;
    double Opening = 0;
    for (int i = 0; i < Rounds; ++i) {
        Floor += Milliseconds(1, Load) / Rounds;
        Opening += Milliseconds(1, Open) / Rounds;
    }

    // Where the time goes beyond the floor.
    TMKVTags Loaded;
    Loaded.LoadFromFile(Media, true);
    const double Normalize = Milliseconds(1, [&] { Loaded.NormalizeTags(); });
    // The untouched second copy the tree view's "Original" shows is parsed from the same text.
    const double Reparse = Milliseconds(Rounds, [&] {
        TMKVTags Original;
        Original.TagsText = Loaded.TagsText;
        Original.ParseTags();
    });
    TVideoTagEditorModel Filled(Host);
    Filled.OpenFiles({Media});
    const double Fill = Milliseconds(Rounds, [&] {
        Filled.ClearAllFields();
        Filled.FillDataFromMKVTags();
    });
    std::printf("of which normalizing %.1f ms, parsing the original copy %.1f ms, filling fields and actors %.1f ms\n",
                Normalize, Reparse, Fill);
    std::printf("editor opening, 2000 SimpleTags and %zu actors: load %.1f ms, opening %.1f ms, ratio %.2f\n", Actors,
                Floor, Opening, Opening / Floor);
    return 0;
}
