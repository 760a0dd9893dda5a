/*
 * Holds the path each external tool is run by, and resolves all five once from the program's
 * folder; until SetToolPathsFromProgramFolder runs, each path is the tool's bare name.
 */
#include "MKVToolPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

QString MKVInfoPath = QStringLiteral("mkvinfo");
QString MKVPropEditPath = QStringLiteral("mkvpropedit");
QString MKVExtractPath = QStringLiteral("mkvextract");
QString MKVMergePath = QStringLiteral("mkvmerge");
QString FFmpegPath = QStringLiteral("ffmpeg");

namespace {

// InProgramFolder is the tool's path relative to the program's folder; PATH is searched for its
// file name.
QString ResolveTool(const QString &ProgramFolder, const QString &InProgramFolder)
{
    // An empty folder skips the local look-up, so only PATH is searched.
    if (!ProgramFolder.isEmpty()) {
        const QFileInfo Local(QDir(ProgramFolder).filePath(InProgramFolder));
        if (Local.isFile() && Local.isExecutable())
            return Local.absoluteFilePath();
    }
    // Only the file name is looked up on PATH, so "Tools/ffmpeg" is searched as "ffmpeg".
    const QString Name = QFileInfo(InProgramFolder).fileName();
    const QString OnPath = QStandardPaths::findExecutable(Name);
    return OnPath.isEmpty() ? Name : OnPath;
}

} // namespace

void SetToolPathsFromProgramFolder(const QString &ProgramFolder)
{
    MKVInfoPath = ResolveTool(ProgramFolder, QStringLiteral("mkvinfo"));
    MKVPropEditPath = ResolveTool(ProgramFolder, QStringLiteral("mkvpropedit"));
    MKVExtractPath = ResolveTool(ProgramFolder, QStringLiteral("mkvextract"));
    MKVMergePath = ResolveTool(ProgramFolder, QStringLiteral("mkvmerge"));
    FFmpegPath = ResolveTool(ProgramFolder, QStringLiteral("Tools/ffmpeg"));
}

} // namespace velmora
