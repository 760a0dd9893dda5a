/*
 * Runs a local HTTP/1.1 server on a loopback port that answers like a movie metadata web API, for
 * tests. Accept reads raw requests off each socket and splits them at the blank line. Handle
 * records each target in Received and HitCount, then either routes it normally (Route to fixed
 * Answers, Image or Api) or applies the fault set for its path. Faults registered by SetFault
 * match by exact path or a trailing-'*' prefix and can be limited to a number of uses counted in
 * FaultUses. Api checks the api_key and the exact shape of each query and answers from static
 * movie and show tables plus a generated range of paging movies, while Image draws and caches
 * synthetic posters. The request records can be read back and are cleared with ResetCounters
 * between test steps.
 */
#include "FakeTmdbServer.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <memory>

namespace velmora {

namespace {

// One movie of the fixed catalogue; the QJsonValue fields let an entry either leave a key out of
// search results (undefined) or send JSON null, which a plain QString could not express.
struct TMovie {
    qint64 Id;
    QString Title;
    QJsonValue ReleaseDate; // a string, "" or missing (undefined)
    QList<int> GenreIds;
    QJsonValue Vote;         // a number, or undefined for a result without it
    QJsonValue Language;     // a string, or undefined
    QJsonValue PosterPath;   // a string or null
    QJsonValue ImdbId;       // a string or null
};

// One TV show for tv search and episode lookups; unlike TMovie, every field here is always sent,
// and only PosterPath can be null.
struct TShow {
    qint64 Id;
    QString Name;
    QString FirstAirDate;
    QList<int> GenreIds;
    double Vote;
    QString Language;
    QJsonValue PosterPath;
};

// Built once on first call and never changed, so pointers FindMovie hands out stay valid. The
// entries cover edge cases: null poster and IMDb id, an empty release date, genre id 99999 that
// neither genre list names, and Bare Minimum with undefined date, vote and language.
const QList<TMovie> &Movies()
{
    static const QList<TMovie> List = {
        {550, QStringLiteral("Fight Night Club"), QStringLiteral("1999-10-15"), {18}, 8.433, QStringLiteral("en"),
         QStringLiteral("/pB8BM7pdSp6B6Ih7QZ4DrQ3PmJK.jpg"), QStringLiteral("tt0137523")},
        {1234567, QStringLiteral("Romeo + Juliet"), QStringLiteral("1996-11-01"), {10749, 18}, 6.9,
         QStringLiteral("en"), QStringLiteral("/romeo.jpg"), QStringLiteral("tt0117509")},
        {2000001, QStringLiteral("Tom & Jerry"), QStringLiteral("2021-02-11"), {16, 35, 10751}, 7.3,
         QStringLiteral("en"), QStringLiteral("/tomjerry.png"), QStringLiteral("tt1361336")},
        {614696, QStringLiteral("#Alive"), QStringLiteral("2020-06-24"), {27, 28, 18}, 7.3, QStringLiteral("ko"),
         QJsonValue::Null, QJsonValue::Null},
        {1000002, QStringLiteral("100% Wolf"), QStringLiteral(""), {}, 0, QStringLiteral("en"),
         QStringLiteral("/wolf.jpg"), QStringLiteral("tt6938828")},
        {194, QStringLiteral("Amélie"), QStringLiteral("2001-04-25"), {35, 10749}, 7.9, QStringLiteral("fr"),
         QStringLiteral("/amelie.jpg"), QStringLiteral("tt0211915")},
        {3000003, QStringLiteral("千と千尋の神隠し"), QStringLiteral("2001-07-20"), {16, 10751, 14}, 8.5,
         QStringLiteral("ja"), QStringLiteral("/spirited.jpg"), QStringLiteral("tt0245429")},
        {4000004, QStringLiteral("Unknown Genre Story"), QStringLiteral("2010-01-01"), {99999, 28}, 5,
         QStringLiteral("en"), QStringLiteral("/unknown.jpg"), QStringLiteral("tt0000004")},
        {5000005, QStringLiteral("Bare Minimum"), QJsonValue(QJsonValue::Undefined), {}, QJsonValue(QJsonValue::Undefined),
         QJsonValue(QJsonValue::Undefined), QJsonValue::Null, QJsonValue::Null},
    };
    return List;
}

// Two shows; 1399 and 1000111 are the only ids FindShow and the episode route know, and the second
// has a null poster.
const QList<TShow> &Shows()
{
    static const QList<TShow> List = {
        {1399, QStringLiteral("Throne Game"), QStringLiteral("2011-04-17"), {18, 10765, 10759}, 8.4,
         QStringLiteral("en"), QStringLiteral("/throne.jpg")},
        {1000111, QStringLiteral("Çağın Dizisi"), QStringLiteral("2019-03-01"), {18}, 7, QStringLiteral("tr"),
         QJsonValue::Null},
    };
    return List;
}

// Results per search page, and also the stride that numbers paging movies per page.
constexpr int PageSize = 20;
constexpr int PagingTitles = 10000; // the "Paging" query: more than the 500 pages the service gives
// Paging movie n gets id PagingFirstId + n, so ids 7000000 to 7009999 are generated on demand by
// FindMovie rather than stored.
constexpr qint64 PagingFirstId = 7000000;

// Compact serialization used for every JSON body the fake sends.
QByteArray Json(const QJsonObject &Object)
{
    return QJsonDocument(Object).toJson(QJsonDocument::Compact);
}

// Error body in the service's shape: success false plus a numeric status_code and a message; used
// by routed errors and by Status faults.
QByteArray ErrorBody(int Code, const QString &Message)
{
    return Json({{QStringLiteral("success"), false},
                 {QStringLiteral("status_code"), Code},
                 {QStringLiteral("status_message"), Message}});
}

// Reason phrase for the status line; codes not listed still get a phrase so the line stays well
// formed.
QByteArray Reason(int Status)
{
    switch (Status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

QJsonArray IdArray(const QList<int> &Ids)
{
    QJsonArray Array;
    for (int Id : Ids)
        Array.append(Id);
    return Array;
}

// Lets TMovie leave a key out entirely: an undefined value is skipped, while a null value is
// inserted as JSON null.
void PutIfDefined(QJsonObject &Object, const QString &Name, const QJsonValue &Value)
{
    if (!Value.isUndefined())
        Object.insert(Name, Value);
}

// Shapes one search-result entry. popularity, vote_count, adult and video are constants;
// release_date, vote_average and original_language are omitted when the movie holds them as
// undefined, as for Bare Minimum.
QJsonObject MovieResult(const TMovie &M)
{
    QJsonObject O{{QStringLiteral("adult"), false},
                  {QStringLiteral("backdrop_path"), QJsonValue::Null},
                  {QStringLiteral("genre_ids"), IdArray(M.GenreIds)},
                  {QStringLiteral("id"), M.Id},
                  {QStringLiteral("original_title"), M.Title},
                  {QStringLiteral("overview"), QStringLiteral("What happens in ") + M.Title + QLatin1Char('.')},
                  {QStringLiteral("popularity"), 12.345},
                  {QStringLiteral("poster_path"), M.PosterPath},
                  {QStringLiteral("title"), M.Title},
                  {QStringLiteral("video"), false},
                  {QStringLiteral("vote_count"), 1234}};
    PutIfDefined(O, QStringLiteral("release_date"), M.ReleaseDate);
    PutIfDefined(O, QStringLiteral("vote_average"), M.Vote);
    PutIfDefined(O, QStringLiteral("original_language"), M.Language);
    return O;
}

// Derives a paging movie from its number alone, so the same number always yields the same data.
// For Number 23: id 7000023, date "2013-06-13" (10+3, 1+23%9=6, 23%10=3), vote 5.5+2.3=7.8, IMDb
// id "tt9000023". Years run 2010 to 2019, months 1 to 9, days 10 to 19.
TMovie PagingMovie(qint64 Number)
{
    return {PagingFirstId + Number, QStringLiteral("Paging Movie %1").arg(Number),
            QStringLiteral("20%1-0%2-1%3").arg(10 + Number % 10).arg(1 + Number % 9).arg(Number % 10),
            {28, 12}, 5.5 + double(Number % 40) / 10, QStringLiteral("en"),
            QStringLiteral("/paging-%1.jpg").arg(Number), QStringLiteral("tt9%1").arg(Number, 6, 10, QLatin1Char('0'))};
}

// Looks up the stored movies first, then the generated paging range, else returns null. A
// generated movie is written into the caller's Paging, so the returned pointer is valid only while
// that object lives.
const TMovie *FindMovie(qint64 Id, TMovie &Paging)
{
    for (const TMovie &M : Movies())
        if (M.Id == Id)
            return &M;
    if (Id >= PagingFirstId && Id < PagingFirstId + PagingTitles) {
        Paging = PagingMovie(Id - PagingFirstId);
        return &Paging;
    }
    return nullptr;
}

// Linear search of the two shows; null for any other id.
const TShow *FindShow(qint64 Id)
{
    for (const TShow &S : Shows())
        if (S.Id == Id)
            return &S;
    return nullptr;
}

// Builds a cast-style entry; RoleName picks the key Role goes under ("character" for cast, "job"
// via CrewMember). id is 100 + Order and gender cycles with Order % 3, so Order 11 gives id 111
// and gender 2.
QJsonObject Person(const QString &Name, const QString &RoleName, const QString &Role, int Order)
{
    return {{QStringLiteral("adult"), false},
            {QStringLiteral("gender"), Order % 3},
            {QStringLiteral("id"), 100 + Order},
            {QStringLiteral("known_for_department"), QStringLiteral("Acting")},
            {QStringLiteral("name"), Name},
            {QStringLiteral("original_name"), Name},
            {QStringLiteral("popularity"), 3.5},
            {QStringLiteral("profile_path"), QJsonValue::Null},
            {QStringLiteral("credit_id"), QStringLiteral("52fe4250c3a36847f8014a%1").arg(Order)},
            {RoleName, Role},
            {QStringLiteral("order"), Order}};
}

// Reuses Person, then drops order, which these crew entries do not carry, and adds department.
QJsonObject CrewMember(const QString &Name, const QString &Job, const QString &Department, int Order)
{
    QJsonObject O = Person(Name, QStringLiteral("job"), Job, Order);
    O.remove(QStringLiteral("order"));
    O.insert(QStringLiteral("department"), Department);
    return O;
}

// An image of Size whose colours follow Seed, so that different posters differ.
QImage Picture(QSize Size, const QString &Seed)
{
    QImage Image(Size, QImage::Format_RGB32);
    // The seed's hash picks the base colour: bits 0-7 red, 8-15 green, 16-23 blue, so equal seeds
    // always give equal pictures.
    const uint Hash = qHash(Seed);
    const int R = int(Hash & 0xFF), G = int((Hash >> 8) & 0xFF), B = int((Hash >> 16) & 0xFF);
    // A little grain, so that the pictures compress about as well as photographs do.
    quint32 Grain = Hash | 1u;
    for (int y = 0; y < Size.height(); ++y) {
        QRgb *Line = reinterpret_cast<QRgb *>(Image.scanLine(y));
        for (int x = 0; x < Size.width(); ++x) {
            // A linear congruential step that wraps modulo 2^32; Noise keeps the top four bits, so
            // it ranges 0 to 15.
            Grain = Grain * 1664525u + 1013904223u;
            const int Noise = int(Grain >> 28);
            // Channels drift with x and y and wrap at 256 through & 0xFF, giving gradients rather
            // than flat colour; the blue channel gets no noise.
            Line[x] = qRgb((R + x + Noise) & 0xFF, (G + y + Noise) & 0xFF, (B + x + y) & 0xFF);
        }
    }
    return Image;
}

// Encodes into an in-memory buffer; JPG uses quality 85, any other format the writer's default
// (-1).
QByteArray Encoded(const QImage &Image, const char *Format)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, Format, Format == QByteArray("JPG") ? 85 : -1);
    return Bytes;
}

} // namespace

// Per-socket parse state shared by the readyRead lambda: Buffer holds bytes not yet forming a full
// request head, and Stalled marks a connection that will never be answered.
struct FakeTmdbServer::TConnection {
    QByteArray Buffer;
    bool Stalled = false;
};

// A fixed key for tests to pass; Api accepts a request only when its api_key equals the ApiKey
// member.
QString FakeTmdbServer::DefaultApiKey()
{
    return QStringLiteral("5c0e7a39d2b4f8e1a6c3907d4e2b5f8a");
}

// Server is a child of this object, so it and its sockets go with the fake; Accept runs whenever
// connections are waiting.
FakeTmdbServer::FakeTmdbServer(QObject *Parent) : QObject(Parent), Server(new QTcpServer(this))
{
    connect(Server, &QTcpServer::newConnection, this, &FakeTmdbServer::Accept);
}

FakeTmdbServer::~FakeTmdbServer() = default;

// Binds loopback on a port the OS picks; read it back with Port or BaseUrl once this returns true.
bool FakeTmdbServer::Listen()
{
    return Server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeTmdbServer::Port() const
{
    return Server->serverPort();
}

// Uses the IPv4 literal, so clients reach exactly the loopback address Listen bound.
QUrl FakeTmdbServer::BaseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(Port()));
}

