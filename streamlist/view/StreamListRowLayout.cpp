/*
 * Turns a row's display texts into draw operations per column, each a text or the picture with its
 * rectangle, font and link kind, and measures how tall a row must be. Fonts and their metrics for
 * the current display scale are built once in TRowMetrics and reused until the scale changes. Each
 * column is written as numbered lines below the title, and every text is shortened with an
 * ellipsis to fit the cell, so the painter only draws what it is handed.
 */
#include "StreamListRowLayout.h"

#include "TDisplayScale.h"

#include <QGuiApplication>

#include <memory>

namespace velmora {

namespace {

const QString Ellipsis = QStringLiteral("...");

// Point sizes are meant at 96 dots per inch times the program's own scale. Qt would apply the
// screen's dots per inch on top of a point size, scaling twice, so the fonts get pixel sizes.
QFont FontAt(double Points, bool Bold)
{
    QFont Font = QGuiApplication::font();
    // Pixel size is points times 96/72, at least 1: 8 points give qRound(10.67) = 11 pixels.
    Font.setPixelSize(qMax(1, qRound(Points * 96.0 / 72.0)));
    Font.setBold(Bold);
    return Font;
}

double ScaleFactor(int UIScale)
{
    return UIScale / 96.0;
}

QFont TitleFont(int UIScale)
{
    // The title size is cut to whole points: at UIScale 120, 10 × 1.25 = 12.5 becomes 12, while
    // the body keeps 8 × 1.25 = 10.
    return FontAt(double(int(10 * ScaleFactor(UIScale))), true);
}

QFont BodyFont(int UIScale)
{
    return FontAt(8 * ScaleFactor(UIScale), false);
}

QFont UnderlinedFont(int UIScale)
{
    QFont Font = BodyFont(UIScale);
    Font.setUnderline(true);
    return Font;
}

const QFontMetrics &MetricsOf(TRowFont Font, const TRowMetrics &M)
{
    switch (Font) {
    case TRowFont::Title: return M.TitleMetrics;
    case TRowFont::BodyBold: return M.BodyBoldMetrics;
    case TRowFont::LinkHot: return M.LinkHotMetrics;
    case TRowFont::Body:
    case TRowFont::Link: break;
    }
    // Body and plain link text share the body metrics; only the hot link is underlined and
    // measured on its own.
    return M.BodyMetrics;
}

// Collects the lines of one column; line k sits at L * k + 6 below the row top.
class TColumnLines
{
public:
    TColumnLines(const TRowCellGeometry &G, const TRowMetrics &M, int Left, QList<TRowDrawOp> &Ops)
        : FG(G), FM(M), FLeft(Left), FOps(Ops)
    {
    }

    void Add(int Line, const QString &Text, TRowFont Font = TRowFont::Body, TRowLink Link = TRowLink::None)
    {
        const QFontMetrics &Metrics = MetricsOf(Font, FM);
        const QString Shown = FitTextWithEllipsis(Text, FG.Cell.right() + 1 - FLeft, Metrics);
        // Empty text, or text that cannot fit even as a single dot, adds no operation.
        if (Shown.isEmpty())
            return;
        const int Top = FG.Cell.top() + FM.LinePitch * Line + 6;
        FOps.append({Shown, QRect(QPoint(FLeft, Top), Metrics.size(Qt::TextSingleLine, Shown)), Font, Link, false});
    }

