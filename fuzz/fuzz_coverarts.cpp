// libFuzzer target for the reader of mkvmerge's identification lines (ParseINFO, which finds the
// covers among the attachment lines without running any tool): any bytes must parse without a
// crash, hang, leak or undefined behaviour; every cover found must carry a plain attachment number
// and be backed by an attachment line that ends with its name; and the covers found, written
// back as mkvmerge writes them, must read back the same.
#include "TMKVCoverArts.h"
#include "TextLines.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

[[noreturn]] void Fail(const char *What, TMKVCoverArtType Kind)
{
    std::fprintf(stderr, "fuzz_coverarts (%s): %s\n", qPrintable(CoverArtBaseName(Kind)), What);
    std::abort();
}

void Check(const TMKVCoverArts &Covers)
{
    for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
        const QString &ID = Covers.ID(Kind);
        const QString Extension = Covers.Extension(Kind);
        if (Covers.File(Kind) != Extension || !Covers.ExtractedFile(Kind).isEmpty())
            Fail("the file field is not the extension found", Kind);
        if (ID.isEmpty() != Extension.isEmpty())
            Fail("a cover has a number without an extension or the other way round", Kind);
        if (ID.isEmpty())
            continue;
        bool Ok = false;
        const int Number = ID.toInt(&Ok);
        // The number goes into mkvextract and mkvpropedit command lines as it is.
        if (!Ok || Number < 0 || QString::number(Number) != ID)
            Fail("the attachment number is no plain whole number", Kind);
        if (!Extension.startsWith(QLatin1Char('.')))
            Fail("the extension does not start at the dot after the kind's name", Kind);
        const QString Ending =
            QStringLiteral(", file name '") + CoverArtBaseName(Kind) + Extension + QLatin1Char('\'');
        bool Backed = false;
        for (const QString &Line : Covers.InfoText) {
            if (Line.startsWith(QLatin1String("Attachment ")) && Line.endsWith(Ending)) {
                Backed = true;
                break;
            }
        }
        if (!Backed)
            Fail("no attachment line ends with the cover's name", Kind);
    }
}

// The covers found, as the lines mkvmerge -i writes for them.
QStringList WriteAttachmentLines(const TMKVCoverArts &Covers)
{
    QStringList Lines{QStringLiteral("File 'media.mkv': container: Matroska"),
                      QStringLiteral("Track ID 0: video (MPEG-4p2)")};
    for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
        if (Covers.ID(Kind).isEmpty())
            continue;
        Lines << QStringLiteral("Attachment ID %1: type 'image/jpeg', size 260 bytes, file name '%2%3'")
                     .arg(Covers.ID(Kind), CoverArtBaseName(Kind), Covers.Extension(Kind));
    }
    return Lines;
}

void ExpectSame(const TMKVCoverArts &A, const TMKVCoverArts &B, const char *What)
{
    for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
        if (A.ID(Kind) != B.ID(Kind) || A.Extension(Kind) != B.Extension(Kind) || A.File(Kind) != B.File(Kind))
            Fail(What, Kind);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    TMKVCoverArts Covers;
    Covers.InfoText = DecodeTextLines(QByteArray::fromRawData(reinterpret_cast<const char *>(Data), qsizetype(Size)));
    Covers.ParseINFO();
    Check(Covers);

    TMKVCoverArts Again;
    Again.InfoText = WriteAttachmentLines(Covers);
    Again.ParseINFO();
    ExpectSame(Covers, Again, "the covers written back as mkvmerge lines read back different");

    // A later report replaces everything an earlier one found.
    Covers.InfoText = Again.InfoText;
    Covers.ParseINFO();
    ExpectSame(Covers, Again, "a second report into the same set keeps parts of the first");
    Covers.InfoText.clear();
    Covers.ParseINFO();
    for (const TMKVCoverArtType Kind : AllCoverArtTypes) {
        if (!Covers.ID(Kind).isEmpty() || !Covers.File(Kind).isEmpty() || !Covers.Extension(Kind).isEmpty())
            Fail("an empty report keeps a cover of the earlier one", Kind);
    }
    return 0;
}
