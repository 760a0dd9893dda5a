#include "TMKVInfoReport.h"

#include "WholeNumbers.h"

namespace velmora {

namespace {

const QString AudioBlockLine = QStringLiteral("|  + Audio track");
const QString VideoBlockLine = QStringLiteral("|  + Video track");
const QString DurationMarker = QStringLiteral("| + Duration");
const QString TrackMarker = QStringLiteral("| + Track");
const QString VideoTypeMarker = QStringLiteral("|  + Track type: video");
const QString AudioTypeMarker = QStringLiteral("|  + Track type: audio");
const QString PixelWidthMarker = QStringLiteral("|   + Pixel width");
const QString PixelHeightMarker = QStringLiteral("|   + Pixel height");
const QString CodecIdMarker = QStringLiteral("|  + Codec ID");
const QString ChannelsMarker = QStringLiteral("|   + Channels");
const QString SamplingFrequencyMarker = QStringLiteral("|   + Sampling frequency");
const QString BitDepthMarker = QStringLiteral("|   + Bit depth");

// Positions are 1-based; the value is the rest of the line from there, empty when the line is
// shorter.
QString From(const QString &Line, qsizetype Position)
{
    return Line.mid(Position - 1);
}

bool EqualsIgnoringAsciiCase(const QString &A, const QString &B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t X = A.at(i).unicode();
        char16_t Y = B.at(i).unicode();
        if (X >= 'a' && X <= 'z')
            X = char16_t(X - 'a' + 'A');
        if (Y >= 'a' && Y <= 'z')
            Y = char16_t(Y - 'a' + 'A');
        if (X != Y)
            return false;
    }
    return true;
}

bool IsDigit(QChar C)
{
    return C.unicode() >= '0' && C.unicode() <= '9';
}

// A decimal number whose only accepted fraction separator is the regional one: digits with an
// optional sign, separator and exponent. No group separators, so "02.026" never turns into two
// thousand where "." groups digits.
double ToFloatDef(const QString &Text, const QLocale &Locale, double Default)
{
    const QString Trimmed = Text.trimmed();
    const QString Separator = Locale.decimalPoint();
    QString Canonical;
    Canonical.reserve(Trimmed.size());
    qsizetype i = 0;
    const qsizetype Size = Trimmed.size();
    if (i < Size && (Trimmed.at(i) == QLatin1Char('+') || Trimmed.at(i) == QLatin1Char('-')))
        Canonical += Trimmed.at(i++);
    qsizetype Digits = 0;
    while (i < Size && IsDigit(Trimmed.at(i))) {
        Canonical += Trimmed.at(i++);
        ++Digits;
    }
    if (!Separator.isEmpty() && QStringView(Trimmed).mid(i).startsWith(Separator)) {
        Canonical += QLatin1Char('.');
        i += Separator.size();
        while (i < Size && IsDigit(Trimmed.at(i))) {
            Canonical += Trimmed.at(i++);
            ++Digits;
        }
    }
    if (Digits == 0)
        return Default;
    if (i < Size && (Trimmed.at(i) == QLatin1Char('e') || Trimmed.at(i) == QLatin1Char('E'))) {
        Canonical += QLatin1Char('e');
        ++i;
        if (i < Size && (Trimmed.at(i) == QLatin1Char('+') || Trimmed.at(i) == QLatin1Char('-')))
            Canonical += Trimmed.at(i++);
        qsizetype ExponentDigits = 0;
        while (i < Size && IsDigit(Trimmed.at(i))) {
            Canonical += Trimmed.at(i++);
            ++ExponentDigits;
        }
        if (ExponentDigits == 0)
            return Default;
    }
    if (i != Size)
        return Default;
    bool Ok = false;
    const double Value = Canonical.toDouble(&Ok);
    return Ok ? Value : Default;
}

// mkvinfo writes no signs: a negative number is damage, not a size, count or time of the file, and
// reads as the default like any other text that is no number.
int ToCountDef(QStringView Text, int Default)
{
    const int Value = ToIntDef(Text, Default);
    return Value < 0 ? Default : Value;
}

double ToNonNegativeFloatDef(const QString &Text, const QLocale &Locale, double Default)
{
    const double Value = ToFloatDef(Text, Locale, Default);
    return Value < 0 ? Default : Value;
}

// First line at or after Start that contains Marker, or -1.
qsizetype FindLine(const QStringList &Lines, const QString &Marker, qsizetype Start = 0)
{
    for (qsizetype i = Start; i < Lines.size(); ++i) {
        if (Lines.at(i).contains(Marker))
            return i;
    }
    return -1;
}

bool HasLineIgnoringCase(const QStringList &Lines, const QString &Wanted)
{
    for (const QString &Line : Lines) {
        if (EqualsIgnoringAsciiCase(Line, Wanted))
            return true;
    }
    return false;
}

// Takes the text of S before its first ":" and removes it with the ":"; with no ":" there is
// nothing before it and S stays whole.
QString TakeField(QString &S)
{
    const qsizetype Colon = S.indexOf(QLatin1Char(':'));
    if (Colon < 0)
        return {};
    const QString Field = S.left(Colon);
    S.remove(0, Colon + 1);
    return Field;
}

} // namespace

