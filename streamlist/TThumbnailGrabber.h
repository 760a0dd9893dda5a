#pragma once

#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

namespace velmora {

// Grabs video frames for entry pictures on worker threads, so the list stays responsive while
// ffmpeg runs. Each result comes back on the owner's thread through Grabbed; the receiver finds
// the entry by its file name, since the entry may have left the list in the meantime.
class TThumbnailGrabber : public QObject
{
    Q_OBJECT

public:
    explicit TThumbnailGrabber(QObject *Parent = nullptr);
    // Drops the grabs not started yet and waits for the running ones.
    ~TThumbnailGrabber() override;

    // A second request for a file still being grabbed is ignored.
    void Request(const QString &FileName, double PlayTime, QSize Size, const QImage &FilmLeft,
                 const QImage &FilmRight);
    bool IsPending(const QString &FileName) const { return FPending.contains(FileName); }

signals:
    // Picture is null when no frame could be grabbed.
    void Grabbed(const QString &FileName, const QImage &Picture);

private:
    QThreadPool FPool;
    QSet<QString> FPending;
};

} // namespace velmora
