#include "TAudioLibrary.h"

#include <alsa/asoundlib.h>

namespace velmora {

TAudioLibrary::~TAudioLibrary()
{
    Release();
}

bool TAudioLibrary::Initialize()
{
    Release();
    snd_pcm_t *Device = nullptr;
    // Non-blocking: a device held by another program must not hang the start-up.
    int Code = snd_pcm_open(&Device, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (Code >= 0) {
        Code = snd_pcm_set_params(Device, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                                  2, 44100, 1, 500000);
        if (Code < 0)
            snd_pcm_close(Device);
    }
    if (Code < 0) {
        FErrorCode = Code;
        snd_config_update_free_global(); // the configuration cache ALSA keeps for the process
        return false;
    }
    FDevice = Device;
    FErrorCode = 0;
    return true;
}

void TAudioLibrary::Release()
{
    if (!FDevice)
        return;
    snd_pcm_close(static_cast<snd_pcm_t *>(FDevice));
    FDevice = nullptr;
    snd_config_update_free_global();
}

} // namespace velmora
