/*
 * Runs the asynchronous client to the movie service. Each public Start method calls Begin, checks
 * the key and language, then chains requests through Get. Get's finished handler turns the reply
 * into a TAnswer with Read and passes it to the next step. Results and errors reach the signals
 * only through Finish, which queues the emit and drops it if the generation has moved on. The
 * single live Reply, the Deadline timer and the TimedOut/TooLarge flags are shared by all steps,
 * and Get resets them for each request. Record loads run details, then credits, then LoadPoster.
 */
#include "TTmdbClient.h"

#include "PosterBytes.h"
#include "TmdbParse.h"
#include "TmdbRequests.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace velmora {

namespace {

// JSON answers of the service are a few kilobytes; anything near this is not one of them.
constexpr qint64 JsonByteCap = 4 * 1024 * 1024;
// A rate limit asks for a wait of a few seconds; a longer one is cut so that the user is told.
constexpr int RetryAfterCapMs = 10'000;
// Used when Retry-After is missing, or is neither a number of seconds nor a date that parses.
constexpr int RetryAfterDefaultMs = 1'000;

using TKind = TTmdbError::TKind;

// Outcome of one request: Read fills Body only on its success branch, so a set Error means Body is
// empty.
struct TAnswer {
    QByteArray Body;
    TTmdbError Error;
};

// Failures found before anything is sent pass an empty Url. The URL goes through
// TmdbRequests::MaskedUrl because the error's Url field keeps the request with the key masked.
TTmdbError MakeError(TKind Kind, const QUrl &Url, const QString &Message = {})
{
    TTmdbError Error;
    Error.Kind = Kind;
    Error.StatusMessage = Message;
    Error.Url = TmdbRequests::MaskedUrl(Url);
    return Error;
}

// Retry-After may be whole seconds or an RFC 2822 date. For example, "3" gives 3000 ms, "120"
// gives 120000 clamped to 10000, a date already past gives a negative difference clamped to 0, and
// unreadable text gives 1000.
int RetryAfterMs(const QByteArray &Header)
{
    const QByteArray Value = Header.trimmed();
    if (Value.isEmpty())
        return RetryAfterDefaultMs;
    bool Ok = false;
    const qint64 Seconds = Value.toLongLong(&Ok);
    qint64 Ms = RetryAfterDefaultMs;
    if (Ok)
        Ms = Seconds * 1000;
    else {
        const QDateTime When = QDateTime::fromString(QString::fromLatin1(Value), Qt::RFC2822Date);
        if (When.isValid())
            Ms = QDateTime::currentDateTimeUtc().msecsTo(When);
    }
    // Clamping in qint64 before the cast keeps a huge seconds value from overflowing int.
    return int(std::clamp<qint64>(Ms, 0, RetryAfterCapMs));
}

// Empty means no language. Otherwise the code is two lower-case letters, optionally followed by a
// hyphen and two capitals: "de" and "pt-BR" pass, while "EN" and "en_US" fail.
bool ValidLanguage(const QString &Language)
{
    static const QRegularExpression Code(QStringLiteral("^[a-z]{2}(-[A-Z]{2})?$"));
    return Language.isEmpty() || Code.match(Language).hasMatch();
}

} // namespace

struct TTmdbClient::TPrivate {
    TTmdbClient *Q = nullptr;
    TTmdbEndpoint Endpoint;
    std::shared_ptr<TTmdbConfiguration> Configuration;
    QNetworkAccessManager *Network = nullptr;
    QTimer *Deadline = nullptr;
    // Bumped by every start and abort: callbacks of an older operation see another number and
    // answer nothing.
    quint64 Generation = 0;
    // True from Begin until a queued answer is emitted, or until Abort runs; this is what Busy
    // reports.
    bool Running = false;
    // A QPointer, so it reads as null if the reply object is destroyed elsewhere.
    QPointer<QNetworkReply> Reply;
    // Marks an abort made by the client itself (deadline or size cap), so Read can report Timeout
    // or BadAnswer instead of the transport's cancel error. Get clears both flags for each
    // request.
    bool TimedOut = false;
    bool TooLarge = false;

    // Passed to ParseConfiguration so it knows whether the API itself is reached over https.
    bool Secure() const { return Endpoint.ApiBase.scheme() == QLatin1String("https"); }

