/*
 * Turns a rename template into a new file name for one file. ExpandRenameTemplate walks the
 * placeholder table in order, reads each used placeholder's tag from the TMKVTags at the row's
 * level and formats it by the row's kind; ChangeFileName then swaps the characters a file name
 * cannot hold, and GetNewFileName splits off folder and extension so only the bare name is
 * rewritten. UnsafeFileNameReason judges a result before it is used, and OneLineFileName makes any
 * name fit on a log line. The lists of placeholders, offered tags and presets are built once and
 * shared as static constants.
 */
#include "RenameTemplate.h"

#include "TMKVTags.h"

#include <algorithm>

namespace velmora {

namespace {

// Decides how a tag's text becomes the value: copied, zero-padded, cut to a part of a date, or
// given uniform line endings; OriginalName reads no tag at all.
enum class TValueKind { OriginalName, Text, Padded, Year, Month, Day, Comment };

// One row of the placeholder table. An empty level means the default video level; an empty
// video tag name means the placeholder is not replaced with "Video tags".
struct TPlaceholderRow
{
    // The exact text searched for in the template, percent signs included.
    const char *Placeholder;
    TValueKind Kind;
    // Tag read when Options.AudioTags is false; nullptr makes the expansion leave the placeholder
    // as written.
    const char *VideoTag;
    // Rows sharing a tag name, like PART_NUMBER for %Track% at 30 and %CD% at 50, are told apart
    // only by these levels.
    const char *VideoLevel;
    // Tag and level read when Options.AudioTags is true; every row but %ORIGINALFILENAME% gives an
    // audio level here, so the default level is never used for audio.
    const char *AudioTag;
    const char *AudioLevel;
};

// Order matters: ExpandRenameTemplate replaces rows top to bottom, and RenamePlaceholders reports
// them in this same order.
constexpr TPlaceholderRow PlaceholderRows[] = {
    {"%ORIGINALFILENAME%", TValueKind::OriginalName, "", "", "", ""},
    {"%Artist%", TValueKind::Text, "ARTIST", "", "ARTIST", "30"},
    {"%AlbumArtist%", TValueKind::Text, "Album_Artist", "", "Album_Artist", "30"},
    {"%Composer%", TValueKind::Text, "COMPOSER", "", "COMPOSER", "30"},
    {"%Title%", TValueKind::Text, "TITLE", "", "TITLE", "30"},
    {"%Album%", TValueKind::Text, nullptr, "", "TITLE", "50"},
    {"%Genre%", TValueKind::Text, "GENRE", "", "GENRE", "30"},
    {"%Copyright%", TValueKind::Text, "COPYRIGHT", "", "COPYRIGHT", "30"},
    {"%Grouping%", TValueKind::Text, "Grouping", "", "Grouping", "30"},
    {"%Studio%", TValueKind::Text, "PRODUCTION_STUDIO", "", "PRODUCTION_STUDIO", "30"},
    {"%EncodedBy%", TValueKind::Text, "ENCODED_BY", "", "ENCODED_BY", "30"},
    {"%EncoderTool%", TValueKind::Text, "ENCODER", "", "ENCODER", "30"},
    {"%Media%", TValueKind::Text, "ORIGINAL_MEDIA_TYPE", "", "ORIGINAL_MEDIA_TYPE", "30"},
    {"%ReleaseDate%", TValueKind::Text, "DATE_RELEASED", "", "DATE_RELEASED", "30"},
    {"%ReleaseYear%", TValueKind::Year, "DATE_RELEASED", "", "DATE_RELEASED", "30"},
    {"%ReleaseMonth%", TValueKind::Month, "DATE_RELEASED", "", "DATE_RELEASED", "30"},
    {"%ReleaseDay%", TValueKind::Day, "DATE_RELEASED", "", "DATE_RELEASED", "30"},
    {"%Track%", TValueKind::Padded, "PART_NUMBER", "30", "PART_NUMBER", "30"},
    {"%TotalTracks%", TValueKind::Padded, "TOTAL_PARTS", "50", "TOTAL_PARTS", "50"},
    {"%CD%", TValueKind::Padded, "PART_NUMBER", "50", "PART_NUMBER", "50"},
    {"%TotalCDs%", TValueKind::Padded, "TOTAL_PARTS", "60", "TOTAL_PARTS", "60"},
    {"%BPM%", TValueKind::Text, "BPM", "", "BPM", "30"},
    {"%TVNetwork%", TValueKind::Text, "TV_NETWORK", "70", "TV_NETWORK", "70"},
    {"%Show%", TValueKind::Text, "TITLE", "70", "TITLE", "70"},
    {"%Episode%", TValueKind::Text, "TITLE", "50", "TITLE", "50"},
    {"%SeasonNumber%", TValueKind::Padded, "PART_NUMBER", "60", "PART_NUMBER", "60"},
    {"%EpisodeNumber%", TValueKind::Padded, "PART_NUMBER", "50", "PART_NUMBER", "50"},
    {"%Description%", TValueKind::Text, "DESCRIPTION", "", "DESCRIPTION", "30"},
    {"%Comment%", TValueKind::Comment, "COMMENT", "", "COMMENT", "30"},
    {"%ArtistSortOrder%", TValueKind::Text, "SORT_WITH", "", "SORT_WITH", "30"},
    {"%TitleSortOrder%", TValueKind::Text, "SORT_WITH", "", "SORT_WITH", "30"},
    {"%AlbumSortOrder%", TValueKind::Text, "SORT_WITH", "60", "SORT_WITH", "60"},
    {"%ShowSortOrder%", TValueKind::Text, "SORT_WITH", "70", "SORT_WITH", "70"},
    {"%PodcastKeywords%", TValueKind::Text, "KEYWORDS", "", "KEYWORDS", "30"},
    {"%PodcastCategory%", TValueKind::Text, "Category", "", "Category", "30"},
    {"%PurchaseAccount%", TValueKind::Text, "PURCHASE_OWNER", "", "PURCHASE_OWNER", "30"},
    {"%PurchaseCountry%", TValueKind::Text, "PURCHASE_COUNTRY", "", "PURCHASE_COUNTRY", "30"},
    {"%PurchaseDate%", TValueKind::Text, "DATE_PURCHASED", "", "DATE_PURCHASED", "30"},
};

// Linux keeps file names of at most 255 bytes.
constexpr int MaxFileNameBytes = 255;

// True for C0 controls (below U+0020), DEL and the C1 range U+0080 to U+009F.
bool IsControl(QChar Char)
{
    const char16_t Code = Char.unicode();
    return Code < 0x20 || (Code >= 0x7F && Code <= 0x9F);
}

} // namespace

const QStringList &RenamePlaceholders()
{
    // Built once on first call from the table, so it cannot drift from what the expansion
    // replaces.
    static const QStringList Names = [] {
        QStringList List;
        for (const TPlaceholderRow &Row : PlaceholderRows)
            List << QString::fromLatin1(Row.Placeholder);
        return List;
    }();
    return Names;
}

const QList<TRenameChoice> &RenameAvailableTags()
{
    // Besides %CD% and %TotalCDs%, %ORIGINALFILENAME% is absent here too, though the expansion
    // still replaces all three.
    static const QList<TRenameChoice> Tags{
        {QStringLiteral("Artist"), QStringLiteral("%Artist%")},
        {QStringLiteral("Album Artist"), QStringLiteral("%AlbumArtist%")},
        {QStringLiteral("Composer"), QStringLiteral("%Composer%")},
        {QStringLiteral("Title"), QStringLiteral("%Title%")},
        {QStringLiteral("Album"), QStringLiteral("%Album%")},
        {QStringLiteral("Genre"), QStringLiteral("%Genre%")},
        {QStringLiteral("Copyright"), QStringLiteral("%Copyright%")},
        {QStringLiteral("Grouping"), QStringLiteral("%Grouping%")},
        {QStringLiteral("Studio"), QStringLiteral("%Studio%")},
        {QStringLiteral("Encoded By"), QStringLiteral("%EncodedBy%")},
        {QStringLiteral("Encoder Tool"), QStringLiteral("%EncoderTool%")},
        {QStringLiteral("Media"), QStringLiteral("%Media%")},
        {QStringLiteral("Release Date"), QStringLiteral("%ReleaseDate%")},
        {QStringLiteral("Release Year"), QStringLiteral("%ReleaseYear%")},
        {QStringLiteral("Release Month"), QStringLiteral("%ReleaseMonth%")},
        {QStringLiteral("Release Day"), QStringLiteral("%ReleaseDay%")},
        {QStringLiteral("Track"), QStringLiteral("%Track%")},
        {QStringLiteral("Total Tracks"), QStringLiteral("%TotalTracks%")},
        {QStringLiteral("BPM"), QStringLiteral("%BPM%")},
        {QStringLiteral("TV Network"), QStringLiteral("%TVNetwork%")},
        {QStringLiteral("Show"), QStringLiteral("%Show%")},
        {QStringLiteral("Episode"), QStringLiteral("%Episode%")},
        {QStringLiteral("Season Number"), QStringLiteral("%SeasonNumber%")},
        {QStringLiteral("Episode Number"), QStringLiteral("%EpisodeNumber%")},
        {QStringLiteral("Description"), QStringLiteral("%Description%")},
        {QStringLiteral("Comment"), QStringLiteral("%Comment%")},
        {QStringLiteral("Artist Sort Order"), QStringLiteral("%ArtistSortOrder%")},
        {QStringLiteral("Title Sort Order"), QStringLiteral("%TitleSortOrder%")},
        {QStringLiteral("Album Sort Order"), QStringLiteral("%AlbumSortOrder%")},
        {QStringLiteral("Show Sort Order"), QStringLiteral("%ShowSortOrder%")},
        {QStringLiteral("Podcast Keywords"), QStringLiteral("%PodcastKeywords%")},
        {QStringLiteral("Podcast Category"), QStringLiteral("%PodcastCategory%")},
        {QStringLiteral("Purchase Account"), QStringLiteral("%PurchaseAccount%")},
        {QStringLiteral("Purchase Country"), QStringLiteral("%PurchaseCountry%")},
        {QStringLiteral("Purchase Date"), QStringLiteral("%PurchaseDate%")},
    };
    return Tags;
}

const QList<TRenameChoice> &RenamePresets()
{
    // Every template here uses only placeholders from the table, joined by " - "; with all tags
    // empty they leave just separators, which UnsafeFileNameReason reports.
    static const QList<TRenameChoice> Presets{
        {QStringLiteral("Artist - Title"), QStringLiteral("%Artist% - %Title%")},
        {QStringLiteral("Artist - Album - Title"), QStringLiteral("%Artist% - %Album% - %Title%")},
        {QStringLiteral("Track No. - Artist - Title"), QStringLiteral("%Track% - %Artist% - %Title%")},
        {QStringLiteral("Disc No. - Track No. - Artist - Title"), QStringLiteral("%CD% - %Track% - %Artist% - %Title%")},
        {QStringLiteral("Artist - Album - Track No. - Title"), QStringLiteral("%Artist% - %Album% - %Track% - %Title%")},
        {QStringLiteral("Artist - Album - Disc No. - Track No. - Title"),
         QStringLiteral("%Artist% - %Album% - %CD% - %Track% - %Title%")},
        {QStringLiteral("Show - Episode"), QStringLiteral("%Show% - %Episode%")},
        {QStringLiteral("Show - Season number - Episode number - Episode"),
         QStringLiteral("%Show% - %SeasonNumber% - %EpisodeNumber% - %Episode%")},
        {QStringLiteral("TV network - Show - Episode"), QStringLiteral("%TVNetwork% - %Show% - %Episode%")},
        {QStringLiteral("TV network - Show - Season number - Episode number - Episode"),
         QStringLiteral("%TVNetwork% - %Show% - %SeasonNumber% - %EpisodeNumber% - %Episode%")},
    };
    return Presets;
}

int RenamePaddingWidth(bool NoPadding, bool Pad0, bool Pad00)
{
    // The first checked button wins in the order NoPadding, Pad0, Pad00: NoPadding and Pad00 both
    // checked gives 1.
    if (NoPadding)
        return 1;
    if (Pad0)
        return 2;
    if (Pad00)
        return 3;
    return 2;
}

QString PadRenameNumber(const QString &Text, int Width)
{
    bool Ok = false;
    // Width 3: "7" gives "007", "abc" gives "000", and "1234" stays "1234" because padding never
    // cuts.
    qlonglong Number = Text.toLongLong(&Ok);
    if (!Ok)
        Number = 0;
    // Rebuilding from the number drops leading zeros already present, so "007" at width 2 gives
    // "07".
    QString Result = QString::number(Number);
    while (Result.size() < Width)
        Result.prepend(QLatin1Char('0'));
    return Result;
}

QString ExpandRenameTemplate(const TRenameOptions &Options, const QString &FileName, const TMKVTags &Tags)
{
    QString Result = Options.Template;
    for (const TPlaceholderRow &Row : PlaceholderRows) {
        const QString Placeholder = QString::fromLatin1(Row.Placeholder);
        // Only placeholders the text holds are looked up; an absent one changes nothing anyway.
        if (!Result.contains(Placeholder))
            continue;
        QString Value;
        // %ORIGINALFILENAME% takes FileName as given; GetNewFileName passes the name without
        // folder or extension.
        if (Row.Kind == TValueKind::OriginalName) {
            Value = FileName;
        } else {
            // Options.AudioTags picks the audio or the video columns for both tag name and level.
            const char *Tag = Options.AudioTags ? Row.AudioTag : Row.VideoTag;
            if (!Tag)
                continue; // "%Album%" with video tags stays as written
            const char *Level = Options.AudioTags ? Row.AudioLevel : Row.VideoLevel;
            // With video tags %Artist% reads ARTIST at Options.DefaultVideoLevel, while %Track%
            // reads PART_NUMBER at level 30 whatever that default is.
            const QString Text = Tags.GetText(QString::fromLatin1(Tag),
                                              *Level ? QString::fromLatin1(Level) : Options.DefaultVideoLevel);
            switch (Row.Kind) {
            // Options.Padding is used as the width, the kind of value RenamePaddingWidth gives.
            case TValueKind::Padded: Value = PadRenameNumber(Text, Options.Padding); break;
            // Year, month and day are taken by position from a text laid out as YYYY-MM-DD,
            // characters 0 to 3, 5 to 6 and 8 to 9; a shorter text gives a shorter or empty value,
            // and a text in another layout gives whatever sits there.
            case TValueKind::Year: Value = Text.mid(0, 4); break;
            case TValueKind::Month: Value = Text.mid(5, 2); break;
            case TValueKind::Day: Value = Text.mid(8, 2); break;
            case TValueKind::Comment: {
                Value = Text;
                // Line endings become CRLF in three steps: CRLF first collapses to LF so it is not
                // doubled, a lone CR becomes LF, then every LF becomes CRLF, so CR, LF and CRLF
                // breaks all end as CRLF.
                Value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                Value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                Value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
                break;
            }
            default: Value = Text; break;
            }
        }
        // Replaces every occurrence, so a placeholder used twice gets the same value twice.
        Result.replace(Placeholder, Value);
    }
    return Result;
}

QString SafeFileNamePart(QString Name)
{
    // Only these nine characters are swapped, one pass each; control characters pass through and
    // are left to UnsafeFileNameReason.
    for (const QChar Char : {QLatin1Char('*'), QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('"'), QLatin1Char('\\'),
                             QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('|'), QLatin1Char('?')})
        Name.replace(Char, QLatin1Char('_'));
    return Name;
}

QString ChangeFileName(const TRenameOptions &Options, const QString &FileName, const TMKVTags &Tags)
{
    // Making safe after expansion means a "/" inside a tag value or FileName turns into "_" and
    // cannot add a folder to the path.
    return SafeFileNamePart(ExpandRenameTemplate(Options, FileName, Tags));
}

void SplitFileName(const QString &Path, QString &Folder, QString &NamePart, QString &Extension)
{
    // With no "/" lastIndexOf gives -1, so Folder is empty and Name is the whole path.
    const qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));
    Folder = Path.left(Slash + 1);
    const QString Name = Path.mid(Slash + 1);
    // The last dot splits: "show.s01.mkv" gives NamePart "show.s01" and Extension ".mkv";
    // ".hidden" gives an empty NamePart and Extension ".hidden".
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    Extension = Dot >= 0 ? Name.mid(Dot) : QString();
    NamePart = Name.left(Name.size() - Extension.size());
}

