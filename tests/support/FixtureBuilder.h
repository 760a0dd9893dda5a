#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velmora::test {

enum class FixtureKind { VideoWithAudio, AudioOnly, SubtitlesOnly };

struct FixtureAttachment
{
    QString Path;     // file on disk to attach
    QString Name;     // attachment name inside the Matroska file; empty = the file's own name
    QString MimeType; // empty lets mkvmerge guess
};

// What a test asks for; everything optional but the kind.
struct FixtureRecipe
{
    FixtureKind Kind = FixtureKind::VideoWithAudio;
    int Seconds = 1;
    QString FileName;    // inside the builder's folder; empty = a numbered name with the kind's extension
    QString TagsXml;     // applied with mkvpropedit, so every target is kept exactly as written
    QString ChaptersXml; // muxed with mkvmerge --chapters
    QList<FixtureAttachment> Attachments;
};

struct ToolRun
{
    int ExitCode = -1;
    bool Crashed = false;
    QByteArray Output; // standard output and error together
};

// Makes real Matroska files with ffmpeg's lavfi sources and MKVToolNix in a temporary folder
// that disappears with the builder. Base media of one kind and length are made once and reused.
class FixtureBuilder
{
public:
    FixtureBuilder();

    QString Dir() const { return FTempDir.path(); }
    QString Path(const QString &Name) const { return FTempDir.filePath(Name); }

    // Returns the new file's path, or an empty string with LastError() explaining the failure.
    QString Make(const FixtureRecipe &Recipe);
    QString LastError() const { return FLastError; }

    // Small pictures for covers, made with ffmpeg (format follows the extension: .jpg, .png, ...).
    QString MakePicture(const QString &Name, int Width, int Height);

    // Writes a text file (UTF-8, no byte-order mark) in the builder's folder.
    QString WriteText(const QString &Name, const QString &Text);

    static ToolRun Run(const QString &Program, const QStringList &Arguments, int TimeoutMs = 60000);
    static QString Tool(const QString &Name); // full path on PATH, or Name when not found

private:
    QString BaseMedia(FixtureKind Kind, int Seconds);
    bool RunChecked(const QString &Program, const QStringList &Arguments);

    QTemporaryDir FTempDir;
    QMap<QString, QString> FBaseMedia;
    int FCounter = 0;
    QString FLastError;
};

} // namespace velmora::test
