/*
 * Builds the video and audio editors' field maps, one TFieldRow per editor field, naming its tag,
 * read and write levels and encoding. From those maps it derives which fields must be disabled at
 * a given edit target. Each row builder fills exactly one member pointer and leaves the other two
 * null. FieldRows builds each table once, on first use, and returns the same static vector
 * afterwards. RowLevel resolves a row's level string against the target, and UnavailableFields
 * compares the fixed-level rows with the rows at "T".
 */
#include "FieldMapRows.h"

namespace velmora {

namespace {

using V = TTagFieldValues;
using E = TFieldEncoding;
using F = TTagField;

// Text rows default to reading and writing at the edit target "T" with plain text encoding; only
// the QString member is set.
TFieldRow TextRow(F Field, const char *Name, QString V::*Member, const char *Read = "T", const char *Write = "T",
                  E Encoding = E::Text)
{
    return {Field, Name, Read, Write, Encoding, Member, nullptr, nullptr};
}

// Number rows always name their levels. A null Write level, as audio Track uses, leaves the field
// without a write level.
TFieldRow NumberRow(F Field, const char *Name, int V::*Member, const char *Read, const char *Write,
                    E Encoding = E::Number)
{
    return {Field, Name, Read, Write, Encoding, nullptr, Member, nullptr};
}

// Dates are always read and written at the edit target; only the encoding tells a date from a date
// with a time.
TFieldRow DateRow(F Field, const char *Name, TTagDate V::*Member, E Encoding)
{
    return {Field, Name, "T", "T", Encoding, nullptr, nullptr, Member};
}

std::vector<TFieldRow> MakeVideoRows()
{
    // Several rows share a tag name and differ only by level or encoding. TITLE is the title at T
    // and the show at 70, and each of the two has a SortName row at the same level.
    return {
        TextRow(F::Artist, "ARTIST", &V::Artist),
        TextRow(F::Composer, "COMPOSER", &V::Composer),
        TextRow(F::Copyright, "COPYRIGHT", &V::Copyright, "T", "T", E::Copyright),
        TextRow(F::EncodedBy, "ENCODED_BY", &V::EncodedBy),
        TextRow(F::EncoderTool, "ENCODER", &V::EncoderTool),
        TextRow(F::Media, "ORIGINAL_MEDIA_TYPE", &V::Media),
        TextRow(F::ContentRating, "LAW_RATING", &V::ContentRating),
        DateRow(F::RecordingDate, "DATE_RECORDED", &V::Recording, E::DateTime),
        DateRow(F::ReleaseDate, "DATE_RELEASED", &V::Release, E::Date),
        NumberRow(F::Rating, "RATING", &V::Rating, "T", "T", E::Rating),
        TextRow(F::TVNetwork, "TV_NETWORK", &V::TVNetwork, "70", "70"),
        TextRow(F::Show, "TITLE", &V::Show, "70", "70"),
        TextRow(F::ShowYear, "YEAR", &V::ShowYear, "70", "70"),
        TextRow(F::Title, "TITLE", &V::Title),
        NumberRow(F::SeasonNumber, "PART_NUMBER", &V::SeasonNumber, "60", "60"),
        // Read where it is written: read at T, a season number at 60 would show as the episode.
        NumberRow(F::EpisodeNumber, "PART_NUMBER", &V::EpisodeNumber, "50", "50"),
        TextRow(F::Genre, "GENRE", &V::Genre, "50", "50"),
        TextRow(F::DirectedBy, "DIRECTOR", &V::DirectedBy),
        TextRow(F::DirectorOfPhotography, "DIRECTOR_OF_PHOTOGRAPHY", &V::DirectorOfPhotography),
        TextRow(F::SoundEngineer, "SOUND_ENGINEER", &V::SoundEngineer),
        TextRow(F::ArtDirector, "ART_DIRECTOR", &V::ArtDirector),
        TextRow(F::ProductionDesigner, "PRODUCTION_DESIGNER", &V::ProductionDesigner),
        TextRow(F::Choreographer, "CHOREOGRAPHER", &V::Choreographer),
        TextRow(F::CostumeDesigner, "COSTUME_DESIGNER", &V::CostumeDesigner),
        TextRow(F::WrittenBy, "WRITTEN_BY", &V::WrittenBy),
        TextRow(F::ScreenplayBy, "SCREENPLAY_BY", &V::ScreenplayBy),
        TextRow(F::EditedBy, "EDITED_BY", &V::EditedBy),
        TextRow(F::Producer, "PRODUCER", &V::Producer),
        TextRow(F::CoProducer, "COPRODUCER", &V::CoProducer),
        TextRow(F::ExecutiveProducer, "EXECUTIVE_PRODUCER", &V::ExecutiveProducer),
        TextRow(F::DistributedBy, "DISTRIBUTED_BY", &V::DistributedBy),
        TextRow(F::Description, "DESCRIPTION", &V::Description),
        TextRow(F::Comment, "COMMENT", &V::Comment, "T", "T", E::MultiLine),
        TextRow(F::Lyrics, "Lyrics", &V::Lyrics, "T", "T", E::MultiLine),
        TextRow(F::ArtistSortOrder, "ARTIST", &V::ArtistSortOrder, "T", "T", E::SortName),
        TextRow(F::TitleSortOrder, "TITLE", &V::TitleSortOrder, "T", "T", E::SortName),
        TextRow(F::ComposerSortOrder, "COMPOSER", &V::ComposerSortOrder, "T", "T", E::SortName),
        TextRow(F::ShowSortOrder, "TITLE", &V::ShowSortOrder, "70", "70", E::SortName),
        TextRow(F::PodcastURL, "URL", &V::PodcastURL),
        TextRow(F::PodcastKeywords, "KEYWORDS", &V::PodcastKeywords),
        TextRow(F::PodcastCategory, "CATEGORY", &V::PodcastCategory),
        TextRow(F::ISRC, "ISRC", &V::ISRC),
        TextRow(F::CatalogNumber, "CATALOG_NUMBER", &V::CatalogNumber),
        TextRow(F::PurchaseAccount, "PURCHASE_OWNER", &V::PurchaseAccount),
        TextRow(F::PurchaseDate, "DATE_PURCHASED", &V::PurchaseDate),
    };
}

// Album is TITLE at 50, with AlbumSortOrder as its SortName row. Track reads PART_NUMBER at T with
// no write level, while CD reads and writes at 50.
std::vector<TFieldRow> MakeAudioRows()
{
    return {
        TextRow(F::Artist, "ARTIST", &V::Artist),
        TextRow(F::RemixBy, "REMIXED_BY", &V::RemixBy),
        TextRow(F::Composer, "COMPOSER", &V::Composer),
        TextRow(F::Title, "TITLE", &V::Title),
        TextRow(F::Album, "TITLE", &V::Album, "50", "50"),
        TextRow(F::Genre, "GENRE", &V::Genre),
        TextRow(F::Copyright, "COPYRIGHT", &V::Copyright, "T", "T", E::Copyright),
        TextRow(F::Grouping, "Grouping", &V::Grouping),
        TextRow(F::Studio, "PRODUCTION_STUDIO", &V::Studio),
        TextRow(F::EncodedBy, "ENCODED_BY", &V::EncodedBy),
        TextRow(F::EncoderTool, "ENCODER", &V::EncoderTool),
        TextRow(F::Media, "ORIGINAL_MEDIA_TYPE", &V::Media),
        TextRow(F::ContentRating, "LAW_RATING", &V::ContentRating),
        DateRow(F::RecordingDate, "DATE_RECORDED", &V::Recording, E::DateTime),
        DateRow(F::ReleaseDate, "DATE_RELEASED", &V::Release, E::Date),
        NumberRow(F::Track, "PART_NUMBER", &V::Track, "T", nullptr, E::TrackPair),
        NumberRow(F::CD, "PART_NUMBER", &V::CD, "50", "50", E::CDPair),
        NumberRow(F::BPM, "BPM", &V::BPM, "T", "T"),
        NumberRow(F::Rating, "RATING", &V::Rating, "T", "T", E::Rating),
        NumberRow(F::Key, "INITIAL_KEY", &V::Key, "T", "T", E::Key),
        TextRow(F::Description, "DESCRIPTION", &V::Description),
        TextRow(F::Comment, "COMMENT", &V::Comment, "T", "T", E::MultiLine),
        TextRow(F::Lyrics, "Lyrics", &V::Lyrics, "T", "T", E::MultiLine),
        TextRow(F::ArtistSortOrder, "ARTIST", &V::ArtistSortOrder, "T", "T", E::SortName),
        TextRow(F::TitleSortOrder, "TITLE", &V::TitleSortOrder, "T", "T", E::SortName),
        TextRow(F::AlbumSortOrder, "TITLE", &V::AlbumSortOrder, "50", "50", E::SortName),
        TextRow(F::ComposerSortOrder, "COMPOSER", &V::ComposerSortOrder, "T", "T", E::SortName),
        TextRow(F::PodcastURL, "URL", &V::PodcastURL),
        TextRow(F::PodcastKeywords, "KEYWORDS", &V::PodcastKeywords),
        TextRow(F::PodcastCategory, "CATEGORY", &V::PodcastCategory),
        TextRow(F::ISRC, "ISRC", &V::ISRC),
        TextRow(F::CatalogNumber, "CATALOG_NUMBER", &V::CatalogNumber),
        TextRow(F::PurchaseAccount, "PURCHASE_OWNER", &V::PurchaseAccount),
        TextRow(F::PurchaseDate, "DATE_PURCHASED", &V::PurchaseDate),
    };
}

} // namespace

const std::vector<TFieldRow> &FieldRows(TTagEditorKind Kind)
{
    // Function-local statics are built once, with thread-safe initialisation, on the first call,
    // and the returned reference stays valid for the rest of the program's run.
    static const std::vector<TFieldRow> Video = MakeVideoRows();
    static const std::vector<TFieldRow> Audio = MakeAudioRows();
    // Any kind other than Video gets the audio rows.
    return Kind == TTagEditorKind::Video ? Video : Audio;
}

QString RowLevel(const char *Level, const QString &TargetTypeValue)
{
    // A null level maps to an empty level.
    if (!Level)
        return QString();
    // Example: "T" under target "50" gives "50", while a fixed "70" gives "70" whatever the
    // target.
    return qstrcmp(Level, "T") == 0 ? TargetTypeValue : QString::fromLatin1(Level);
}

TTagFieldSet UnavailableFields(TTagEditorKind Kind, const QString &TargetTypeValue)
{
    TTagFieldSet Fields;
    // Every fixed-level row whose tag and level a row at T shares.
    for (const TFieldRow &Fixed : FieldRows(Kind)) {
        // A row is checked only when it has a fixed write level equal to the current target, since
        // only then do both rows land at one level. Example: at target "70", video Show (TITLE,
        // 70, Text) is checked, and at target "50" it is skipped.
        if (!Fixed.WriteLevel || qstrcmp(Fixed.WriteLevel, "T") == 0 ||
            TargetTypeValue != QLatin1String(Fixed.WriteLevel))
            continue;
        for (const TFieldRow &AtT : FieldRows(Kind)) {
            // The partner must write at T with the same encoding and a tag name equal ignoring
            // case. So Show meets Title but not TitleSortOrder, and Track, having no write level,
            // never counts.
            if (AtT.WriteLevel && qstrcmp(AtT.WriteLevel, "T") == 0 && AtT.Encoding == Fixed.Encoding &&
                QString::fromLatin1(AtT.TagName).compare(QLatin1String(Fixed.TagName), Qt::CaseInsensitive) == 0)
                Include(Fields, Fixed.Field);
        }
    }
    // Empty when no row's fixed write level equals the target.
    return Fields;
}

} // namespace velmora
