/*
 * Builds editions, chapter atoms and displays from the chapter XML that mkvextract writes,
 * matching lines by the tags they contain instead of parsing XML. LoadFromFile runs the tool into
 * a temporary file and hands the file's lines to LoadXML. LoadXML's TChaptersReader walks the
 * blocks with one shared line index and throws when a block runs past the last line; LoadXML keeps
 * what was built by then. The lookups order root tags by where their edition and chapter sit.
 */
#include "TMKVChapters.h"

#include "MKVResultCodes.h"
#include "MKVToolCommands.h"
#include "MKVToolPaths.h"
#include "TMKVRootTag.h"
#include "TagsXML.h"
#include "TempFiles.h"
#include "TextFileLines.h"
#include "WholeNumbers.h"

#include <QFileInfo>

#include <stdexcept>

namespace velmora {

namespace {

const QLatin1String MarkEditionEntry("<EditionEntry>");
const QLatin1String MarkEditionEntryEnd("</EditionEntry>");
const QLatin1String MarkEditionUID("<EditionUID>");
const QLatin1String MarkEditionFlagHidden("<EditionFlagHidden>");
const QLatin1String MarkEditionFlagDefault("<EditionFlagDefault>");
const QLatin1String MarkChapterAtom("<ChapterAtom>");
const QLatin1String MarkChapterAtomEnd("</ChapterAtom>");
const QLatin1String MarkChapterUID("<ChapterUID>");
const QLatin1String MarkChapterTimeStart("<ChapterTimeStart>");
const QLatin1String MarkChapterTimeEnd("<ChapterTimeEnd>");
const QLatin1String MarkChapterFlagHidden("<ChapterFlagHidden>");
const QLatin1String MarkChapterFlagEnabled("<ChapterFlagEnabled>");
const QLatin1String MarkChapterDisplay("<ChapterDisplay>");
const QLatin1String MarkChapterDisplayEnd("</ChapterDisplay>");
const QLatin1String MarkChapterString("<ChapterString>");
const QLatin1String MarkChapterLanguage("<ChapterLanguage>");

// Every loop of the reader advances its index and reads lines only through here, so text that
// breaks off anywhere ends the parse instead of running past the list.
class TChaptersReader
{
public:
    // Holds a reference to Lines, so the list must outlive the reader and stay unchanged while it
    // reads.
    explicit TChaptersReader(const QStringList &Lines) : FLines(Lines) {}

    int Count() const { return int(FLines.size()); }

    const QString &Line(int Index) const
    {
        if (Index < 0 || Index >= FLines.size())
            throw std::out_of_range("chapters text ends inside a block");
        return FLines.at(Index);
    }

    QString Value(int &Index) const { return ReadElementValue(FLines, Index); }

    // i is on the line after the edition's opening line.
    void ReadEdition(int &i, TMKVChapterEdition &Edition) const
    {
        // The end mark is tested on the current line first; lines holding none of the marks are
        // skipped.
        while (!Line(i).contains(MarkEditionEntryEnd)) {
            const QString &L = Line(i);
            if (L.contains(MarkEditionUID)) {
                Edition.EditionUID = Value(i);
            } else if (L.contains(MarkEditionFlagHidden)) {
                Edition.EditionFlagHidden = ToIntDef(Value(i), 0);
            } else if (L.contains(MarkEditionFlagDefault)) {
                Edition.EditionFlagDefault = ToIntDef(Value(i), 0);
            } else if (L.contains(MarkChapterAtom)) {
                // Steps onto the first line inside the atom, as ReadChapterAtom expects; it
                // returns on the closing line, which the ++i below steps past.
                ++i;
                Edition.Chapters.push_back(std::make_unique<TMKVChapter>());
                ReadChapterAtom(i, *Edition.Chapters.back());
            }
            ++i;
        }
    }