// Registering a fault replaces any earlier one for the same key and resets its use count, so Times
// counts from this call. A key ending in '*' matches by prefix in FaultFor.
void FakeTmdbServer::SetFault(const QString &Path, const TFault &Fault)
{
    Faults.insert(Path, Fault);
    FaultUses.insert(Path, 0);
}

// Clears use counts together with faults, so a fault set later starts from zero uses.
void FakeTmdbServer::ClearFaults()
{
    Faults.clear();
    FaultUses.clear();
}

// Fixed reply keyed by the exact path plus query; Route checks these first, so they override
// images, API routes and even the api_key check. A fault on the same path still takes precedence.
void FakeTmdbServer::SetAnswer(const QString &PathAndQuery, int HttpStatus, const QByteArray &Body,
                               const QByteArray &ContentType)
{
    TReply Reply;
    Reply.Status = HttpStatus;
    Reply.Body = Body;
    Reply.ContentType = ContentType;
    Answers.insert(PathAndQuery, Reply);
}

int FakeTmdbServer::Hits(const QString &Path) const
{
    if (!Path.endsWith(QLatin1Char('*')))
        return HitCount.value(Path);
    const QString Prefix = Path.chopped(1);
    int Sum = 0;
    for (auto It = HitCount.cbegin(); It != HitCount.cend(); ++It)
        if (It.key().startsWith(Prefix))
            Sum += It.value();
    return Sum;
}

