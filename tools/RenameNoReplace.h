#pragma once

#include <QString>

namespace velmora {

enum class TRenameOutcome { Renamed, Exists, Failed };

// How the move is made: renameat2 with RENAME_NOREPLACE where the file system has it, else a
// hard link to the new name and the old name unlinked. LinkOnly takes the second road at once,
// so tests reach it on any file system.
enum class TRenameMethod { Auto, LinkOnly };

// Gives the file From the name To without ever replacing a file named To: where one exists,
// the answer is Exists and nothing changed. rename(2) would silently replace it, and
// QFile::rename copies and deletes when a move fails, so neither is used. ErrorText receives the
// system's reason of a failure.
TRenameOutcome RenameNoReplace(const QString &From, const QString &To, QString *ErrorText = nullptr,
                               TRenameMethod Method = TRenameMethod::Auto);

} // namespace velmora
