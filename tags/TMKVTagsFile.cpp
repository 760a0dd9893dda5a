// Loading a document from a media file or a tags XML file and saving it back, through the
// MKVToolNix programs and temporary files.
#include "TMKVTags.h"

#include "MKVResultCodes.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "TFileTime.h"
#include "TMKVInfoReport.h"
#include "TagsXML.h"
#include "TempFiles.h"
#include "TextFileLines.h"
#include "TextLines.h"
#include "ToolRunner.h"

#include <QFileInfo>

#include <optional>
#include <stdexcept>

namespace velmora {

namespace {

QStringList GeneratedXML(const TMKVTags &Document)
{
    QStringList XMLText;
    // Half a document written to a media file would silently drop the tags that are missing.
    if (!Document.GenerateXML(XMLText))
        throw std::runtime_error("the tags could not be written out as XML");
    return XMLText;
}

// mkvextract leaves a level of 50 out, Matroska's default, so a root tag without a level read
// from a media file is at 50. Any other default given here would move album-level tags (TITLE,
// ARTIST of an album) to another level and a save would write them there.
void GiveLevellessRootTagsLevel50(TMKVTags &Document)
{
    for (const auto &RootTag : Document.Tags) {
        if (RootTag->GetTargetTypeValue().isEmpty())
            RootTag->SetTargetTypeValue(QStringLiteral("50"));
    }
}

size_t CountSimpleTags(const TMKVTagBase &Node)
{
    size_t Count = Node.Tags.size();
    for (const auto &Tag : Node.Tags)
        Count += CountSimpleTags(*Tag);
    return Count;
}

size_t CountSimpleTagsOf(const TMKVTags &Document)
{
    size_t Count = 0;
    for (const auto &RootTag : Document.Tags)
        Count += CountSimpleTags(*RootTag);
    return Count;
}

} // namespace

int TMKVTags::LoadFromFile(const QString &FileName, bool GetMediaInfo)
{
    const int Result = ReadFromFile(FileName, GetMediaInfo);
    LoadFailed = Result != mkvrcSuccess;
    FromCache = false;
    return Result;
}

int TMKVTags::LoadFromToolTexts(const QString &FileName, qint64 FileSize, bool WithInfo,
                                const QStringList &InfoLines, const QStringList &TagsLines)
{
    Clear();
    LastToolRun = {};
    FromCache = true;
    LoadFailed = false;
    this->FileName = FileName;
    this->FileSize = FileSize;
    if (WithInfo) {
        InfoText = InfoLines;
        InfoTextString = JoinTextLines(InfoText);
        ParseMediaInfo();
    }
    TagsText = TagsLines;
    TagsTextString = JoinTextLines(TagsText);
    ParseTags();
    GiveLevellessRootTagsLevel50(*this);
    return mkvrcSuccess;
}

int TMKVTags::LoadFromXMLFile(const QString &FileName)
{
    const int Result = ReadFromXMLFile(FileName);
    LoadFailed = Result != mkvrcSuccess;
    FromCache = false;
    return Result;
}

int TMKVTags::ReadFromFile(const QString &FileName, bool GetMediaInfo)
{
    int Result = mkvrcNotReached;
    LastToolRun = {};
    try {
        Clear();
        if (GetFileSizeOf(FileName) < 0)
            return mkvrcFileOpenError;
        this->FileName = FileName;
        FileSize = GetFileSizeOf(FileName);

        if (GetMediaInfo) {
            if (!ToolFound(MKVInfoPath))
                return mkvrcMKVInfoNotFound;
            TTempFile Report = TTempFile::Create(QStringLiteral(".txt"));
            const TToolResult Run = RunToolWithResult(MKVInfoReportCommand(Report.FileName(), FileName), ReadingRunOptions());
            if (!ToolRunSucceeded(Run.ExitCode)) {
                LastToolRun = Run;
                return Run.ExitCode;
            }
            InfoText = ReadTextFileLines(Report.FileName());
            Report.Remove();
            InfoTextString = JoinTextLines(InfoText);
            ParseMediaInfo();
        }

        if (!ToolFound(MKVExtractPath))
            return mkvrcMKVExtractNotFound;
        TTempFile Xml = TTempFile::Create(QStringLiteral(".txt"));
        const TToolResult Run = RunToolWithResult(MKVExtractTagsCommand(FileName, Xml.FileName()), ReadingRunOptions());
        if (!ToolRunSucceeded(Run.ExitCode)) {
            LastToolRun = Run;
            return Run.ExitCode;
        }
        TagsText = ReadTextFileLines(Xml.FileName());
        Xml.Remove();
        TagsTextString = JoinTextLines(TagsText);
        ParseTags();
        GiveLevellessRootTagsLevel50(*this);
        Result = mkvrcSuccess;
    } catch (...) {
        // A load answers the code it reached; the temporary files are gone with their guards.
    }
    return Result;
}

int TMKVTags::ReadFromXMLFile(const QString &FileName)
{
    int Result = mkvrcNotReached;
    try {
        Clear();
        if (GetFileSizeOf(FileName) < 0)
            return mkvrcFileOpenError;
        // No tool runs here, but a tags file is only of use where mkvextract made it and where
        // the tags can be written back, so a missing mkvextract is still reported.
        if (!ToolFound(MKVExtractPath))
            return mkvrcMKVExtractNotFound;
        this->FileName = FileName;
        FileSize = GetFileSizeOf(FileName);
        std::optional<QStringList> Lines = ReadXMLTextFileLines(FileName);
        if (!Lines)
            return mkvrcNotTagsXML;
        TagsText = std::move(*Lines);
        ParseTags();
        // An import that shows nothing, or half, when the file holds more is worse than one that
        // says it cannot read the file. A text in another layout is read again laid out.
        if (!TagsXMLReadWhole(WithoutXMLComments(TagsText), Tags.size(), CountSimpleTagsOf(*this))) {
            std::optional<QStringList> LaidOut = LayOutTagsXML(TagsText);
            Clear();
            if (!LaidOut)
                return mkvrcNotTagsXML;
            this->FileName = FileName;
            FileSize = GetFileSizeOf(FileName);
            TagsText = std::move(*LaidOut);
            ParseTags();
            if (!TagsXMLReadWhole(TagsText, Tags.size(), CountSimpleTagsOf(*this))) {
                Clear();
                return mkvrcNotTagsXML;
            }
        }
        Result = mkvrcSuccess;
    } catch (...) {
    }
    return Result;
}

int TMKVTags::SaveToFile(const QString &FileName)
{
    if (LoadFailed)
        return mkvrcSaveAfterFailedLoad;
    if (FromCache)
        return mkvrcSaveOfCachedCopy;
    LastToolRun = {};
    if (GetFileSizeOf(FileName) < 0)
        return mkvrcFileOpenError;
    if (!ToolFound(MKVPropEditPath))
        return mkvrcMKVPropEditNotFound;
    if (SortTagsBeforeSaving)
        SortByTarget();

    // Declared first so that it puts the time back last, after the tool and every clean-up.
    const TFileTimeGuard Time(FileName, PreserveFileDateTime);
    SaveReport.clear();
    TTempFile Report = TTempFile::Create(QStringLiteral(".out.txt"));

    // mkvpropedit reads the tags from "<media>.xml". A file of that name may belong to the user,
    // so it is created exclusively and the save fails rather than overwrite (and then delete) it.
    const QString XmlName = FileName + QStringLiteral(".xml");
    WriteNewTextFileLines(XmlName, GeneratedXML(*this));
    TTempFile Xml(XmlName);

    const TToolResult Run = RunToolWithResult(MKVPropEditWriteTagsCommand(FileName, Report.FileName()));
    const int Result = Run.ExitCode;
    if (!ToolRunSucceeded(Result))
        LastToolRun = Run;
    Xml.Remove();

    if (QFileInfo::exists(Report.FileName())) {
        SaveReport = ReadTextFileLines(Report.FileName());
        Report.Remove();
        SaveReportString = JoinTextLines(SaveReport);
    }
    return Result;
}

int TMKVTags::SaveToXMLFile(const QString &FileName)
{
    if (LoadFailed)
        return mkvrcSaveAfterFailedLoad;
    if (FromCache)
        return mkvrcSaveOfCachedCopy;
    int Result = mkvrcNotReached;
    if (SortTagsBeforeSaving)
        SortByTarget();
    SaveReport.clear();
    WriteTextFileLines(FileName, GeneratedXML(*this));
    if (GetFileSizeOf(FileName) >= 0)
        Result = mkvrcSuccess;
    return Result;
}

void TMKVTags::ParseMediaInfo()
{
    velmora::ParseMediaInfo(InfoText, ContentTypes, PlayTime, VideoAttributes, AudioAttributes);
}

void TMKVTags::ParseFileType()
{
    velmora::ParseFileType(InfoText, ContentTypes);
}

void TMKVTags::ParsePlayTime()
{
    PlayTime = velmora::ParsePlayTime(InfoText);
}

void TMKVTags::ParseVideoAttributes()
{
    velmora::ParseVideoAttributes(InfoText, VideoAttributes);
}

void TMKVTags::ParseAudioAttributes()
{
    velmora::ParseAudioAttributes(InfoText, AudioAttributes);
}

int DeleteAllTagsFromFile(const QString &FileName, bool PreserveFileDateTime)
{
    TToolResult Run;
    return DeleteAllTagsFromFile(FileName, PreserveFileDateTime, Run);
}

int DeleteAllTagsFromFile(const QString &FileName, bool PreserveFileDateTime, TToolResult &Run)
{
    Run = {};
    if (GetFileSizeOf(FileName) < 0)
        return mkvrcFileOpenError;
    if (!ToolFound(MKVPropEditPath))
        return mkvrcMKVPropEditNotFound;
    const TFileTimeGuard Time(FileName, PreserveFileDateTime);
    const TToolResult Done = RunToolWithResult(MKVPropEditRemoveAllTagsCommand(FileName));
    if (!ToolRunSucceeded(Done.ExitCode))
        Run = Done;
    return Done.ExitCode;
}

} // namespace velmora
