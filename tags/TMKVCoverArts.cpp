#include "TMKVCoverArts.h"

#include "MKVResultCodes.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "TFileTime.h"
#include "TMKVTags.h"
#include "TempFiles.h"
#include "TextFileLines.h"
#include "TextLines.h"
#include "ToolRunner.h"
#include "WholeNumbers.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace velmora {

const QString CoverArtDeleteMarker = QStringLiteral("TESSL_DELETE_COVER_ART");

QString CoverArtBaseName(TMKVCoverArtType Kind)
{
    switch (Kind) {
    case mkvcatPortraitSquare600: return QStringLiteral("cover");
    case mkvcatPortraitSquare120: return QStringLiteral("small_cover");
    case mkvcatLandscape600: return QStringLiteral("cover_land");
    case mkvcatLandscape120: return QStringLiteral("small_cover_land");
    }
    return {};
}

namespace {

struct TAttachmentLine
{
    int Number = 0;
    QString Name;
};

// mkvmerge -i writes one line per attachment:
//   Attachment ID 1: type 'image/jpeg', size 260 bytes[, description '...'], file name 'cover.jpg'
// Nothing in it is escaped, so the name runs from the last ", file name '" to the quote that ends
// the line: a description before it may hold the same words, and a name may hold quotes.
bool ParseAttachmentLine(const QString &Line, TAttachmentLine &Attachment)
{
    static const QLatin1String Start("Attachment ");
    static const QLatin1String IDMark("ID ");
    static const QLatin1String NameMark(", file name '");
    if (!Line.startsWith(Start) || !Line.endsWith(QLatin1Char('\'')))
        return false;
    const qsizetype IDStart = Line.indexOf(IDMark, Start.size());
    if (IDStart < 0)
        return false;
    const qsizetype NumberStart = IDStart + IDMark.size();
    const qsizetype Colon = Line.indexOf(QLatin1Char(':'), NumberStart);
    if (Colon < 0)
        return false;
    // Not QString::toInt: it stops at a NUL character and takes "2<NUL>junk" for 2.
    const QString Number = Line.mid(NumberStart, Colon - NumberStart).trimmed();
    Attachment.Number = ToIntDef(Number, -1);
    if (Attachment.Number < 0 || Number.startsWith(QLatin1Char('+')))
        return false;
    const qsizetype NamePos = Line.lastIndexOf(NameMark);
    if (NamePos < Colon)
        return false;
    const qsizetype NameStart = NamePos + NameMark.size();
    const qsizetype NameEnd = Line.size() - 1;
    if (NameEnd < NameStart)
        return false;
    Attachment.Name = Line.mid(NameStart, NameEnd - NameStart);
    return true;
}

// The extension of a temporary copy: an attachment name comes from the file and may hold
// anything, a "/" included, so only plain characters go into a path.
QString SafeTempExtension(const QString &Extension)
{
    QString Safe;
    for (const QChar C : Extension) {
        const char16_t U = C.unicode();
        if ((U >= 'a' && U <= 'z') || (U >= 'A' && U <= 'Z') || (U >= '0' && U <= '9') || U == '.' ||
            U == '_' || U == '-')
            Safe += C;
        if (Safe.size() >= 32)
            break;
    }
    return Safe;
}

// The picture's extension from the last "." of its file name, in lower case.
QString PictureExtension(const QString &Path)
{
    const QString Name = Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    return Dot < 0 ? QString() : Name.mid(Dot).toLower();
}

// Runs the command with a fresh report file and appends the report to Report.
TToolResult RunWithReport(const QString &Extension,
                          const std::function<TToolCommand(const QString &)> &Command, QStringList &Report)
{
    TTempFile ReportFile = TTempFile::Create(Extension);
    TToolResult Run = RunToolWithResult(Command(ReportFile.FileName()));
    if (QFileInfo::exists(ReportFile.FileName()))
        Report += ReadTextFileLines(ReportFile.FileName());
    return Run;
}

} // namespace

TMKVCoverArts::TMKVCoverArts() : PreserveFileDateTime(PreserveFileDateTimeDefault) {}

