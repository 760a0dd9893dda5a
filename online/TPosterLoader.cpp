#include "TPosterLoader.h"

#include "PosterBytes.h"

#include <QGlobalStatic>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQueue>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

namespace velmora {

namespace {

// Thumbnails load on this many connections at once; the rest wait their turn.
constexpr int MaxRequests = 6;

// The decoders run here. The pool outlives every loader, so a loader never waits for a worker:
// a worker that finishes after its loader is gone finds nobody to answer and drops its picture.
Q_GLOBAL_STATIC(QThreadPool, DecodePool)

QThreadPool *Pool()
{
    QThreadPool *P = DecodePool();
    static const bool Sized = [P] {
        // Decoding is the heavy part; it must never take the processor from the window's thread,
        // which places the pictures and answers the user.
        P->setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 2));
        P->setThreadPriority(QThread::LowestPriority);
        return true;
    }();
    Q_UNUSED(Sized);
    return P;
}

} // namespace

// What the workers share with their loader: the round of requests that still wants answers
// (every Start and Cancel begins a new one, also when a caller reuses a listing id), and the
// loader itself while it lives.
struct TPosterShared {
    QMutex Lock;
    TPosterLoader *Loader = nullptr;
    std::atomic<quint64> Round{0};
    std::atomic<bool> Active{false};

    bool Wanted(quint64 R) const { return Active && Round == R; }
};

struct TPosterLoader::TPrivate {
    TPosterLoader *Q = nullptr;
    int TimeoutMs = 15000;
    QNetworkAccessManager *Network = nullptr;
    std::shared_ptr<TPosterShared> Shared = std::make_shared<TPosterShared>();
    QSize Box;
    quint64 Listing = 0;
    QQueue<TRequest> Waiting;
    QList<QPointer<QNetworkReply>> Running;

    void Drop()
    {
        Shared->Active = false;
        ++Shared->Round;
        Waiting.clear();
        const auto Replies = Running;
        Running.clear();
        for (const QPointer<QNetworkReply> &R : Replies) {
            if (!R)
                continue;
            QObject::disconnect(R, nullptr, Q, nullptr);
            R->abort();
            R->deleteLater();
        }
    }

    // Answers through the event loop of the loader's thread, and only while the listing is
    // still the one shown.
    static void Answer(const std::shared_ptr<TPosterShared> &Shared, quint64 Round, quint64 Listing, int Index,
                       const QImage &Picture)
    {
        QMutexLocker Locker(&Shared->Lock);
        if (!Shared->Loader || !Shared->Wanted(Round))
            return;
        TPosterLoader *Loader = Shared->Loader;
        QMetaObject::invokeMethod(
            Loader,
            [Shared, Loader, Round, Listing, Index, Picture] {
                if (Shared->Wanted(Round))
                    emit Loader->PosterReady(Listing, Index, Picture);
            },
            Qt::QueuedConnection);
    }

    void Decode(quint64 Round, int Index, QByteArray Bytes)
    {
        const std::shared_ptr<TPosterShared> S = Shared;
        const QSize B = Box;
        const quint64 L = Listing;
        Pool()->start([S, Round, L, Index, Bytes = std::move(Bytes), B] {
            if (!S->Wanted(Round))
                return;
            Answer(S, Round, L, Index, PosterBytes::DecodeScaled(Bytes, B));
        });
    }

    void Next()
    {
        while (Running.size() < MaxRequests && !Waiting.isEmpty()) {
            const TRequest Request = Waiting.dequeue();
            const quint64 Round = Shared->Round;
            if (Request.Url.isEmpty()) {
                Answer(Shared, Round, Listing, Request.Index, {});
                continue;
            }
            QNetworkRequest Get(Request.Url);
            Get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            Get.setMaximumRedirectsAllowed(5);
            QNetworkReply *R = Network->get(Get);
            Running.append(R);
            // A poster that drips slowly still ends within the time-out.
            QTimer::singleShot(qMax(1, TimeoutMs), R, [R] { R->abort(); });
            QObject::connect(R, &QNetworkReply::downloadProgress, Q, [R](qint64 Received, qint64 Total) {
                if (Received > PosterBytes::ByteCap || Total > PosterBytes::ByteCap)
                    R->abort();
            });
            const int Index = Request.Index;
            QObject::connect(R, &QNetworkReply::finished, Q, [this, R, Round, Index] {
                Running.removeAll(R);
                R->deleteLater();
                const int Status = R->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (R->error() == QNetworkReply::NoError && Status >= 200 && Status < 300)
                    Decode(Round, Index, R->readAll());
                else
                    Answer(Shared, Round, Listing, Index, {});
                // Started from the event loop, never inside this reply's own signal.
                QMetaObject::invokeMethod(Q, [this] { Next(); }, Qt::QueuedConnection);
            });
        }
    }
};

TPosterLoader::TPosterLoader(int TimeoutMs, QObject *Parent) : QObject(Parent), D(std::make_unique<TPrivate>())
{
    D->Q = this;
    D->TimeoutMs = TimeoutMs;
    D->Network = new QNetworkAccessManager(this);
    D->Shared->Loader = this;
}

TPosterLoader::~TPosterLoader()
{
    {
        QMutexLocker Locker(&D->Shared->Lock);
        D->Shared->Loader = nullptr;
    }
    D->Drop();
}

void TPosterLoader::Start(quint64 ListingId, const QList<TRequest> &Requests, QSize Box)
{
    D->Drop();
    D->Listing = ListingId;
    D->Shared->Active = true;
    D->Box = Box;
    for (const TRequest &Request : Requests)
        D->Waiting.enqueue(Request);
    D->Next();
}

void TPosterLoader::Cancel()
{
    D->Drop();
}

} // namespace velmora
