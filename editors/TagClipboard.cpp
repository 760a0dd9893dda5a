/*
 * Keeps the tag clipboard as a Matroska file in a temporary folder of this process: a copy writes
 * the tags into a copy of a tag-less dummy file, cover arts can then be added to that file, and a
 * paste loads the tags back and replaces or merges them into a document. The current clipboard
 * file is the static name TagClipboardFileName(), set only after a successful copy and cleared at
 * the start of each copy and by RemoveTagClipboard; TagClipboardHasTags() checks only that it ends
 * in .MKV. The folder is made on first use and held by a function-local unique_ptr until
 * application quit or process end. TTagClipboardNotifier is told the new name, or an empty one
 * after a failed copy.
 */
#include "TagClipboard.h"

#include "IDialogs.h"
#include "IStreamListHost.h"
#include "MKVResultCodes.h"
#include "TMKVCoverArts.h"
#include "TMKVTags.h"
#include "TTagClipboardNotifier.h"
#include "TagFileTransfer.h"
#include "ToolFailureText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exception>
#include <memory>
#include <stdexcept>

namespace velmora {

namespace {

// Fixed name, so each copy replaces the previous clipboard file in the folder.
const QString ClipboardName = QStringLiteral("MKV_Tag_Clipboard.mkv");
const QString CRLF = QStringLiteral("\r\n");

// Owned here so that a normal end of the process removes the folder even without an application
// object; the application's quit removes it earlier.
std::unique_ptr<QTemporaryDir> &Folder()
{
    // Destroyed at normal process end, and QTemporaryDir's default auto-remove deletes the folder
    // with its files.
    static std::unique_ptr<QTemporaryDir> Dir;
    return Dir;
}

QString FolderBase()
{
    // The runtime folder is the user's own (0700, emptied at logout); the shared temporary folder
    // is the fallback, where the random name and the folder's mode keep others out.
    const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is used only when it is an existing, writable directory.
    if (!Runtime.isEmpty()) {
        const QFileInfo Info(Runtime);
        if (Info.isDir() && Info.isWritable())
            return Runtime;
    }
    return QDir::tempPath();
}

QString ExceptionText(const std::exception &Error)
{
    return QString::fromLocal8Bit(Error.what());
}

void RemoveFileIfPresent(const QString &FileName)
{
    const QFileInfo Info(FileName);
    // exists() follows a symbolic link and is false for a dangling one, so isSymLink also catches
    // a link that would block the copy.
    if (Info.exists() || Info.isSymLink())
        QFile::remove(FileName);
}

} // namespace

QString &TagClipboardFileName()
{
    static QString Name;
    return Name;
}

bool TagClipboardHasTags()
{
    // Case-insensitive suffix test; the empty name fails it, so an empty name means no clipboard.
    return TagClipboardFileName().toUpper().endsWith(QStringLiteral(".MKV"));
}

QString TagClipboardFolder()
{
    std::unique_ptr<QTemporaryDir> &Dir = Folder();
    // The folder is reused only while it still exists on disk; otherwise a new one replaces it.
    if (Dir && Dir->isValid() && QFileInfo(Dir->path()).isDir())
        return Dir->path();
    // QTemporaryDir creates the folder atomically with mode 0700 under a random name.
    Dir = std::make_unique<QTemporaryDir>(FolderBase() + QStringLiteral("/velmora-clipboard-XXXXXX"));
    if (!Dir->isValid()) {
        const QString Error = Dir->errorString();
        Dir.reset();
        // Callers catch this through std::exception and report it as the copy's failure.
        throw std::runtime_error(("no private folder for the tag clipboard: " + Error).toStdString());
    }
    QFile::setPermissions(Dir->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Connected at most once per process, even when the folder is made again later.
    static bool RemovedOnQuit = false;
    if (QCoreApplication *Application = QCoreApplication::instance(); Application && !RemovedOnQuit) {
        RemovedOnQuit = true;
        QObject::connect(Application, &QCoreApplication::aboutToQuit, Application, &RemoveTagClipboard);
    }
    return Dir->path();
}

QString TagClipboardFilePath()
{
    return TagClipboardFolder() + QLatin1Char('/') + ClipboardName;
}

void RemoveTagClipboard()
{
    // The name is cleared so TagClipboardHasTags() turns false; resetting the pointer removes the
    // folder with its files.
    TagClipboardFileName().clear();
    Folder().reset();
}

bool CopyMKVTagsToClipboard(TMKVTags &MKVTags, const QString &DummyFileName, IStreamListHost &Host)
{
    const QString ErrorText = QStringLiteral("Error while copying MKV tags to clipboard.");
    // Cleared first, so a failed copy leaves no clipboard rather than the previous one.
    TagClipboardFileName().clear();
    QString Detail;
    QString FileName;
    try {
        FileName = TagClipboardFilePath();
        // The folder is this process's own: whatever an earlier copy left there (the file, or the
        // tags file the save writes beside it) is ours and must not stand in the way.
        RemoveFileIfPresent(FileName);
        RemoveFileIfPresent(FileName + QStringLiteral(".xml"));
        // A non-empty Detail marks failure; each failing branch below sets it.
        if (DummyFileName.isEmpty() || !QFileInfo(DummyFileName).isFile())
            Detail = QStringLiteral("The tag-less file Dummy.mkv is missing beside the program.");
        else if (!QFile::copy(DummyFileName, FileName))
            Detail = QStringLiteral("Could not copy ") + DummyFileName + QStringLiteral(" to ") + FileName;
        else {
            // The copy keeps the shipped file's permissions, which may be read-only.
            QFile::setPermissions(FileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // The tags are written into the copied dummy file.
            const int Code = MKVTags.SaveToFile(FileName);
            if (Code != mkvrcSuccess) {
                Detail = MKVTags.SaveReportString.trimmed();
                if (Detail.isEmpty())
                    Detail = ToolFailureText(QStringLiteral("saving MKV tags"), FileName, Code,
                                             MKVTags.LastToolRun);
            }
        }
    } catch (const std::exception &Error) {
        Detail = ExceptionText(Error);
    } catch (...) {
        Detail = QStringLiteral("Unknown error.");
    }
    if (!Detail.isEmpty()) {
        // A half-written file is removed; FileName is still empty when the folder could not be
        // made.
        if (!FileName.isEmpty())
            RemoveFileIfPresent(FileName);
        Host.Log(ErrorText + CRLF + Detail);
        TTagClipboardNotifier::Instance().Notify(QString());
        return false;
    }
    // The name is set only here, after every step succeeded.
    TagClipboardFileName() = FileName;
    Host.Log(QStringLiteral("MKV tags successfully copied to clipboard."));
    TTagClipboardNotifier::Instance().Notify(FileName);
    return true;
}

void CopyCoverArtsToClipboard(const QString &SourceFile, const QString &PosterFile, IStreamListHost &Host)
{
    const QString FileName = TagClipboardFileName();
    // Works only right after a successful CopyMKVTagsToClipboard, whose file it adds the covers
    // to.
    if (!TagClipboardHasTags() || SourceFile.isEmpty())
        return;
    try {
        TMKVCoverArts CoverArts;
        CoverArts.LoadFromFile(SourceFile, true);
        // A source whose cover arts could not be loaded adds nothing, without a message.
        if (!CoverArts.Loaded)
            return;
        // An existing pending poster takes the large portrait cover's place; the other three come
        // from the source file.
        const QString Poster = !PosterFile.isEmpty() && QFileInfo(PosterFile).isFile()
                                   ? PosterFile
                                   : CoverArts.ExtractedFile(mkvcatPortraitSquare600);
        const QString Small = CoverArts.ExtractedFile(mkvcatPortraitSquare120);
        const QString Landscape = CoverArts.ExtractedFile(mkvcatLandscape600);
        const QString SmallLandscape = CoverArts.ExtractedFile(mkvcatLandscape120);
        // A file without covers and no poster: the clipboard has nothing to take.
        if (Poster.isEmpty() && Small.isEmpty() && Landscape.isEmpty() && SmallLandscape.isEmpty())
            return;
        // A failure is only logged; the tags already on the clipboard stay.
        const int Code = CoverArts.SaveToFile(FileName, Poster, Small, Landscape, SmallLandscape);
        if (Code == mkvrcSuccess)
            return;
        QString Detail = CoverArts.SaveReportString.trimmed();
        if (Detail.isEmpty())
            Detail =
                ToolFailureText(QStringLiteral("saving cover arts"), FileName, Code, CoverArts.LastToolRun);
        Host.Log(QStringLiteral("Error while copying cover arts to clipboard.") + CRLF + Detail);
    } catch (const std::exception &Error) {
        Host.Log(QStringLiteral("Error while copying cover arts to clipboard.") + CRLF +
                 ExceptionText(Error));
    }
}

bool PasteClipboardInto(TMKVTags &MKVTags, TPasteChoice Choice, IStreamListHost &Host)
{
    if (!TagClipboardHasTags())
        return false;
    const QString FileName = TagClipboardFileName();
    try {
        TMKVTags Clipboard;
        // Loaded into a separate document, so a failed load leaves MKVTags unchanged.
        const int Code = LoadTagsFromFile(Clipboard, FileName);
        if (Code != mkvrcSuccess) {
            const QString Text = ToolFailureText(QStringLiteral("pasting MKV tags from clipboard"), FileName,
                                                 Code, Clipboard.LastToolRun);
            Host.Log(Text);
            IDialogs::Current().Error(Text, IDialogs::dbOK);
            return false;
        }
        // ClearAll replaces the whole document; the two merges differ only in the mode given to
        // MergeTags.
        switch (Choice) {
        case TPasteChoice::ClearAll: ReplaceAllTags(MKVTags, Clipboard); break;
        case TPasteChoice::Merge: MKVTags.MergeTags(&Clipboard, mkvmmReplace); break;
        case TPasteChoice::MergeKeepExisting: MKVTags.MergeTags(&Clipboard, mkvmmKeepOriginal); break;
        }
        Host.Log(QStringLiteral("MKV tags successfully pasted from clipboard."));
        return true;
    } catch (const std::exception &Error) {
        Host.Log(QStringLiteral("Error while pasting MKV tags from clipboard: ") + ExceptionText(Error));
        return false;
    }
}

} // namespace velmora
