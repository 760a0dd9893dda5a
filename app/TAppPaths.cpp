/*
 * Resolves where the per-user files and the tag cache live. The data folder is picked in a fixed
 * order: an override set in this process, then VELMORA_DATA_DIR, then the standard writable data
 * location. Every per-user file name is that folder plus a fixed stem and an extension. The cache
 * folder has no in-process override.
 */
#include "TAppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace velmora {

namespace {

QString &OverriddenFolder()
{
    // A function-local static, shared by every call; an empty value means no override is set.
    static QString Folder;
    return Folder;
}

QString WithSlash(const QString &Folder)
{
    // For example "/tmp/x" becomes "/tmp/x/", while "/tmp/x/" is returned unchanged.
    return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

} // namespace

QString TAppPaths::DataFolder()
{
    QString Folder = OverriddenFolder();
    if (Folder.isEmpty())
        Folder = qEnvironmentVariable("VELMORA_DATA_DIR");
    if (Folder.isEmpty())
        Folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/Korvane/Velmora/");
    Folder = WithSlash(Folder);
    // Runs on every call, so each file-name getter also makes the folder. The result of mkpath is
    // not checked.
    QDir().mkpath(Folder);
    return Folder;
}

void TAppPaths::SetDataFolder(const QString &Folder)
{
    OverriddenFolder() = Folder;
}

QString TAppPaths::FileName(const QString &Extension)
{
    // For example ".log" gives the data folder plus "velmora.log"; the folder is resolved again on
    // each call.
    return DataFolder() + QStringLiteral("velmora") + Extension;
}

QString TAppPaths::SettingsFileName() { return FileName(QStringLiteral(".ini")); }
QString TAppPaths::LogFileName() { return FileName(QStringLiteral(".log")); }
QString TAppPaths::LastListFileName() { return FileName(QStringLiteral(".lastlist")); }
QString TAppPaths::SearchFoldersFileName() { return FileName(QStringLiteral(".fav")); }

QString TAppPaths::TagCacheFileName()
{
    // Only the environment variable can move the cache.
    QString Folder = qEnvironmentVariable("VELMORA_CACHE_DIR");
    if (Folder.isEmpty())
        Folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/Korvane/Velmora/");
    return WithSlash(Folder) + QStringLiteral("tagcache.sqlite");
}

QString TAppPaths::ProgramFolder()
{
    return WithSlash(QCoreApplication::applicationDirPath());
}

} // namespace velmora
