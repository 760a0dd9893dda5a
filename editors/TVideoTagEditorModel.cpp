/*
 * Adds the video-only parts to TTagEditorModel: a field context and actor scope built from the
 * target type and the chapter-mode UIDs, an actor list, season and episode guessing, the IMDb URL,
 * and saving a pending poster as cover art. Actor edits go to MKVTags through the EditorActors
 * functions with ActorScope(), and ActorRows is then changed in the same way, so row N stays the
 * N-th actor tag in scope. The save hooks strip placeholder actors before a single save and list
 * the actors again after it and after each fill.
 */
#include "TVideoTagEditorModel.h"

#include "GuessTags.h"
#include "IDialogs.h"
#include "IStreamListHost.h"
#include "LookUpAddresses.h"
#include "MKVResultCodes.h"
#include "TMKVCoverArts.h"
#include "TSettingsValues.h"
#include "TagNames.h"
#include "ToolFailureText.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace velmora {

namespace {

// Separates a log headline from the tool's report.
const QString CRLF = QStringLiteral("\r\n");

} // namespace

TVideoTagEditorModel::TVideoTagEditorModel(IStreamListHost &Host) : TTagEditorModel(TTagEditorKind::Video, Host)
{
}

TVideoTagEditorModel::~TVideoTagEditorModel()
{
    // The pending poster belongs to the model and is removed with it when it is still a regular
    // file.
    if (!CoverArtTempFileName.isEmpty() && QFileInfo(CoverArtTempFileName).isFile())
        QFile::remove(CoverArtTempFileName);
}

TFieldMapContext TVideoTagEditorModel::Context() const
{
    // Keep the order of the initialiser: Context takes the track UID before the edition and
    // chapter UIDs, while ActorScope takes it last.
    return {TTagEditorKind::Video, TargetTypeValue(), ContextTrackUID, ContextEditionUID, ContextChapterUID};
}

TActorScope TVideoTagEditorModel::ActorScope() const
{
    return {TargetTypeValue(), ContextEditionUID, ContextChapterUID, ContextTrackUID};
}

TTagFieldSet TVideoTagEditorModel::VideoFields()
{
    return KindFields(TTagEditorKind::Video);
}

void TVideoTagEditorModel::SetAllLocked(bool Locked)
{
    TTagEditorModel::SetAllLocked(Locked);
    // The base locks the fields; the actors lock then follows the same state.
    ActorsLocked = Locked;
}

void TVideoTagEditorModel::BeforeSingleSave()
{
    // Placeholder actor rows are taken out of the document so they are not written;
    // AfterSingleSave lists the actors again, since ActorRows still shows them.
    DeleteActorPlaceholders(MKVTags);
}

void TVideoTagEditorModel::AfterSingleSave()
{
    ListActors();
}

void TVideoTagEditorModel::AfterFill()
{
    ListActors();
}

// Actors

void TVideoTagEditorModel::ListActors()
{
    // Rebuilds every row from the document, so a row's placeholder character text is not kept.
    ActorRows = velmora::ListActors(MKVTags, ActorScope());
}

TMKVTag *TVideoTagEditorModel::FindActorTagByIndex(int Index) const
{
    return velmora::FindActorTagByIndex(MKVTags, ActorScope(), Index);
}

bool TVideoTagEditorModel::FindActorTagAndRootByIndex(int Index, TMKVRootTag *&RootTag, int &TagIndex) const
{
    return velmora::FindActorTagAndRootByIndex(MKVTags, ActorScope(), Index, RootTag, TagIndex);
}

TMKVTag *TVideoTagEditorModel::AddActorTag()
{
    return velmora::AddActorTag(MKVTags, ActorScope(), QStringLiteral("Unspecified"));
}

int TVideoTagEditorModel::AddActor()
{
    // The tag takes the row's placeholder at once, as the name editor opening on the row would;
    // a row left so is never written (DeleteActorPlaceholders before saving).
    TMKVTag *Tag = AddActorTag();
    if (!Tag)
        return -1;
    // The tag gets the name placeholder but no CHARACTER value, while the row shows both
    // placeholders.
    Tag->Value = ActorNamePlaceholder;
    ActorRows.push_back({ActorNamePlaceholder, ActorCharacterPlaceholder});
    // With three rows before, the new row's index is 3; -1 means no tag was added and no row
    // either.
    return int(ActorRows.size()) - 1;
}

bool TVideoTagEditorModel::DeleteActor(int Row)
{
    // A row outside the list, or a document delete that fails, leaves ActorRows as it was; the row
    // goes only when the tag went.
    if (Row < 0 || Row >= int(ActorRows.size()) || !velmora::DeleteActorTag(MKVTags, ActorScope(), Row))
        return false;
    ActorRows.erase(ActorRows.begin() + Row);
    return true;
}

