/*
 * Looks for the template file in a folder and answers its absolute path, or an empty string when
 * no regular file is there.
 */
#include "DummyFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velmora {

QString DummyFileIn(const QString &Folder)
{
    const QFileInfo File(QDir(Folder).filePath(QStringLiteral("Dummy.mkv")));
    return File.isFile() ? File.absoluteFilePath() : QString();
}

QString DummyFileName()
{
    return DummyFileIn(QCoreApplication::applicationDirPath());
}

} // namespace velmora