QString GetNewFileName(const TRenameOptions &Options, const QString &FileName, const TMKVTags &Tags)
{
    QString Folder;
    QString NamePart;
    QString Extension;
    SplitFileName(FileName, Folder, NamePart, Extension);
    // Only the name part is rewritten, so folder and extension stay as they were: "/m/a.mkv" keeps
    // "/m/" and ".mkv".
    return Folder + ChangeFileName(Options, NamePart, Tags) + Extension;
}

QString UnsafeFileNameReason(const QString &NamePart, const QString &Extension)
{
    // The checks run in this order and the first that fails is the reason returned.
    if (NamePart.isEmpty())
        return QStringLiteral("the new name is empty");
    const QString Name = NamePart + Extension;
    // Checked on NamePart + Extension together, so NamePart "." with Extension "." also counts as
    // "..".
    if (Name == QLatin1String(".") || Name == QLatin1String(".."))
        return QStringLiteral("the new name is not a file name");
    // Tags that are all empty leave only the template's separators (" - .mkv"): a name that says
    // nothing and takes away the one that did.
    if (std::none_of(NamePart.begin(), NamePart.end(), [](QChar Char) { return Char.isLetterOrNumber(); }))
        return QStringLiteral("the tags of the template are empty");
    // Tested on the whole name, extension included, with the same ranges OneLineFileName escapes.
    for (const QChar Char : Name)
        if (IsControl(Char))
            return QStringLiteral("the new name holds a control character");
    // Counted in UTF-8 bytes, not characters: 128 two-byte letters already make 256 bytes.
    if (Name.toUtf8().size() > MaxFileNameBytes)
        return QStringLiteral("the new name is longer than %1 bytes").arg(MaxFileNameBytes);
    return {};
}

QString OneLineFileName(const QString &Name)
{
    QString Result;
    Result.reserve(Name.size());
    // Newline, carriage return and tab get their short escapes; other controls get two lowercase
    // hex digits, so 0x1B becomes "\x1b" and 0x85 becomes "\x85".
    for (const QChar Char : Name) {
        if (Char == QLatin1Char('\n'))
            Result += QStringLiteral("\\n");
        else if (Char == QLatin1Char('\r'))
            Result += QStringLiteral("\\r");
        else if (Char == QLatin1Char('\t'))
            Result += QStringLiteral("\\t");
        else if (IsControl(Char))
            Result += QStringLiteral("\\x%1").arg(Char.unicode(), 2, 16, QLatin1Char('0'));
        else
            Result += Char;
    }
    return Result;
}

} // namespace velmora