void ParseFileType(const QStringList &InfoText, TMKVContentTypes &ContentTypes)
{
    if (HasLineIgnoringCase(InfoText, AudioBlockLine))
        ContentTypes |= mkvctAudio;
    if (HasLineIgnoringCase(InfoText, VideoBlockLine))
        ContentTypes |= mkvctVideo;
}

double ParsePlayTime(const QStringList &InfoText, const QLocale &Locale)
{
    const qsizetype Line = FindLine(InfoText, DurationMarker);
    if (Line < 0)
        return 0;
    QString S = From(InfoText.at(Line), 15);
    const int Hours = ToCountDef(TakeField(S), 0);
    const int Minutes = ToCountDef(TakeField(S), 0);
    const double Seconds = ToNonNegativeFloatDef(S, Locale, 0);
    return double(Hours) * 3600 + double(Minutes) * 60 + Seconds;
}

qsizetype FindFirstTrack(const QStringList &InfoText, const QString &TypeMarker)
{
    // Every line belongs to at most one track (the latest "| + Track" line above it), so one walk
    // that remembers the current track start decides the same as looking ahead from each start.
    qsizetype CurrentTrack = -1;
    for (qsizetype i = 0; i < InfoText.size(); ++i) {
        const QString &Line = InfoText.at(i);
        if (Line.contains(TrackMarker)) {
            CurrentTrack = i;
        } else if (CurrentTrack >= 0 && Line.contains(TypeMarker)) {
            return CurrentTrack > 0 ? CurrentTrack : -1;
        }
    }
    return -1;
}

void ParseVideoAttributes(const QStringList &InfoText, TMKVVideoAttributes &VideoAttributes)
{
    const qsizetype Start = FindFirstTrack(InfoText, VideoTypeMarker);
    if (Start < 0)
        return;
    qsizetype Line = FindLine(InfoText, PixelWidthMarker, Start);
    if (Line >= 0)
        VideoAttributes.Width = ToCountDef(From(InfoText.at(Line), 20), 0);
    Line = FindLine(InfoText, PixelHeightMarker, Start);
    if (Line >= 0)
        VideoAttributes.Height = ToCountDef(From(InfoText.at(Line), 21), 0);
    Line = FindLine(InfoText, CodecIdMarker, Start);
    if (Line >= 0)
        VideoAttributes.Codec = From(InfoText.at(Line), 18);
}

void ParseAudioAttributes(const QStringList &InfoText, TMKVAudioAttributes &AudioAttributes,
                          const QLocale &Locale)
{
    const qsizetype Start = FindFirstTrack(InfoText, AudioTypeMarker);
    if (Start < 0)
        return;
    qsizetype Line = FindLine(InfoText, CodecIdMarker, Start);
    if (Line >= 0)
        AudioAttributes.Codec = From(InfoText.at(Line), 18);
    Line = FindLine(InfoText, ChannelsMarker, Start);
    if (Line >= 0)
        AudioAttributes.Channels = ToCountDef(From(InfoText.at(Line), 17), 0);
    else
        AudioAttributes.Channels = 1; // mkvmerge leaves out Matroska's default of one channel
    Line = FindLine(InfoText, SamplingFrequencyMarker, Start);
    if (Line >= 0)
        AudioAttributes.SampleRate = ToNonNegativeFloatDef(From(InfoText.at(Line), 27), Locale, 0);
    Line = FindLine(InfoText, BitDepthMarker, Start);
    if (Line >= 0)
        AudioAttributes.Bits = ToCountDef(From(InfoText.at(Line), 18), 0);
}

void ParseMediaInfo(const QStringList &InfoText, TMKVContentTypes &ContentTypes, double &PlayTime,
                    TMKVVideoAttributes &VideoAttributes, TMKVAudioAttributes &AudioAttributes,
                    const QLocale &Locale)
{
    ParseFileType(InfoText, ContentTypes);
    PlayTime = ParsePlayTime(InfoText, Locale);
    if (ContentTypes.testFlag(mkvctVideo))
        ParseVideoAttributes(InfoText, VideoAttributes);
    if (ContentTypes.testFlag(mkvctAudio))
        ParseAudioAttributes(InfoText, AudioAttributes, Locale);
}

QStringList ParseTrackUIDs(const QStringList &InfoText)
{
    // The track list is the "|+ Tracks" block at the segment's top level; it ends at the next
    // line of that level. A track's own UID sits one level below its "| + Track" line.
    static const QString TracksLine = QStringLiteral("|+ Tracks");
    static const QString TopLevelPrefix = QStringLiteral("|+ ");
    static const QString TrackUIDPrefix = QStringLiteral("|  + Track UID: ");
    QStringList UIDs;
    bool InTracks = false;
    for (const QString &Line : InfoText) {
        if (Line.startsWith(TopLevelPrefix) || Line.startsWith(QLatin1Char('+'))) {
            InTracks = Line.trimmed() == TracksLine;
            continue;
        }
        if (!InTracks || !Line.startsWith(TrackUIDPrefix))
            continue;
        const QString Value = Line.mid(TrackUIDPrefix.size()).trimmed();
        bool Number = !Value.isEmpty();
        for (const QChar C : Value)
            Number = Number && IsDigit(C);
        if (Number && !UIDs.contains(Value))
            UIDs << Value;
    }
    return UIDs;
}

} // namespace velmora
