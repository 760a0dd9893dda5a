/*
 * Turns an item's tag document, play time and bit rate into the display texts of its list row.
 * SetItemData reads each column's tag at a preferred order of target levels through TextAt or
 * GetText and tidies it with Trimmed or Cut; the other functions format keys, ratings and play
 * times for it.
 */
#include "TStreamItemData.h"

#include "TStreamItem.h"
#include "TagNames.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <initializer_list>

namespace velmora {

namespace {

const QString LevelNone;
const QString Level30 = QStringLiteral("30");
const QString Level50 = QStringLiteral("50");
const QString Level60 = QStringLiteral("60");
const QString Level70 = QStringLiteral("70");

// The first non-empty value of the tag at the levels in the order given.
QString TextAt(const TMKVTags &Tags, const QString &Name, std::initializer_list<QString> Levels)
{
    for (const QString &Level : Levels) {
        const QString Value = Tags.GetText(Name, Level);
        if (!Value.isEmpty())
            return Value;
    }
    return {};
}

// Blanks and control characters go at both ends, as they would never show anyway.
QString Trimmed(const QString &Text)
{
    // Every code unit up to 0x20 counts as blank, NUL and line breaks included; an all-blank text
    // gives an empty string.
    qsizetype Start = 0;
    qsizetype End = Text.size();
    while (Start < End && Text.at(Start).unicode() <= 0x20)
        ++Start;
    while (End > Start && Text.at(End - 1).unicode() <= 0x20)
        --End;
    return Text.mid(Start, End - Start);
}

// Some taggers leave a NUL and garbage after a value; nothing after it is shown.
QString Cut(const QString &Text)
{
    // Trimming first drops NULs at the ends, so only an inner NUL cuts the value.
    const QString Result = Trimmed(Text);
    const qsizetype Nul = Result.indexOf(QChar(0));
    return Nul < 0 ? Result : Result.left(Nul);
}

double RatingAt(const TMKVTags &Tags, const QString &Level)
{
    bool Ok = false;
    // The C locale reads a dot as the decimal mark in any language; unparsable or infinite text
    // gives 0, so the caller tries the next level.
    const double Value = QLocale::c().toDouble(Trimmed(Tags.GetText(QStringLiteral("RATING"), Level)), &Ok);
    return Ok && std::isfinite(Value) ? Value : 0;
}

QString MakeArtist(const TStreamItem &Item)
{
    QString Artist = TextAt(*Item.MKVTags, QStringLiteral("ARTIST"), {Level30, Level50, LevelNone});
    const QString Check = Trimmed(Artist);
    // A missing artist or a lone dash falls back to the file name up to its first dash: "Band -
    // Song.mkv" gives "Band" after Cut; with no dash there is no artist.
    if (Check.isEmpty() || Check == QLatin1String("-")) {
        const QString Name = QFileInfo(Item.FileName).fileName();
        const qsizetype Dash = Name.indexOf(QLatin1Char('-'));
        Artist = Dash < 0 ? QString() : Name.left(Dash);
    }
    return Cut(Artist);
}

QString MakeTitle(const TMKVTags &Tags)
{
    QString Title = TextAt(Tags, QStringLiteral("TITLE"), {Level30, Level50, LevelNone});
    // A level-70 title goes in front: "Series" and "Pilot" give "Series - Pilot"; with no title,
    // the level-70 title stands alone.
    const QString Collection = Tags.GetText(QStringLiteral("TITLE"), Level70);
    if (!Collection.isEmpty())
        Title = Title.isEmpty() ? Collection : Collection + QStringLiteral(" - ") + Title;
    return Trimmed(Title);
}

QString MakeTrack(const TMKVTags &Tags)
{
    // "3" and "12" give "3/12"; "3" alone gives "3/", which loses its slash below; two empty
    // values give "/", which ends up empty.
    QString Track = Tags.GetText(QStringLiteral("PART_NUMBER"), Level30) + QLatin1Char('/') +
                    Tags.GetText(QStringLiteral("TOTAL_PARTS"), Level50);
    if (Track == QLatin1String("0/0"))
        Track.clear();
    Track = Cut(Track);
    if (Track.endsWith(QLatin1Char('/')))
        Track.chop(1);
    return Cut(Track);
}

QString MakeSeasonEpisode(const TMKVTags &Tags)
{
    // Season "2" and episode "5" give "Season 2 / Episode 5"; an episode without a season shows
    // only when it is not "0".
    const QString Season = Tags.GetText(QStringLiteral("PART_NUMBER"), Level60);
    const QString Episode = Tags.GetText(QStringLiteral("PART_NUMBER"), Level50);
    QString Text;
    if (!Season.isEmpty())
        Text = Episode.isEmpty() ? QStringLiteral("Season ") + Season
                                 : QStringLiteral("Season ") + Season + QStringLiteral(" / Episode ") + Episode;
    else if (!Episode.isEmpty() && Episode != QLatin1String("0"))
        Text = QStringLiteral("Episode ") + Episode;
    return Cut(Text);
}

QString MakeAudioAttributes(const TMKVAudioAttributes &Audio)
{
    // A bit depth of 0 is left out and the codec shows only when known; the sample rate follows
    // the user's number format without group separators, in its shortest form.
    QLocale Locale = QLocale::system();
    Locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString Text = Locale.toString(Audio.SampleRate, 'g', QLocale::FloatingPointShortest) + QStringLiteral(" Hz, ");
    if (Audio.Bits != 0)
        Text += QString::number(Audio.Bits) + QStringLiteral(" bit, ");
    Text += QString::number(Audio.Channels) + QStringLiteral(" ch");
    if (!Audio.Codec.isEmpty())
        Text += QStringLiteral(", ") + Audio.Codec;
    return Text;
}

QStringList MakeInvolvedPeople(const TMKVTags &Tags)
{
    QStringList People;
    // The director comes first, then one "character=actor" line for each ACTOR tag directly under
    // a root tag; an actor without CHARACTER gives "=actor".
    const QString Director = TextAt(Tags, QStringLiteral("DIRECTOR"), {Level50, Level70, LevelNone});
    if (!Director.isEmpty())
        People << QStringLiteral("Directed by=") + Director;
    for (const auto &RootTag : Tags.Tags) {
        for (const auto &Tag : RootTag->Tags) {
            if (!NamesMatch(Tag->Name, QStringLiteral("ACTOR")))
                continue;
            People << Tag->FindValueByName(QStringLiteral("CHARACTER")) + QLatin1Char('=') + Tag->Value;
        }
    }
    return People;
}

} // namespace

QString KeyCodeToName(const QString &Key)
{
    // Index i names the codes i+1 with A (minor) and i+1 with B (major): "8A" matches at i = 7 and
    // gives "A minor"; other text, such as "Am", comes back unchanged.
    static const QStringList Minor = {
        QStringLiteral("G # minor"), QStringLiteral("D # minor"), QStringLiteral("A # minor"),
        QStringLiteral("F minor"),   QStringLiteral("C minor"),   QStringLiteral("G minor"),
        QStringLiteral("D minor"),   QStringLiteral("A minor"),   QStringLiteral("E minor"),
        QStringLiteral("B minor"),   QStringLiteral("F # minor"), QStringLiteral("C # minor")};
    static const QStringList Major = {
        QStringLiteral("B major"), QStringLiteral("F # major"), QStringLiteral("C # major"),
        QStringLiteral("G # major"), QStringLiteral("D # major"), QStringLiteral("A # major"),
        QStringLiteral("F major"), QStringLiteral("C major"), QStringLiteral("G major"),
        QStringLiteral("D major"), QStringLiteral("A major"), QStringLiteral("E major")};
    for (int i = 0; i < 12; ++i) {
        if (Key == QString::number(i + 1) + QLatin1Char('A'))
            return Minor.at(i);
        if (Key == QString::number(i + 1) + QLatin1Char('B'))
            return Major.at(i);
    }
    return Key;
}

QString RatingToStars(double Rating)
{
    // The negated test turns away NaN too; ratings above 5 count as 5. For 3.7, floor(7.4) gives 7
    // half steps: three filled stars and one hollow star.
    if (!(Rating >= 0.5))
        return {};
    const int HalfSteps = int(std::floor(std::min(Rating, 5.0) * 2)); // 1 .. 10
    QString Stars(HalfSteps / 2, QChar(0x2605));
    if (HalfSteps % 2 != 0)
        Stars += QChar(0x2606);
    return Stars;
}

QString PlayTimeToText(double Seconds)
{
    // Negative, NaN, infinite and huge times show as zero; hours do not wrap. 3725.4567 s rounds
    // to 3725457 ms, giving 01:02:05 and hundredths "45", the first two of the three millisecond
    // digits.
    const double Rounded = std::round(Seconds * 1000);
    const qint64 Milliseconds = std::isfinite(Rounded) && Rounded > 0 && Rounded < 9.0e15 ? qint64(Rounded) : 0;
    const qint64 Hours = Milliseconds / 3600000;
    const qint64 Minutes = Milliseconds / 60000 % 60;
    const qint64 Secs = Milliseconds / 1000 % 60;
    const QString Millis = QStringLiteral("%1").arg(Milliseconds % 1000, 3, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3.%4")
        .arg(Hours, 2, 10, QLatin1Char('0'))
        .arg(Minutes, 2, 10, QLatin1Char('0'))
        .arg(Secs, 2, 10, QLatin1Char('0'))
        .arg(Millis.left(2));
}

// Rewrites the row texts from the item; it can run again whenever the item's document or facts
// change.
void SetItemData(const TStreamItem &Item, TStreamItemData &Data)
{
    const TMKVTags &Tags = *Item.MKVTags;
    // Video content decides the CD column and the video attributes below.
    const bool IsVideo = Tags.ContentTypes.testFlag(mkvctVideo);

    Data.FileName = Item.FileName;
    Data.Artist = MakeArtist(Item);
    Data.Composer = TextAt(Tags, QStringLiteral("COMPOSER"), {Level30, Level70, LevelNone});
    // Upper-casing lets a tag like "8a" match the code table.
    Data.Key = KeyCodeToName(TextAt(Tags, QStringLiteral("INITIAL_KEY"), {Level30, LevelNone}).toUpper());
    Data.Title = MakeTitle(Tags);
    Data.Remix = Trimmed(TextAt(Tags, QStringLiteral("REMIXED_BY"), {Level30, Level50, LevelNone}));
    Data.Album = Cut(Tags.GetText(QStringLiteral("TITLE"), Level50));
    Data.Genre = Cut(TextAt(Tags, QStringLiteral("GENRE"), {Level30, Level50, LevelNone}));

    Data.Copyright = TextAt(Tags, QStringLiteral("COPYRIGHT"), {Level30, Level50, Level70, LevelNone});
    // The prefix is added only when the text does not already contain it anywhere.
    if (!Data.Copyright.isEmpty() && !Data.Copyright.contains(QStringLiteral("Copyright \u00a9 ")))
        Data.Copyright.prepend(QStringLiteral("Copyright \u00a9 "));

    Data.ReleaseDate = TextAt(Tags, QStringLiteral("DATE_RELEASED"), {Level30, Level50, LevelNone});
    // "YYYY-MM-DDThh:mm" becomes "YYYY.MM.DD hh:mm"; recording dates also turn slashes into dots.
    Data.ReleaseDate.replace(QLatin1Char('-'), QLatin1Char('.')).replace(QLatin1Char('T'), QLatin1Char(' '));
    Data.RecordingDate = TextAt(Tags, QStringLiteral("DATE_RECORDED"), {Level30, Level50, LevelNone});
    Data.RecordingDate.replace(QLatin1Char('/'), QLatin1Char('.')).replace(QLatin1Char('-'), QLatin1Char('.'));
    Data.RecordingDate = Trimmed(Data.RecordingDate);

    Data.Track = MakeTrack(Tags);
    Data.SeasonEpisode = MakeSeasonEpisode(Tags);
    Data.CD.clear();
    if (!IsVideo) {
        // Audio only: the level-50 part number and level-60 total; a lone slash means both are
        // empty, while one value alone keeps its slash, as in "1/".
        const QString CD = Tags.GetText(QStringLiteral("PART_NUMBER"), Level50) + QLatin1Char('/') +
                           Tags.GetText(QStringLiteral("TOTAL_PARTS"), Level60);
        if (CD != QLatin1String("/"))
            Data.CD = CD;
    }
    Data.BPM = TextAt(Tags, QStringLiteral("BPM"), {Level30, Level50, LevelNone});
    // An unknown play time or bit rate (0) is shown as unknown, not as a length or rate of zero.
    Data.PlayTime = Item.PlayTime > 0 ? Cut(PlayTimeToText(Item.PlayTime)) : QString();
    Data.BitRate = Item.BitRate != 0 ? QString::number(Item.BitRate) + QStringLiteral(" kbps") : QString();
    Data.PlayCount = TextAt(Tags, QStringLiteral("PLAY_COUNTER"), {Level30, Level50, LevelNone});
    if (Data.PlayCount.isEmpty())
        Data.PlayCount = QStringLiteral("0");

    // The next level is tried while the rating is 0, which also covers text that did not parse.
    double Rating = RatingAt(Tags, Level30);
    if (Rating == 0)
        Rating = RatingAt(Tags, Level50);
    if (Rating == 0)
        Rating = RatingAt(Tags, LevelNone);
    Data.Rating = RatingToStars(Rating);

    Data.Studio = TextAt(Tags, QStringLiteral("PRODUCTION_STUDIO"), {Level30, Level50, LevelNone});
    const QString Comment = TextAt(Tags, QStringLiteral("COMMENT"), {Level30, Level50, LevelNone});
    static const QRegularExpression LineBreak(QStringLiteral("\r\n|\r|\n"));
    // An empty comment gives no lines, where splitting would give one empty line.
    Data.Comment = Comment.isEmpty() ? QStringList() : Comment.split(LineBreak);

    Data.VideoAttributes = QStringLiteral("Unknown");
    if (IsVideo) {
        const TMKVVideoAttributes &Video = Tags.VideoAttributes;
        Data.VideoAttributes = QString::number(Video.Width) + QStringLiteral(" x ") + QString::number(Video.Height);
        if (!Video.Codec.isEmpty())
            Data.VideoAttributes += QStringLiteral(", ") + Video.Codec;
    }
    // Audio attributes are written only when the document marks audio.
    if (Tags.ContentTypes.testFlag(mkvctAudio))
        Data.AudioAttributes = MakeAudioAttributes(Tags.AudioAttributes);

    Data.InvolvedPeople = MakeInvolvedPeople(Tags);
}

} // namespace velmora