// Every request, stalled ones included, is appended to Received, so this is the total since the
// last ResetCounters.
int FakeTmdbServer::TotalHits() const
{
    return int(Received.size());
}

QStringList FakeTmdbServer::Requests() const
{
    return Received;
}

// Decoded search texts in arrival order, including searches later rejected for a page out of
// range.
QStringList FakeTmdbServer::SearchTexts() const
{
    return Searched;
}

// Sockets are reparented to Server in Accept and deleted later on disconnect, so a socket that has
// just disconnected can still be counted until the event loop runs its deleteLater.
int FakeTmdbServer::OpenConnections() const
{
    return int(Server->findChildren<QTcpSocket *>().size());
}

// Only the request records are cleared; faults, answers and cached images stay.
void FakeTmdbServer::ResetCounters()
{
    HitCount.clear();
    Received.clear();
    Searched.clear();
}

// Finds a port that is probably closed by binding an ephemeral port and releasing it; another
// process may take it afterwards. Returns 1 if even binding fails.
quint16 FakeTmdbServer::ClosedPort()
{
    QTcpServer Probe;
    if (!Probe.listen(QHostAddress::LocalHost, 0))
        return 1;
    const quint16 Port = Probe.serverPort();
    Probe.close();
    return Port;
}

QByteArray FakeTmdbServer::JpegPicture(QSize Size, const QString &Seed)
{
    return Encoded(Picture(Size, Seed), "JPG");
}

QByteArray FakeTmdbServer::PngPicture(QSize Size, const QString &Seed)
{
    return Encoded(Picture(Size, Seed), "PNG");
}

