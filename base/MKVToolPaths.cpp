#include "MKVToolPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

QString MKVInfoPath = QStringLiteral("mkvinfo");
QString MKVPropEditPath = QStringLiteral("mkvpropedit");
QString MKVExtractPath = QStringLiteral("mkvextract");
QString MKVMergePath = QStringLiteral("mkvmerge");

namespace {

QString ResolveTool(const QString &ProgramFolder, const QString &Name)
{
    if (!ProgramFolder.isEmpty()) {
        const QFileInfo Local(QDir(ProgramFolder).filePath(Name));
        if (Local.isFile() && Local.isExecutable())
            return Local.absoluteFilePath();
    }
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
}

} // namespace velmora
