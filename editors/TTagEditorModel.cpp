#include "TTagEditorModel.h"

#include "FieldMapRows.h"
#include "GuessTags.h"
#include "IDialogs.h"
#include "IStreamListHost.h"
#include "LookUpAddresses.h"
#include "LoadStreamItem.h"
#include "MKVResultCodes.h"
#include "TBusyFlag.h"
#include "TLongRun.h"
#include "TMKVInfoReport.h"
#include "TSettingsValues.h"
#include "TStreamList.h"
#include "TagFileTransfer.h"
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

TTagEditorModel::TTagEditorModel(TTagEditorKind Kind, IStreamListHost &Host) : FHost(Host), FKind(Kind)
{
    EditTargetIndex = GetDefaultTargetComboboxItemIndex(Kind, DefaultTargetTypeText());
    TrackBoxItems = {DefaultTrack};
    TrackBoxText = DefaultTrack;
}

TTagEditorModel::~TTagEditorModel() = default;

QString TTagEditorModel::DefaultTargetTypeText() const
{
    return FKind == TTagEditorKind::Video ? CurrentSettings().DefaultTargetTypeVideo
                                          : CurrentSettings().DefaultTargetTypeAudio;
}

bool TTagEditorModel::OpenFiles(const QStringList &FileList)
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
        if (!QuietRun())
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

    SetDefaultTargetTypeValue(MKVTags, DefaultTargetTypeText());
    MKVTags.NormalizeTags();
    FileTrackUIDs = ParseTrackUIDs(MKVTags.InfoText);
    ListTrackUIDs();
    FillDataFromMKVTags();
    return true;
}

QString TTagEditorModel::TargetTypeValue() const
{
    return GetTargetComboboxValue(FKind, EditTargetIndex);
}

TFieldMapContext TTagEditorModel::Context() const
{
    return {FKind, TargetTypeValue(), ContextTrackUID, QString(), QString()};
}

void TTagEditorModel::ListTrackUIDs()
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

void TTagEditorModel::FillDataFromMKVTags()
{
    velmora::FillDataFromMKVTags(MKVTags, Values, Context(), &Filled);
    AfterFill();
}

TPrepareOptions TTagEditorModel::PrepareOptions(const TFilledSnapshot &Base, bool OnlyChanged) const
{
    TPrepareOptions Options;
    Options.EraseEmpty = true;
    Options.Filled = &Base;
    Options.OnlyChanged = OnlyChanged;
    // The tagging date is news only when a field the user changed is written: a save that
    // leaves every field as it was read (or locked) is to change nothing.
    const TTagFieldSet Written = KindFields(FKind) & ~Values.Locks & ChangedFields(Values, Context(), &Base);
    Options.SetDateTagged = CurrentSettings().SetDateTimeTagged && Written.any();
    return Options;
}

void TTagEditorModel::PrepareMKVTags()
{
    velmora::PrepareMKVTags(MKVTags, Values, Context(), PrepareOptions(Filled, false));
}

void TTagEditorModel::ClearAllFields()
{
    TTagFieldValues Cleared;
    Cleared.Rating = Values.Rating;
    Cleared.Key = Values.Key;
    Cleared.Locks = Values.Locks;
    Values = Cleared;
}

TTagFieldSet TTagEditorModel::KindFields(TTagEditorKind Kind)
{
    TTagFieldSet Fields;
    for (const TFieldRow &Row : FieldRows(Kind))
        Include(Fields, Row.Field);
    return Fields;
}

void TTagEditorModel::SetFieldLock(TTagField Field, bool Locked)
{
    Values.Locks.set(size_t(Field), Locked);
}

void TTagEditorModel::SetAllLocked(bool Locked)
{
    AllLocked = Locked;
    Values.Locks = Locked ? KindFields(FKind) : TTagFieldSet();
}

void TTagEditorModel::TabChanged()
{
    PrepareMKVTags();
    ClearAllFields();
    FillDataFromMKVTags();
}

bool TTagEditorModel::TrackAccepted(const QString &Text) const
{
    const QString UID = Text.trimmed();
    if (IsDefaultTrack(UID))
        return true;
    return StreamNames.size() <= 1 && (TrackBoxItems.contains(UID) || FileTrackUIDs.contains(UID));
}

bool TTagEditorModel::TrackChosen(const QString &Text)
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

bool TTagEditorModel::TrackEntered(const QString &Text)
{
    const QString UID = Text.trimmed();
    if (TrackAccepted(UID) && !UID.isEmpty() && !ListedIgnoringCase(TrackBoxItems, UID))
        TrackBoxItems << UID;
    return TrackChosen(UID);
}

void TTagEditorModel::UseTrack(const QString &Text)
{
    PrepareMKVTags();
    ClearAllFields();
    ContextTrackUID = IsDefaultTrack(Text) ? QString() : Text;
    TrackBoxText = IsDefaultTrack(Text) ? DefaultTrack : Text;
    FillDataFromMKVTags();
}

void TTagEditorModel::EditTargetChosen(int Index)
{
    EditTargetIndex = Index;
    ClearAllFields();
    FillDataFromMKVTags();
}

void TTagEditorModel::ClearAllFieldsClicked()
{
    ClearAllFields();
    PrepareMKVTags();
    ClearAllFields();
    FillDataFromMKVTags();
}