    // Reply is cleared and disconnected before abort, because abort makes the reply emit finished;
    // otherwise the handlers would run for a request that is being dropped. deleteLater is used
    // because this can run inside the reply's own signal.
    void DropReply()
    {
        Deadline->stop();
        if (Reply) {
            QNetworkReply *R = Reply;
            Reply = nullptr;
            QObject::disconnect(R, nullptr, Q, nullptr);
            R->abort();
            R->deleteLater();
        }
    }

    // Drops the running request first, then bumps the generation, so that queued answers, retry
    // timers and callbacks of the previous operation see a stale number and do nothing.
    quint64 Begin()
    {
        DropReply();
        ++Generation;
        Running = true;
        return Generation;
    }

    // Answers the caller from the event loop, never from inside a network callback, so that a
    // receiver may start the next operation or delete the client.
    void Finish(std::function<void()> Emit)
    {
        // The generation at the time of the call. A Begin or Abort before the queued call runs
        // makes the emit be dropped.
        const quint64 Gen = Generation;
        QMetaObject::invokeMethod(
            Q,
            [this, Gen, Emit = std::move(Emit)] {
                if (Gen != Generation)
                    return;
                // Cleared before the emit, so Busy() is false inside the receiver's slot.
                Running = false;
                Emit();
            },
            Qt::QueuedConnection);
    }

    void Fail(const TTmdbError &Error)
    {
        Finish([this, Error] { emit Q->Failed(Error); });
    }

    // A true result means the failure is already queued and the caller must return. No URL is
    // given because nothing was sent.
    bool NeedKey()
    {
        if (!Endpoint.ApiKey.isEmpty())
            return false;
        Fail(MakeError(TKind::NoApiKey, {}));
        return true;
    }

    bool BadLanguage(const QString &Language)
    {
        if (ValidLanguage(Language))
            return false;
        // The rejected code goes into StatusMessage so that Text() can quote it.
        Fail(MakeError(TKind::InvalidLanguage, {}, Language));
        return true;
    }

    // Then is called once with the answer, unless the generation moves on. A 429 leads to one
    // repeat of the same request with MayRetry false, so a second 429 ends as RateLimited.
    void Get(const QUrl &Url, qint64 Cap, std::function<void(const TAnswer &)> Then, bool MayRetry = true)
    {
        const quint64 Gen = Generation;
        QNetworkRequest Request(Url);
        // Refuses redirects from https to http, which surface as InsecureRedirectError and become
        // a Tls error; at most 5 redirects are followed.
        Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        Request.setMaximumRedirectsAllowed(5);
        QNetworkReply *R = Network->get(Request);
        // The finished handler compares its reply with this to tell the current request from a
        // replaced one.
        Reply = R;
        TimedOut = false;
        TooLarge = false;
        // One deadline for the whole transfer: a server that drips its answer never resets it.
        Deadline->start(qMax(1, Endpoint.TimeoutMs));
        // Either the bytes already received or the announced size can trip the cap. With the 4 MiB
        // JSON cap, a Content-Length of 5 MiB aborts at the first progress signal. An unknown
        // Total is -1, so that case checks only Received.
        QObject::connect(R, &QNetworkReply::downloadProgress, Q, [this, R, Cap](qint64 Received, qint64 Total) {
            if (Received > Cap || Total > Cap) {
                TooLarge = true;
                R->abort();
            }
        });
        QObject::connect(R, &QNetworkReply::finished, Q, [this, R, Gen, Url, Cap, Then, MayRetry] {
            // Scheduled before the stale check, so a reply from an older operation is freed as
            // well.
            R->deleteLater();
            if (Gen != Generation || Reply != R)
                return;
            Reply = nullptr;
            Deadline->stop();
            const int Status = R->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Retries only a genuine 429, not one where the client itself aborted the reply.
            // During the wait, Reply is null and Deadline is stopped, while Running stays true.
            if (Status == 429 && MayRetry && !TimedOut && !TooLarge) {
                // The generation is checked again when the timer fires, since Begin or Abort may
                // have run during the wait. The retry reuses Then, so the chain carries on.
                QTimer::singleShot(RetryAfterMs(R->rawHeader("Retry-After")), Q, [this, Gen, Url, Cap, Then] {
                    if (Gen == Generation)
                        Get(Url, Cap, Then, false);
                });
                return;
            }
            Then(Read(R, Url, Status));
        });
    }

