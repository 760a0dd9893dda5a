#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// The private folder (mode 0700) of one fuzzing process in the temporary folder, removed when the
// process ends normally. The writers under test save through QSaveFile, which syncs every file to
// disk; the test command therefore points TMPDIR at a folder in memory, and removes it afterwards
// also when a finding ended a process early.
inline QString FuzzPrivateFolder()
{
    static QTemporaryDir Folder;
    if (!Folder.isValid()) {
        std::fprintf(stderr, "no private temporary folder: %s\n", qPrintable(Folder.errorString()));
        std::abort();
    }
    return Folder.path();
}
