#pragma once

namespace velmora {

// The audio output the program holds while it runs: the default ALSA playback device, opened
// for 44100 Hz. Nothing is played through it; holding it mirrors the audio library's
// initialisation so a machine without sound is noticed and logged at start.
class TAudioLibrary
{
public:
    TAudioLibrary() = default;
    ~TAudioLibrary();
    TAudioLibrary(const TAudioLibrary &) = delete;
    TAudioLibrary &operator=(const TAudioLibrary &) = delete;

    // Opens the default output device at 44100 Hz; false with ErrorCode() set on failure.
    bool Initialize();
    // The library's error code of the last failed initialisation (a negative ALSA code).
    int ErrorCode() const { return FErrorCode; }
    bool Initialized() const { return FDevice != nullptr; }
    void Release();

private:
    void *FDevice = nullptr;
    int FErrorCode = 0;
};

} // namespace velmora
