#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace velmora {

// A local stand-in for the movie database service (API v3 and its image host) on 127.0.0.1.
// It answers the client's requests with the service's answer shapes and realistic data: a small
// catalogue of movies and shows (ids above 1,000,000, non-ASCII titles, null and missing
// members, "&", "+", "#" and "%" in titles), a query that pages up to the service's limit of 500
// pages, episodes with and without credits, and real JPEG and PNG posters made with QImage.
// API requests must match path and raw query exactly, in the client's order; anything else is
// answered 422, like invalid parameters. Faults are injected per path.
//
// A test points the program at it with VELMORA_TMDB_API=BaseUrl() and the API key ApiKey in the
// settings; the configuration answer names the same server as the image host. It runs on the
// thread that creates it, so the test must let events run (QTest::qWait, a dialog's exec) while
// the client waits for answers.
class FakeTmdbServer : public QObject {
    Q_OBJECT

public:
    static QString DefaultApiKey();

    enum class TFaultKind {
        Status,     // HttpStatus with the service's JSON error body (and Retry-After when set)
        Html,       // 200 text/html: a captive portal page, for JSON or image requests alike
        Garbage,    // 200 application/json with bytes that are not JSON
        Truncated,  // 200 with the first half of the normal answer, then the connection closes
        Stall,      // the request is read and never answered
        SlowDrip,   // the normal answer, DripBytes every DripIntervalMs
        Redirect,   // 301 to RedirectTo (a path with query on this server, or a full address)
        Oversized   // 200 with a body of OversizedBytes (image requests: a JPEG signature first)
    };
    struct TFault {
        TFaultKind Kind = TFaultKind::Status;
        int HttpStatus = 500;
        int StatusCode = 11;
        QString StatusMessage = QStringLiteral("Internal error: Something went wrong, contact TMDb.");
        int RetryAfterSeconds = -1; // Status: sends Retry-After when >= 0
        QString RedirectTo;
        int DripBytes = 16;
        int DripIntervalMs = 50;
        qint64 OversizedBytes = 40 * 1024 * 1024;
        int Times = -1; // answers it gives before it clears itself; -1: until cleared
    };

    explicit FakeTmdbServer(QObject *Parent = nullptr);
    ~FakeTmdbServer() override;

    bool Listen(); // 127.0.0.1 on a free port
    quint16 Port() const;
    QUrl BaseUrl() const; // http://127.0.0.1:PORT, the API base and the image host

    QString ApiKey = DefaultApiKey(); // the only key accepted; others get 401
    QStringList PosterSizes = {QStringLiteral("w92"),  QStringLiteral("w154"), QStringLiteral("w185"),
                               QStringLiteral("w342"), QStringLiteral("w500"), QStringLiteral("w780"),
                               QStringLiteral("original")};
    QSize OriginalPosterSize = QSize(500, 750);

    // Path is a request path without query ("/3/configuration"), or a prefix ending in "*"
    // ("/t/p/*"). An exact path wins over a prefix.
    void SetFault(const QString &Path, const TFault &Fault);
    void ClearFaults();
    // Serves Body for exactly this path and raw query ("/3/movie/550?api_key=..."), in place of
    // the catalogue's answer: for shapes the catalogue does not have.
    void SetAnswer(const QString &PathAndQuery, int HttpStatus, const QByteArray &Body,
                   const QByteArray &ContentType = QByteArrayLiteral("application/json;charset=utf-8"));

    // Requests received for a path (a prefix when it ends in "*"), counted as they arrive.
    int Hits(const QString &Path) const;
    int TotalHits() const;
    QStringList Requests() const;    // path and raw query of every request, in order
    QStringList SearchTexts() const; // decoded query= values of the searches, in order
    int OpenConnections() const;
    void ResetCounters();

    // Raw query the client sends for the API key (for building expected addresses).
    QString KeyQuery() const { return QStringLiteral("api_key=") + ApiKey; }

    // A port on 127.0.0.1 that refuses connections (a listener bound, then closed).
    static quint16 ClosedPort();
    // Real poster pictures of the given size; the colours follow Seed.
    static QByteArray JpegPicture(QSize Size, const QString &Seed = {});
    static QByteArray PngPicture(QSize Size, const QString &Seed = {});
    // A PNG whose header claims Size but that holds almost no data (a decompression bomb's header).
    static QByteArray PngHeaderOnly(QSize Size);

private:
    struct TConnection;
    struct TReply {
        int Status = 200;
        QByteArray ContentType = QByteArrayLiteral("application/json;charset=utf-8");
        QByteArray Body;
        QList<QPair<QByteArray, QByteArray>> Headers;
    };

    void Accept();
    void Handle(QTcpSocket *Socket, const QByteArray &Target, bool KeepAlive, const TFault *Fault);
    TReply Route(const QString &Path, const QString &Query);
    TReply Api(const QString &Path, const QString &Query);
    TReply Image(const QString &Path);
    void Send(QTcpSocket *Socket, const TReply &Reply, bool KeepAlive);
    void Drip(QTcpSocket *Socket, QByteArray Rest, int Bytes, int IntervalMs);
    void SendOversized(QTcpSocket *Socket, const TReply &Normal, qint64 Size, bool IsImage);
    const TFault *FaultFor(const QString &Path);

    QTcpServer *Server = nullptr;
    QHash<QString, TFault> Faults;
    QHash<QString, int> FaultUses;
    QHash<QString, TReply> Answers;
    QHash<QString, int> HitCount;
    QStringList Received;
    QStringList Searched;
    QHash<QString, QByteArray> ImageCache;
};

} // namespace velmora
