#include "TMediaInfoVideo.h"

#include <QFile>
#include <QLocale>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>

#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>

// The library's own dynamic-loading header gives the entry points' signatures, the stream and
// information kinds and the library's file name. Its loader itself is not used: it takes the
// name only at compile time, fails the whole load when any one of some twenty entry points is
// missing (we want a missing one left unset), keeps its state in unguarded statics, and
// its C++ wrapper quietly retries the load on every call. UNICODE selects the wide ("MediaInfo_")
// signatures, which carry any file name and value without a locale-dependent narrow encoding.
#define UNICODE
#include <MediaInfoDLL/MediaInfoDLL.h>
#undef UNICODE

namespace velmora {

static_assert(std::string_view(MEDIAINFODLL_NAME) == std::string_view(MediaInfoLibraryFileName));

namespace {

// One set of entry points per character type: the wide "MediaInfo_" set, which ReadMediaInfo
// uses, and the narrow "MediaInfoA_" set, which the loader resolves as well.
template <typename TChar> struct TMediaInfoEntryPoints
{
    void *(*New)() = nullptr;
    void (*Delete)(void *) = nullptr;
    size_t (*Open)(void *, const TChar *) = nullptr;
    void (*Close)(void *) = nullptr;
    const TChar *(*Inform)(void *, size_t) = nullptr;
    const TChar *(*GetI)(void *, MediaInfo_stream_C, size_t, size_t, MediaInfo_info_C) = nullptr;
    const TChar *(*Get)(void *, MediaInfo_stream_C, size_t, const TChar *, MediaInfo_info_C,
                        MediaInfo_info_C) = nullptr;
    const TChar *(*Option)(void *, const TChar *, const TChar *) = nullptr;
    size_t (*State_Get)(void *) = nullptr;
    size_t (*Count_Get)(void *, MediaInfo_stream_C, size_t) = nullptr;
};

// The header, configured for the wide interface above, must agree with the table's signatures.
using TWideEntryPoints = TMediaInfoEntryPoints<MediaInfo_Char>;
static_assert(std::is_same_v<MediaInfo_Char, wchar_t>);
static_assert(std::is_same_v<decltype(TWideEntryPoints::New), MEDIAINFO_New>);
static_assert(std::is_same_v<decltype(TWideEntryPoints::Delete), MEDIAINFO_Delete>);
static_assert(std::is_same_v<decltype(TWideEntryPoints::Open), MEDIAINFO_Open>);
static_assert(std::is_same_v<decltype(TWideEntryPoints::Close), MEDIAINFO_Close>);
static_assert(std::is_same_v<decltype(TWideEntryPoints::Inform), MEDIAINFO_Inform>);
static_assert(std::is_same_v<decltype(TWideEntryPoints::GetI), MEDIAINFO_GetI>);
static_assert(std::is_same_v<decltype(TWideEntryPoints::Get), MEDIAINFO_Get>);
static_assert(std::is_same_v<decltype(TWideEntryPoints::Option), MEDIAINFO_Option>);
static_assert(std::is_same_v<decltype(TWideEntryPoints::State_Get), MEDIAINFO_State_Get>);
static_assert(std::is_same_v<decltype(TWideEntryPoints::Count_Get), MEDIAINFO_Count_Get>);

template <typename TFunction>
void Resolve(void *Module, const std::string &Prefix, const char *Name, TFunction &Target)
{
    Target = reinterpret_cast<TFunction>(dlsym(Module, (Prefix + Name).c_str()));
}

template <typename TChar>
TMediaInfoEntryPoints<TChar> ResolveEntryPoints(void *Module, const std::string &Prefix)
{
    TMediaInfoEntryPoints<TChar> Result;
    Resolve(Module, Prefix, "New", Result.New);
    Resolve(Module, Prefix, "Delete", Result.Delete);
    Resolve(Module, Prefix, "Open", Result.Open);
    Resolve(Module, Prefix, "Close", Result.Close);
    Resolve(Module, Prefix, "Inform", Result.Inform);
    Resolve(Module, Prefix, "GetI", Result.GetI);
    Resolve(Module, Prefix, "Get", Result.Get);
    Resolve(Module, Prefix, "Option", Result.Option);
    Resolve(Module, Prefix, "State_Get", Result.State_Get);
    Resolve(Module, Prefix, "Count_Get", Result.Count_Get);
    return Result;
}

struct TMediaInfoLibrary
{
    explicit TMediaInfoLibrary(void *AModule)
        : Module(AModule), Wide(ResolveEntryPoints<wchar_t>(AModule, "MediaInfo_")),
          Ansi(ResolveEntryPoints<char>(AModule, "MediaInfoA_"))
    {
    }
    ~TMediaInfoLibrary() { dlclose(Module); }
    TMediaInfoLibrary(const TMediaInfoLibrary &) = delete;
    TMediaInfoLibrary &operator=(const TMediaInfoLibrary &) = delete;