    void AddLink(int Line, const QString &Text, bool Hot, TRowLink Link)
    {
        Add(Line, Text, Hot ? TRowFont::LinkHot : TRowFont::Link, Link);
    }

private:
    const TRowCellGeometry &FG;
    const TRowMetrics &FM;
    int FLeft;
    QList<TRowDrawOp> &FOps;
};

QString PersonLine(const QString &Entry)
{
    const qsizetype Equals = Entry.indexOf(QLatin1Char('='));
    if (Equals < 0)
        return Entry;
    // Only the first '=' splits, so "role=name" reads "role: name"; an entry without '=' is shown
    // as it is.
    return Entry.left(Equals) + QStringLiteral(": ") + Entry.mid(Equals + 1);
}

void StreamInformationLines(const TStreamItemData &D, TColumnLines &Lines)
{
    int Line = 1;
    if (!D.Album.isEmpty())
        Lines.Add(Line++, D.Album, TRowFont::BodyBold);
    QString Date = D.ReleaseDate.isEmpty() ? D.RecordingDate : D.ReleaseDate;
    if (!D.Copyright.isEmpty())
        Date += (Date.isEmpty() ? QString() : QStringLiteral(" ")) + D.Copyright;
    if (!D.Studio.isEmpty())
        Date += (Date.isEmpty() ? QString() : QStringLiteral(" - ")) + D.Studio;
    if (!Date.isEmpty())
        Lines.Add(Line++, Date);
    // A track of "0" or "0/0" counts as none and the season and episode text is used instead;
    // track 3 on CD 2 reads "Track 3 - CD 2".
    QString Track = !D.Track.isEmpty() && D.Track != QLatin1String("0") && D.Track != QLatin1String("0/0")
                        ? QStringLiteral("Track ") + D.Track
                        : D.SeasonEpisode;
    if (!D.CD.isEmpty())
        Track += (Track.isEmpty() ? QStringLiteral("CD ") : QStringLiteral(" - CD ")) + D.CD;
    if (!Track.isEmpty())
        Lines.Add(Line++, Track);
    if (!D.Genre.isEmpty())
        Lines.Add(Line++, D.Genre);
    if (Line == 1)
        Lines.Add(Line++, QStringLiteral("No details available"));
    // The play time always takes the line after the last detail.
    Lines.Add(Line, D.PlayTime.isEmpty() ? QStringLiteral("Undetermined playtime") : D.PlayTime);
}

void ClassificationLines(const TStreamItemData &D, TColumnLines &Lines)
{
    int Line = 1;
    Lines.Add(Line++, D.Rating.isEmpty() ? QStringLiteral("Not rated") : D.Rating);
    if (!D.Key.isEmpty())
        Lines.Add(Line++, D.Key);
    if (!D.BPM.isEmpty())
        Lines.Add(Line++, D.BPM + QStringLiteral(" BPM"));
    Lines.Add(Line, QStringLiteral("Played ") + D.PlayCount + QStringLiteral(" times"));
}

void FileFormatLines(const TStreamItemData &D, const QString &FormatString, TColumnLines &Lines)
{
    // The four lines keep fixed positions; an empty text leaves its line blank rather than moving
    // the next one up.
    Lines.Add(1, FormatString);
    if (!D.BitRate.isEmpty() && D.BitRate != QLatin1String("0"))
        Lines.Add(2, D.BitRate);
    Lines.Add(3, D.VideoAttributes);
    Lines.Add(4, D.AudioAttributes);
}

void InvolvedPeopleLines(const TStreamItemData &D, bool Hot, TColumnLines &Lines)
{
    int A = 0;
    if (!D.Composer.isEmpty())
        Lines.Add(++A, QStringLiteral("Composer: ") + D.Composer);
    if (!D.Remix.isEmpty())
        Lines.Add(++A, QStringLiteral("Remix: ") + D.Remix);
    const int P = int(D.InvolvedPeople.size());
    const bool More = P + 1 + A >= 8;
    const int First = qBound(0, 6 - A - (More ? 1 : 0), P);
    for (int i = 0; i < First; ++i)
        Lines.Add(A + i + 1, PersonLine(D.InvolvedPeople[i]));
    if (D.ShowAllInvolvedPeople) {
        // The hide link sits after the last person's line, and the people left out when collapsed
        // follow on their own lines.
        Lines.AddLink(A + P + 1, QStringLiteral("[hide]"), Hot, TRowLink::HidePeople);
        for (int i = First; i < P; ++i)
            Lines.Add(A + i + 1, PersonLine(D.InvolvedPeople[i]));
    } else if (First < P) {
        // Whenever people lines are left out there must be a way to see them, also when the
        // composer and remix lines take the room of the sixth and seventh person.
        Lines.AddLink(6, QStringLiteral("[show all]"), Hot, TRowLink::ShowAllPeople);
    }
}

void CommentLines(const TStreamItemData &D, bool Hot, TColumnLines &Lines)
{
    const int C = int(D.Comment.size());
    if (D.ShowAllComment) {
        for (int i = 0; i < C; ++i)
            Lines.Add(i + 1, D.Comment[i]);
        Lines.AddLink(C + 1, QStringLiteral("[hide]"), Hot, TRowLink::HideComment);
    } else if (C <= 5) {
        for (int i = 0; i < C; ++i)
            Lines.Add(i + 1, D.Comment[i]);
    } else {
        for (int i = 0; i < 4; ++i)
            Lines.Add(i + 1, D.Comment[i]);
        Lines.AddLink(5, QStringLiteral("[show all]"), Hot, TRowLink::ShowAllComment);
    }
}

} // namespace

TRowMetrics::TRowMetrics(int Scale)
    : UIScale(Scale), Title(TitleFont(Scale)), Body(BodyFont(Scale)), BodyBold(FontAt(8 * ScaleFactor(Scale), true)),
      LinkHot(UnderlinedFont(Scale)), TitleMetrics(Title), BodyMetrics(Body), BodyBoldMetrics(BodyBold),
      LinkHotMetrics(LinkHot),
      LinePitch(QFontMetrics(FontAt(10 * ScaleFactor(Scale), false))
                    .size(Qt::TextSingleLine, QStringLiteral("TESTQ\u0150yj\u00C1"))
                    .height()),
      PictureGap(2 * Scale / 96), PictureBoxHeight(MulDivRound(125, Scale, 96)),
      DefaultRowHeight(PictureBoxHeight + 4)
{
}

const TRowMetrics &TRowMetrics::Current()
{
    // Painting happens on the main thread only.
    static std::unique_ptr<TRowMetrics> Cached;
    const int Scale = DisplayScale().UIScale;
    // The returned reference is replaced, and the old metrics freed, on the first call after the
    // scale changes.
    if (!Cached || Cached->UIScale != Scale)
        Cached = std::make_unique<TRowMetrics>(Scale);
    return *Cached;
}

QString FitTextWithEllipsis(const QString &Text, int Width, const QFontMetrics &Metrics)
{
    if (Text.isEmpty() || Metrics.horizontalAdvance(Text) <= Width)
        return Text;
    // Shortened beginnings only grow wider as they grow longer, so the longest one that fits is
    // found by halving instead of trying every length from the end (long comment lines would
    // otherwise cost a measurement per character on every paint).
    const auto Candidate = [&Text](qsizetype Length) {
        // Never split a surrogate pair.
        if (Length > 0 && Text.at(Length - 1).isHighSurrogate())
            --Length;
        return Text.left(Length) + Ellipsis;
    };
    // The whole text is no candidate, having just been found too wide. For "abcdef" where "abc..."
    // fits but "abcd..." does not, the search tries 3, then 4, and ends at Low = 3.
    qsizetype Low = 0;                 // known to fit, or 0
    qsizetype High = Text.size() - 1;  // the longest beginning still worth trying
    // When even the bare ellipsis is too wide, two dots or one are tried; an empty result means
    // nothing fits.
    if (Metrics.horizontalAdvance(Candidate(0)) > Width) {
        for (const QString &Short : {QStringLiteral(".."), QStringLiteral(".")})
            if (Metrics.horizontalAdvance(Short) <= Width)
                return Short;
        return QString();
    }
    while (Low < High) {
        // Rounding the middle up makes every step shrink the range, since Low = Middle always
        // moves.
        const qsizetype Middle = (Low + High + 1) / 2;
        if (Metrics.horizontalAdvance(Candidate(Middle)) <= Width)
            Low = Middle;
        else
            High = Middle - 1;
    }
    return Candidate(Low);
}

QString RowTitleText(const TStreamItemData &Data)
{
    if (!Data.Artist.isEmpty() && !Data.Title.isEmpty())
        return Data.Artist + QStringLiteral(" - ") + Data.Title;
    if (!Data.Artist.isEmpty())
        return Data.Artist;
    if (!Data.Title.isEmpty())
        return Data.Title;
    // Without artist or title the base name is used: "/music/a.b.mkv" gives "a.b"; a name whose
    // only dot is its first character keeps it.
    QString Name = Data.FileName.mid(Data.FileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype Dot = Name.lastIndexOf(QLatin1Char('.'));
    if (Dot > 0)
        Name.truncate(Dot);
    return Name;
}

int PictureTextOffset(int PictureWidth, const TRowMetrics &Metrics)
{
    return PictureWidth + Metrics.PictureGap + 6;
}

QList<TRowDrawOp> BuildCellDrawOps(const TStreamItemData &Data, const TRowCellGeometry &G, const TRowMetrics &M)
{
    QList<TRowDrawOp> Ops;
    // Column 0 (the remove column) and anything past 5 get no operations.
    if (G.Column < 1 || G.Column > 5)
        return Ops;
    // Every column starts with the title, fitted between TitleLeft and TitleRight and drawn 3
    // pixels below the cell top.
    const QString Title = FitTextWithEllipsis(RowTitleText(Data), G.TitleRight + 1 - G.TitleLeft, M.TitleMetrics);
    if (!Title.isEmpty())
        Ops.append({Title,
                    QRect(QPoint(G.TitleLeft, G.Cell.top() + 3), M.TitleMetrics.size(Qt::TextSingleLine, Title)),
                    TRowFont::Title, TRowLink::None, false});
    switch (G.Column) {
    case 1: {
        // The picture is centred vertically in the picture box; its operation has empty text and
        // the picture flag set.
        if (!G.Picture.isEmpty())
            Ops.append({QString(),
                        QRect(QPoint(G.Cell.left() + 1, G.Cell.top() + (M.PictureBoxHeight - G.Picture.height()) / 2),
                              G.Picture),
                        TRowFont::Body, TRowLink::None, true});
        TColumnLines Lines(G, M, G.Cell.left() + PictureTextOffset(G.Picture.width(), M), Ops);
        StreamInformationLines(Data, Lines);
        break;
    }
    case 2: {
        TColumnLines Lines(G, M, G.Cell.left(), Ops);
        ClassificationLines(Data, Lines);
        break;
    }
    case 3: {
        TColumnLines Lines(G, M, G.Cell.left(), Ops);
        FileFormatLines(Data, G.FormatString, Lines);
        break;
    }
    case 4: {
        TColumnLines Lines(G, M, G.Cell.left(), Ops);
        InvolvedPeopleLines(Data, G.HotPeopleLink, Lines);
        break;
    }
    case 5: {
        TColumnLines Lines(G, M, G.Cell.left(), Ops);
        CommentLines(Data, G.HotCommentLink, Lines);
        break;
    }
    default: break;
    }
    return Ops;
}

int MeasureRowHeight(const TStreamItemData &Data, const TRowMetrics &M)
{
    int Height = M.DefaultRowHeight;
    if (Data.ShowAllInvolvedPeople) {
        const int Named = (Data.Composer.isEmpty() ? 0 : 1) + (Data.Remix.isEmpty() ? 0 : 1);
        Height = qMax(Height, M.LinePitch * (Named + int(Data.InvolvedPeople.size()) + 2) + 12);
    }
    if (Data.ShowAllComment)
        Height = qMax(Height, M.LinePitch * (int(Data.Comment.size()) + 2) + 12);
    return Height;
}

} // namespace velmora
