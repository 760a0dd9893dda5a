#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>

#include <memory>

namespace velmora {

// Downloads the thumbnails of one listing on a bounded number of connections, decodes and
// scales them (Lanczos, keeping the aspect ratio) off the window's thread and answers each with
// PosterReady. Start() of a new listing, Cancel() and destruction drop everything of the old
// one: no answer of a replaced listing ever arrives.
class TPosterLoader : public QObject {
    Q_OBJECT

public:
    struct TRequest {
        int Index = 0; // position of the result in its page
        QUrl Url;      // empty: answer the placeholder without a request
    };

    explicit TPosterLoader(int TimeoutMs, QObject *Parent = nullptr);
    ~TPosterLoader() override;

    void Start(quint64 ListingId, const QList<TRequest> &Requests, QSize Box);
    void Cancel();

signals:
    // Picture is null when the poster is missing or not a JPEG or PNG within the caps; the view
    // then shows its placeholder.
    void PosterReady(quint64 ListingId, int Index, const QImage &Picture);

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> D;
};

} // namespace velmora