    void *const Module;
    const TMediaInfoEntryPoints<wchar_t> Wide;
    const TMediaInfoEntryPoints<char> Ansi;
};

// A reader holds its own reference for the whole call, so unloading never pulls the library
// from under a running ReadMediaInfo; the mutex guards only the pointer itself.
std::mutex LibraryMutex;
std::shared_ptr<const TMediaInfoLibrary> Library;
std::atomic<bool> LibraryAvailable = false;

std::shared_ptr<const TMediaInfoLibrary> CurrentLibrary()
{
    std::lock_guard Lock(LibraryMutex);
    return Library;
}

// The handle is made and freed here; MediaInfo returns each value in a buffer of the handle that
// the next call on it overwrites, so every value is copied at once.
class TMediaInfoHandle
{
public:
    TMediaInfoHandle(const TMediaInfoEntryPoints<wchar_t> &AEntryPoints)
        : FEntryPoints(AEntryPoints), FHandle(AEntryPoints.New())
    {
    }
    ~TMediaInfoHandle()
    {
        // Without "Delete" the handle cannot be freed; it is left to the library then.
        if (FHandle && FEntryPoints.Delete)
            FEntryPoints.Delete(FHandle);
    }
    TMediaInfoHandle(const TMediaInfoHandle &) = delete;
    TMediaInfoHandle &operator=(const TMediaInfoHandle &) = delete;

    bool IsValid() const { return FHandle != nullptr; }
    void Open(const QString &FileName) { FEntryPoints.Open(FHandle, FileName.toStdWString().c_str()); }
    void Close() { FEntryPoints.Close(FHandle); }

