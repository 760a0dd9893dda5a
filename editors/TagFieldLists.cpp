/*
 * Holds the fixed choices that the two tag detail editors offer, and maps the edit target list
 * between list indexes and target type levels. The target lists and the level table run side by
 * side: list index i (counting from 1) stands for TargetLevels[i - 1], so index 1 is 70 and index
 * 7 is 10, while index 0 is "No target". GetTargetComboboxValue turns an index into level text,
 * and GetDefaultTargetComboboxItemIndex turns a level back into an index. Both check the index
 * against the size of the list for the editor's kind, which is how the shorter audio list loses
 * level 10.
 */
#include "TagFieldLists.h"

namespace velmora {

namespace {

// The levels of list indexes 1 to 7, shared by both lists (audio has only 1 to 6).
constexpr std::array<int, 7> TargetLevels = {70, 60, 50, 40, 30, 20, 10};

} // namespace

// Built once on the first call and kept for the life of the program, so callers may hold the
// returned reference. Entry i (from 1) must stay in step with TargetLevels[i - 1].
const QStringList &VideoTargetEntries()
{
    static const QStringList Entries = {"No target",
                                        "70 COLLECTION",
                                        "60 SEASON / SEQUEL / VOLUME",
                                        "50 MOVIE / EPISODE / CONCERT (default)",
                                        "40 PART / SESSION",
                                        "30 CHAPTER",
                                        "20 SCENE",
                                        "10 SHOT"};
    return Entries;
}

// Same layout as the video list but one entry shorter: it stops at level 20, so it has size 7
// where the video list has 8, and no index for level 10.
const QStringList &AudioTargetEntries()
{
    static const QStringList Entries = {"No target",
                                        "70 COLLECTION",
                                        "60 EDITION / ISSUE / VOLUME / OPUS",
                                        "50 ALBUM / OPERA / CONCERT",
                                        "40 PART / SESSION",
                                        "30 TRACK / SONG (default)",
                                        "20 SUBTRACK / PART / MOVEMENT"};
    return Entries;
}

QString GetTargetComboboxValue(TTagEditorKind Kind, int Index)
{
    // Count is 8 for video and 7 for audio, so the valid level indexes are 1 to 7 for video and 1
    // to 6 for audio.
    const int Count = int((Kind == TTagEditorKind::Video ? VideoTargetEntries() : AudioTargetEntries()).size());
    if (Index == 0)
        return QString();
    // Example: video index 3 gives TargetLevels[2], which is "50"; audio index 5 gives
    // TargetLevels[4], which is "30".
    if (Index > 0 && Index < Count)
        return QString::number(TargetLevels[size_t(Index - 1)]);
    // Reached for any negative index, and for an index at or past Count, such as audio index 7.
    return Kind == TTagEditorKind::Video ? QStringLiteral("50") : QStringLiteral("30");
}

int GetDefaultTargetComboboxItemIndex(TTagEditorKind Kind, int DefaultTargetTypeValue)
{
    // A linear search of the shared level table; the levels are all distinct, so a level matches
    // at most one position.
    for (size_t i = 0; i < TargetLevels.size(); ++i) {
        if (TargetLevels[i] != DefaultTargetTypeValue)
            continue;
        const int Index = int(i) + 1;
        const int Count = int((Kind == TTagEditorKind::Video ? VideoTargetEntries() : AudioTargetEntries()).size());
        // Example: 60 gives index 2 for both kinds; 10 gives index 7, which only the video list
        // has, so audio answers -1.
        return Index < Count ? Index : -1;
    }
    // Any level not in the table, 0 or 55 for instance, selects index 0.
    return 0;
}

int GetDefaultTargetComboboxItemIndex(TTagEditorKind Kind, const QString &DefaultTargetTypeValue)
{
    bool Ok = false;
    // A text such as "50" gives index 3; "abc" or "5.0" fail to convert and fall back to 0, which
    // gives index 0.
    const int Value = DefaultTargetTypeValue.toInt(&Ok);
    return GetDefaultTargetComboboxItemIndex(Kind, Ok ? Value : 0);
}

// Like every list here, a function-local static built on first use and handed out by reference, so
// no list is copied per call.
const QStringList &MediaEntries()
{
    static const QStringList Entries = {"None",  "Normal",  "Audiobook", "Music Video",
                                        "Movie", "TV Show", "Booklet",   "Ringtone"};
    return Entries;
}

const QStringList &ContentRatingEntries()
{
    static const QStringList Entries = {"None", "Clean", "Explicit"};
    return Entries;
}

const QStringList &VideoGenreEntries()
{
    static const QStringList Entries = {"Action/adventure", "Comedy",  "Sci-fi/fantasy", "Suspense",
                                        "Animation",        "Horror",  "Drama",          "Romantic comedy",
                                        "Kids & family",    "Romance", "Musical",        "Art house/indie"};
    return Entries;
}

const QStringList &AudioGenreEntries()
{
    static const QStringList Entries = {
        "A Cappella", "Acid", "Acid Jazz", "Acid Punk", "Acoustic", "Alt. Rock", "Alternative", "Ambient", "Anime",
        "Avantgarde", "Ballad", "Bass", "Beat", "Bebob", "Big Band", "Black Metal", "Bluegrass", "Blues",
        "Booty Bass", "BritPop", "Cabaret", "Celtic", "Chamber Music", "Chanson", "Chorus", "Christian Gangsta",
        "Christian Rap", "Christian Rock", "Classic Rock", "Classical", "Club", "Club-House", "Comedy",
        "Contemporary Christian", "Country", "Crossover", "Cult", "Dance", "Dance Hall", "Darkwave", "Death Metal",
        "Disco", "Dream", "Drum & Base", "Drum Solo", "Duet", "Easy Listening", "Electronic", "Ethnic", "Eurodance",
        "Euro-House", "Euro-Techno", "Fast-Fusion", "Folk", "Folk/Rock", "Folklore", "Freestyle", "Funk", "Fusion",
        "Game", "Gangsta Rap", "Goa", "Gospel", "Gothic", "Gothic Rock", "Grunge", "Hard Rock", "Hardcore",
        "Heavy Metal", "Hip-Hop", "House", "Humour", "Indie", "Industrial", "Instrumental", "Instrumental Pop",
        "Instrumental Rock", "Jazz", "Jazz+Funk", "JPop", "Jungle", "Latin", "Lo-Fi", "Meditative", "Merengue",
        "Metal", "Musical", "National Folk", "Native American", "Negerpunk", "New Age", "New Wave", "Noise",
        "Oldies", "Opera", "Other", "Polka", "Polsk Punk", "Pop", "Pop/Funk", "Pop-Folk", "Porn Groove",
        "Power Ballad", "Pranks", "Primus", "Progressive Rock", "Psychedelic", "Psychedelic Rock", "Punk",
        "Punk Rock", "R&B", "Rap", "Rave", "Reggae", "Retro", "Revival", "Rhythmic Soul", "Rock", "Rock & Roll",
        "Salsa", "Samba", "Satire", "Showtunes", "Ska", "Slow Jam", "Slow Rock", "Sonata", "Soul", "Sound Clip",
        "Soundtrack", "Southern Rock", "Space", "Speech", "Swing", "Symphonic Rock", "Symphony", "Synthpop",
        "Tango", "Techno", "Techno-Industrial", "Terror", "Thrash Metal", "Top 40", "Trailer", "Trance", "Tribal",
        "Trip-Hop", "Vocal"};
    return Entries;
}

// The first entry is empty, which gives the box a blank choice ahead of "Unknown".
const QStringList &CountryEntries()
{
    static const QStringList Entries = {"",
                                        "Unknown",
                                        "Australia",
                                        "Austria",
                                        "Belgium",
                                        "Canada",
                                        "Denmark",
                                        "Finland",
                                        "France",
                                        "Germany",
                                        "Greece",
                                        "Ireland",
                                        "Italy",
                                        "Japan",
                                        "Luxembourg",
                                        "Netherlands",
                                        "New Zealand",
                                        "Norway",
                                        "Portugal",
                                        "Spain",
                                        "Sweden",
                                        "Switzerland",
                                        "United Kingdom",
                                        "United States"};
    return Entries;
}

// Index i (from 1) stores i × 0.5 as text, so index 6 is written as "3.0" and index 10, the
// largest, as "5.0". Index 0 is the empty entry, which WriteEncoded treats as no rating, so the
// order must match the rating indexes the editors hold.
const std::array<TRatingEntry, 11> RatingEntries = {{{"", "", ""},
                                                     {"Terrible", "RATING05", "0.5"},
                                                     {"Bad", "RATING10", "1.0"},
                                                     {"Below poor", "RATING15", "1.5"},
                                                     {"Poor", "RATING20", "2.0"},
                                                     {"Below good", "RATING25", "2.5"},
                                                     {"Good", "RATING30", "3.0"},
                                                     {"Below very good", "RATING35", "3.5"},
                                                     {"Very good", "RATING40", "4.0"},
                                                     {"Below awesome", "RATING45", "4.5"},
                                                     {"Awesome", "RATING50", "5.0"}}};

// Index 0, "Not specified", is the only entry with an empty code; each of the other 27 pairs a key
// name with its code.
const std::array<TKeyEntry, 28> KeyEntries = {{{"Not specified", ""}, {"A major", "11B"},  {"A # major", "6B"},
                                               {"A minor", "8A"},      {"A # minor", "3A"}, {"B major", "1B"},
                                               {"B # major", "6B"},    {"B minor", "10A"},  {"C major", "8B"},
                                               {"C # major", "3B"},    {"C minor", "5A"},   {"C # minor", "12A"},
                                               {"D major", "10B"},     {"D # major", "5B"}, {"D minor", "7A"},
                                               {"D # minor", "2A"},    {"E major", "12B"},  {"E minor", "9A"},
                                               {"E # major", "5B"},    {"E # minor", "2A"}, {"F major", "7B"},
                                               {"F # major", "2B"},    {"F minor", "4A"},   {"F # minor", "11A"},
                                               {"G major", "9B"},      {"G # major", "4B"}, {"G minor", "6A"},
                                               {"G # minor", "1A"}}};

// The space after the sign is part of the prefix, so a text has to include that space to start
// with it.
const QString CopyrightPrefix = QStringLiteral("Copyright \u00a9 ");

} // namespace velmora
