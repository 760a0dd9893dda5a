/*
 * Implements the three steps of one file's intake. Refusal checks an entry name against the list,
 * Load builds a TStreamItem through LoadStreamItem and turns any exception into Error, and Append
 * writes the log lines the load earned, then moves the item into the list. Load never touches the
 * list, so only Refusal and Append need the list's thread. Append takes the loaded entry by value,
 * so its item and picture end up owned by the list or dropped.
 */
#include "TLoadedEntry.h"

#include "LoadStreamItem.h"
#include "MKVResultCodes.h"
#include "TFileIntake.h"
#include "TStreamList.h"
#include "ToolFailureText.h"

#include <QFileInfo>

#include <exception>

namespace velmora {

QString TLoadedEntry::Refusal(const TStreamList &List, const QString &FileName)
{
    // Checked before isFile, because a marked name never names a file and would otherwise be
    // reported as missing.
    if (FileIntake::IsUndecodableName(FileName))
        return FileIntake::UndecodableNameText(FileName);
    // isFile is false for folders as well as for missing names, so a folder is refused with the
    // same text.
    if (!QFileInfo(FileName).isFile())
        return QStringLiteral("Error loading, file doesn't exists: ") + FileName;
    if (List.Find(FileName))
        return QStringLiteral("Error loading, file already loaded: ") + FileName;
    return QString();
}

TLoadedEntry TLoadedEntry::Load(const QString &FileName)
{
    TLoadedEntry Loaded;
    Loaded.FileName = FileName;
    try {
        auto Made = std::make_unique<TStreamItem>();
        Made->FileName = FileName;
        Loaded.Result = LoadStreamItem(*Made);
        // Item is set only after LoadStreamItem returned, so a throw leaves Item null and Result
        // at 0, which Append reports through Error.
        Loaded.Item = std::move(Made);
    } catch (const std::exception &Error) {
        Loaded.Item.reset();
        Loaded.Error = QString::fromLocal8Bit(Error.what());
        // An exception with an empty what() still gives a reason, so the log line never ends in an
        // empty text.
        if (Loaded.Error.isEmpty())
            Loaded.Error = QStringLiteral("unknown error");
    } catch (...) {
        Loaded.Item.reset();
        Loaded.Error = QStringLiteral("unknown error");
    }
    return Loaded;
}

TStreamItem *TLoadedEntry::Append(TStreamList &List, TLoadedEntry Loaded,
                                  const std::function<void(const QString &Line)> &Log)
{
    const QString FileName = Loaded.FileName;
    // Logs the failure and answers nullptr, so each failing path is a single return.
    const auto Failed = [&Log](const QString &Name, const QString &Reason) {
        Log(QStringLiteral("Error while loading file: ") + Name + QStringLiteral(", ") + Reason);
        return nullptr;
    };
    if (!Loaded.Item)
        return Failed(FileName, Loaded.Error.isEmpty() ? QStringLiteral("it was not loaded") : Loaded.Error);
    TStreamItem *Item = nullptr;
    try {
        if (Loaded.Item->MKVTags->Loaded)
            Log(QStringLiteral("Successfuly loaded MKV tags from file: ") + FileName);
        else
            Log(QStringLiteral("No MKV tags found in file: ") + FileName);
        // A warning counts as a load; other result codes are logged with the tool's failure text,
        // but the entry is still appended.
        if (Loaded.Result != mkvrcSuccess && Loaded.Result != mkvrcWarning)
            Log(ToolFailureText(QStringLiteral("loading tags"), FileName, Loaded.Result,
                                Loaded.Item->MKVTags->LastToolRun));
        // A null picture leaves Thumbnail untouched, so the row keeps the default picture.
        if (!Loaded.Picture.isNull())
            Loaded.Item->Thumbnail = std::make_unique<QImage>(std::move(Loaded.Picture));
        // The list takes ownership of the item; the returned pointer stays owned by the list.
        Item = List.Add(std::move(Loaded.Item));
        if (!Item)
            return Failed(FileName, QStringLiteral("its list entry could not be made"));
    } catch (const std::exception &Error) {
        return Failed(FileName, QString::fromLocal8Bit(Error.what()));
    }
    Log(QStringLiteral("Loading of file successful: ") + FileName);
    return Item;
}

} // namespace velmora