    // The order of checks matters. The client's own aborts come first because they would otherwise
    // show as a transport cancel. A 3xx with a transport error is a failed redirect and reports
    // the transport's kind. Other statuses of 300 and up become Http; for example, a 404 gives
    // Http with HttpStatus 404. Status 0 or 1xx with no error becomes "no HTTP status". Only 2xx
    // with no error yields a Body.
    TAnswer Read(QNetworkReply *R, const QUrl &Url, int Status)
    {
        TAnswer Answer;
        const QNetworkReply::NetworkError Error = R->error();
        if (TimedOut)
            Answer.Error = MakeError(TKind::Timeout, Url);
        else if (TooLarge)
            Answer.Error = MakeError(TKind::BadAnswer, Url, QStringLiteral("the answer is far too large"));
        else if (Status == 429) {
            Answer.Error = MakeError(TKind::RateLimited, Url);
            Answer.Error.HttpStatus = Status;
            TmdbParse::ParseServiceError(R->readAll(), Answer.Error.StatusCode, Answer.Error.StatusMessage);
        } else if (Status >= 300 && Status < 400 && Error != QNetworkReply::NoError) {
            Answer.Error = MakeError(KindOf(Error), Url, R->errorString());
            Answer.Error.HttpStatus = Status;
        } else if (Status >= 300) {
            Answer.Error = MakeError(TKind::Http, Url);
            Answer.Error.HttpStatus = Status;
            // Falls back to the HTTP reason phrase when the body is not the service's error JSON.
            if (!TmdbParse::ParseServiceError(R->readAll(), Answer.Error.StatusCode, Answer.Error.StatusMessage))
                Answer.Error.StatusMessage =
                    R->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        } else if (Error != QNetworkReply::NoError) {
            Answer.Error = MakeError(KindOf(Error), Url, R->errorString());
            Answer.Error.HttpStatus = Status;
        } else if (Status < 200) {
            Answer.Error = MakeError(TKind::BadAnswer, Url, QStringLiteral("no HTTP status"));
        } else
            Answer.Body = R->readAll();
        return Answer;
    }

    // Maps transport errors to user-facing kinds; any error not listed counts as a Connection
    // failure.
    static TKind KindOf(QNetworkReply::NetworkError Error)
    {
        switch (Error) {
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError: // aborted from outside; our own aborts are told apart before
            return TKind::Timeout;
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::InsecureRedirectError:
            return TKind::Tls;
        case QNetworkReply::ProtocolFailure:
        case QNetworkReply::ProtocolInvalidOperationError:
        case QNetworkReply::UnknownContentError:
            return TKind::BadAnswer;
        default:
            return TKind::Connection;
        }
    }

    // The record's poster, when there is one; a failed or unusable poster leaves it empty.
    void LoadPoster(const std::shared_ptr<TMovieData> &Record, const QString &PosterPath)
    {
        const QUrl Url = Q->PosterUrl(QStringLiteral("original"), PosterPath);
        if (Url.isEmpty()) {
            Finish([this, Record] { emit Q->RecordLoaded(Record); });
            return;
        }
        Get(Url, PosterBytes::ByteCap, [this, Record](const TAnswer &Answer) {
            if (!Answer.Error.IsError() && PosterBytes::Acceptable(Answer.Body))
                Record->Poster = Answer.Body;
            Finish([this, Record] { emit Q->RecordLoaded(Record); });
        });
    }
};

// A null Configuration gets a private, empty one, so IsSet is false and StartConfiguration
// requests it.
TTmdbClient::TTmdbClient(TTmdbEndpoint Endpoint, std::shared_ptr<TTmdbConfiguration> Configuration, QObject *Parent)
    : QObject(Parent), D(std::make_unique<TPrivate>())
{
    D->Q = this;
    D->Endpoint = std::move(Endpoint);
    D->Configuration = Configuration ? std::move(Configuration) : std::make_shared<TTmdbConfiguration>();
    D->Network = new QNetworkAccessManager(this);
    D->Deadline = new QTimer(this);
    D->Deadline->setSingleShot(true);
    // The single-shot deadline only sets TimedOut and aborts; the finished handler then reports
    // the Timeout.
    connect(D->Deadline, &QTimer::timeout, this, [this] {
        if (D->Reply) {
            D->TimedOut = true;
            D->Reply->abort();
        }
    });
}

TTmdbClient::~TTmdbClient()
{
    // The generation is bumped before the reply is dropped, so any callback that still runs sees a
    // different number.
    ++D->Generation;
    D->DropReply();
}

const TTmdbEndpoint &TTmdbClient::Endpoint() const
{
    return D->Endpoint;
}

const TTmdbConfiguration &TTmdbClient::Configuration() const
{
    return *D->Configuration;
}

