#pragma once

#include "TMKVChapters.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

class IStreamListHost;
class TVideoTagEditorModel;

// One chapter of the shown edition as the chapter list asks for its frame: the chapter's index in
// the edition travels with the request and comes back with the frame, so a row always names the
// chapter it shows, whatever order the frames arrive in and whichever are missing.
struct TChapterFrameRequest
{
    int ChapterIndex = -1;
    double StartSeconds = 0;
    QString ChapterName;
};

// The video editor's chapter mode without a widget: which edition is shown and which chapter is
// selected, the texts of the selected chapter, and the editor's context and edit target that
// follow them. Every change of edition or chapter first stores the fields where they were typed
// (edition or chapter being left), then clears them and fills them from the new place; leaving
// the mode stores them too, so nothing typed is lost.
class TChapterModeModel
{
public:
    // Host gives the list entry's play time (the last chapter's length) and takes the log lines.
    TChapterModeModel(TVideoTagEditorModel &Editor, IStreamListHost &Host);
    TChapterModeModel(const TChapterModeModel &) = delete;
    TChapterModeModel &operator=(const TChapterModeModel &) = delete;

    // Only with exactly one file: the UIDs of its editions and chapters mean nothing in another
    // file, so with several files the mode would write the first file's targets into all of them.
    bool Available() const;
    bool Active() const { return FActive; }

    // Stores the fields at the file level, loads the first file's chapters and shows the first
    // edition. False (nothing changed) when the mode is not available. A file whose chapters
    // cannot be read is logged and shown as one without chapters.
    bool Enter();
    // Stores the fields in the edition or chapter shown, then goes back to the file level with
    // the default edit target.
    void Leave();

    // The editions as listed (their UIDs) and the one shown; -1 outside the mode or without
    // editions.
    QStringList EditionTexts() const;
    int EditionIndex() const { return FEdition; }
    // Shows another edition; the chapter selection is left (stored first), as it belongs to the
    // edition left. Out of range does nothing.
    void ChooseEdition(int Index);
    // Whether the list has nothing to show ("No chapters found in file").
    bool NoChapters() const;
    // The chapters of the shown edition whose frames the list asks for, in edition order.
    std::vector<TChapterFrameRequest> FrameRequests() const;

    // Selects the chapter of the shown edition at ChapterIndex (its index in the edition, not a
    // row's position), or deselects it with -1. Out of range counts as a deselection.
    void SelectChapter(int ChapterIndex);
    int ChapterIndex() const { return FChapter; }

    // The selected chapter's values as shown.
    QString NameText;
    QString LanguageText;
    QString LengthText;

    // The name a chapter shows: its first display's text, or "Unnamed chapter N".
    static QString ChapterName(const TMKVChapter &Chapter, int ChapterIndex);

    const TMKVChapters &Chapters() const { return FChapters; }

private:
    const TMKVChapterEdition *ShownEdition() const;
    // Stores the fields, then shows Edition (or the file level) with no chapter selected and the
    // default edit target.
    void ShowEditionLevel(bool Active, int Edition);
    void ShowNoChapter();
    void ShowChapter(const TMKVChapterEdition &Edition, int Index);
    std::optional<double> ListedPlayTime() const;
    // Stores the fields and empties them.
    void StoreAndClear();
    void UseContext();
    void UseDefaultTarget();

    TVideoTagEditorModel &FEditor;
    IStreamListHost &FHost;
    TMKVChapters FChapters;
    bool FActive = false;
    int FEdition = -1;
    int FChapter = -1;
};

} // namespace velmora