TMKVCoverArts::~TMKVCoverArts()
{
    Clear();
}

QString &TMKVCoverArts::File(TMKVCoverArtType Kind)
{
    switch (Kind) {
    case mkvcatPortraitSquare600: return PortraitSquare600;
    case mkvcatPortraitSquare120: return PortraitSquare120;
    case mkvcatLandscape600: return Landscape600;
    case mkvcatLandscape120: break;
    }
    return Landscape120;
}

const QString &TMKVCoverArts::File(TMKVCoverArtType Kind) const
{
    return const_cast<TMKVCoverArts *>(this)->File(Kind);
}

QString &TMKVCoverArts::ID(TMKVCoverArtType Kind)
{
    switch (Kind) {
    case mkvcatPortraitSquare600: return PortraitSquare600ID;
    case mkvcatPortraitSquare120: return PortraitSquare120ID;
    case mkvcatLandscape600: return Landscape600ID;
    case mkvcatLandscape120: break;
    }
    return Landscape120ID;
}

const QString &TMKVCoverArts::ID(TMKVCoverArtType Kind) const
{
    return const_cast<TMKVCoverArts *>(this)->ID(Kind);
}

QString TMKVCoverArts::Extension(TMKVCoverArtType Kind) const
{
    return FExtensions.at(Kind);
}

QString TMKVCoverArts::ExtractedFile(TMKVCoverArtType Kind) const
{
    return FExtractedCopies.at(Kind);
}

void TMKVCoverArts::DeleteExtractedCopies()
{
    // Only the copies this set made are deleted; a caller may have put a path of its own into a
    // file field.
    for (QString &Copy : FExtractedCopies) {
        if (!Copy.isEmpty())
            QFile::remove(Copy);
        Copy.clear();
    }
}

void TMKVCoverArts::Clear()
{
    InfoText.clear();
    InfoTextString.clear();
    FileName.clear();
    Loaded = false;
    DeleteExtractedCopies();
    for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
        File(Kind).clear();
        ID(Kind).clear();
        FExtensions.at(Kind).clear();
    }
}

int TMKVCoverArts::LoadFromFile(const QString &AFileName, bool DoExtractCoverArts)
{
    int Result = mkvrcNotReached;
    LastToolRun = {};
    try {
        Clear();
        FileName = AFileName;
        FileSize = GetFileSizeOf(AFileName);
        if (FileSize < 0)
            return mkvrcFileOpenError;
        if (!ToolFound(MKVMergePath))
            return mkvrcMKVMergeNotFound;
        TTempFile Report = TTempFile::Create(QStringLiteral(".txt"));
        const TToolResult Run = RunToolWithResult(MKVMergeIdentifyCommand(AFileName, Report.FileName()), ReadingRunOptions());
        // An exclusive temporary file exists whatever the run did, so only the exit code tells
        // whether it holds a report or an error message.
        if (!ToolRunSucceeded(Run.ExitCode)) {
            LastToolRun = Run;
            return Run.ExitCode;
        }
        InfoText = ReadTextFileLines(Report.FileName());
        Report.Remove();
        InfoTextString = JoinTextLines(InfoText);
        ParseINFO();
        Loaded = true;
        Result = mkvrcSuccess;
        if (DoExtractCoverArts)
            ExtractCoverArts(mkvcatsAll);
    } catch (...) {
    }
    return Result;
}

void TMKVCoverArts::ParseINFO()
{
    // Copies of covers from an earlier report may no longer match the attachment numbers.
    DeleteExtractedCopies();
    for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
        File(Kind).clear();
        ID(Kind).clear();
        FExtensions.at(Kind).clear();
    }
    for (const QString &Line : InfoText) {
        TAttachmentLine Attachment;
        if (!ParseAttachmentLine(Line, Attachment))
            continue;
        for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
            const QString Prefix = CoverArtBaseName(Kind) + QLatin1Char('.');
            if (!ID(Kind).isEmpty() || !Attachment.Name.startsWith(Prefix))
                continue;
            ID(Kind) = QString::number(Attachment.Number);
            FExtensions.at(Kind) = Attachment.Name.mid(Prefix.size() - 1);
            File(Kind) = FExtensions.at(Kind);
        }
    }
}