    // i is on the line after the atom's opening line and is left on the closing line that ends
    // it. A nested atom has no lines of its own here: its fields land in this chapter and its
    // closing line ends this one.
    void ReadChapterAtom(int &i, TMKVChapter &Chapter) const
    {
        // With the opening line last or beyond, i is left unchanged and the caller's next Line
        // read throws.
        if (i >= Count() - 1)
            return;
        while (!Line(i).contains(MarkChapterAtomEnd)) {
            const QString &L = Line(i);
            if (L.contains(MarkChapterUID)) {
                Chapter.ChapterUID = Value(i);
            } else if (L.contains(MarkChapterTimeStart)) {
                Chapter.ChapterTimeStart = Value(i);
            } else if (L.contains(MarkChapterTimeEnd)) {
                Chapter.ChapterTimeEnd = Value(i);
            } else if (L.contains(MarkChapterFlagHidden)) {
                Chapter.ChapterFlagHidden = Value(i);
            } else if (L.contains(MarkChapterFlagEnabled)) {
                Chapter.ChapterFlagEnabled = Value(i);
            } else if (L.contains(MarkChapterDisplay)) {
                Chapter.Displays.push_back(std::make_unique<TMKVChapterDisplay>());
                TMKVChapterDisplay &Display = *Chapter.Displays.back();
                // i moves before each read, so the opening display line is not read again; the
                // loop ends on the closing display line.
                while (!Line(i).contains(MarkChapterDisplayEnd)) {
                    ++i;
                    const QString &D = Line(i);
                    if (D.contains(MarkChapterString))
                        Display.ChapterString = Value(i);
                    else if (D.contains(MarkChapterLanguage))
                        Display.ChapterLanguage = Value(i);
                }
            }
            ++i;
        }
    }

private:
    const QStringList &FLines;
};

int Compare(int Left, int Right)
{
    return Left < Right ? -1 : (Left > Right ? 1 : 0);
}

// The digits of Time from Position on, at most Count of them; -1 when there are none.
int TimeField(const QString &Time, int Position, int Count)
{
    // For "01:02:03" with Position 3 and Count 2 the answer is 2; "1:02" at Position 0 gives -1,
    // since ':' is no digit.
    int Value = 0;
    int Digits = 0;
    for (int i = Position; i < Position + Count && i < Time.size(); ++i) {
        const char16_t C = Time.at(i).unicode();
        if (C < u'0' || C > u'9')
            return -1;
        Value = Value * 10 + int(C - u'0');
        ++Digits;
    }
    return Digits == Count ? Value : -1;
}

} // namespace

void TMKVChapters::Clear()
{
    Editions.clear();
}

int TMKVChapters::LoadFromFile(const QString &FileName)
{
    // Any exception, such as one from making or reading the temporary file, lands in the empty
    // catch and answers this code.
    int Result = mkvrcNotReached;
    // Reset first, so that a failure from an earlier load is never reported for this one.
    LastToolRun = {};
    try {
        Clear();
        this->FileName = FileName;
        if (!QFileInfo(FileName).isFile())
            return mkvrcFileOpenError;
        if (!ToolFound(MKVExtractPath))
            return mkvrcMKVExtractNotFound;
        const TTempFile Xml = TTempFile::Create(QStringLiteral(".txt"));
        const TToolResult Run = RunToolWithResult(MKVExtractChaptersCommand(FileName, Xml.FileName()), ReadingRunOptions());
        // Clear() leaves TextXML alone, so a failed run would otherwise keep an earlier load's
        // text.
        TextXML.clear();
        // With --redirect-output mkvextract writes its error message into the output file, and the
        // temporary file exists before the run anyway: only the exit code tells a failed run.
        // 1 means warnings, with the chapters written.
        if (!ToolRunSucceeded(Run.ExitCode)) {
            LastToolRun = Run;
            return Run.ExitCode;
        }
        TextXML = ReadTextFileLines(Xml.FileName());
        // LoadXML's code is not used: a file without chapters still answers success, with no
        // editions.
        LoadXML(TextXML);
        Result = mkvrcSuccess;
    } catch (...) {
    }
    return Result;
}

int TMKVChapters::LoadXMLFromFile(const QString &FileName)
{
    Clear();
    // Outside any try: a read error reaches the caller after the editions are freed.
    TextXML = ReadTextFileLines(FileName);
    return LoadXML(TextXML);
}

int TMKVChapters::LoadXML(const QStringList &TextXML)
{
    Clear();
    // Stays an error unless at least one edition opening line follows <Chapters>.
    int Result = mkvrcError;
    try {
        const TChaptersReader Reader(TextXML);
        int i = -1;
        for (int k = 0; k < Reader.Count(); ++k) {
            // The whole line must equal <Chapters>, ignoring letter case; a line that only
            // contains the tag is not taken.
            if (TextXML.at(k).compare(QLatin1String("<Chapters>"), Qt::CaseInsensitive) == 0) {
                i = k + 1;
                break;
            }
        }
        if (i < 0)
            return Result;
        // Editions must follow one another directly: ReadEdition leaves i on the closing line, the
        // ++i below steps past it, and any other line ends the loop.
        while (i < Reader.Count() && Reader.Line(i).contains(MarkEditionEntry)) {
            Result = mkvrcSuccess;
            Editions.push_back(std::make_unique<TMKVChapterEdition>());
            if (++i >= Reader.Count())
                break;
            Reader.ReadEdition(i, *Editions.back());
            ++i;
        }
    } catch (...) {
        // What was read before the text broke off stays.
    }
    return Result;
}

TMKVChapterEdition *TMKVChapters::FindEditionByUID(const QString &EditionUID) const
{
    const int Index = FindEditionByUIDIndex(EditionUID);
    return Index < 0 ? nullptr : Editions[size_t(Index)].get();
}

int TMKVChapters::FindEditionByUIDIndex(const QString &EditionUID) const
{
    for (size_t i = 0; i < Editions.size(); ++i) {
        // Exact, case-sensitive match; the first edition with the UID wins, and an empty UID
        // matches an edition whose UID is empty.
        if (Editions[i]->EditionUID == EditionUID)
            return int(i);
    }
    return -1;
}

int TMKVChapters::CompareTargets(const TMKVRootTag *Left, const TMKVRootTag *Right) const
{
    // A null tag counts as one with empty edition and chapter UIDs.
    const QString LeftEdition = Left ? Left->GetTargetEdition() : QString();
    const QString RightEdition = Right ? Right->GetTargetEdition() : QString();
    if (LeftEdition != RightEdition)
        return Compare(FindEditionByUIDIndex(LeftEdition), FindEditionByUIDIndex(RightEdition));
    const TMKVChapterEdition *Edition = FindEditionByUID(LeftEdition);
    // Both tags name the same edition, but it is not in this structure, so the tags count as
    // equal.
    if (!Edition)
        return 0;
    return Compare(Edition->FindChapterUIDIndex(Left ? Left->GetTargetChapter() : QString()),
                   Edition->FindChapterUIDIndex(Right ? Right->GetTargetChapter() : QString()));
}

double ChapterTimeToSeconds(const QString &Time)
{
    // Fields at 0, 3 and 6 assume the HH:MM:SS layout; separators are not checked, and a field
    // TimeField rejects counts as 0.
    const auto Field = [&Time](int Position) { return qMax(0, TimeField(Time, Position, 2)); };
    double Seconds = Field(0) * 3600.0 + Field(3) * 60.0 + Field(6);
    // The fraction is gathered as a whole number first, so 500000000 gives exactly 0.5.
    qint64 Fraction = 0;
    qint64 Scale = 1;
    // Up to nine fraction digits from index 9, stopping at the first non-digit; "01:02:03.25"
    // gives 3723 + 25/100 = 3723.25.
    for (int i = 9; i < Time.size() && i < 18; ++i) {
        const char16_t C = Time.at(i).unicode();
        if (C < u'0' || C > u'9')
            break;
        Fraction = Fraction * 10 + (C - u'0');
        Scale *= 10;
    }
    return Seconds + double(Fraction) / double(Scale);
}

} // namespace velmora
