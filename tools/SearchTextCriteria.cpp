/*
 * Holds the table of text fields a tag search can test: each row gives a control name, a caption,
 * a group caption, a tag name, a list of levels and a TLevelRule. MakeTextFields builds it as one
 * vector, the general rows first, then the film crew, then the misc rows, and TextCriterionFields
 * builds it once and hands out the same vector on every call. TextCriterionIndex maps a control
 * name to its position in that vector.
 */
#include "SearchTextCriteria.h"

namespace velmora {

namespace {

// Group captions shared by every row of a group, so rows of the same group carry equal text.
const QString Basic = QStringLiteral("Basic info");
const QString Video = QStringLiteral("Video specific");
const QString Extended = QStringLiteral("Extended info");
const QString Classification = QStringLiteral("Classification & comments");
const QString Lyrics = QStringLiteral("Lyrics");
const QString Sort = QStringLiteral("Sort order and original");
const QString Misc = QStringLiteral("Misc");
const QString Internet = QStringLiteral("Internet links and radio");

// "any" is written as an empty level.
QStringList L(std::initializer_list<const char *> Levels)
{
    // Keeps the given order, so L({"30", "50", "any"}) gives "30", "50" and an empty string.
    QStringList Result;
    for (const char *Level : Levels)
        Result << (qstrcmp(Level, "any") == 0 ? QString() : QString::fromLatin1(Level));
    return Result;
}

// Rows are listed in a fixed order that becomes their index, so inserting a row shifts the index
// of every row after it.
std::vector<TTextCriterionField> MakeTextFields()
{
    // Short local names keep the rows readable; Any and First are the only two TLevelRule values
    // this table uses.
    const TLevelRule Any = TLevelRule::Any;
    const TLevelRule First = TLevelRule::First;
    // Any, 30 and 50 in that order, shared by most general rows.
    const QStringList Usual = L({"any", "30", "50"});
    // Several rows read the same tag and differ in level list: TITLE is Title at 30, 50 or any,
    // Album at 50 or any, Show at 70 only; the captions "Genre:", "Media:" and "URL:" each appear
    // twice under different control names.
    std::vector<TTextCriterionField> S = {
        {"EditArtist", "Artist:", Basic, "ARTIST", Usual, Any},
        {"EditAlbumArtist", "Album artist:", Basic, "Album_Artist", L({"any", "50"}), Any},
        {"EditComposer", "Composer:", Basic, "COMPOSER", Usual, Any},
        {"EditTitle", "Title:", Basic, "TITLE", L({"30", "50", "any"}), Any},
        {"EditSubtitle", "Subtitle:", Basic, "SUBTITLE", L({"any", "30", "60", "50"}), Any},
        {"EditRemix", "Remix:", Basic, "REMIXED_BY", L({"any", "50", "30"}), Any},
        {"EditAlbum", "Album:", Basic, "TITLE", L({"50", "any"}), Any},
        {"EditCopyright", "Copyright:", Basic, "COPYRIGHT", L({"50", "30", "any"}), Any},
        {"EditGrouping", "Grouping:", Basic, "Grouping", L({"any", "30"}), Any},
        {"EditGenre", "Genre:", Basic, "GENRE", Usual, Any},
        {"EditConductor", "Conductor:", Extended, "Conductor", Usual, Any},
        {"EditLyricist", "Lyricist:", Extended, "Lyricist", Usual, Any},
        {"EditProduced", "Produced:", Extended, "Produced", Usual, Any},
        {"EditStudio", "Studio:", Extended, "PRODUCTION_STUDIO", Usual, Any},
        {"EditPublisher", "Publisher:", Extended, "Publisher", Usual, Any},
        {"EditEncodedBy", "Encoded by:", Extended, "ENCODED_BY", Usual, Any},
        {"EditSoftwareSettings", "Software settings:", Extended, "ENCODER_SETTINGS", Usual, Any},
        {"EditCatalogNumber", "Catalog number:", Extended, "CATALOG_NUMBER", Usual, Any},
        {"EditISRC", "ISRC:", Extended, "ISRC", Usual, Any},
        {"EditAlbumSubtitle", "Album subtitle:", Extended, "Disc_Subtitle", Usual, Any},
        {"EditPartOfSeries", "Part of series:", Extended, "PART_OFFSET", Usual, Any},
        {"EditMedia", "Media:", Extended, "ORIGINAL_MEDIA_TYPE", Usual, Any},
        {"EditMood", "Mood:", Classification, "Mood", Usual, Any},
        {"EditSituation", "Situation:", Classification, "Situation", Usual, Any},
        {"EditPreference", "Preference:", Classification, "Preference", Usual, Any},
        {"EditTempo", "Tempo:", Classification, "Tempo", Usual, Any},
        {"EditComment", "Comment:", Classification, "COMMENT", Usual, Any},
        {"MemoLyrics", "Lyrics:", Lyrics, "Lyrics", Usual, Any},
        {"EditArtistSortOrder", "Artist sort order:", Sort, "SORT_WITH", Usual, Any},
        {"EditTitleSortOrder", "Title sort order:", Sort, "SORT_WITH", Usual, Any},
        {"EditAlbumArtistSortOrder", "Album artist s. o.:", Sort, "SORT_WITH", Usual, Any},
        {"EditAlbumSortOrder", "Album sort order:", Sort, "SORT_WITH", L({"any", "50"}), Any},
        {"EditOriginalArtist", "Original artist:", Sort, "Original_Artist", Usual, Any},
        {"EditOriginalTitle", "Original title:", Sort, "Original_Title", Usual, Any},
        {"EditOriginalLyricist", "Original lyricist:", Sort, "Original_Lyricist", Usual, Any},
        {"EditOriginalFileName", "Original file name:", Sort, "Original_Filename", Usual, Any},
        {"EditURL", "URL:", Internet, "URL", Usual, Any},
        {"EditArtistURL", "Artist URL:", Internet, "Artist_URL", Usual, Any},
        {"EditAudioFileURL", "Audio file URL:", Internet, "AudioFile_URL", Usual, Any},
        {"EditBuyCDURL", "Buy CD URL:", Internet, "PURCHASE_INFO", Usual, Any},
        {"EditPublisherURL", "Publisher URL:", Internet, "Publisher_URL", Usual, Any},
        {"EditRadioURL", "Radio URL:", Internet, "Radio_URL", Usual, Any},
        {"EditCopyrightURL", "Copyright/Legal information:", Internet, "Copyright_URL", Usual, Any},
        {"EditOfficialAudioSourceURL", "Official audio source URL:", Internet, "Official_Audio_Source_URL", Usual, Any},
        {"EditPaymentURL", "Payment URL:", Internet, "Payment_URL", Usual, Any},
        {"EditFileOwner", "File owner:", Internet, "PURCHASE_OWNER", Usual, Any},
        {"EditRadioStationName", "Radio station name:", Internet, "Radio_Station_Name", Usual, Any},
        {"EditRadioStationOwner", "Radio station owner:", Internet, "Radio_Station_Owner", Usual, Any},
        {"EditTVNetwork", "TV network:", Video, "TV_NETWORK", L({"70"}), Any},
        {"EditShow", "Show:", Video, "TITLE", L({"70"}), Any},
        {"EditEpisodeID", "Episode ID:", Video, "TITLE", L({"50", "any"}), First},
        {"EditSeasonNumber", "Season number:", Video, "PART_NUMBER", L({"60"}), Any},
        {"EditEpisodeNumber", "Episode number:", Video, "PART_NUMBER", L({"50"}), Any},
        {"EditVideoGenre", "Genre:", Video, "GENRE", L({"50", "any"}), First},
    };
    // Each crew row is control name, caption and tag name; the group, levels and rule are the same
    // for all and added in the loop below.
    const char *const Crew[][3] = {
        {"EditDirectedBy", "Directed by:", "DIRECTOR"},
        {"EditDirectorOfPhotography", "Director of photography:", "DIRECTOR_OF_PHOTOGRAPHY"},
        {"EditSoundEngineer", "Sound engineer:", "SOUND_ENGINEER"},
        {"EditArtDirector", "Art director:", "ART_DIRECTOR"},
        {"EditProductionDesigner", "Production designer:", "PRODUCTION_DESIGNER"},
        {"EditChoregrapher", "Choregrapher:", "CHOREGRAPHER"},
        {"EditCostumeDesigner", "Costume designer:", "COSTUME_DESIGNER"},
        {"EditWrittenBy", "Written by:", "WRITTEN_BY"},
        {"EditScreenplayBy", "Screenplay by:", "SCREENPLAY_BY"},
        {"EditEditedBy", "Edited by:", "EDITED_BY"},
        {"EditProducer", "Producer:", "PRODUCER"},
        {"EditCoProducer", "Co-producer:", "COPRODUCER"},
        {"EditExecutiveProducer", "Executive producer:", "EXECUTIVE_PRODUCER"},
        {"EditDistributedBy", "Distributed by:", "DISTRIBUTED_BY"},
    };
    // Crew rows go after the general rows and before the misc rows, all in the Video group with
    // levels 50 then any and rule First.
    for (const auto &Row : Crew)
        S.push_back({QString::fromLatin1(Row[0]), QString::fromLatin1(Row[1]), Video, QString::fromLatin1(Row[2]),
                     L({"50", "any"}), First});
    // Kept as its own list and appended, so these rows come last.
    const std::vector<TTextCriterionField> MiscRows = {
        {"EditDescription", "Description:", Misc, "DESCRIPTION", L({"50", "any"}), First},
        {"EditShowSortOrder", "Show sort order:", Misc, "SORT_WITH", L({"70", "any"}), First},
        {"EditEncoderTool", "Encoder tool:", Misc, "ENCODER", L({"50", "any", "30"}), First},
        {"ComboBoxMedia", "Media:", Misc, "ORIGINAL_MEDIA_TYPE", L({"50", "any", "30"}), First},
        {"EditMiscURL", "URL:", Misc, "URL", L({"50", "any", "30"}), First},
        {"EditKeywords", "Keywords:", Misc, "KEYWORDS", L({"50", "any", "30"}), First},
        {"EditCategory", "Category:", Misc, "Category", L({"50", "any", "30"}), First},
        {"EditPurchaseAccount", "Purchase acc.:", Misc, "PURCHASE_OWNER", L({"50", "any", "30"}), First},
        {"EditPurchaseDate", "Purchase date:", Misc, "DATE_PURCHASED", L({"50", "any", "30"}), First},
        {"ComboBoxCountry", "Country:", Misc, "PURCHASE_COUNTRY", L({"50", "any", "30"}), First},
    };
    // The appended misc rows end the vector, so their indexes are the highest.
    S.insert(S.end(), MiscRows.begin(), MiscRows.end());
    return S;
}

} // namespace

const std::vector<TTextCriterionField> &TextCriterionFields()
{
    // A function-local static is built once on first use, with thread-safe initialization, and
    // lives for the rest of the program, so references handed out stay valid.
    static const std::vector<TTextCriterionField> TextFields = MakeTextFields();
    return TextFields;
}

int TextCriterionIndex(const QString &ControlName)
{
    const auto &TextFields = TextCriterionFields();
    // Linear search from the front: the first row with an equal control name wins, and names are
    // compared case-sensitively.
    for (size_t i = 0; i < TextFields.size(); ++i)
        if (TextFields[i].ControlName == ControlName)
            return int(i);
    // -1 for a name not in the table, including an empty one.
    return -1;
}

} // namespace velmora