int TMKVCoverArts::ExtractCoverArts(TMKVCoverArtTypes CoverArtTypes)
{
    int Result = mkvrcNotReached;
    try {
        if (GetFileSizeOf(FileName) < 0)
            return mkvrcFileOpenError;
        if (!ToolFound(MKVExtractPath))
            return mkvrcMKVExtractNotFound;
        for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
            if (!(CoverArtTypes & CoverArtTypeBit(Kind)) || ID(Kind).isEmpty())
                continue;
            bool Ok = false;
            const int Number = ID(Kind).toInt(&Ok);
            if (!Ok)
                continue;
            QString &Previous = FExtractedCopies.at(Kind);
            if (!Previous.isEmpty()) {
                QFile::remove(Previous);
                Previous.clear();
                File(Kind) = FExtensions.at(Kind);
            }
            TTempFile Copy = TTempFile::Create(SafeTempExtension(FExtensions.at(Kind)));
            // Only a clean run counts: the temporary file exists whatever the run did, and a
            // partial copy must never stand in for the cover when the file is saved.
            if (RunToolWithResult(MKVExtractAttachmentCommand(FileName, Number, Copy.FileName()), ReadingRunOptions()).ExitCode != mkvrcSuccess)
                continue;
            Previous = Copy.Release();
            File(Kind) = Previous;
            Result = mkvrcSuccess;
        }
    } catch (...) {
    }
    return Result;
}

int TMKVCoverArts::SaveToFile(const QString &AFileName, const QString &FilePortraitSquare600,
                              const QString &FilePortraitSquare120, const QString &FileLandscape600,
                              const QString &FileLandscape120)
{
    LastToolRun = {};
    NothingToSave = false;
    if (GetFileSizeOf(AFileName) < 0)
        return mkvrcFileOpenError;
    if (!ToolFound(MKVPropEditPath))
        return mkvrcMKVPropEditNotFound;

    const TFileTimeGuard TimeGuard(AFileName, PreserveFileDateTime);
    SaveReport.clear();
    SaveReportString.clear();

    // Only the attachment numbers are needed: a kept cover is left in the file as it is, so no
    // copy of it is made and nothing of it is written again.
    TMKVCoverArts Current;
    const int LoadCode = Current.LoadFromFile(AFileName, false);
    // Without knowing which covers the file has, adding pictures could only duplicate them.
    if (!Current.Loaded) {
        LastToolRun = Current.LastToolRun;
        return LoadCode == mkvrcSuccess ? mkvrcNotReached : LoadCode;
    }

    const std::array<QString, 4> Arguments{FilePortraitSquare600, FilePortraitSquare120, FileLandscape600,
                                           FileLandscape120};
    QList<int> Removals;
    QList<TNamedAttachment> Additions;
    for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
        const QString &Argument = Arguments.at(Kind);
        if (Argument.isEmpty())
            continue;
        if (!Current.ID(Kind).isEmpty())
            Removals << Current.ID(Kind).toInt();
        if (Argument != CoverArtDeleteMarker)
            Additions << TNamedAttachment(CoverArtBaseName(Kind) + PictureExtension(Argument), Argument);
    }
    if (Removals.isEmpty() && Additions.isEmpty()) {
        NothingToSave = true;
        return mkvrcNotReached;
    }

    // One run does both: mkvpropedit reads the numbers against the file as it was and writes the
    // file once, so a run that fails (a missing picture, a file it cannot write) leaves every
    // cover the file had in it, and no run can leave two covers of a kind.
    const TToolResult Run = RunWithReport(
        QStringLiteral(".out.txt"),
        [&](const QString &Report) {
            return MKVPropEditReplaceAttachmentsCommand(AFileName, Removals, Additions, Report);
        },
        SaveReport);
    if (!ToolRunSucceeded(Run.ExitCode))
        LastToolRun = Run;
    SaveReportString = JoinTextLines(SaveReport);
    return Run.ExitCode;
}

} // namespace velmora
