#include "TVideoTagEditorModel.h"

#include "FieldMapRows.h"
#include "GuessTags.h"
#include "IDialogs.h"
#include "IStreamListHost.h"
#include "LookUpAddresses.h"
#include "LoadStreamItem.h"
#include "MKVResultCodes.h"
#include "TLongRun.h"
#include "TMKVCoverArts.h"
#include "TMKVInfoReport.h"
#include "TSettingsValues.h"
#include "TStreamList.h"
#include "TagNames.h"
#include "ToolFailureText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace velmora {

namespace {

const QString DefaultTrack = QStringLiteral("Default");
const QString CRLF = QStringLiteral("\r\n");

bool IsDefaultTrack(const QString &Text)
{
    return Text.compare(DefaultTrack, Qt::CaseInsensitive) == 0;
}

bool IsWholeNumber(const QString &Text)
{
    if (Text.isEmpty())
        return false;
    for (const QChar C : Text)
        if (C.unicode() < '0' || C.unicode() > '9')
            return false;
    return true;
}

bool ListedIgnoringCase(const QStringList &List, const QString &Text)
{
    for (const QString &Item : List)
        if (Item.compare(Text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString LoadFailureText(const TMKVTags &Document, const QString &FileName, int Code)
{
    return ToolFailureText(QStringLiteral("loading MKV tags from file"), FileName, Code, Document.LastToolRun);
}

} // namespace

TVideoTagEditorModel::TVideoTagEditorModel(IStreamListHost &Host) : FHost(Host)
{
    EditTargetIndex =
        GetDefaultTargetComboboxItemIndex(TTagEditorKind::Video, CurrentSettings().DefaultTargetTypeVideo);
    TrackBoxItems = {DefaultTrack};
    TrackBoxText = DefaultTrack;
}

TVideoTagEditorModel::~TVideoTagEditorModel()
{
    if (!CoverArtTempFileName.isEmpty() && QFileInfo(CoverArtTempFileName).isFile())
        QFile::remove(CoverArtTempFileName);
}

bool TVideoTagEditorModel::OpenFiles(const QStringList &FileList)
{
    if (FileList.isEmpty()) {
        IDialogs::Current().Information(QStringLiteral("Please select a stream from the list first!"));
        return false;
    }
    StreamNames = FileList;
    const QString &First = StreamNames.first();
    // The report of mkvinfo comes with the load: it names the file's own tracks.
    const int Code = MKVTags.LoadFromFile(First, true);
    if (Code != mkvrcSuccess) {
        // The document is empty and marked failed, so nothing can be saved from it; without
        // files the window has nothing to show either.
        const QString Text = LoadFailureText(MKVTags, First, Code);
        StreamNames.clear();
        FHost.Log(Text);
        // A series run goes on with its next file; the log is its report.
        if (!SeriesAutoTagMode)
            IDialogs::Current().Error(Text, IDialogs::dbOK);
        return false;
    }
    MKVTagsOriginal.Clear();
    MKVTagsOriginal.FileName = MKVTags.FileName;
    MKVTagsOriginal.InfoText = MKVTags.InfoText;
    MKVTagsOriginal.TagsText = MKVTags.TagsText;
    MKVTagsOriginal.ParseTags();
    // As the load did: a tag without a level read from a file is at level 50.
    SetDefaultTargetTypeValue(MKVTagsOriginal, QStringLiteral("50"));

    SetDefaultTargetTypeValue(MKVTags, CurrentSettings().DefaultTargetTypeVideo);
    MKVTags.NormalizeTags();
    FileTrackUIDs = ParseTrackUIDs(MKVTags.InfoText);
    ListTrackUIDs();
    FillDataFromMKVTags();
    return true;
}

QString TVideoTagEditorModel::TargetTypeValue() const
{
    return GetTargetComboboxValue(TTagEditorKind::Video, EditTargetIndex);
}

TFieldMapContext TVideoTagEditorModel::Context() const
{
    return {TTagEditorKind::Video, TargetTypeValue(), ContextTrackUID, ContextEditionUID, ContextChapterUID};
}

TActorScope TVideoTagEditorModel::ActorScope() const
{
    return {TargetTypeValue(), ContextEditionUID, ContextChapterUID, ContextTrackUID};
}

void TVideoTagEditorModel::ListTrackUIDs()
{
    TrackBoxItems = {DefaultTrack};
    // Several files have tracks of their own: a UID of the first file's would address nothing in
    // the others, where mkvpropedit drops such tags without a word.
    if (StreamNames.size() <= 1) {
        for (const auto &RootTag : MKVTags.Tags) {
            const QString UID = RootTag->GetTargetTrackUID();
            if (IsWholeNumber(UID) && !TrackBoxItems.contains(UID))
                TrackBoxItems << UID;
        }
        for (const QString &UID : FileTrackUIDs)
            if (!TrackBoxItems.contains(UID))
                TrackBoxItems << UID;
    }
    TrackBoxText = DefaultTrack;
}

void TVideoTagEditorModel::FillDataFromMKVTags()
{
    velmora::FillDataFromMKVTags(MKVTags, Values, Context(), &Filled);
    ListActors();
}

void TVideoTagEditorModel::PrepareMKVTags()
{
    TPrepareOptions Options;
    Options.EraseEmpty = true;
    Options.Filled = &Filled;
    // The tagging date is news only when some field can be written at all: with every field
    // locked a save is to change nothing.
    Options.SetDateTagged = CurrentSettings().SetDateTimeTagged && (VideoFields() & ~Values.Locks).any();
    velmora::PrepareMKVTags(MKVTags, Values, Context(), Options);
}

void TVideoTagEditorModel::ClearAllFields()
{
    TTagFieldValues Cleared;
    Cleared.Rating = Values.Rating;
    Cleared.Locks = Values.Locks;
    Values = Cleared;
}

TTagFieldSet TVideoTagEditorModel::VideoFields()
{
    TTagFieldSet Fields;
    for (const TFieldRow &Row : FieldRows(TTagEditorKind::Video))
        Include(Fields, Row.Field);
    return Fields;
}

void TVideoTagEditorModel::SetFieldLock(TTagField Field, bool Locked)
{
    Values.Locks.set(size_t(Field), Locked);
}

void TVideoTagEditorModel::SetAllLocked(bool Locked)
{
    AllLocked = Locked;
    Values.Locks = Locked ? VideoFields() : TTagFieldSet();
    ActorsLocked = Locked;
}

void TVideoTagEditorModel::TabChanged()
{
    PrepareMKVTags();
    ClearAllFields();
    FillDataFromMKVTags();
}

bool TVideoTagEditorModel::TrackAccepted(const QString &Text) const
{
    const QString UID = Text.trimmed();
    if (IsDefaultTrack(UID))
        return true;
    return StreamNames.size() <= 1 && (TrackBoxItems.contains(UID) || FileTrackUIDs.contains(UID));
}

bool TVideoTagEditorModel::TrackChosen(const QString &Text)
{
    const QString UID = Text.trimmed();
    if (!TrackAccepted(UID)) {
        if (StreamNames.size() > 1)
            IDialogs::Current().Warning(QStringLiteral(
                "Several files are open: their tracks differ, so only the track \"Default\" can be edited."));
        else
            IDialogs::Current().Warning(QStringLiteral("\"%1\" is not a track UID of this file.\r\nChoose \"Default\" "
                                                       "or one of the listed track UIDs.")
                                            .arg(UID));
        TrackBoxText = ContextTrackUID.isEmpty() ? DefaultTrack : ContextTrackUID;
        return false;
    }
    UseTrack(UID);
    return true;
}

bool TVideoTagEditorModel::TrackEntered(const QString &Text)
{
    const QString UID = Text.trimmed();
    if (TrackAccepted(UID) && !UID.isEmpty() && !ListedIgnoringCase(TrackBoxItems, UID))
        TrackBoxItems << UID;
    return TrackChosen(UID);
}

void TVideoTagEditorModel::UseTrack(const QString &Text)
{
    PrepareMKVTags();
    ClearAllFields();
    ContextTrackUID = IsDefaultTrack(Text) ? QString() : Text;
    TrackBoxText = IsDefaultTrack(Text) ? DefaultTrack : Text;
    FillDataFromMKVTags();
}

void TVideoTagEditorModel::EditTargetChosen(int Index)
{
    EditTargetIndex = Index;
    ClearAllFields();
    FillDataFromMKVTags();
}

void TVideoTagEditorModel::ClearAllFieldsClicked()
{
    ClearAllFields();
    PrepareMKVTags();
    ClearAllFields();
    FillDataFromMKVTags();
}

// Actors

void TVideoTagEditorModel::ListActors()
{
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
    Tag->Value = ActorNamePlaceholder;
    ActorRows.push_back({ActorNamePlaceholder, ActorCharacterPlaceholder});
    return int(ActorRows.size()) - 1;
}

bool TVideoTagEditorModel::DeleteActor(int Row)
{
    if (Row < 0 || Row >= int(ActorRows.size()) || !velmora::DeleteActorTag(MKVTags, ActorScope(), Row))
        return false;
    ActorRows.erase(ActorRows.begin() + Row);
    return true;
}

int TVideoTagEditorModel::MoveActorUp(int Row)
{
    if (Row <= 0 || Row >= int(ActorRows.size()) || !SwapActorTags(MKVTags, ActorScope(), Row - 1, Row))
        return Row;
    std::swap(ActorRows[size_t(Row - 1)], ActorRows[size_t(Row)]);
    return Row - 1;
}

int TVideoTagEditorModel::MoveActorDown(int Row)
{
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
    Tag->SetValueByName(QStringLiteral("CHARACTER"), Character);
    ActorRows[size_t(Row)].Character = Character;
    return true;
}

int TVideoTagEditorModel::ListViewActorsAlreadyOnList(const QString &ActorName) const
{
    for (size_t i = 0; i < ActorRows.size(); ++i)
        if (NamesMatch(ActorRows[i].Name, ActorName))
            return int(i);
    return -1;
}

void TVideoTagEditorModel::GuessTags()
{
    if (StreamNames.isEmpty())
        return;
    const TGuessedTags Guess = velmora::GuessTags(StreamNames.first());
    if (!Guess.Title.isEmpty())
        Values.Title = Guess.Title;
    if (!Guess.Artist.isEmpty())
        Values.Artist = Guess.Artist;
    if (Guess.HasSeasonEpisode) {
        Values.SeasonNumber = Guess.Season;
        Values.EpisodeNumber = Guess.Episode;
    }
}

// Web look-ups

QUrl TVideoTagEditorModel::LyricsSearchUrl() const
{
    const QString Query =
        LyricsSearchQuery(Values.Artist, Values.Show, Values.Title, StreamNames.isEmpty() ? QString() : StreamNames.first());
    if (Query.isEmpty()) {
        IDialogs::Current().Warning(LyricsNothingToSearchText);
        return QUrl();
    }
    return velmora::LyricsSearchUrl(CurrentSettings().WebSearchHost, Query);
}

QUrl TVideoTagEditorModel::IMDbLookUpUrl() const
{
    return IMDbFindUrl(CurrentSettings().IMDbHost, Values.Show, Values.Title);
}

QUrl TVideoTagEditorModel::VisitUrl() const
{
    if (Values.PodcastURL.trimmed().isEmpty())
        return QUrl();
    const QUrl Url = velmora::VisitUrl(Values.PodcastURL);
    if (Url.isEmpty())
        IDialogs::Current().Warning(QStringLiteral("Only web addresses (http, https or ftp) can be visited:\r\n") +
                                    Values.PodcastURL);
    return Url;
}

QUrl TVideoTagEditorModel::InfoUrl()
{
    return QUrl(CurrentSettings().TaggingHelpURL);
}

// Saving

TVideoTagEditorModel::TSaveOutcome TVideoTagEditorModel::SaveClicked()
{
    if (FSaving)
        return TSaveOutcome::NotSaved;
    if (TemplateMode && !ChooseTemplateFile())
        return TSaveOutcome::NotSaved;
    return ApplyChanges() ? TSaveOutcome::Saved : TSaveOutcome::Failed;
}

bool TVideoTagEditorModel::ChooseTemplateFile()
{
    const QString Preset = !StreamNames.isEmpty() && QFileInfo::exists(StreamNames.first()) ? StreamNames.first() : QString();
    QString Chosen = IDialogs::Current().SaveFile(QStringLiteral("Save template"), QStringLiteral("MKV file (*.mkv)"),
                                                        QFileInfo(Preset).absolutePath(), Preset);
    if (Chosen.isEmpty())
        return false;
    // A name typed without an ending gets the Matroska one, so the template shows up in the
    // dialogs that list Matroska files when it is applied later.
    if (QFileInfo(Chosen).suffix().isEmpty())
        Chosen += QStringLiteral(".mkv");
    if (!QFileInfo::exists(Chosen)) {
        // QFile::copy never replaces an existing file, so a name taken meanwhile is refused.
        if (DummyFileName.isEmpty() || !QFile::copy(DummyFileName, Chosen)) {
            const QString Text = QStringLiteral("Error while creating template file: ") + Chosen;
            FHost.Log(Text);
            IDialogs::Current().Error(Text, IDialogs::dbOK);
            return false;
        }
        // The copy keeps the shipped file's permissions, which may be read-only.
        QFile::setPermissions(Chosen, QFile::permissions(Chosen) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    }
    StreamNames = {Chosen};
    return true;
}

bool TVideoTagEditorModel::ApplyChanges()
{
    if (FSaving)
        return false;
    FSaving = true;
    const struct TSavingEnd
    {
        bool &Flag;
        ~TSavingEnd() { Flag = false; }
    } SavingEnd{FSaving};

    const QStringList Names = StreamNames;
    const int Count = int(Names.size());
    int Successes = 0;
    int Failures = 0;
    {
        // A run that another long run already holds (series tagging) leaves its bar alone.
        TLongRun Run(FHost.LongRuns());
        const bool ShowProgress = Run.Started() && !SeriesAutoTagMode;
        if (ShowProgress)
            Run.SetProgress(0, Count);
        for (int i = 0; i < Count; ++i) {
            if (SaveOneFile(i, Count, Names.at(i)))
                ++Successes;
            else
                ++Failures;
            if (!DirectMode) {
                // The window gets its turn between a file's write and its entry's reload too, so
                // no stretch without events is longer than one of the two.
                QCoreApplication::processEvents();
                ReloadEntryAfterWrite(FHost, Names.at(i));
            }
            if (ShowProgress)
                Run.SetProgress(i + 1, Count);
        }
    }
    if (DirectMode) {
        if (!SeriesAutoTagMode && Failures > 0)
            IDialogs::Current().Information(QStringLiteral("Detailed MKV tag edit multiple files, success: %1, failed: %2.")
                                                .arg(Successes)
                                                .arg(Failures));
    } else {
        FHost.UpdateAllStreamListItems();
    }
    if (Count > 1)
        FHost.Log(QStringLiteral("Detailed MKV tag edit multiple files, success: %1, failed: %2").arg(Successes).arg(Failures));
    return Failures == 0;
}

bool TVideoTagEditorModel::SaveOneFile(int Index, int Count, const QString &FileName)
{
    if (OnFileProgress)
        OnFileProgress(Index, Count, FileName);
    bool Saved = false;
    if (Count < 2) {
        PrepareMKVTags();
        DeleteActorPlaceholders(MKVTags);
        MKVTags.NormalizeTags();
        Saved = Save(MKVTags, FileName);
        ListActors();
    } else {
        TMKVTags Document;
        const int Code = Document.LoadFromFile(FileName, false);
        if (Code != mkvrcSuccess) {
            // Saving what did not load would replace the file's tags with the fields alone.
            const QString Text = LoadFailureText(Document, FileName, Code);
            FHost.Log(Text);
            IDialogs::Current().Error(Text, IDialogs::dbOK);
            return false;
        }
        SetDefaultTargetTypeValue(Document, QStringLiteral("50"));
        Document.NormalizeTags();
        // What the fields change is told from the tidied document, so that tidying alone never
        // rewrites a file.
        QStringList Before;
        Document.GenerateXML(Before);
        TPrepareOptions Options;
        Options.EraseEmpty = true;
        Options.Filled = &Filled;
        Options.SetDateTagged = CurrentSettings().SetDateTimeTagged && (VideoFields() & ~Values.Locks).any();
        velmora::PrepareMKVTags(Document, Values, Context(), Options);
        Document.NormalizeTags();
        QStringList After;
        Document.GenerateXML(After);
        if (After == Before) {
            // The fields change nothing (every field locked, or the file already holds the
            // values): the file is left exactly as it is.
            FHost.Log(QStringLiteral("No change to save in file: ") + FileName);
            Saved = true;
        } else {
            Saved = Save(Document, FileName);
        }
    }
    SaveCoverArt(FileName);
    return Saved;
}

void TVideoTagEditorModel::SaveCoverArt(const QString &FileName)
{
    if (CoverArtTempFileName.isEmpty() || !QFileInfo(CoverArtTempFileName).isFile())
        return;
    TMKVCoverArts CoverArts;
    int Code = mkvrcNotReached;
    QString Report;
    try {
        Code = CoverArts.SaveToFile(FileName, CoverArtTempFileName, QString(), QString(), QString());
        Report = CoverArts.SaveReportString;
    } catch (const std::exception &Error) {
        Report = QString::fromLocal8Bit(Error.what());
    }
    if (Code == mkvrcSuccess) {
        FHost.Log(QStringLiteral("Successfuly saved cover arts for: ") + FileName);
        return;
    }
    if (Report.isEmpty())
        Report = ToolFailureText(QStringLiteral("saving cover arts"), FileName, Code, CoverArts.LastToolRun);
    FHost.Log(QStringLiteral("Error while saving cover arts for: ") + FileName + CRLF + Report);
    if (!SeriesAutoTagMode)
        IDialogs::Current().Warning(Report);
}


bool TVideoTagEditorModel::Save(TMKVTags &Document, const QString &FileName)
{
    FHost.Log(QStringLiteral("Saving MKV tag to file: ") + FileName);
    QCoreApplication::processEvents();
    int Code = mkvrcNotReached;
    QString Report;
    try {
        Code = Document.SaveToFile(FileName);
        Report = Document.SaveReportString;
    } catch (const std::exception &Error) {
        Report = QString::fromLocal8Bit(Error.what());
    } catch (...) {
        Report = QStringLiteral("Unknown error.");
    }
    if (Code == mkvrcSuccess) {
        FHost.Log(QStringLiteral("Successfully saved MKV tag to file: ") + FileName);
        return true;
    }
    if (Report.trimmed().isEmpty())
        Report = ToolFailureText(QStringLiteral("saving MKV tag to file"), FileName, Code, Document.LastToolRun);
    const QString Text = QStringLiteral("Error while saving MKV tag to file: ") + FileName + CRLF + Report;
    FHost.Log(Text);
    if (!SeriesAutoTagMode)
        IDialogs::Current().Error(Text, IDialogs::dbOK);
    return false;
}

} // namespace velmora
