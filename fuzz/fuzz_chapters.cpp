// libFuzzer target for the chapters XML reader (what mkvextract chapters writes): any bytes must
// parse without a crash, hang, leak or undefined behaviour; the answer must match what was found;
// and the tree read, written out again in mkvextract's layout, must read back as the same tree.
#include "MKVResultCodes.h"
#include "TMKVChapters.h"
#include "TagsXML.h"
#include "TextLines.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

// Prints the reason and aborts, so libFuzzer stops and keeps the current input as a finding.
[[noreturn]] void Fail(const char *What)
{
    std::fprintf(stderr, "fuzz_chapters: %s\n", What);
    std::abort();
}

// One element, its value escaped; a value with line breaks spans lines as mkvextract writes it.
void AppendElement(QStringList &Lines, const QString &Indent, const QString &Name, const QString &Value)
{
    // The escaped value is cut at each CRLF. For example, "a\r\nb\r\nc" gives three parts and
    // three lines: "<Name>a", "b" and "c</Name>". A value with no CRLF gives one part and stays on
    // a single indented line.
    const QStringList Parts = XMLEscape(Value).split(QStringLiteral("\r\n"));
    const QString Open = QLatin1Char('<') + Name + QLatin1Char('>');
    const QString Close = QStringLiteral("</") + Name + QLatin1Char('>');
    if (Parts.size() == 1) {
        Lines << Indent + Open + Parts.first() + Close;
        return;
    }
    Lines << Indent + Open + Parts.first();
    // Only the parts between the first and the last are added here. They get no indent, so the
    // continuation lines hold the value text exactly as it was split.
    for (qsizetype i = 1; i < Parts.size() - 1; ++i)
        Lines << Parts.at(i);
    Lines << Parts.last() + Close;
}

QStringList WriteChapters(const TMKVChapters &Chapters)
{
    // Writes the XML header, the commented doctype and the root element, then every edition and
    // chapter in mkvextract's nesting and indentation. Edition flags go through QString::number,
    // while chapter fields are written from the strings the reader stored.
    QStringList Lines{QStringLiteral("<?xml version=\"1.0\"?>"),
                      QStringLiteral("<!-- <!DOCTYPE Chapters SYSTEM \"matroskachapters.dtd\"> -->"),
                      QStringLiteral("<Chapters>")};
    for (const auto &Edition : Chapters.Editions) {
        Lines << QStringLiteral("  <EditionEntry>");
        AppendElement(Lines, QStringLiteral("    "), QStringLiteral("EditionFlagHidden"),
                      QString::number(Edition->EditionFlagHidden));
        AppendElement(Lines, QStringLiteral("    "), QStringLiteral("EditionFlagDefault"),
                      QString::number(Edition->EditionFlagDefault));
        AppendElement(Lines, QStringLiteral("    "), QStringLiteral("EditionUID"), Edition->EditionUID);
        for (const auto &Chapter : Edition->Chapters) {
            const QString Indent = QStringLiteral("      ");
            Lines << QStringLiteral("    <ChapterAtom>");
            AppendElement(Lines, Indent, QStringLiteral("ChapterUID"), Chapter->ChapterUID);
            AppendElement(Lines, Indent, QStringLiteral("ChapterTimeStart"), Chapter->ChapterTimeStart);
            AppendElement(Lines, Indent, QStringLiteral("ChapterTimeEnd"), Chapter->ChapterTimeEnd);
            AppendElement(Lines, Indent, QStringLiteral("ChapterFlagHidden"), Chapter->ChapterFlagHidden);
            AppendElement(Lines, Indent, QStringLiteral("ChapterFlagEnabled"), Chapter->ChapterFlagEnabled);
            for (const auto &Display : Chapter->Displays) {
                Lines << Indent + QStringLiteral("<ChapterDisplay>");
                AppendElement(Lines, Indent + QStringLiteral("  "), QStringLiteral("ChapterString"),
                              Display->ChapterString);
                AppendElement(Lines, Indent + QStringLiteral("  "), QStringLiteral("ChapterLanguage"),
                              Display->ChapterLanguage);
                Lines << Indent + QStringLiteral("</ChapterDisplay>");
            }
            Lines << QStringLiteral("    </ChapterAtom>");
        }
        Lines << QStringLiteral("  </EditionEntry>");
    }
    Lines << QStringLiteral("</Chapters>");
    return Lines;
}

