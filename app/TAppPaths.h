#pragma once

#include <QString>

namespace velmora {

// Where the program keeps its per-user files: $XDG_DATA_HOME/Korvane/Velmora/. The environment
// variable VELMORA_DATA_DIR, or SetDataFolder, puts them elsewhere (tests never touch the home).
class TAppPaths
{
public:
    // The folder with a trailing "/", created when missing.
    static QString DataFolder();
    static void SetDataFolder(const QString &Folder); // empty: back to the default

    static QString SettingsFileName();     // velmora.ini
    static QString LogFileName();          // velmora.log
    static QString LastListFileName();     // velmora.lastlist
    static QString SearchFoldersFileName(); // velmora.fav
    // The tag cache: $XDG_CACHE_HOME/Korvane/Velmora/tagcache.sqlite (VELMORA_CACHE_DIR puts it
    // elsewhere). Not created here: the cache makes its folder when it first writes.
    static QString TagCacheFileName();

    // The folder of the program file, with a trailing "/".
    static QString ProgramFolder();

private:
    static QString FileName(const QString &Extension);
};

} // namespace velmora
