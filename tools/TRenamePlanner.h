#pragma once

#include "TRenameOptions.h"
#include "TRenameStep.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace velmora {

class TMKVTags;

// Turns (template and options, documents) into what the rename will do to each file, without
// touching the disk beyond asking which names exist. The preview shows a plan; the run plans one
// file at a time and then performs that step, where the disk has the last word.
class TRenamePlanner
{
public:
    explicit TRenamePlanner(TRenameOptions Options) : FOptions(std::move(Options)) {}

    const TRenameOptions &Options() const { return FOptions; }

    // The step of one file from its document, as loaded by LoadFromFile (LoadResult its answer).
    // No collision is looked at yet: a rsRename step's NewName is the template's name.
    TRenameStep PlanFile(const QString &FileName, const TMKVTags &Tags, int LoadResult) const;

    // NewName with " (" + Number padded + ")" put before its extension.
    QString NumberedName(const QString &NewName, int Number) const;

    // The steps of a whole batch in order, collisions resolved as the run would meet them: a name
    // is taken when a file has it and no earlier step of the batch moves that file away, or when
    // an earlier step gives it. Documents answers the document of a file and its load result.
    using TDocumentSource = std::function<const TMKVTags &(const QString &FileName, int &LoadResult)>;
    QList<TRenameStep> Plan(const QStringList &FileNames, const TDocumentSource &Documents) const;

    // Resolves a collision of a rsRename step against Taken; the step becomes rsRename with a
    // free name, rsUnchanged when the free name is the file's own, or rsFailed.
    void ResolveCollision(TRenameStep &Step, const std::function<bool(const QString &)> &Taken) const;

    // UnsafeFileNameReason of a full path's name.
    static QString PathUnsafeReason(const QString &Path);
    // The log line of a step that failed because its target exists with "Skip file".
    static QString ExistsLine(const QString &OldName, const QString &NewName);
    // The log line of a refused name, a failed move, a success, a name already right.
    static QString UnsafeLine(const QString &OldName, const QString &NewName, const QString &Reason);
    static QString FailedLine(const QString &OldName, const QString &NewName, const QString &Reason);
    static QString SuccessLine(const QString &OldName, const QString &NewName);
    static QString UnchangedLine(const QString &OldName);
    static QString CountLine(int Renamed, int Failed);

    // Numbers tried for one name before a file is given up.
    static constexpr int MaxNumber = 9999;

private:
    TRenameOptions FOptions;
};

} // namespace velmora