void TTagEditorModel::GuessTags()
{
    if (StreamNames.isEmpty())
        return;
    const TGuessedTags Guess = velmora::GuessTags(StreamNames.first());
    if (!Guess.Title.isEmpty())
        Values.Title = Guess.Title;
    if (!Guess.Artist.isEmpty())
        Values.Artist = Guess.Artist;
}

// Web look-ups

QUrl TTagEditorModel::LyricsSearchUrl() const
{
    // The audio editor has no show title.
    const QString Show = FKind == TTagEditorKind::Video ? Values.Show : QString();
    const QString Query =
        LyricsSearchQuery(Values.Artist, Show, Values.Title, StreamNames.isEmpty() ? QString() : StreamNames.first());
    if (Query.isEmpty()) {
        IDialogs::Current().Warning(LyricsNothingToSearchText);
        return QUrl();
    }
    return velmora::LyricsSearchUrl(CurrentSettings().WebSearchHost, Query);
}

QUrl TTagEditorModel::VisitUrl() const
{
    if (Values.PodcastURL.trimmed().isEmpty())
        return QUrl();
    const QUrl Url = velmora::VisitUrl(Values.PodcastURL);
    if (Url.isEmpty())
        IDialogs::Current().Warning(QStringLiteral("Only web addresses (http, https or ftp) can be visited:\r\n") +
                                    Values.PodcastURL);
    return Url;
}

QUrl TTagEditorModel::InfoUrl()
{
    return QUrl(CurrentSettings().TaggingHelpURL);
}

// Saving

TTagEditorModel::TSaveOutcome TTagEditorModel::SaveClicked()
{
    if (FSaving)
        return TSaveOutcome::NotSaved;
    if (TemplateMode && !ChooseTemplateFile())
        return TSaveOutcome::NotSaved;
    return ApplyChanges() ? TSaveOutcome::Saved : TSaveOutcome::Failed;
}

bool TTagEditorModel::ChooseTemplateFile()
{
    const QString Preset = !StreamNames.isEmpty() && QFileInfo::exists(StreamNames.first()) ? StreamNames.first() : QString();
    const QString Filter = QStringLiteral("MKV file (*.mkv)");
    // The dialog joins the folder and the proposed name: the name goes without its folder.
    const QString Typed = IDialogs::Current().SaveFile(QStringLiteral("Save template"), Filter,
                                                       QFileInfo(Preset).absolutePath(), QFileInfo(Preset).fileName());
    if (Typed.isEmpty())
        return false;
    // A name typed without an ending gets the Matroska one, so the template shows up in the
    // dialogs that list Matroska files when it is applied later; an existing file of that name
    // is only written with the user's consent.
    const QString Chosen = CompletedSaveName(Typed, Filter);
    if (Chosen.isEmpty())
        return false;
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

bool TTagEditorModel::ApplyChanges()
{
    const TBusyFlag Saving(FSaving);
    if (!Saving.Entered())
        return false;

    const QStringList Names = StreamNames;
    const int Count = int(Names.size());
    int Successes = 0;
    int Failures = 0;
    {
        // A run that another long run already holds (series tagging) leaves its bar alone.
        TLongRun Run(FHost.LongRuns());
        const bool ShowProgress = Run.Started() && !QuietRun();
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
        if (!QuietRun() && Failures > 0)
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

bool TTagEditorModel::SaveOneFile(int Index, int Count, const QString &FileName)
{
    if (OnFileProgress)
        OnFileProgress(Index, Count, FileName);
    bool Saved = false;
    if (Count < 2) {
        PrepareMKVTags();
        BeforeSingleSave();
        MKVTags.NormalizeTags();
        Saved = Save(MKVTags, FileName);
        AfterSingleSave();
    } else {
        TMKVTags Document;
        const int Code = Document.LoadFromFile(FileName, false);
        if (Code != mkvrcSuccess) {
            // Saving what did not load would replace the file's tags with the fields alone.
            const QString Text = LoadFailureText(Document, FileName, Code);
            FHost.Log(Text);
            if (!QuietRun())
                IDialogs::Current().Error(Text, IDialogs::dbOK);
            return false;
        }
        // A tag without a level read from a file is at level 50 (Matroska's default, which
        // mkvextract leaves out); any other default would move an album's tags to its tracks.
        SetDefaultTargetTypeValue(Document, QStringLiteral("50"));
        Document.NormalizeTags();
        // What the fields change is told from the tidied document, so that tidying alone never
        // rewrites a file.
        QStringList Before;
        Document.GenerateXML(Before);
        // The fields show the first file's values: one the user left as it was must not copy
        // the first file's value (its track title, its date) over the others'. What counts as
        // left is told from the first file as it was read, not from the last refill, which
        // already holds what a tab or track change stored.
        TFilledSnapshot AsRead;
        TTagFieldValues Read;
        velmora::FillDataFromMKVTags(MKVTagsOriginal, Read, Context(), &AsRead);
        velmora::PrepareMKVTags(Document, Values, Context(), PrepareOptions(AsRead, true));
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
    // A cover art is only added to a file whose tags were written.
    if (Saved)
        Saved = AfterFileSaved(FileName);
    return Saved;
}

bool TTagEditorModel::Save(TMKVTags &Document, const QString &FileName)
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
    if (!QuietRun())
        IDialogs::Current().Error(Text, IDialogs::dbOK);
    return false;
}

} // namespace velmora
