#pragma once

// What a test of the main window sets before its first window: a data folder and a tag cache of
// its own under Dir (never the user's), the real tools, and the display scale that rows and
// pictures are measured at.
#include "MKVToolPaths.h"
#include "TAppPaths.h"
#include "TDisplayScale.h"

#include <QApplication>
#include <QList>
#include <QTemporaryDir>
#include <QWidget>

namespace velmora::test {

inline bool PrepareWindowTest(const QTemporaryDir &Dir)
{
    if (!Dir.isValid())
        return false;
    TAppPaths::SetDataFolder(Dir.path());
    SetToolPathsFromProgramFolder(QString());
    DisplayScale().SetScale(96);
    qputenv("XDG_CACHE_HOME", Dir.filePath(QStringLiteral("cache")).toUtf8());
    return true;
}

// Every widget of type T the application has now, windows and their children alike.
template <typename T>
QList<T *> OpenWidgets()
{
    QList<T *> Found;
    for (QWidget *Widget : QApplication::allWidgets())
        if (auto *Typed = qobject_cast<T *>(Widget))
            Found << Typed;
    return Found;
}

} // namespace velmora::test
