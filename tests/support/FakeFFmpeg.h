#pragma once

// A stand-in for ffmpeg that records each run: its start and end in nanoseconds, its process id
// and its "-ss" position, one line each in "runs.log" beside it. It sleeps for the seconds in
// "sleep", then writes what "mode" says into its last argument ("file:" dropped): "copy" copies
// the picture named in "picture", "empty" leaves an empty file, anything else writes nothing.
// Put in "Tools/" of a program folder, SetToolPathsFromProgramFolder finds it as ffmpeg.

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <utility>

namespace velmora::test {

class FakeFFmpeg
{
public:
    // Makes ProgramFolder/Tools/ffmpeg; answers its path, empty on failure.
    static QString Install(const QString &ProgramFolder)
    {
        const QString Tools = QDir(ProgramFolder).filePath(QStringLiteral("Tools"));
        if (!QDir().mkpath(Tools))
            return {};
        const QString Path = QDir(Tools).filePath(QStringLiteral("ffmpeg"));
        QFile Script(Path);
        if (!Script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        Script.write(R"SH(#!/bin/sh
dir=$(dirname "$0")
ss=
prev=
for a; do
  [ "$prev" = "-ss" ] && ss=$a
  prev=$a
  last=$a
done
echo "start $(date +%s%N) $$ $ss" >> "$dir/runs.log"
sleep "$(cat "$dir/sleep" 2>/dev/null || echo 0)"
out=${last#file:}
case "$(cat "$dir/mode" 2>/dev/null)" in
  copy) cat "$(cat "$dir/picture")" > "$out" ;;
  empty) : > "$out" ;;
esac
echo "end $(date +%s%N) $$ $ss" >> "$dir/runs.log"
)SH");
        Script.close();
        Script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return Path;
    }

    explicit FakeFFmpeg(QString Path) : FFolder(QFileInfo(Path).absolutePath()) {}

    void Set(const QString &Name, const QString &Value) const
    {
        QFile File(QDir(FFolder).filePath(Name));
        if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
            File.write(Value.toUtf8());
    }
    void ClearLog() const { QFile::remove(QDir(FFolder).filePath(QStringLiteral("runs.log"))); }

    struct Run
    {
        bool Start = false;
        qint64 Time = 0;
        qint64 Pid = 0;
        QString Position;
    };
    QList<Run> Runs() const
    {
        QList<Run> Result;
        QFile File(QDir(FFolder).filePath(QStringLiteral("runs.log")));
        if (!File.open(QIODevice::ReadOnly))
            return Result;
        for (const QByteArray &Line : File.readAll().split('\n')) {
            const QList<QByteArray> Words = Line.split(' ');
            if (Words.size() < 3)
                continue;
            Result << Run{Words.at(0) == "start", Words.at(1).toLongLong(), Words.at(2).toLongLong(),
                          Words.size() > 3 ? QString::fromUtf8(Words.at(3)) : QString()};
        }
        return Result;
    }
    QStringList StartedPositions() const
    {
        QStringList Positions;
        for (const Run &R : Runs())
            if (R.Start)
                Positions << R.Position;
        return Positions;
    }
    // The most runs that were under way at one moment.
    int MostAtOnce() const
    {
        QList<Run> Events = Runs();
        std::stable_sort(Events.begin(), Events.end(), [](const Run &A, const Run &B) {
            return A.Time != B.Time ? A.Time < B.Time : (!A.Start && B.Start);
        });
        int Now = 0;
        int Most = 0;
        for (const Run &R : Events) {
            Now += R.Start ? 1 : -1;
            Most = std::max(Most, Now);
        }
        return Most;
    }
    // Processes it started that still exist.
    int Alive() const
    {
        int Count = 0;
        for (const Run &R : Runs())
            if (R.Start && (::kill(pid_t(R.Pid), 0) == 0 || errno != ESRCH))
                ++Count;
        return Count;
    }

private:
    QString FFolder;
};

} // namespace velmora::test
