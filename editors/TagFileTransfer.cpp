/*
 * Moves a whole tag set between an editor's TMKVTags and a file, choosing XML or Matroska by the
 * name's ending. It also supplies the dialog titles, the filters and the name completion used
 * around those moves. Import loads into a local document and hands its root tags over with
 * ReplaceAllTags only after the load succeeded. Export writes straight from the editor's document,
 * first copying a dummy file when the Matroska target does not exist yet. Both directions log
 * their outcome to the host and show failures through IDialogs.
 */
#include "TagFileTransfer.h"

#include "IDialogs.h"
#include "IStreamListHost.h"
#include "MKVResultCodes.h"
#include "TFileIntake.h"
#include "TMKVTags.h"
#include "ToolFailureText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>
#include <stdexcept>

namespace velmora {

namespace {

// Separates the headline of an export failure from its reason, in the log and in the error box
// alike.
const QString CRLF = QStringLiteral("\r\n");

bool IsXMLName(const QString &FileName)
{
    // Upper-casing makes the test case-blind, so "a.Xml" is XML; only the ending counts, so
    // "a.xml.mkv" is Matroska.
    return FileName.toUpper().endsWith(QStringLiteral(".XML"));
}

} // namespace

void ReplaceAllTags(TMKVTags &Into, TMKVTags &From)
{
    // A moved-from vector is only valid, not surely empty; the clear() makes From certainly hold
    // no root tags.
    Into.Tags = std::move(From.Tags);
    From.Tags.clear();
    // Each moved root tag still names From as its parent; repointing it keeps it valid once From,
    // a local document during import, is destroyed.
    for (const auto &RootTag : Into.Tags)
        RootTag->Parent = &Into;
}

int LoadTagsFromFile(TMKVTags &Document, const QString &FileName)
{
    const int Code =
        IsXMLName(FileName) ? Document.LoadFromXMLFile(FileName) : Document.LoadFromFile(FileName, false);
    // The default level is set only after a successful load, so a failed one returns its code with
    // nothing filled in.
    if (Code == mkvrcSuccess)
        SetDefaultTargetTypeValue(Document, QStringLiteral("50"));
    return Code;
}

bool ImportTagsFromFile(TMKVTags &MKVTags, const QString &FileName, IStreamListHost &Host)
{
    // Loading into this local document is what leaves MKVTags untouched when the file cannot be
    // read.
    TMKVTags Document;
    const int Code = LoadTagsFromFile(Document, FileName);
    if (Code != mkvrcSuccess) {
        // The first words are the ones the user knows the message by; the reason follows.
        const QString Text = ToolFailureText(QStringLiteral("loading MKV tags from file"), FileName, Code,
                                             Document.LastToolRun);
        Host.Log(Text);
        IDialogs::Current().Error(Text, IDialogs::dbOK);
        return false;
    }
    // Reached only on success, so the editor's tags change only here.
    ReplaceAllTags(MKVTags, Document);
    Host.Log(QStringLiteral("Successfully loaded MKV tags from file: ") + FileName);
    return true;
}

bool ExportTagsToFile(TMKVTags &MKVTags, const QString &FileName, const QString &DummyFileName,
                      IStreamListHost &Host)
{
    // Starts as a non-success code, so an exception thrown before any save still takes the failure
    // path below.
    int Code = mkvrcNotReached;
    QString Report;
    bool Created = false;
    try {
        if (IsXMLName(FileName)) {
            Code = MKVTags.SaveToXMLFile(FileName);
        } else {
            // exists() follows links and is false for a dangling symlink; the isSymLink test keeps
            // such a name from being treated as free.
            if (!QFileInfo::exists(FileName) && !QFileInfo(FileName).isSymLink()) {
                // QFile::copy never replaces a file, so a name taken meanwhile is left alone.
                if (DummyFileName.isEmpty() || !QFile::copy(DummyFileName, FileName))
                    throw std::runtime_error(
                        ("Could not create the file from " +
                         (DummyFileName.isEmpty() ? QStringLiteral("Dummy.mkv") : DummyFileName))
                            .toStdString());
                // Set only after the copy succeeded, so the removal below only ever deletes a file
                // this call made.
                Created = true;
                // The copy carries the dummy's permissions; adding owner read and write lets
                // SaveToFile open it for writing.
                QFile::setPermissions(FileName, QFile::permissions(FileName) | QFileDevice::ReadOwner |
                                                    QFileDevice::WriteOwner);
            }
            Code = MKVTags.SaveToFile(FileName);
            // Trimmed so a report of only whitespace counts as empty and the tool failure text is
            // used instead.
            Report = MKVTags.SaveReportString.trimmed();
        }
    } catch (const std::exception &Error) {
        Report = QString::fromLocal8Bit(Error.what());
    } catch (...) {
        Report = QStringLiteral("Unknown error.");
    }
    // Success is decided by Code alone; any report text of a successful save is dropped.
    if (Code == mkvrcSuccess) {
        Host.Log(QStringLiteral("Successfully saved MKV tags to file: ") + FileName);
        return true;
    }
    // A file this export made and could not fill holds no tags: it would only mislead.
    if (Created)
        QFile::remove(FileName);
    // An XML save that fails without throwing never sets Report, so it always gets this text.
    if (Report.isEmpty())
        Report =
            ToolFailureText(QStringLiteral("saving MKV tags to file"), FileName, Code, MKVTags.LastToolRun);
    const QString Text = QStringLiteral("Error while saving MKV tags to file: ") + FileName + CRLF + Report;
    Host.Log(Text);
    IDialogs::Current().Error(Text, IDialogs::dbOK);
    return false;
}

QString ImportDialogTitle()
{
    return QStringLiteral("Import Matroska tags from...");
}

QString ImportDialogFilter()
{
    // Entries are "caption|patterns" pairs joined by "|", which ToQtFilter turns into Qt's filter
    // form.
    return FileIntake::ToQtFilter(QStringLiteral(
        "All supported files (*.mkv,*.mka,*.mks,*.mk3d,*.xml)|*.mkv;*.mka;*.mks;*.mk3d;*.xml|"
        "MKV video files (*.mkv)|*.mkv|MKA audio files (*.mka)|*.mka|MKS subtitle files (*.mks)|*.mks|"
        "MK3D video files (*.mk3d)|*.mk3d|XML tag files (*.xml)|*.xml|All files (*.*)|*.*"));
}

QString ExportDialogTitle()
{
    return QStringLiteral("Export Matroska tags as...");
}

QString ExportDialogFilter()
{
    return FileIntake::ToQtFilter(QStringLiteral("MKV file (*.mkv)|*.mkv|XML tag file (*.xml)|*.xml"));
}

QString WithFilterExtension(const QString &FileName, const QString &SelectedFilter)
{
    // Any name that already has a suffix stays as typed: "tags.txt" is kept, only "tags" or
    // "tags." is completed.
    if (FileName.isEmpty() || !QFileInfo(FileName).suffix().isEmpty())
        return FileName;
    QString Name = FileName;
    if (Name.endsWith(QLatin1Char('.')))
        Name.chop(1);
    // The first pattern of the entry, "*.xml" in "XML tag file (*.xml *.XML)".
    static const QRegularExpression Pattern(QStringLiteral("\\(\\s*\\*(\\.[^\\s*?)]+)"));
    const QRegularExpressionMatch Match = Pattern.match(SelectedFilter);
    // "tags" with "MKV file (*.mkv)" becomes "tags.mkv"; "All files (*.*)" does not match, as "*"
    // may not follow the dot, so the name stays.
    return Match.hasMatch() ? Name + Match.captured(1) : FileName;
}

QString CompletedSaveName(const QString &FileName, const QString &SelectedFilter)
{
    const QString Name = WithFilterExtension(FileName, SelectedFilter);
    // An unchanged name was already asked about by the save dialog; a completed name that does not
    // exist needs no question.
    if (Name == FileName || !QFileInfo::exists(Name))
        return Name;
    const IDialogs::TButton Answer = IDialogs::Current().Confirmation(
        QStringLiteral("The file \"%1\" already exists. Do you want to replace it?").arg(Name),
        IDialogs::TButtons(IDialogs::dbYes | IDialogs::dbNo));
    // Any answer but Yes gives an empty name, which tells the caller to drop the save.
    return Answer == IDialogs::dbYes ? Name : QString();
}

} // namespace velmora