bool TTmdbClient::Busy() const
{
    return D->Running;
}

// Like Begin without starting anything. Running is cleared here because no Finish will run to
// clear it.
void TTmdbClient::Abort()
{
    D->DropReply();
    ++D->Generation;
    D->Running = false;
}

QUrl TTmdbClient::PosterUrl(const QString &Size, const QString &PosterPath) const
{
    const TTmdbConfiguration &C = *D->Configuration;
    // Empty when the shared configuration has no image base yet, that is, before a successful
    // StartConfiguration.
    return TmdbRequests::Poster(C.ImageBase, TmdbRequests::PickPosterSize(C.PosterSizes, Size), PosterPath);
}

void TTmdbClient::StartConfiguration()
{
    // Begin runs even when the configuration is already set, so that a running operation is cut
    // off and the immediate answer still goes through Finish.
    D->Begin();
    if (D->Configuration->IsSet()) {
        D->Finish([this] { emit ConfigurationFinished(); });
        return;
    }
    if (D->NeedKey())
        return;
    const QUrl Base = D->Endpoint.ApiBase;
    const QString Key = D->Endpoint.ApiKey;
    // Read gathers the configuration, movie genres and TV genres across the three chained
    // requests, with each genre list appended in turn. The shared object is untouched until the
    // last step.
    auto Read = std::make_shared<TTmdbConfiguration>();
    D->Get(TmdbRequests::Configuration(Base, Key), JsonByteCap, [this, Base, Key, Read](const TAnswer &Answer) {
        QString Why;
        if (Answer.Error.IsError())
            return D->Fail(Answer.Error);
        const QUrl Url = TmdbRequests::Configuration(Base, Key);
        if (!TmdbParse::ParseConfiguration(Answer.Body, D->Secure(), Read->ImageBase, Read->PosterSizes, Why))
            return D->Fail(MakeError(TKind::BadAnswer, Url, Why));
        D->Get(TmdbRequests::MovieGenres(Base, Key), JsonByteCap, [this, Base, Key, Read](const TAnswer &Movies) {
            QString Why;
            if (Movies.Error.IsError())
                return D->Fail(Movies.Error);
            if (!TmdbParse::ParseGenres(Movies.Body, Read->Genres, Why))
                return D->Fail(MakeError(TKind::BadAnswer, TmdbRequests::MovieGenres(Base, Key), Why));
            D->Get(TmdbRequests::TvGenres(Base, Key), JsonByteCap, [this, Base, Key, Read](const TAnswer &Shows) {
                QString Why;
                if (Shows.Error.IsError())
                    return D->Fail(Shows.Error);
                if (!TmdbParse::ParseGenres(Shows.Body, Read->Genres, Why))
                    return D->Fail(MakeError(TKind::BadAnswer, TmdbRequests::TvGenres(Base, Key), Why));
                // Set only once all three answered, so that a failed attempt is tried again whole.
                *D->Configuration = *Read;
                D->Finish([this] { emit ConfigurationFinished(); });
            });
        });
    });
}

void TTmdbClient::StartSearch(TSearchKind Kind, const QString &Text, int Page, const QString &Language)
{
    D->Begin();
    if (D->NeedKey() || D->BadLanguage(Language))
        return;
    const QUrl Url = Kind == TSearchKind::TV
                         ? TmdbRequests::TvSearch(D->Endpoint.ApiBase, D->Endpoint.ApiKey, Language, Page, Text)
                         : TmdbRequests::MovieSearch(D->Endpoint.ApiBase, D->Endpoint.ApiKey, Language, Page, Text);
    // The shared genre table is handed to the parser; it is empty if the configuration was never
    // loaded.
    D->Get(Url, JsonByteCap, [this, Kind, Url](const TAnswer &Answer) {
        if (Answer.Error.IsError())
            return D->Fail(Answer.Error);
        TSearchPage Page;
        QString Why;
        if (!TmdbParse::ParseSearchPage(Answer.Body, Kind, D->Configuration->Genres, Page, Why))
            return D->Fail(MakeError(TKind::BadAnswer, Url, Why));
        D->Finish([this, Page] { emit SearchFinished(Page); });
    });
}

