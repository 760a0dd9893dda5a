#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <bitset>

namespace velmora {

// Every field of the two detail editors, in no particular order. A field that the editor shows
// as several boxes under one lock (a date, the CD pair, track and total tracks) is one field, so
// a field is also what a lock guards.
enum class TTagField {
    Artist,
    RemixBy,
    Composer,
    Title,
    Album,
    Genre,
    Copyright,
    Grouping,
    Studio,
    EncodedBy,
    EncoderTool,
    Media,
    ContentRating,
    RecordingDate,
    ReleaseDate,
    Track, // track and total tracks: shown, never written
    CD,    // CD and total CDs, written as a pair
    BPM,
    Rating,
    Key,
    TVNetwork,
    Show,
    ShowYear,
    SeasonNumber,
    EpisodeNumber,
    DirectedBy,
    DirectorOfPhotography,
    SoundEngineer,
    ArtDirector,
    ProductionDesigner,
    Choreographer,
    CostumeDesigner,
    WrittenBy,
    ScreenplayBy,
    EditedBy,
    Producer,
    CoProducer,
    ExecutiveProducer,
    DistributedBy,
    Description,
    Comment,
    Lyrics,
    ArtistSortOrder,
    TitleSortOrder,
    ComposerSortOrder,
    ShowSortOrder,
    AlbumSortOrder,
    PodcastURL,
    PodcastKeywords,
    PodcastCategory,
    ISRC,
    CatalogNumber,
    PurchaseAccount,
    PurchaseDate,
    Count
};

constexpr size_t TagFieldCount = size_t(TTagField::Count);
using TTagFieldSet = std::bitset<TagFieldCount>;

inline void Include(TTagFieldSet &Set, TTagField Field) { Set.set(size_t(Field)); }
inline bool Contains(const TTagFieldSet &Set, TTagField Field) { return Set.test(size_t(Field)); }

// A date with an optional time, as the spin boxes hold it: 0 disregards a date part, -1 a time part.
struct TTagDate
{
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = -1;
    int Minute = -1;
    int Second = -1;
    int Ms = -1;

    bool operator==(const TTagDate &) const = default;
};

// What the fields of a detail editor hold, without any widget: the video editor uses some of the
// members, the audio editor others. A default record is a cleared editor.
struct TTagFieldValues
{
    QString Artist;
    QString RemixBy;
    QString Composer;
    QString Title;
    QString Album;
    QString Genre; // the video genre or the audio genre, whichever editor this is
    QString Copyright;
    QString Grouping;
    QString Studio;
    QString EncodedBy;
    QString EncoderTool;
    QString Media;
    QString ContentRating;
    TTagDate Recording;
    TTagDate Release; // only the date parts count
    int Track = 0;
    int TotalTracks = 0;
    int CD = 0;
    int TotalCDs = 0;
    int BPM = 0;
    int Rating = 0; // index into RatingEntries; -1 is no selection, which writes nothing
    int Key = 0;    // index into KeyEntries; -1 is no selection, written like "Not specified"
    QString TVNetwork;
    QString Show;
    QString ShowYear;
    int SeasonNumber = 0;
    int EpisodeNumber = 0;
    QString DirectedBy;
    QString DirectorOfPhotography;
    QString SoundEngineer;
    QString ArtDirector;
    QString ProductionDesigner;
    QString Choreographer;
    QString CostumeDesigner;
    QString WrittenBy;
    QString ScreenplayBy;
    QString EditedBy;
    QString Producer;
    QString CoProducer;
    QString ExecutiveProducer;
    QString DistributedBy;
    QString Description;
    QString Comment; // lines separated by CR LF
    QString Lyrics;  // lines separated by CR LF
    QString ArtistSortOrder;
    QString TitleSortOrder;
    QString ComposerSortOrder;
    QString ShowSortOrder;
    QString AlbumSortOrder;
    QString PodcastURL;
    QString PodcastKeywords;
    QString PodcastCategory;
    QString ISRC;
    QString CatalogNumber;
    QString PurchaseAccount;
    QString PurchaseDate;

    // A locked field is neither written nor deleted.
    TTagFieldSet Locks;

    bool operator==(const TTagFieldValues &) const = default;
};

// What a fill showed and the tag texts it showed it from, per field, with the level and context
// it read at. A save compares the record with it to tell a field the user changed from one left
// as filled: the latter is written back as its raw texts, never re-encoded, because the encodings
// lose what they cannot show (a RATING of "3.7", a date "5/12", a key in lower case).
struct TFilledSnapshot
{
    bool Filled = false;
    QString TargetTypeValue;
    QString TrackUID;
    QString EditionUID;
    QString ChapterUID;
    TTagFieldValues Shown;
    // The raw texts of each field as read, empty for an absent tag: one text, two for the pairs
    // (PART_NUMBER then TOTAL_PARTS).
    std::array<QStringList, TagFieldCount> Raw;
};

} // namespace velmora
