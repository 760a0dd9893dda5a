/*
 * Turns the service's reply bodies into the program's records. Every parser starts with
 * ReadObject, which runs the body through QuoteNumbers before Qt's JSON reader, so numbers reach
 * Text as strings of their literal and each field is read as text. Search pages, credits and the
 * configuration are gathered first and stored in the caller's outputs only on success. The details
 * parsers overwrite their named Record members, leaving them empty for a missing member. Genre
 * lists from ParseGenres feed DecodeGenres, which ParseSearchPage uses to name each result's genre
 * ids.
 */
#include "TmdbParse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace velmora::TmdbParse {

namespace {

// The characters that open a number run in QuoteNumbers. Letters are not among them, so the 'e' in
// true or false never starts a run.
bool IsNumberStart(char C)
{
    return C == '-' || C == '.' || (C >= '0' && C <= '9');
}

// A run continues over digits, signs, a dot and exponent letters. Any other byte, such as a comma,
// brace or space, ends it.
bool IsNumberPart(char C)
{
    return (C >= '0' && C <= '9') || C == '-' || C == '+' || C == '.' || C == 'e' || C == 'E';
}

// The body is quoted before parsing, so Error.offset counts bytes of the rewritten text and can be
// larger than the same place in Body. A top-level array or other non-object is refused.
bool ReadObject(const QByteArray &Body, QJsonObject &Object, QString &Why)
{
    QJsonParseError Error;
    const QJsonDocument Document = QJsonDocument::fromJson(QuoteNumbers(Body), &Error);
    if (Error.error != QJsonParseError::NoError) {
        Why = Body.isEmpty() ? QStringLiteral("empty answer")
                             : QStringLiteral("not JSON: %1 at offset %2").arg(Error.errorString()).arg(Error.offset);
        return false;
    }
    if (!Document.isObject()) {
        Why = QStringLiteral("not a JSON object");
        return false;
    }
    Object = Document.object();
    return true;
}

// A value as text: strings (numbers arrive as strings of their literal), true/false; anything
// else (null, missing, arrays, objects) is empty.
QString Text(const QJsonValue &Value)
{
    if (Value.isString())
        return Value.toString();
    if (Value.isBool())
        return Value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// A member that is missing reads as undefined, which gives empty text.
QString Text(const QJsonObject &Object, const QString &Name)
{
    return Text(Object.value(Name));
}

// A page number sent as an integer literal.
bool PageNumber(const QJsonObject &Object, const QString &Name, int &Number)
{
    // Number is written even when the answer is false. A literal such as 1.5, or a negative page,
    // is refused. A JSON string "3" passes like the number 3, because quoted numbers and strings
    // look the same here.
    bool Ok = false;
    Number = Text(Object, Name).toInt(&Ok);
    return Ok && Number >= 0;
}

// A "character=name" or "job=name" line from an element of a credits array; false when the
// element is not an object holding both members as text.
bool StrictLine(const QJsonValue &Element, const QString &First, QString &Line, bool &Keep)
{
    // The element must be an object, and both members must be present as text or null; a missing
    // member is undefined and fails. Null reads as empty, so the line is built but Keep is false
    // and the caller drops it.
    if (!Element.isObject())
        return false;
    const QJsonObject Object = Element.toObject();
    const QJsonValue Left = Object.value(First);
    const QJsonValue Name = Object.value(QStringLiteral("name"));
    if (!(Left.isString() || Left.isNull()) || !(Name.isString() || Name.isNull()))
        return false;
    Keep = !Text(Left).isEmpty() && !Text(Name).isEmpty();
    Line = Text(Left) + QLatin1Char('=') + Text(Name);
    return true;
}

// Episode cast and guest stars: the character from "character", else "character_name"; an
// element without a name is left out.
void ReadPeople(const QJsonValue &Array, QStringList &Lines)
{
    // A member that is not an array gives an empty array, so nothing is added. A non-object
    // element becomes an empty object and is skipped for lacking "name".
    const QJsonArray Elements = Array.toArray();
    for (const QJsonValue &Element : Elements) {
        const QJsonObject Object = Element.toObject();
        if (!Object.contains(QStringLiteral("name")))
            continue;
        // The choice depends on whether "character" is present, not on its value: a null
        // "character" gives an empty part, and "character_name" is then not read.
        const QString Character = Object.contains(QStringLiteral("character"))
                                      ? Text(Object, QStringLiteral("character"))
                                      : Text(Object, QStringLiteral("character_name"));
        const QString Name = Text(Object, QStringLiteral("name"));
        // A line is kept when either part has text, so a person with no character gives "=Name".
        if (!Character.isEmpty() || !Name.isEmpty())
            Lines << Character + QLatin1Char('=') + Name;
    }
}

} // namespace

// A small state machine: InString copies bytes as they are. For example {"id":1234567,"r":8.0}
// becomes {"id":"1234567","r":"8.0"}. The extra eighth reserved leaves room for the added quotes.
QByteArray QuoteNumbers(const QByteArray &Json)
{
    QByteArray Out;
    Out.reserve(Json.size() + Json.size() / 8);
    bool InString = false;
    for (qsizetype i = 0; i < Json.size(); ++i) {
        const char C = Json.at(i);
        if (InString) {
            Out += C;
            // A backslash inside a string copies the byte after it as well, so an escaped quote
            // does not end the string.
            if (C == '\\' && i + 1 < Json.size())
                Out += Json.at(++i);
            else if (C == '"')
                InString = false;
            continue;
        }
        if (C == '"') {
            InString = true;
            Out += C;
            continue;
        }
        if (IsNumberStart(C)) {
            qsizetype End = i;
            while (End < Json.size() && IsNumberPart(Json.at(End)))
                ++End;
            Out += '"';
            Out += Json.mid(i, End - i);
            Out += '"';
            // The loop's ++i then lands on the first byte after the run.
            i = End - 1;
            continue;
        }
        Out += C;
    }
    return Out;
}

bool ParseConfiguration(const QByteArray &Body, bool Secure, QUrl &ImageBase, QStringList &PosterSizes, QString &Why)
{
    QJsonObject Root;
    if (!ReadObject(Body, Root, Why))
        return false;
    const QJsonObject Images = Root.value(QStringLiteral("images")).toObject();
    // When Secure is false the secure address is never read. When it is true, an empty or missing
    // secure address falls back to base_url.
    QString Base = Secure ? Text(Images, QStringLiteral("secure_base_url")) : QString();
    if (Base.isEmpty())
        Base = Text(Images, QStringLiteral("base_url"));
    const QUrl Url(Base, QUrl::StrictMode);
    // StrictMode rejects malformed text, and a relative address cannot serve as a base, so both
    // fail like a missing one.
    if (Base.isEmpty() || !Url.isValid() || Url.isRelative()) {
        Why = QStringLiteral("no image base address in the configuration");
        return false;
    }
    ImageBase = Url;
    PosterSizes.clear();
    // Sizes are stored as text. Empty entries, including nulls and non-text values, are dropped.
    const QJsonArray Sizes = Images.value(QStringLiteral("poster_sizes")).toArray();
    for (const QJsonValue &Size : Sizes)
        if (!Text(Size).isEmpty())
            PosterSizes << Text(Size);
    return true;
}

bool ParseGenres(const QByteArray &Body, TGenres &Genres, QString &Why)
{
    QJsonObject Root;
    if (!ReadObject(Body, Root, Why))
        return false;
    const QJsonValue List = Root.value(QStringLiteral("genres"));
    if (!List.isArray()) {
        Why = QStringLiteral("no genre list");
        return false;
    }
    const QJsonArray Elements = List.toArray();
    // Genres is appended to and never cleared, so a second call adds duplicates. DecodeGenres then
    // uses the first match for each id.
    for (const QJsonValue &Element : Elements) {
        const QJsonObject Genre = Element.toObject();
        const QString Id = Text(Genre, QStringLiteral("id"));
        const QString Name = Text(Genre, QStringLiteral("name"));
        if (!Id.isEmpty() && !Name.isEmpty())
            Genres.append({Id, Name});
    }
    return true;
}

// Ids keep their order, and each takes the first genre with equal id text. For example Ids
// {"28","5","12"} with (28, Action) and (12, Adventure) give "Action, Adventure".
QString DecodeGenres(const QStringList &Ids, const TGenres &Genres)
{
    QStringList Names;
    for (const QString &Id : Ids) {
        for (const auto &Genre : Genres) {
            if (Genre.first == Id) {
                Names << Genre.second;
                break;
            }
        }
    }
    return Names.join(QStringLiteral(", "));
}

bool ParseSearchPage(const QByteArray &Body, TSearchKind Kind, const TGenres &Genres, TSearchPage &Page, QString &Why)
{
    QJsonObject Root;
    if (!ReadObject(Body, Root, Why))
        return false;
    TSearchPage Read;
    Read.Kind = Kind;
    const QJsonValue Results = Root.value(QStringLiteral("results"));
    // Both page numbers must be non-negative integers and results must be an array. Otherwise Page
    // is left as it was.
    if (!PageNumber(Root, QStringLiteral("page"), Read.CurrentPage) ||
        !PageNumber(Root, QStringLiteral("total_pages"), Read.TotalPages) || !Results.isArray()) {
        Why = QStringLiteral("no page, total_pages or results in the search answer");
        return false;
    }
    const bool TV = Kind == TSearchKind::TV;
    const QJsonArray Elements = Results.toArray();
    for (const QJsonValue &Element : Elements) {
        // A non-object element still adds an item whose fields are all empty.
        const QJsonObject Object = Element.toObject();
        TSearchResultItem Item;
        Item.PosterURL = Text(Object, QStringLiteral("poster_path"));
        // TV results name their date and title differently: first_air_date and name, against
        // release_date and title for movies.
        Item.ReleaseDate = Text(Object, TV ? QStringLiteral("first_air_date") : QStringLiteral("release_date"));
        QStringList Ids;
        const QJsonArray GenreIds = Object.value(QStringLiteral("genre_ids")).toArray();
        for (const QJsonValue &Id : GenreIds)
            Ids << Text(Id);
        Item.Genre = DecodeGenres(Ids, Genres);
        Item.ID = Text(Object, QStringLiteral("id"));
        Item.Rating = Text(Object, QStringLiteral("vote_average"));
        Item.Title = Text(Object, TV ? QStringLiteral("name") : QStringLiteral("title"));
        Item.Language = Text(Object, QStringLiteral("original_language"));
        Read.Results.append(Item);
    }
    Page = Read;
    return true;
}

bool ParseMovieDetails(const QByteArray &Body, TMovieData &Record, QString &Why)
{
    QJsonObject Root;
    if (!ReadObject(Body, Root, Why))
        return false;
    // Only a non-object body fails. Each missing member clears that field, and the other fields of
    // Record are left unchanged.
    Record.imdb_id = Text(Root, QStringLiteral("imdb_id"));
    Record.overview = Text(Root, QStringLiteral("overview"));
    Record.homepage = Text(Root, QStringLiteral("homepage"));
    Record.tagline = Text(Root, QStringLiteral("tagline"));
    return true;
}

bool ParseMovieCredits(const QByteArray &Body, TMovieData &Record, QString &Why)
{
    QJsonObject Root;
    if (!ReadObject(Body, Root, Why))
        return false;
    const QJsonValue Cast = Root.value(QStringLiteral("cast"));
    const QJsonValue Crew = Root.value(QStringLiteral("crew"));
    if (!Cast.isArray() || !Crew.isArray()) {
        Why = QStringLiteral("the credits have no cast or crew list");
        return false;
    }
    QStringList CastLines, CrewLines;
    // The first element that is not an object with both members as text or null stops the walk and
    // sets Why. Record is written only after both the cast and the crew walks succeed.
    const auto Walk = [&Why](const QJsonArray &Elements, const QString &First, QStringList &Lines) {
        for (const QJsonValue &Element : Elements) {
            QString Line;
            bool Keep = false;
            if (!StrictLine(Element, First, Line, Keep)) {
                Why = QStringLiteral("a credits entry without its %1 or name").arg(First);
                return false;
            }
            if (Keep)
                Lines << Line;
        }
        return true;
    };
    if (!Walk(Cast.toArray(), QStringLiteral("character"), CastLines) ||
        !Walk(Crew.toArray(), QStringLiteral("job"), CrewLines))
        return false;
    Record.Cast = CastLines;
    Record.Crew = CrewLines;
    return true;
}

bool ParseEpisodeDetails(const QByteArray &Body, TMovieData &Record, QString &Why)
{
    QJsonObject Root;
    if (!ReadObject(Body, Root, Why))
        return false;
    // An episode is found when the service describes one; any other object is not an answer.
    if (Text(Root, QStringLiteral("id")).isEmpty()) {
        Why = QStringLiteral("the episode answer has no id");
        return false;
    }
    Record.Title = Text(Root, QStringLiteral("name"));
    Record.overview = Text(Root, QStringLiteral("overview"));
    Record.ReleaseDate = Text(Root, QStringLiteral("air_date"));
    return true;
}

bool ParseEpisodeCredits(const QByteArray &Body, TMovieData &Record, QString &Why)
{
    QJsonObject Root;
    if (!ReadObject(Body, Root, Why))
        return false;
    // Only an unreadable body fails here. Each list is replaced, and becomes empty when its array
    // is missing.
    QStringList Cast, Crew, GuestStars;
    ReadPeople(Root.value(QStringLiteral("cast")), Cast);
    const QJsonArray CrewElements = Root.value(QStringLiteral("crew")).toArray();
    for (const QJsonValue &Element : CrewElements) {
        const QJsonObject Object = Element.toObject();
        // Crew elements need both members present, while cast and guest stars need only "name". A
        // line is kept if either part has text.
        if (!Object.contains(QStringLiteral("job")) || !Object.contains(QStringLiteral("name")))
            continue;
        const QString Job = Text(Object, QStringLiteral("job"));
        const QString Name = Text(Object, QStringLiteral("name"));
        if (!Job.isEmpty() || !Name.isEmpty())
            Crew << Job + QLatin1Char('=') + Name;
    }
    ReadPeople(Root.value(QStringLiteral("guest_stars")), GuestStars);
    Record.Cast = Cast;
    Record.Crew = Crew;
    Record.GuestStars = GuestStars;
    return true;
}

bool ParseServiceError(const QByteArray &Body, int &StatusCode, QString &StatusMessage)
{
    QJsonObject Root;
    QString Why;
    if (!ReadObject(Body, Root, Why))
        return false;
    // An object with neither member is not an error body. When only status_message is present,
    // StatusCode reads 0, since empty text converts to 0.
    if (!Root.contains(QStringLiteral("status_code")) && !Root.contains(QStringLiteral("status_message")))
        return false;
    StatusCode = Text(Root, QStringLiteral("status_code")).toInt();
    StatusMessage = Text(Root, QStringLiteral("status_message"));
    return true;
}

} // namespace velmora::TmdbParse