QByteArray FakeTmdbServer::PngHeaderOnly(QSize Size)
{
    // A real 1 x 1 PNG with the size in its header chunk replaced: readers see the claimed size
    // before any pixel data.
    QByteArray Bytes = PngPicture(QSize(1, 1));
    // The IHDR data starts at offset 16, after the 8-byte signature, the chunk's 4-byte length and
    // its 4-byte type; width and height are its first two big-endian words.
    qToBigEndian<quint32>(quint32(Size.width()), Bytes.data() + 16);
    qToBigEndian<quint32>(quint32(Size.height()), Bytes.data() + 20);
    // The chunk's CRC covers its type and data, so that the header reads as a valid one.
    quint32 Crc = 0xFFFFFFFFu;
    // Bitwise reflected CRC-32 over offsets 12 to 28 (4 type bytes and 13 data bytes), stored
    // complemented at offset 29, right after the data.
    for (int i = 12; i < 29; ++i) {
        Crc ^= quint8(Bytes.at(i));
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
    qToBigEndian<quint32>(~Crc, Bytes.data() + 29);
    return Bytes;
}

// Drains every pending connection. Each socket gets its own TConnection held by shared_ptr in the
// lambda, so the state lives as long as that connection's readyRead slot.
void FakeTmdbServer::Accept()
{
    while (QTcpSocket *Socket = Server->nextPendingConnection()) {
        // Parenting to Server lets OpenConnections find the socket and ties its lifetime to the
        // fake.
        Socket->setParent(Server);
        auto State = std::make_shared<TConnection>();
        connect(Socket, &QTcpSocket::readyRead, this, [this, Socket, State] {
            // A stalled connection is never answered again; later input is read and dropped so it
            // does not pile up in the socket.
            if (State->Stalled) {
                Socket->readAll();
                return;
            }
            State->Buffer += Socket->readAll();
            // Loops because one read can carry several pipelined requests; a partial head waits in
            // Buffer for the next readyRead.
            while (!State->Stalled) {
                const qsizetype End = State->Buffer.indexOf("\r\n\r\n");
                if (End < 0)
                    break;
                const QByteArray Head = State->Buffer.left(End);
                // End + 4 also drops the CRLFCRLF, so Buffer then starts at the next request.
                State->Buffer.remove(0, End + 4);
                const QList<QByteArray> Lines = Head.split('\n');
                const QList<QByteArray> RequestLine = Lines.value(0).trimmed().split(' ');
                // HTTP/1.1 defaults to keep-alive and HTTP/1.0 to close; a Connection header
                // overrides either way, and any value containing "close" ends the connection after
                // the reply.
                bool KeepAlive = RequestLine.value(2) != "HTTP/1.0";
                for (const QByteArray &Line : Lines) {
                    const QByteArray L = Line.trimmed().toLower();
                    if (L.startsWith("connection:"))
                        KeepAlive = !L.contains("close");
                }
                const QByteArray Target = RequestLine.value(1);
                // The fault lookup uses the path without query, the same form SetFault keys and
                // HitCount use.
                const QString Path = QString::fromLatin1(Target.left(Target.indexOf('?') < 0 ? Target.size()
                                                                                             : Target.indexOf('?')));
                const TFault *Fault = FaultFor(Path);
                // A stall is counted here because Handle is skipped; the request gets no reply and
                // the loop stops, leaving the socket open until the client gives up.
                if (Fault && Fault->Kind == TFaultKind::Stall) {
                    Received << QString::fromLatin1(Target);
                    ++HitCount[Path];
                    State->Stalled = true;
                    break;
                }
                Handle(Socket, Target, KeepAlive, Fault);
                // Once a reply has closed the connection, any further pipelined requests still in
                // Buffer are left unserved.
                if (Socket->state() != QAbstractSocket::ConnectedState)
                    break;
            }
        });
        // Deleted later rather than at once, because the disconnected signal is emitted from
        // inside the socket.
        connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
    }
}

// An exact key wins over patterns; if several '*' keys match, the one kept is whichever the
// iteration visits last.
const FakeTmdbServer::TFault *FakeTmdbServer::FaultFor(const QString &Path)
{
    QString Key;
    if (Faults.contains(Path))
        Key = Path;
    else {
        for (auto It = Faults.cbegin(); It != Faults.cend(); ++It)
            if (It.key().endsWith(QLatin1Char('*')) && Path.startsWith(It.key().chopped(1)))
                Key = It.key();
    }
    if (Key.isEmpty())
        return nullptr;
    const TFault &Fault = Faults[Key];
    // Times below zero means unlimited; otherwise the fault applies to the first Times matching
    // requests. With Times 2, uses 0 and 1 get the fault, and the third request sees FaultUses 2
    // >= 2 and is served normally. Each call consumes a use, so call it once per request.
    if (Fault.Times >= 0 && FaultUses.value(Key) >= Fault.Times)
        return nullptr;
    ++FaultUses[Key];
    // The pointer refers into Faults and stays valid only until Faults is next changed.
    return &Fault;
}

// Records the request, then either routes it normally or replaces the reply with the fault's
// behaviour.
void FakeTmdbServer::Handle(QTcpSocket *Socket, const QByteArray &Target, bool KeepAlive, const TFault *Fault)
{
    const QString Text = QString::fromLatin1(Target);
    const qsizetype Mark = Text.indexOf(QLatin1Char('?'));
    const QString Path = Mark < 0 ? Text : Text.left(Mark);
    const QString Query = Mark < 0 ? QString() : Text.mid(Mark + 1);
    Received << Text;
    ++HitCount[Path];

    // Only Oversized uses this, to fake a JPEG body on image paths.
    const bool IsImage = Path.startsWith(QLatin1String("/t/p/"));
    if (!Fault) {
        Send(Socket, Route(Path, Query), KeepAlive);
        return;
    }
    TReply Reply;
    switch (Fault->Kind) {
    // Status: the fault's HTTP status with an error body built from its code and message; a
    // RetryAfterSeconds below zero sends no Retry-After header.
    case TFaultKind::Status:
        Reply.Status = Fault->HttpStatus;
        Reply.Body = ErrorBody(Fault->StatusCode, Fault->StatusMessage);
        if (Fault->RetryAfterSeconds >= 0)
            Reply.Headers.append({"Retry-After", QByteArray::number(Fault->RetryAfterSeconds)});
        Send(Socket, Reply, KeepAlive);
        return;
    // Html: an HTML portal page in place of JSON, sent with the reply's default status.
    case TFaultKind::Html:
        Reply.ContentType = "text/html; charset=utf-8";
        Reply.Body = "<!DOCTYPE html><html><head><title>Hotel Wi-Fi</title></head><body><h1>Welcome</h1>"
                     "<p>Please accept the terms of use to continue.</p></body></html>";
        Send(Socket, Reply, KeepAlive);
        return;
    // Garbage: bytes that are neither text nor JSON; the explicit length is needed because the
    // literal begins with a NUL byte.
    case TFaultKind::Garbage:
        Reply.Body = QByteArray("\x00\x01garbage{{]]\xff\xfe", 16);
        Send(Socket, Reply, KeepAlive);
        return;
    // Truncated: the normal reply's head without Content-Length and only the first half of its
    // body, then a close. With no length, the close marks the end, so a 1000-byte JSON arrives as
    // 500 bytes with no mismatch to detect. The status is 200 even when Route gave an error.
    case TFaultKind::Truncated: {
        const TReply Normal = Route(Path, Query);
        QByteArray Head = "HTTP/1.1 200 OK\r\nContent-Type: " + Normal.ContentType + "\r\nConnection: close\r\n\r\n";
        Socket->write(Head + Normal.Body.left(Normal.Body.size() / 2));
        Socket->disconnectFromHost();
        return;
    }
    // Stall is handled in Accept before Handle runs, so nothing is left to do here.
    case TFaultKind::Stall:
        return;
    // SlowDrip: a real head with the full Content-Length, then the body in timed pieces. DripBytes
    // and DripIntervalMs are raised to at least 1, so a zero setting cannot send empty chunks or
    // repeat with no delay.
    case TFaultKind::SlowDrip: {
        const TReply Normal = Route(Path, Query);
        QByteArray Head = "HTTP/1.1 " + QByteArray::number(Normal.Status) + ' ' + Reason(Normal.Status) +
                          "\r\nContent-Type: " + Normal.ContentType +
                          "\r\nContent-Length: " + QByteArray::number(Normal.Body.size()) + "\r\nConnection: close\r\n\r\n";
        Socket->write(Head);
        Drip(Socket, Normal.Body, qMax(1, Fault->DripBytes), qMax(1, Fault->DripIntervalMs));
        return;
    }
    case TFaultKind::Redirect:
        Reply.Status = 301;
        Reply.Body = "{}";
        Reply.Headers.append({"Location", Fault->RedirectTo.startsWith(QLatin1Char('/'))
                                              ? (BaseUrl().toString() + Fault->RedirectTo).toUtf8()
                                              : Fault->RedirectTo.toUtf8()});
        Send(Socket, Reply, KeepAlive);
        return;
    // Oversized: the declared size is the fault's OversizedBytes, not the routed body's length;
    // the routed reply supplies only the content type.
    case TFaultKind::Oversized:
        SendOversized(Socket, Route(Path, Query), Fault->OversizedBytes, IsImage);
        return;
    }
}

// Always sets Content-Length so keep-alive clients know where the reply ends; extra headers follow
// in their listed order. disconnectFromHost waits for pending data, so the queued reply still goes
// out before the close.
void FakeTmdbServer::Send(QTcpSocket *Socket, const TReply &Reply, bool KeepAlive)
{
    QByteArray Head = "HTTP/1.1 " + QByteArray::number(Reply.Status) + ' ' + Reason(Reply.Status) + "\r\n";
    Head += "Content-Type: " + Reply.ContentType + "\r\n";
    Head += "Content-Length: " + QByteArray::number(Reply.Body.size()) + "\r\n";
    for (const auto &Header : Reply.Headers)
        Head += Header.first + ": " + Header.second + "\r\n";
    Head += KeepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    Socket->write(Head + Reply.Body);
    if (!KeepAlive)
        Socket->disconnectFromHost();
}

// Writes Bytes bytes every IntervalMs by rescheduling itself with the remainder, and closes after
// the last piece. Rest is captured by value, so each step holds only what is unsent. For a 10-byte
// body with Bytes 4 and 100 ms: 4 bytes at 100 ms, 4 at 200 ms, 2 at 300 ms, then close.
void FakeTmdbServer::Drip(QTcpSocket *Socket, QByteArray Rest, int Bytes, int IntervalMs)
{
    QPointer<QTcpSocket> Guard(Socket);
    // The guard ends the chain once the client disconnects and the socket is deleted, so no write
    // reaches a destroyed socket.
    QTimer::singleShot(IntervalMs, this, [this, Guard, Rest, Bytes, IntervalMs] {
        if (!Guard || Guard->state() != QAbstractSocket::ConnectedState)
            return;
        Guard->write(Rest.left(Bytes));
        if (Rest.size() > Bytes)
            Drip(Guard, Rest.mid(Bytes), Bytes, IntervalMs);
        else
            Guard->disconnectFromHost();
    });
}

void FakeTmdbServer::SendOversized(QTcpSocket *Socket, const TReply &Normal, qint64 Size, bool IsImage)
{
    QByteArray Head = "HTTP/1.1 200 OK\r\nContent-Type: " + (IsImage ? QByteArray("image/jpeg") : Normal.ContentType) +
                      "\r\nContent-Length: " + QByteArray::number(Size) + "\r\nConnection: close\r\n\r\n";
    Socket->write(Head);
    // Written as the socket drains, so that the fake never holds the whole body.
    auto Left = std::make_shared<qint64>(Size);
    auto First = std::make_shared<bool>(true);
    // Tops the socket's write queue up to about 1 MiB in 64 KiB chunks; it runs once now and again
    // on every bytesWritten until Size bytes are queued, then closes once all are flushed.
    const auto Feed = [Socket, Left, First, IsImage] {
        while (*Left > 0 && Socket->bytesToWrite() < 1024 * 1024) {
            // Image bodies are filled with 0x55 bytes and begin with the three bytes that open a
            // JPEG file, so a reader sniffing the format sees an image; other bodies are spaces.
            QByteArray Chunk(int(qMin<qint64>(*Left, 64 * 1024)), IsImage ? '\x55' : ' ');
            if (*First && IsImage)
                Chunk.replace(0, 3, QByteArrayLiteral("\xFF\xD8\xFF"));
            *First = false;
            *Left -= Chunk.size();
            Socket->write(Chunk);
        }
        // With Size 0 the loop never runs, and the close waits until the head itself has drained.
        if (*Left == 0 && Socket->bytesToWrite() == 0)
            Socket->disconnectFromHost();
    };
    // The socket is the slot's context, so the connection goes away with the socket and the feeder
    // stops.
    connect(Socket, &QTcpSocket::bytesWritten, Socket, Feed);
    Feed();
}

// Precedence: an exact Answers entry for path plus query, then image paths, then API paths under
// /3/, otherwise a JSON 404.
FakeTmdbServer::TReply FakeTmdbServer::Route(const QString &Path, const QString &Query)
{
    const QString Target = Query.isEmpty() ? Path : Path + QLatin1Char('?') + Query;
    if (Answers.contains(Target))
        return Answers.value(Target);
    if (Path.startsWith(QLatin1String("/t/p/")))
        return Image(Path);
    if (Path.startsWith(QLatin1String("/3/")))
        return Api(Path, Query);
    TReply Reply;
    Reply.Status = 404;
    Reply.Body = ErrorBody(34, QStringLiteral("The resource you requested could not be found."));
    return Reply;
}

FakeTmdbServer::TReply FakeTmdbServer::Api(const QString &Path, const QString &Query)
{
    TReply Reply;
    const auto Error = [&Reply](int Status, int Code, const QString &Message) {
        Reply.Status = Status;
        Reply.Body = ErrorBody(Code, Message);
        return Reply;
    };
    const auto NotFound = [&Error] {
        return Error(404, 34, QStringLiteral("The resource you requested could not be found."));
    };
    // api_key must be the first query parameter; the rest, Rest, must then match the route's
    // expected shape exactly, parameter order included, or the reply is a 422.
    static const QRegularExpression KeyPart(QStringLiteral("^api_key=([^&]*)"));
    const QRegularExpressionMatch Key = KeyPart.match(Query);
    // A missing or wrong key gives 401 before any route is checked, even for unknown paths.
    if (!Key.hasMatch() || Key.captured(1) != ApiKey)
        return Error(401, 7, QStringLiteral("Invalid API key: You must be granted a valid key."));
    const QString Rest = Query.mid(Key.capturedLength());
    const auto Unexpected = [&Error, &Query] {
        return Error(422, 5, QStringLiteral("Invalid parameters: the fake service expects another query than ") + Query);
    };
    static const QRegularExpression Language(QStringLiteral("^(&language=[a-z]{2})?$"));
    static const QRegularExpression MovieSearch(
        QStringLiteral("^(&language=[a-z]{2})?&page=([0-9]+)&include_adult=false&query=([^&#]*)$"));
    static const QRegularExpression TvSearch(QStringLiteral("^(&language=[a-z]{2})?&page=([0-9]+)&query=([^&#]*)$"));
    static const QRegularExpression MoviePath(QStringLiteral("^/3/movie/([0-9]+)(/credits)?$"));
    static const QRegularExpression EpisodePath(
        QStringLiteral("^/3/tv/([0-9]+)/season/([0-9]+)/episode/([0-9]+)(/credits)?$"));

    // Only the key is allowed here. base_url points back at this server's /t/p/, so poster URLs a
    // client builds reach Image, and poster_sizes come from PosterSizes, the same list Image
    // accepts.
    if (Path == QLatin1String("/3/configuration")) {
        if (!Rest.isEmpty())
            return Unexpected();
        const QString Images = BaseUrl().toString() + QStringLiteral("/t/p/");
        QJsonArray Sizes;
        for (const QString &Size : PosterSizes)
            Sizes.append(Size);
        Reply.Body = Json(
            {{QStringLiteral("images"),
              QJsonObject{{QStringLiteral("base_url"), Images},
                          {QStringLiteral("secure_base_url"), Images},
                          {QStringLiteral("backdrop_sizes"), QJsonArray{QStringLiteral("w300"), QStringLiteral("w780"),
                                                                        QStringLiteral("w1280"), QStringLiteral("original")}},
                          {QStringLiteral("logo_sizes"), QJsonArray{QStringLiteral("w45"), QStringLiteral("w92"),
                                                                    QStringLiteral("original")}},
                          {QStringLiteral("poster_sizes"), Sizes},
                          {QStringLiteral("profile_sizes"), QJsonArray{QStringLiteral("w45"), QStringLiteral("w185"),
                                                                       QStringLiteral("h632"), QStringLiteral("original")}},
                          {QStringLiteral("still_sizes"), QJsonArray{QStringLiteral("w92"), QStringLiteral("w185"),
                                                                     QStringLiteral("w300"), QStringLiteral("original")}}}},
             {QStringLiteral("change_keys"), QJsonArray{QStringLiteral("adult"), QStringLiteral("air_date"),
                                                         QStringLiteral("cast")}}});
        return Reply;
    }
    if (Path == QLatin1String("/3/genre/movie/list") || Path == QLatin1String("/3/genre/tv/list")) {
        // The genre lists demand exactly language=en-US, unlike the other routes, which take an
        // optional two-letter code.
        if (Rest != QLatin1String("&language=en-US"))
            return Unexpected();
        static const QList<QPair<int, QString>> MovieGenres = {
            {28, QStringLiteral("Action")},      {12, QStringLiteral("Adventure")}, {16, QStringLiteral("Animation")},
            {35, QStringLiteral("Comedy")},      {18, QStringLiteral("Drama")},     {14, QStringLiteral("Fantasy")},
            {27, QStringLiteral("Horror")},      {10749, QStringLiteral("Romance")}, {10751, QStringLiteral("Family")},
            {878, QStringLiteral("Science Fiction")}};
        static const QList<QPair<int, QString>> TvGenres = {{10759, QStringLiteral("Action & Adventure")},
                                                            {18, QStringLiteral("Drama")},
                                                            {10765, QStringLiteral("Sci-Fi & Fantasy")}};
        QJsonArray Genres;
        // The movie list does not contain 99999, so Unknown Genre Story carries an id that no
        // genre names.
        for (const auto &G : Path.contains(QLatin1String("/movie/")) ? MovieGenres : TvGenres)
            Genres.append(QJsonObject{{QStringLiteral("id"), G.first}, {QStringLiteral("name"), G.second}});
        Reply.Body = Json({{QStringLiteral("genres"), Genres}});
        return Reply;
    }
    // Movie search additionally requires include_adult=false before query; tv search does not
    // accept it.
    if (Path == QLatin1String("/3/search/movie") || Path == QLatin1String("/3/search/tv")) {
        const bool Tv = Path.endsWith(QLatin1String("/tv"));
        const QRegularExpressionMatch M = (Tv ? TvSearch : MovieSearch).match(Rest);
        if (!M.hasMatch())
            return Unexpected();
        QByteArray Raw = M.captured(3).toLatin1();
        Raw.replace('+', ' '); // as a web server reads a query: an unencoded "+" is a blank
        // Percent-decoding runs after '+' became a blank, so a literal plus sent as %2B survives:
        // "Romeo+%2B+Juliet" becomes "Romeo + Juliet".
        const QString Text = QString::fromUtf8(QByteArray::fromPercentEncoding(Raw));
        Searched << Text;
        const int Page = M.captured(2).toInt();
        // Checked after the text is recorded. A page number too large for int parses as 0 and is
        // rejected as well.
        if (Page < 1 || Page > 500)
            return Error(400, 22, QStringLiteral("Invalid page: Pages start at 1 and max at 500. They are expected to be an integer."));
        QJsonArray Results;
        int Total = 0;
        // The text "Paging", in any case, yields a synthetic 10000-result list; page p holds
        // paging movies (p-1)*20 to (p-1)*20+19, so page 3 gives ids 7000040 to 7000059.
        if (!Tv && Text.compare(QLatin1String("Paging"), Qt::CaseInsensitive) == 0) {
            Total = PagingTitles;
            for (int i = 0; i < PageSize; ++i)
                Results.append(MovieResult(PagingMovie(qint64(Page - 1) * PageSize + i)));
        } else if (!Tv) {
            QList<TMovie> Found;
            for (const TMovie &Movie : Movies())
                if (!Text.trimmed().isEmpty() && Movie.Title.contains(Text.trimmed(), Qt::CaseInsensitive))
                    Found << Movie;
            Total = int(Found.size());
            // mid past the end yields an empty list, so a page beyond the last gets no results
            // rather than an error.
            for (const TMovie &Movie : Found.mid((Page - 1) * PageSize, PageSize))
                Results.append(MovieResult(Movie));
        } else {
            QList<TShow> Found;
            for (const TShow &Show : Shows())
                if (!Text.trimmed().isEmpty() && Show.Name.contains(Text.trimmed(), Qt::CaseInsensitive))
                    Found << Show;
            Total = int(Found.size());
            for (const TShow &S : Found.mid((Page - 1) * PageSize, PageSize))
                Results.append(QJsonObject{{QStringLiteral("id"), S.Id},
                                           {QStringLiteral("name"), S.Name},
                                           {QStringLiteral("original_name"), S.Name},
                                           {QStringLiteral("first_air_date"), S.FirstAirDate},
                                           {QStringLiteral("genre_ids"), IdArray(S.GenreIds)},
                                           {QStringLiteral("original_language"), S.Language},
                                           {QStringLiteral("origin_country"), QJsonArray{QStringLiteral("US")}},
                                           {QStringLiteral("overview"), QStringLiteral("A show.")},
                                           {QStringLiteral("popularity"), 1.5},
                                           {QStringLiteral("poster_path"), S.PosterPath},
                                           {QStringLiteral("vote_average"), S.Vote},
                                           {QStringLiteral("vote_count"), 10}});
        }
        // 10000 paging results give (10000+19)/20 = 500 pages, the cap; 3 matches give 1 page, and
        // no matches still report 1 page.
        const int Pages = Total == 0 ? 1 : qMin(500, (Total + PageSize - 1) / PageSize);
        Reply.Body = Json({{QStringLiteral("page"), Page},
                           {QStringLiteral("results"), Results},
                           {QStringLiteral("total_pages"), Pages},
                           {QStringLiteral("total_results"), Total}});
        return Reply;
    }
    // Serves /3/movie/<id> and /3/movie/<id>/credits; only an optional two-letter language may
    // follow the key.
    if (const QRegularExpressionMatch M = MoviePath.match(Path); M.hasMatch()) {
        if (!Language.match(Rest).hasMatch())
            return Unexpected();
        TMovie Paging;
        const TMovie *Movie = FindMovie(M.captured(1).toLongLong(), Paging);
        if (!Movie)
            return NotFound();
        // Details differ by id: 550 gets an empty homepage, 614696 a null tagline, and an
        // undefined release date is sent as "" here although search omits it. runtime and the
        // single Drama genre are the same for every movie.
        if (M.captured(2).isEmpty()) {
            Reply.Body = Json({{QStringLiteral("id"), Movie->Id},
                               {QStringLiteral("imdb_id"), Movie->ImdbId},
                               {QStringLiteral("title"), Movie->Title},
                               {QStringLiteral("overview"), QStringLiteral("The story of ") + Movie->Title +
                                                                QStringLiteral(", told with care — «et voilà».")},
                               {QStringLiteral("homepage"), Movie->Id == 550 ? QString() : QStringLiteral("https://example.com/") +
                                                                                                QString::number(Movie->Id)},
                               {QStringLiteral("tagline"), Movie->Id == 614696 ? QJsonValue(QJsonValue::Null)
                                                                               : QJsonValue(QStringLiteral("Tagline of ") + Movie->Title)},
                               {QStringLiteral("release_date"), Movie->ReleaseDate.isUndefined() ? QJsonValue(QString()) : Movie->ReleaseDate},
                               {QStringLiteral("runtime"), 139},
                               {QStringLiteral("genres"), QJsonArray{QJsonObject{{QStringLiteral("id"), 18},
                                                                                 {QStringLiteral("name"), QStringLiteral("Drama")}}}}});
            return Reply;
        }
        // Every movie gets the same credits; one cast entry has an empty character, and names
        // include non-ASCII letters.
        Reply.Body = Json(
            {{QStringLiteral("id"), Movie->Id},
             {QStringLiteral("cast"),
              QJsonArray{Person(QStringLiteral("Édouard Nørgaard"), QStringLiteral("character"), QStringLiteral("The Narrator"), 0),
                         Person(QStringLiteral("Brad Quill"), QStringLiteral("character"), QStringLiteral("Tyler"), 1),
                         Person(QStringLiteral("Uncredited Extra"), QStringLiteral("character"), QString(), 2),
                         Person(QStringLiteral("渡辺 健"), QStringLiteral("character"), QStringLiteral("Himself"), 3)}},
             {QStringLiteral("crew"),
              QJsonArray{CrewMember(QStringLiteral("Dana Finch"), QStringLiteral("Director"), QStringLiteral("Directing"), 10),
                         CrewMember(QStringLiteral("Jim Uhls"), QStringLiteral("Screenplay"), QStringLiteral("Writing"), 11),
                         CrewMember(QStringLiteral("Art Linson"), QStringLiteral("Producer"), QStringLiteral("Production"), 12)}}});
        return Reply;
    }
    // Serves episode details and episode credits under /3/tv/<id>/season/<s>/episode/<e>, with the
    // same optional language rule as movies.
    if (const QRegularExpressionMatch M = EpisodePath.match(Path); M.hasMatch()) {
        if (!Language.match(Rest).hasMatch())
            return Unexpected();
        const TShow *Show = FindShow(M.captured(1).toLongLong());
        const int Season = M.captured(2).toInt();
        const int Episode = M.captured(3).toInt();
        const bool Credits = !M.captured(4).isEmpty();
        // Throne Game S1E1 to E3 and Çağın Dizisi S2E5 exist; E2 has no credits, E3 empty ones.
        // Throne Game's long second season (E1 to E60, full credits) serves whole-season runs.
        const bool Exists = Show && ((Show->Id == 1399 && Season == 1 && Episode >= 1 && Episode <= 3) ||
                                     (Show->Id == 1399 && Season == 2 && Episode >= 1 && Episode <= 60) ||
                                     (Show->Id == 1000111 && Season == 2 && Episode == 5));
        // Exists is false for an unknown show, so Show is never dereferenced when null. Credits
        // for Throne Game S1E2 are a 404 although its details exist.
        if (!Exists || (Credits && Show->Id == 1399 && Season == 1 && Episode == 2))
            return NotFound();
        // Throne Game S2E7 gives 1399*100 + 2*10 + 7 = 139927.
        const qint64 EpisodeId = Show->Id * 100 + Season * 10 + Episode;
        if (!Credits) {
            // S1E3 has a null air_date; season 2 airs weekly from 2012-04-01, so E3 is 2012-04-15
            // and Çağın Dizisi S2E5 is 2012-04-29; other season 1 episodes get 2011-04-17 for E1
            // up.
            QJsonObject Details{{QStringLiteral("id"), EpisodeId},
                                {QStringLiteral("name"), Show->Id == 1399 && Season == 2
                                                             ? QStringLiteral("The Long Night, Part %1").arg(Episode)
                                                         : Show->Id == 1399 ? QStringLiteral("Winter Arrives, Chapter %1").arg(Episode)
                                                                          : QStringLiteral("Bölüm Beş")},
                                {QStringLiteral("overview"), QStringLiteral("Episode %1 of season %2.").arg(Episode).arg(Season)},
                                {QStringLiteral("air_date"), Season == 1 && Episode == 3 ? QJsonValue(QJsonValue::Null)
                                             : Season == 2 ? QJsonValue(QDate(2012, 4, 1).addDays(7 * (Episode - 1)).toString(Qt::ISODate))
                                                                          : QJsonValue(QStringLiteral("2011-04-%1").arg(16 + Episode))},
                                {QStringLiteral("episode_number"), Episode},
                                {QStringLiteral("season_number"), Season},
                                {QStringLiteral("still_path"), QJsonValue::Null},
                                {QStringLiteral("vote_average"), 7.9},
                                {QStringLiteral("crew"), QJsonArray{}},
                                {QStringLiteral("guest_stars"), QJsonArray{}}};
            Reply.Body = Json(Details);
            return Reply;
        }
        // Only Throne Game has a season 1, so this is its E3, whose credits exist with every list
        // empty.
        if (Season == 1 && Episode == 3) {
            Reply.Body = Json({{QStringLiteral("id"), EpisodeId},
                               {QStringLiteral("cast"), QJsonArray{}},
                               {QStringLiteral("crew"), QJsonArray{}},
                               {QStringLiteral("guest_stars"), QJsonArray{}}});
            return Reply;
        }
        // A cast entry lacking id, order and character, carrying character_name instead of the
        // keys Person adds.
        QJsonObject Dubbed{{QStringLiteral("name"), QStringLiteral("Voice Actor")},
                           {QStringLiteral("character_name"), QStringLiteral("The Raven")}};
        Reply.Body = Json(
            {{QStringLiteral("id"), EpisodeId},
             {QStringLiteral("cast"),
              QJsonArray{Person(QStringLiteral("Sean Bean-Stalk"), QStringLiteral("character"), QStringLiteral("Lord Ned"), 0),
                         Person(QStringLiteral("Lena Heady"), QStringLiteral("character"), QStringLiteral("Queen Cersa"), 1),
                         Dubbed}},
             {QStringLiteral("crew"),
              QJsonArray{CrewMember(QStringLiteral("Tim Van Patten"), QStringLiteral("Director"), QStringLiteral("Directing"), 5),
                         CrewMember(QStringLiteral("Dávid Benioff"), QStringLiteral("Writer"), QStringLiteral("Writing"), 6)}},
             {QStringLiteral("guest_stars"),
              QJsonArray{Person(QStringLiteral("Jamie Guest"), QStringLiteral("character"), QStringLiteral("Ser Waymar"), 7)}}});
        return Reply;
    }
    // Any other /3/ path, or a known path shape with an unknown id, ends here as 404.
    return NotFound();
}

FakeTmdbServer::TReply FakeTmdbServer::Image(const QString &Path)
{
    TReply Reply;
    static const QRegularExpression Parts(QStringLiteral("^/t/p/([^/]+)(/.+)$"));
    const QRegularExpressionMatch M = Parts.match(Path);
    // The size segment must be one of PosterSizes and a file path must follow it, otherwise the
    // reply is a plain-text 404.
    if (!M.hasMatch() || !PosterSizes.contains(M.captured(1))) {
        Reply.Status = 404;
        Reply.ContentType = "text/plain";
        Reply.Body = "Image size not supported";
        return Reply;
    }
    const QString Size = M.captured(1);
    const QString File = M.captured(2);
    // Known files are every movie and show PosterPath plus any name starting /paging-, so
    // generated paging posters need no table. Null poster paths turn into empty strings via
    // toString and never equal File, which starts with '/'.
    bool Known = File.startsWith(QLatin1String("/paging-"));
    for (const TMovie &Movie : Movies())
        Known = Known || Movie.PosterPath.toString() == File;
    for (const TShow &Show : Shows())
        Known = Known || Show.PosterPath.toString() == File;
    if (!Known) {
        Reply.Status = 404;
        Reply.ContentType = "text/plain";
        Reply.Body = "Not Found";
        return Reply;
    }
    const bool Png = File.endsWith(QLatin1String(".png"));
    QSize Pixels = OriginalPosterSize;
    // A wNNN size gives a 2:3 portrait of that width, e.g. w342 gives 342 x 513; any other
    // accepted size uses OriginalPosterSize.
    if (Size.startsWith(QLatin1Char('w'))) {
        const int Width = Size.mid(1).toInt();
        Pixels = QSize(Width, Width * 3 / 2);
    }
    // The cache is keyed by size and file, so each image is drawn and encoded once per fake; the
    // seed is File alone, so all sizes of one poster share colours.
    const QString CacheKey = Size + File;
    if (!ImageCache.contains(CacheKey))
        ImageCache.insert(CacheKey, Png ? PngPicture(Pixels, File) : JpegPicture(Pixels, File));
    // The type follows the file extension: .png is PNG, every other accepted file is JPEG.
    Reply.ContentType = Png ? "image/png" : "image/jpeg";
    Reply.Body = ImageCache.value(CacheKey);
    return Reply;
}

} // namespace velmora
