/*
 * Puts the video editor into a chapter mode for a single file: it loads the file's chapters and
 * edits tags at edition or chapter level instead of file level. Each change of level follows one
 * order. The editor's pending tags are stored and its fields cleared, then the edition and chapter
 * indexes and info texts are updated. Next the editor's context UIDs and edit target are set, and
 * finally the fields are filled again from the tags. FEdition and FChapter are -1 when nothing is
 * chosen, and ShownEdition is the bounds-checked way to reach the current edition.
 */
#include "TChapterModeModel.h"

#include "IStreamListHost.h"
#include "MKVResultCodes.h"
#include "MillisecondsToTimeText.h"
#include "TStreamList.h"
#include "TVideoTagEditorModel.h"
#include "TagFieldLists.h"
#include "ToolFailureText.h"

#include <cmath>

namespace velmora {

namespace {

// The target used whenever a chapter is selected; its index is looked up in the video target list.
const QString ChapterTarget = QStringLiteral("30 CHAPTER");

QString LengthText(double Seconds)
{
    // Lengths are cut to whole milliseconds, not rounded: 1.9996 s shows as 1999 ms.
    return MillisecondsToTimeText(qint64(std::trunc(1000 * Seconds)));
}

} // namespace

TChapterModeModel::TChapterModeModel(TVideoTagEditorModel &Editor, IStreamListHost &Host)
    : FEditor(Editor), FHost(Host)
{
    // Gives the info texts their values for when no chapter is selected.
    ShowNoChapter();
}

bool TChapterModeModel::Available() const
{
    // Chapter mode needs exactly one file and no series tagging.
    return FEditor.StreamNames.size() == 1 && !FEditor.SeriesAutoTagMode;
}

bool TChapterModeModel::Enter()
{
    if (FActive || !Available())
        return false;
    // StoreAndClear runs while the previous context UIDs are still set, so the pending values
    // belong to the level that was being edited.
    StoreAndClear();
    FActive = true;
    FChapters.Clear();
    const QString &FileName = FEditor.StreamNames.first();
    const int Code = FChapters.LoadFromFile(FileName);
    // A load failure is logged, and the mode stays entered with no editions, so FEdition becomes
    // -1.
    if (Code != mkvrcSuccess) {
        FChapters.Clear();
        FHost.Log(ToolFailureText(QStringLiteral("loading chapters from file"), FileName, Code, FChapters.LastToolRun));
    }
    // The first edition, if any, is shown, and no chapter is selected yet.
    FEdition = FChapters.Editions.empty() ? -1 : 0;
    FChapter = -1;
    ShowNoChapter();
    UseContext();
    FEditor.FillDataFromMKVTags();
    return true;
}

void TChapterModeModel::Leave()
{
    // Goes back to file level: empty context UIDs, the default target and no edition. Calling it
    // while inactive does nothing.
    if (FActive)
        ShowEditionLevel(false, -1);
}

QStringList TChapterModeModel::EditionTexts() const
{
    QStringList Texts;
    if (FActive)
        for (const auto &Edition : FChapters.Editions)
            Texts << Edition->EditionUID;
    return Texts;
}

void TChapterModeModel::ChooseEdition(int Index)
{
    // Choosing the edition already shown does nothing, so its chapter selection is kept.
    if (!FActive || Index < 0 || Index >= int(FChapters.Editions.size()) || Index == FEdition)
        return;
    // The chapter index of one edition means another chapter, or none, in the next: the
    // selection ends with the edition it belongs to.
    ShowEditionLevel(true, Index);
}

void TChapterModeModel::ShowEditionLevel(bool Active, int Edition)
{
    // StoreAndClear must see the old FEdition and FChapter. FActive is set before ShowNoChapter
    // because the length text depends on it.
    StoreAndClear();
    FActive = Active;
    FEdition = Edition;
    FChapter = -1;
    ShowNoChapter();
    UseContext();
    UseDefaultTarget();
    FEditor.FillDataFromMKVTags();
}

bool TChapterModeModel::NoChapters() const
{
    const TMKVChapterEdition *Edition = ShownEdition();
    return !Edition || Edition->Chapters.empty();
}

std::vector<TChapterFrameRequest> TChapterModeModel::FrameRequests() const
{
    std::vector<TChapterFrameRequest> Requests;
    // One request per chapter of the shown edition, carrying the chapter's index, start in seconds
    // and name. There are none when the mode is inactive or no edition is shown.
    if (const TMKVChapterEdition *Edition = ShownEdition())
        for (int i = 0; i < int(Edition->Chapters.size()); ++i) {
            const TMKVChapter &Chapter = *Edition->Chapters[size_t(i)];
            Requests.push_back({i, ChapterTimeToSeconds(Chapter.ChapterTimeStart), ChapterName(Chapter, i)});
        }
    return Requests;
}

void TChapterModeModel::SelectChapter(int ChapterIndex)
{
    if (!FActive)
        return;
    const TMKVChapterEdition *Edition = ShownEdition();
    // An out-of-range index, or any index while no edition is shown, becomes -1 and shows edition
    // level instead.
    if (!Edition || ChapterIndex < 0 || ChapterIndex >= int(Edition->Chapters.size()))
        ChapterIndex = -1;
    StoreAndClear();
    FChapter = ChapterIndex;
    if (FChapter < 0) {
        ShowNoChapter();
        UseContext();
        UseDefaultTarget();
    } else {
        ShowChapter(*Edition, FChapter);
        UseContext();
        FEditor.EditTargetIndex = int(VideoTargetEntries().indexOf(ChapterTarget));
    }
    FEditor.FillDataFromMKVTags();
}

QString TChapterModeModel::ChapterName(const TMKVChapter &Chapter, int ChapterIndex)
{
    // Without displays the name is numbered from 1: index 2 gives "Unnamed chapter 3".
    if (!Chapter.Displays.empty())
        return Chapter.Displays.front()->ChapterString;
    return QStringLiteral("Unnamed chapter %1").arg(ChapterIndex + 1);
}

const TMKVChapterEdition *TChapterModeModel::ShownEdition() const
{
    if (!FActive || FEdition < 0 || FEdition >= int(FChapters.Editions.size()))
        return nullptr;
    return FChapters.Editions[size_t(FEdition)].get();
}

void TChapterModeModel::ShowNoChapter()
{
    NameText = QStringLiteral("No chapter selected");
    LanguageText = QStringLiteral("None");
    // An active mode shows a zero length where an inactive one shows "None".
    LengthText = FActive ? MillisecondsToTimeText(0) : QStringLiteral("None");
}

void TChapterModeModel::ShowChapter(const TMKVChapterEdition &Edition, int Index)
{
    const TMKVChapter &Chapter = *Edition.Chapters[size_t(Index)];
    NameText = ChapterName(Chapter, Index);
    LanguageText = Chapter.Displays.empty() || Chapter.Displays.front()->ChapterLanguage.isEmpty()
                       ? QStringLiteral("Unspecified")
                       : Chapter.Displays.front()->ChapterLanguage;
    // The length comes from the first available of: the chapter's own end, the next chapter's
    // start, or the file's listed play time; otherwise it is "Unknown". Example: a start of 60 s
    // with the next chapter at 90.5 s gives 30.5 s.
    const double Start = ChapterTimeToSeconds(Chapter.ChapterTimeStart);
    if (!Chapter.ChapterTimeEnd.isEmpty()) {
        LengthText = velmora::LengthText(ChapterTimeToSeconds(Chapter.ChapterTimeEnd) - Start);
    } else if (Index + 1 < int(Edition.Chapters.size())) {
        LengthText = velmora::LengthText(ChapterTimeToSeconds(Edition.Chapters[size_t(Index + 1)]->ChapterTimeStart) - Start);
    } else if (const std::optional<double> PlayTime = ListedPlayTime()) {
        LengthText = velmora::LengthText(*PlayTime - Start);
    } else {
        LengthText = QStringLiteral("Unknown");
    }
}

std::optional<double> TChapterModeModel::ListedPlayTime() const
{
    if (FEditor.StreamNames.isEmpty())
        return std::nullopt;
    // The play time comes from the host's stream list entry for the file; a file not in the list
    // gives no value.
    const TStreamItem *Item = FHost.Streams().Find(FEditor.StreamNames.first());
    if (!Item)
        return std::nullopt;
    return Item->PlayTime;
}

void TChapterModeModel::StoreAndClear()
{
    FEditor.PrepareMKVTags();
    FEditor.ClearAllFields();
}

void TChapterModeModel::UseContext()
{
    const TMKVChapterEdition *Edition = ShownEdition();
    FEditor.ContextEditionUID = Edition ? Edition->EditionUID : QString();
    // The chapter UID is set only when a chapter is selected in the shown edition; otherwise it is
    // empty, while the edition UID may still be set.
    FEditor.ContextChapterUID =
        Edition && FChapter >= 0 ? Edition->Chapters[size_t(FChapter)]->ChapterUID : QString();
}

void TChapterModeModel::UseDefaultTarget()
{
    FEditor.EditTargetIndex = GetDefaultTargetComboboxItemIndex(FEditor.Kind(), FEditor.DefaultTargetTypeText());
}

} // namespace velmora
