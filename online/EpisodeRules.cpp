#include "EpisodeRules.h"

#include <QRegularExpression>

#include <limits>

namespace velmora {

namespace {

// Only S, E and ASCII digits matter; folding ASCII alone keeps every position where it was
// (full Unicode upper-casing turns "ß" into "SS" and "ſ" into "S", inventing marks).
QString AsciiUpperCase(const QString &Text)
{
    QString Result = Text;
    for (QChar &Char : Result) {
        if (Char >= QLatin1Char('a') && Char <= QLatin1Char('z'))
            Char = QChar(Char.unicode() - 'a' + 'A');
    }
    return Result;
}

// The steps' "find X from p": 1-based, 0 when absent or when p is below 1.
qsizetype Find(QChar What, const QString &Text, qsizetype From)
{
    if (From < 1 || From > Text.size())
        return 0;
    const qsizetype Index = Text.indexOf(What, From - 1);
    return Index < 0 ? 0 : Index + 1;
}

// The steps' "characters from First (1-based), Count of them", clipped to the text.
QString Copy(const QString &Text, qsizetype First, qsizetype Count)
{
    if (Count <= 0 || First < 1 || First > Text.size())
        return {};
    return Text.mid(First - 1, Count);
}

QString TrimBlanks(const QString &Text)
{
    qsizetype Begin = 0;
    qsizetype End = Text.size();
    while (Begin < End && Text.at(Begin) <= QLatin1Char(' '))
        ++Begin;
    while (End > Begin && Text.at(End - 1) <= QLatin1Char(' '))
        --End;
    return Text.mid(Begin, End - Begin);
}

bool IsDecimalDigit(QChar Char)
{
    return Char >= QLatin1Char('0') && Char <= QLatin1Char('9');
}

// A whole decimal number: an optional sign and ASCII digits only, nothing around them, within the
// range of int; -1 for anything else (an empty text included).
int WholeNumberOrMinusOne(const QString &Text)
{
    qsizetype Index = 0;
    bool Negative = false;
    if (Index < Text.size() && (Text.at(Index) == QLatin1Char('+') || Text.at(Index) == QLatin1Char('-'))) {
        Negative = Text.at(Index) == QLatin1Char('-');
        ++Index;
    }
    if (Index == Text.size())
        return -1;
    long long Value = 0;
    for (; Index < Text.size(); ++Index) {
        if (!IsDecimalDigit(Text.at(Index)))
            return -1;
        Value = Value * 10 + (Text.at(Index).unicode() - '0');
        if (Value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return -1;
    }
    if (Negative)
        Value = -Value;
    if (Value < std::numeric_limits<int>::min() || Value > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(Value);
}

} // namespace

QString FileNameWithoutExtension(const QString &FileName)
{
    QString Name = FileName.mid(FileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    if (Dot >= 0)
        Name.truncate(Dot);
    return Name;
}

QString SeriesSearchTextFromFileName(const QString &FileName)
{
    const QString Bare = FileNameWithoutExtension(FileName);
    static const QRegularExpression Mark(QStringLiteral("[Ss]\\d{1,3}[ ._-]?[Ee]\\d{1,3}"));
    static const QRegularExpression Separators(QStringLiteral("[._]+"));
    const qsizetype At = Bare.indexOf(Mark);
    QString Show = At >= 0 ? Bare.left(At) : Bare;
    Show.replace(Separators, QStringLiteral(" "));
    Show = Show.simplified();
    while (Show.endsWith(QLatin1Char('-')))
        Show = Show.chopped(1).trimmed();
    return Show.isEmpty() ? Bare : Show;
}

bool ExtractSeasonEpisode(const QString &FileName, int &Season, int &Episode)
{
    Season = 0;
    Episode = 0;
    const QString s = AsciiUpperCase(FileName);
    qsizetype Start = 1;
    for (;;) {
        const qsizetype ps = Find(QLatin1Char('S'), s, Start);
        const qsizetype pe = Find(QLatin1Char('E'), s, ps);
        if (pe - ps < 5) {
            const QString SeasonText = TrimBlanks(Copy(s, ps + 1, pe - ps - 1));
            QString EpisodeText = TrimBlanks(Copy(s, pe + 1, 3));
            if (!EpisodeText.isEmpty() && !IsDecimalDigit(EpisodeText.back()))
                EpisodeText.chop(1);
            Season = WholeNumberOrMinusOne(SeasonText);
            Episode = WholeNumberOrMinusOne(EpisodeText);
            if (Season >= 0 && Episode >= 0)
                return true;
        }
        Start = ps + 1;
        if (ps == 0 || Start >= s.size())
            return false;
    }
}

} // namespace velmora
