#pragma once

#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace velmora {

// Makes entry pictures on worker threads: the cover art (mkvmerge and mkvextract runs), else the
// desktop's cached thumbnail, else for a video a frame grabbed with ffmpeg. The tool runs and the
// decoding then cost the main thread nothing, so adding many files keeps the window responsive.
// Each result comes back on the owner's thread through Grabbed; the receiver finds the entry by
// its file name, since the entry may have left the list in the meantime.
class TThumbnailGrabber : public QObject
{
    Q_OBJECT

public:
    explicit TThumbnailGrabber(QObject *Parent = nullptr);
    // Drops the grabs not started yet, stops the tools of the running grabs (cover and frame runs
    // alike) and waits for them.
    ~TThumbnailGrabber() override;

    // A second request for a file still being grabbed is ignored.
    void Request(const QString &FileName, double PlayTime, QSize Size, const QImage &FilmLeft,
                 const QImage &FilmRight);
    // The whole entry picture of a file, from its cover art on (the frame only when a video
    // has neither a cover nor a cached thumbnail).
    void RequestEntryPicture(const QString &FileName, bool IsVideo, bool PreferPortrait, double PlayTime, QSize Size,
                             const QImage &FilmLeft, const QImage &FilmRight);
    bool IsPending(const QString &FileName) const { return FPending.contains(FileName); }
    // Forgets every request: those not started yet never run, results of running ones are dropped.
    // Used when the whole list is cleared, so no tool runs for entries that are gone.
    void CancelAll();

signals:
    // Picture is null when no picture could be made.
    void Grabbed(const QString &FileName, const QImage &Picture);

private:
    void Start(const QString &FileName, std::function<QImage()> Make);

    QThreadPool FPool;
    QSet<QString> FPending;
    // Raised by CancelAll; a job started under an older value does nothing and reports nothing.
    std::shared_ptr<std::atomic<int>> FGeneration = std::make_shared<std::atomic<int>>(0);
    // Set when the grabber goes; running frame grabs stop their ffmpeg.
    std::atomic<bool> FClosing{false};
};

} // namespace velmora
