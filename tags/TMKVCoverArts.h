#pragma once

#include "ToolRunner.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

namespace velmora {

enum TMKVCoverArtType {
    mkvcatPortraitSquare600,
    mkvcatPortraitSquare120,
    mkvcatLandscape600,
    mkvcatLandscape120
};

// A set of cover kinds as a bit mask: 1 << the kind.
using TMKVCoverArtTypes = int;
constexpr TMKVCoverArtTypes mkvcatsPortraitSquare600 = 1;
constexpr TMKVCoverArtTypes mkvcatsPortraitSquare120 = 2;
constexpr TMKVCoverArtTypes mkvcatsLandscape600 = 4;
constexpr TMKVCoverArtTypes mkvcatsLandscape120 = 8;
constexpr TMKVCoverArtTypes mkvcatsAll = 15;

constexpr TMKVCoverArtTypes CoverArtTypeBit(TMKVCoverArtType Kind)
{
    return 1 << int(Kind);
}

// Every kind, in the order in which covers are extracted, removed and added.
constexpr std::array<TMKVCoverArtType, 4> AllCoverArtTypes{mkvcatPortraitSquare600, mkvcatPortraitSquare120,
                                                           mkvcatLandscape600, mkvcatLandscape120};

// Passed to SaveToFile for a kind whose cover is to be removed.
extern const QString CoverArtDeleteMarker;

// The attachment name of a kind without its extension: "cover", "small_cover", "cover_land",
// "small_cover_land".
QString CoverArtBaseName(TMKVCoverArtType Kind);

// The covers of one Matroska file: which it has (from the mkvmerge identification), temporary
// copies of them for display, and rewriting them with mkvpropedit.
class TMKVCoverArts
{
public:
    TMKVCoverArts();
    ~TMKVCoverArts();
    TMKVCoverArts(const TMKVCoverArts &) = delete;
    TMKVCoverArts &operator=(const TMKVCoverArts &) = delete;

    QString FileName;
    qint64 FileSize = 0;
    QStringList InfoText;
    QString InfoTextString;
    QStringList SaveReport;
    QString SaveReportString;
    bool Loaded = false;
    // After parsing the cover's extension as named in the file; after a successful extraction the
    // path of the temporary copy.
    QString PortraitSquare600;
    QString PortraitSquare120;
    QString Landscape600;
    QString Landscape120;
    // Attachment number of the cover in the file; empty when the file has no cover of the kind.
    QString PortraitSquare600ID;
    QString PortraitSquare120ID;
    QString Landscape600ID;
    QString Landscape120ID;
    bool PreserveFileDateTime = false;
    // The tool run that made the last LoadFromFile or SaveToFile fail, with what the tool said;
    // empty after a success and when no tool ran.
    TToolResult LastToolRun;
    // The last SaveToFile found nothing to change (every kind kept, or only covers the file does
    // not have to delete) and ran no tool.
    bool NothingToSave = false;

    QString &File(TMKVCoverArtType Kind);
    const QString &File(TMKVCoverArtType Kind) const;
    QString &ID(TMKVCoverArtType Kind);
    const QString &ID(TMKVCoverArtType Kind) const;
    // The extension the file's cover of this kind has (everything after the kind's name, as
    // written, e.g. ".jpeg"); stays known after extraction. Empty when there is no such cover.
    QString Extension(TMKVCoverArtType Kind) const;
    // The path of the temporary copy ExtractCoverArts made of the kind, empty if none.
    QString ExtractedFile(TMKVCoverArtType Kind) const;

    // Empties the identification, FileName and Loaded, deletes the temporary copies and empties
    // the file and ID fields.
    void Clear();

    // Reads which covers the file has and, when asked, extracts all of them. The result codes
    // are those of a tag load; a tool run that fails answers its own code and leaves Loaded false.
    int LoadFromFile(const QString &AFileName, bool DoExtractCoverArts);
    void ParseINFO();
    // Copies the covers of the given kinds to temporary files. 0 when at least one was copied.
    int ExtractCoverArts(TMKVCoverArtTypes CoverArtTypes);
    // Each argument: empty keeps the kind's cover (left in the file untouched), a picture path
    // puts that picture in, the delete marker removes the cover. Other attachments are never
    // touched. Runs mkvmerge once to learn the attachment numbers and mkvpropedit once; answers
    // mkvpropedit's code, or 65535 with NothingToSave when nothing had to change.
    int SaveToFile(const QString &AFileName, const QString &FilePortraitSquare600,
                   const QString &FilePortraitSquare120, const QString &FileLandscape600,
                   const QString &FileLandscape120);

private:
    void DeleteExtractedCopies();

    std::array<QString, 4> FExtensions;
    std::array<QString, 4> FExtractedCopies;
};

} // namespace velmora
