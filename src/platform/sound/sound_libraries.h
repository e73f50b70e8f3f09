#pragma once

#include <alsa/asoundlib.h>
#include <mpg123.h>

namespace vexar {

// The sound libraries are loaded when sound is wanted, on the thread that wants it, so the program
// starts and shows its first screen without mapping any of them; each is let go again while nothing
// needs it (see LibraryUse).

// The MP3 decoder, fed whole files from memory.
struct Mpg123Library {
    decltype(&::mpg123_init) init;
    decltype(&::mpg123_new) newHandle;
    decltype(&::mpg123_delete) deleteHandle;
    decltype(&::mpg123_format_none) formatNone;
    decltype(&::mpg123_format2) format;
    decltype(&::mpg123_open_feed) openFeed;
    decltype(&::mpg123_decode) decode;
    decltype(&::mpg123_getformat) getFormat;
};

// ALSA's library, for the output that plays straight to a sound card where there is no sound server.
struct AlsaLibrary {
    decltype(&::snd_pcm_open) open;
    decltype(&::snd_pcm_close) close;
    decltype(&::snd_pcm_hw_params_malloc) hwParamsMalloc;
    decltype(&::snd_pcm_hw_params_free) hwParamsFree;
    decltype(&::snd_pcm_hw_params_any) hwParamsAny;
    decltype(&::snd_pcm_hw_params_set_access) hwParamsSetAccess;
    decltype(&::snd_pcm_hw_params_set_format) hwParamsSetFormat;
    decltype(&::snd_pcm_hw_params_set_channels) hwParamsSetChannels;
    decltype(&::snd_pcm_hw_params_set_rate_resample) hwParamsSetRateResample;
    decltype(&::snd_pcm_hw_params_set_rate) hwParamsSetRate;
    decltype(&::snd_pcm_hw_params_set_period_size_near) hwParamsSetPeriodSizeNear;
    decltype(&::snd_pcm_hw_params_set_buffer_size_near) hwParamsSetBufferSizeNear;
    decltype(&::snd_pcm_hw_params) hwParams;
    decltype(&::snd_pcm_wait) wait;
    decltype(&::snd_pcm_avail) avail;
    decltype(&::snd_pcm_writei) writei;
    decltype(&::snd_pcm_recover) recover;
    decltype(&::snd_lib_error_set_handler) setErrorHandler;
    decltype(&::snd_config_update_free_global) freeGlobalConfiguration;
};

// Holds one of the libraries above loaded while it lives, on the thread that made it: the first use
// loads the library, the last one unloads it (its pages and the libraries it brought along leave the
// process, unless marked to stay). Uses may nest and may be made on several threads at once; each
// ends on the thread that made it. False when the library is not installed or lacks an entry point: the
// program is then silent.
template <class Api>
class LibraryUse {
  public:
    LibraryUse();
    ~LibraryUse();
    LibraryUse(const LibraryUse&) = delete;
    LibraryUse& operator=(const LibraryUse&) = delete;

    explicit operator bool() const { return api_ != nullptr; }
    const Api& operator*() const { return *api_; }
    const Api* operator->() const { return api_; }

  private:
    const Api* api_;
};

using Mpg123Use = LibraryUse<Mpg123Library>;
using AlsaUse = LibraryUse<AlsaLibrary>;

}  // namespace vexar