void TTmdbClient::StartLoadMovie(const TSearchResultItem &Item, const QString &Language)
{
    D->Begin();
    if (D->NeedKey() || D->BadLanguage(Language))
        return;
    // Checked before anything is sent, so the error has no URL.
    if (!TmdbRequests::IsPlainId(Item.ID))
        return D->Fail(MakeError(TKind::BadAnswer, {}, QStringLiteral("the result has no usable id")));
    // Prefilled from the search result; the details and credits parsers then fill the record in
    // before the poster is fetched.
    auto Record = std::make_shared<TMovieData>();
    Record->ID = Item.ID;
    Record->Title = Item.Title;
    Record->ReleaseDate = Item.ReleaseDate;
    Record->Genre = Item.Genre;
    Record->Rating = Item.Rating;
    Record->Language = Item.Language;
    const QUrl Base = D->Endpoint.ApiBase;
    const QString Key = D->Endpoint.ApiKey;
    const QUrl Details = TmdbRequests::MovieDetails(Base, Key, Item.ID, Language);
    const QUrl Credits = TmdbRequests::MovieCredits(Base, Key, Item.ID, Language);
    const QString PosterPath = Item.PosterURL;
    D->Get(Details, JsonByteCap, [this, Record, Details, Credits, PosterPath](const TAnswer &Answer) {
        QString Why;
        if (Answer.Error.IsError())
            return D->Fail(Answer.Error);
        if (!TmdbParse::ParseMovieDetails(Answer.Body, *Record, Why))
            return D->Fail(MakeError(TKind::BadAnswer, Details, Why));
        D->Get(Credits, JsonByteCap, [this, Record, Credits, PosterPath](const TAnswer &Answer) {
            QString Why;
            if (Answer.Error.IsError())
                return D->Fail(Answer.Error);
            if (!TmdbParse::ParseMovieCredits(Answer.Body, *Record, Why))
                return D->Fail(MakeError(TKind::BadAnswer, Credits, Why));
            D->LoadPoster(Record, PosterPath);
        });
    });
}

void TTmdbClient::StartLoadEpisode(const TSearchResultItem &Item, int Season, int Episode, const QString &Language)
{
    D->Begin();
    if (D->NeedKey() || D->BadLanguage(Language))
        return;
    if (!TmdbRequests::IsPlainId(Item.ID))
        return D->Fail(MakeError(TKind::BadAnswer, {}, QStringLiteral("the result has no usable id")));
    // Only negative numbers are rejected, so season 0 passes.
    if (Season < 0 || Episode < 0)
        return D->Fail(MakeError(TKind::BadAnswer, {}, QStringLiteral("no season or episode number")));
    auto Record = std::make_shared<TMovieData>();
    Record->ID = Item.ID;
    // The search result's title is the show's, so it goes into Show; Title is left to the episode
    // details.
    Record->Show = Item.Title;
    Record->ReleaseDate = Item.ReleaseDate;
    Record->Genre = Item.Genre;
    Record->Rating = Item.Rating;
    Record->Language = Item.Language;
    Record->IsTVShowEpisode = true;
    const QUrl Base = D->Endpoint.ApiBase;
    const QString Key = D->Endpoint.ApiKey;
    const QUrl Details = TmdbRequests::EpisodeDetails(Base, Key, Item.ID, Season, Episode, Language);
    const QUrl Credits = TmdbRequests::EpisodeCredits(Base, Key, Item.ID, Season, Episode, Language);
    const QString PosterPath = Item.PosterURL;
    D->Get(Details, JsonByteCap, [this, Record, Details, Credits, PosterPath](const TAnswer &Answer) {
        QString Why;
        if (Answer.Error.IsError())
            return D->Fail(Answer.Error);
        // The episode is found when its details answer; its credits only add to it.
        if (!TmdbParse::ParseEpisodeDetails(Answer.Body, *Record, Why))
            return D->Fail(MakeError(TKind::BadAnswer, Details, Why));
        D->Get(Credits, JsonByteCap, [this, Record, PosterPath](const TAnswer &Answer) {
            const TKind Kind = Answer.Error.Kind;
            // A 404 or unreadable credits count as no credits, and the episode is still emitted
            // with its details. Any other failure, such as a timeout or connection error, fails
            // the whole load.
            const bool NoCredits = (Kind == TKind::Http && Answer.Error.HttpStatus == 404) || Kind == TKind::BadAnswer;
            if (Answer.Error.IsError() && !NoCredits)
                return D->Fail(Answer.Error);
            QString Why;
            // Whatever the parser fills in is kept; its result does not stop the load.
            if (!Answer.Error.IsError())
                TmdbParse::ParseEpisodeCredits(Answer.Body, *Record, Why);
            D->LoadPoster(Record, PosterPath);
        });
    });
}

} // namespace velmora