// Compares every written field, then compares the displays pairwise by position. The same displays
// in a different order therefore count as different.
bool SameChapter(const TMKVChapter &A, const TMKVChapter &B)
{
    if (A.ChapterUID != B.ChapterUID || A.ChapterTimeStart != B.ChapterTimeStart ||
        A.ChapterTimeEnd != B.ChapterTimeEnd || A.ChapterFlagHidden != B.ChapterFlagHidden ||
        A.ChapterFlagEnabled != B.ChapterFlagEnabled || A.Displays.size() != B.Displays.size())
        return false;
    for (size_t i = 0; i < A.Displays.size(); ++i) {
        if (A.Displays[i]->ChapterString != B.Displays[i]->ChapterString ||
            A.Displays[i]->ChapterLanguage != B.Displays[i]->ChapterLanguage)
            return false;
    }
    return true;
}

// Compares editions by position and their chapters by position through SameChapter. It checks
// exactly the fields that WriteChapters emits, so the round trip is judged on what was written.
bool SameTree(const TMKVChapters &A, const TMKVChapters &B)
{
    if (A.Editions.size() != B.Editions.size())
        return false;
    for (size_t e = 0; e < A.Editions.size(); ++e) {
        const TMKVChapterEdition &X = *A.Editions[e];
        const TMKVChapterEdition &Y = *B.Editions[e];
        if (X.EditionUID != Y.EditionUID || X.EditionFlagHidden != Y.EditionFlagHidden ||
            X.EditionFlagDefault != Y.EditionFlagDefault || X.Chapters.size() != Y.Chapters.size())
            return false;
        for (size_t c = 0; c < X.Chapters.size(); ++c) {
            if (!SameChapter(*X.Chapters[c], *Y.Chapters[c]))
                return false;
        }
    }
    return true;
}

// Every start and end time the reader accepted must convert to a finite number of seconds that is
// zero or more. NaN, infinity or a negative value is a finding.
void CheckTimes(const TMKVChapters &Chapters)
{
    for (const auto &Edition : Chapters.Editions) {
        for (const auto &Chapter : Edition->Chapters) {
            for (const QString *Time : {&Chapter->ChapterTimeStart, &Chapter->ChapterTimeEnd}) {
                const double Seconds = ChapterTimeToSeconds(*Time);
                if (!std::isfinite(Seconds) || Seconds < 0)
                    Fail("a chapter time gives no finite, non-negative number of seconds");
            }
        }
    }
}

// Prints the written document only when the VELMORA_FUZZ_EXPLAIN environment variable is set, so
// ordinary fuzzing runs stay quiet.
void Explain(const QStringList &Written)
{
    if (!std::getenv("VELMORA_FUZZ_EXPLAIN"))
        return;
    for (const QString &Line : Written)
        std::fprintf(stderr, "  %s\n", qPrintable(Line));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    // fromRawData wraps the fuzzer's buffer without copying it. That is fine because Data stays
    // valid for the whole call.
    const QStringList Lines =
        DecodeTextLines(QByteArray::fromRawData(reinterpret_cast<const char *>(Data), qsizetype(Size)));
    TMKVChapters Chapters;
    const int Result = Chapters.LoadXML(Lines);
    // Success must come with at least one edition, and failure with none. A mismatch either way is
    // a finding.
    if ((Result == mkvrcSuccess) != !Chapters.Editions.empty())
        Fail("the answer does not tell whether editions were found");
    CheckTimes(Chapters);

    const QStringList Written = WriteChapters(Chapters);
    TMKVChapters Again;
    const int AgainResult = Again.LoadXML(Written);
    // The rewritten lines must give back the same tree and the same result code as the first read.
    if (!SameTree(Chapters, Again) || AgainResult != Result) {
        Explain(Written);
        Fail("the tree written in mkvextract's layout reads back different");
    }
    // A second read into the same structure must leave nothing of the first behind.
    Chapters.LoadXML(Written);
    if (!SameTree(Chapters, Again))
        Fail("reading again into a used structure keeps parts of the earlier tree");
    // libFuzzer expects 0 for every input it runs.
    return 0;
}
