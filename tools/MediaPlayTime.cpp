#include "MediaPlayTime.h"

#include <QFile>

#include <cmath>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace velmora {

namespace {

// Closes the demuxer on every way out.
struct TFormatContext
{
    AVFormatContext *Context = nullptr;
    ~TFormatContext()
    {
        if (Context)
            avformat_close_input(&Context);
    }
};

} // namespace

std::optional<qint64> MediaPlayTimeMs(const QString &FileName)
{
    // The demuxer's complaints about damaged files would go to the terminal; the search judges the
    // answer, not the chatter.
    static std::once_flag Quiet;
    std::call_once(Quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    TFormatContext Format;
    const QByteArray Name = QFile::encodeName(FileName);
    if (avformat_open_input(&Format.Context, Name.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    if (Format.Context->duration == AV_NOPTS_VALUE && avformat_find_stream_info(Format.Context, nullptr) < 0)
        return std::nullopt;
    if (Format.Context->duration == AV_NOPTS_VALUE || Format.Context->duration <= 0)
        return qint64(0);
    return qint64(std::llround(double(Format.Context->duration) * 1000.0 / AV_TIME_BASE));
}

} // namespace velmora