    QString Get(MediaInfo_stream_C StreamKind, const wchar_t *Parameter)
    {
        const wchar_t *Value =
            FEntryPoints.Get(FHandle, StreamKind, 0, Parameter, MediaInfo_Info_Text, MediaInfo_Info_Name);
        return Value ? QString::fromWCharArray(Value) : QString();
    }

private:
    const TMediaInfoEntryPoints<wchar_t> &FEntryPoints;
    void *const FHandle;
};

// MediaInfo turns the wide file name into the bytes it opens with wcstombs, that is with the
// calling thread's character type, while Qt names files in UTF-8 whatever the locale. Under a
// locale that is not UTF-8 ("C" when LANG is unset) every name with a character beyond ASCII
// would be missed, so such a call runs with a UTF-8 character type, on its own thread only.
class TUtf8CharacterTypeScope
{
public:
    TUtf8CharacterTypeScope()
    {
        if (std::string_view(nl_langinfo(CODESET)) == "UTF-8")
            return;
        const locale_t Base = duplocale(uselocale(locale_t(nullptr)));
        if (!Base)
            return;
        FUtf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", Base);
        if (!FUtf8) {
            freelocale(Base);
            return;
        }
        FPrevious = uselocale(FUtf8);
    }
    ~TUtf8CharacterTypeScope()
    {
        if (FUtf8) {
            uselocale(FPrevious);
            freelocale(FUtf8);
        }
    }
    TUtf8CharacterTypeScope(const TUtf8CharacterTypeScope &) = delete;
    TUtf8CharacterTypeScope &operator=(const TUtf8CharacterTypeScope &) = delete;

private:
    locale_t FUtf8 = nullptr;
    locale_t FPrevious = nullptr;
};

// "Read as a decimal number with the regional decimal separator": the application's locale,
// without group separators (which would read "1.333" as 1333 where "." groups thousands).
double RegionalTextToDouble(const QString &Text, double Default)
{
    QLocale Locale;
    Locale.setNumberOptions(Locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool Ok = false;
    const double Value = Locale.toDouble(Text.trimmed(), &Ok);
    return Ok && std::isfinite(Value) ? Value : Default;
}

} // namespace

bool LoadMediaInfoLibrary(const QString &LibraryFileName)
{
    std::lock_guard Lock(LibraryMutex);
    if (Library)
        return true;
    // dlopen takes an empty name for the program itself, which is no MediaInfo library.
    if (LibraryFileName.isEmpty())
        return false;
    // Unloading exists for tests; RTLD_NODELETE keeps the code mapped after dlclose, so MediaInfo's
    // process-wide state and static destructors never face a teardown in the middle of a run.
    void *Module =
        dlopen(QFile::encodeName(LibraryFileName).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!Module)
        return false;
    Library = std::make_shared<const TMediaInfoLibrary>(Module);
    LibraryAvailable = true;
    return true;
}

bool MediaInfoLibraryAvailable()
{
    return LibraryAvailable;
}

void UnloadMediaInfoLibrary()
{
    std::lock_guard Lock(LibraryMutex);
    LibraryAvailable = false;
    Library.reset();
}

void ReadMediaInfo(const QString &FileName, TMediaInfoVideo &MediaInfo)
{
    const std::shared_ptr<const TMediaInfoLibrary> Current = CurrentLibrary();
    if (!Current)
        return;
    const TMediaInfoEntryPoints<wchar_t> &EntryPoints = Current->Wide;
    if (!EntryPoints.New || !EntryPoints.Open || !EntryPoints.Get || !EntryPoints.Close)
        return;
    const TUtf8CharacterTypeScope Utf8CharacterType;
    TMediaInfoHandle Handle(EntryPoints);
    if (!Handle.IsValid())
        return;

    Handle.Open(FileName);
    MediaInfo.Title = Handle.Get(MediaInfo_Stream_General, L"Title");
    MediaInfo.Movie = Handle.Get(MediaInfo_Stream_General, L"Movie");
    MediaInfo.Album = Handle.Get(MediaInfo_Stream_General, L"Album");
    MediaInfo.Collection = Handle.Get(MediaInfo_Stream_General, L"Collection");
    MediaInfo.OverallBitRate = Handle.Get(MediaInfo_Stream_General, L"OverallBitRate/String");
    MediaInfo.Width = Handle.Get(MediaInfo_Stream_Video, L"Width");
    MediaInfo.Height = Handle.Get(MediaInfo_Stream_Video, L"Height");
    MediaInfo.AspectRatio = RegionalTextToDouble(Handle.Get(MediaInfo_Stream_Video, L"PixelAspectRatio"), 1);
    MediaInfo.Codec = Handle.Get(MediaInfo_Stream_Video, L"Format");
    MediaInfo.FrameRate = Handle.Get(MediaInfo_Stream_Video, L"FrameRate/String");
    MediaInfo.VideoBitRate = Handle.Get(MediaInfo_Stream_Video, L"BitRate/String");
    MediaInfo.AudioSampleRate = Handle.Get(MediaInfo_Stream_Audio, L"SamplingRate/String");
    MediaInfo.AudioChannels = Handle.Get(MediaInfo_Stream_Audio, L"Channel(s)/String");
    MediaInfo.AudioCodec = Handle.Get(MediaInfo_Stream_Audio, L"Format/String");
    MediaInfo.AudioBitRate = Handle.Get(MediaInfo_Stream_Audio, L"BitRate/String");
    MediaInfo.PlayTime = Handle.Get(MediaInfo_Stream_General, L"Duration");
    Handle.Close();
    MediaInfo.IsVideo = !MediaInfo.Width.isEmpty();
    MediaInfo.Parsed = true;
}

} // namespace velmora