int TVideoTagEditorModel::MoveActorUp(int Row)
{
    // Row 0 cannot move up and answers 0; Row 2 swaps tags 1 and 2 and answers 1.
    if (Row <= 0 || Row >= int(ActorRows.size()) || !SwapActorTags(MKVTags, ActorScope(), Row - 1, Row))
        return Row;
    std::swap(ActorRows[size_t(Row - 1)], ActorRows[size_t(Row)]);
    return Row - 1;
}

int TVideoTagEditorModel::MoveActorDown(int Row)
{
    // The last row cannot move down and answers itself.
    if (Row < 0 || Row + 1 >= int(ActorRows.size()) || !SwapActorTags(MKVTags, ActorScope(), Row, Row + 1))
        return Row;
    std::swap(ActorRows[size_t(Row)], ActorRows[size_t(Row + 1)]);
    return Row + 1;
}

void TVideoTagEditorModel::ClearAllActors()
{
    ActorRows.clear();
    ClearActorTags(MKVTags, ActorScope());
}

bool TVideoTagEditorModel::SetActorName(int Row, const QString &Name)
{
    // A row past the end answers false without a look-up.
    TMKVTag *Tag = Row < int(ActorRows.size()) ? FindActorTagByIndex(Row) : nullptr;
    if (!Tag)
        return false;
    Tag->Value = Name;
    ActorRows[size_t(Row)].Name = Name;
    return true;
}

bool TVideoTagEditorModel::SetActorCharacter(int Row, const QString &Character)
{
    TMKVTag *Tag = Row < int(ActorRows.size()) ? FindActorTagByIndex(Row) : nullptr;
    if (!Tag)
        return false;
    // The character is set on the actor tag under the CHARACTER name.
    Tag->SetValueByName(QStringLiteral("CHARACTER"), Character);
    ActorRows[size_t(Row)].Character = Character;
    return true;
}

int TVideoTagEditorModel::ListViewActorsAlreadyOnList(const QString &ActorName) const
{
    // The first matching row wins when several names match.
    for (size_t i = 0; i < ActorRows.size(); ++i)
        if (NamesMatch(ActorRows[i].Name, ActorName))
            return int(i);
    return -1;
}

void TVideoTagEditorModel::GuessTags()
{
    // The base guess runs first; season and episode are overwritten only when the first stream's
    // name holds a season and episode mark, and otherwise keep their values.
    TTagEditorModel::GuessTags();
    if (StreamNames.isEmpty())
        return;
    const TGuessedTags Guess = velmora::GuessTags(StreamNames.first());
    if (Guess.HasSeasonEpisode) {
        Values.SeasonNumber = Guess.Season;
        Values.EpisodeNumber = Guess.Episode;
    }
}

// Web look-ups

QUrl TVideoTagEditorModel::IMDbLookUpUrl() const
{
    // Built from the configured IMDb host with the show and title fields.
    return IMDbFindUrl(CurrentSettings().IMDbHost, Values.Show, Values.Title);
}

bool TVideoTagEditorModel::AfterFileSaved(const QString &FileName)
{
    // Without a pending poster there is nothing to add, which counts as success.
    if (CoverArtTempFileName.isEmpty() || !QFileInfo(CoverArtTempFileName).isFile())
        return true;
    TMKVCoverArts CoverArts;
    // Starts as not reached, so a throw before SaveToFile answers leaves a failing code.
    int Code = mkvrcNotReached;
    QString Report;
    try {
        Code = CoverArts.SaveToFile(FileName, CoverArtTempFileName, QString(), QString(), QString());
        Report = CoverArts.SaveReportString;
    } catch (const std::exception &Error) {
        Report = QString::fromLocal8Bit(Error.what());
    } catch (...) {
        Report = QStringLiteral("Unknown error.");
    }
    if (Code == mkvrcSuccess) {
        FHost.Log(QStringLiteral("Successfuly saved cover arts for: ") + FileName);
        return true;
    }
    // With no report from the tool, the text is built from the code and the last tool run.
    if (Report.isEmpty())
        Report = ToolFailureText(QStringLiteral("saving cover arts"), FileName, Code, CoverArts.LastToolRun);
    FHost.Log(QStringLiteral("Error while saving cover arts for: ") + FileName + CRLF + Report);
    // Series auto-tagging only logs; otherwise the report is also shown as a warning.
    if (!SeriesAutoTagMode)
        IDialogs::Current().Warning(Report);
    // False reports the cover art failure to the caller; the tags were saved before this runs.
    return false;
}

} // namespace velmora
