#pragma once

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <mpg123.h>

namespace vexar {

// The entry points of SDL (the sound device, WAV files, sample conversion) that the sound layer uses.
// The library is loaded when sound is wanted, on the thread that wants it, so the program starts and
// shows its first screen without mapping any sound library at all; it is let go again while nothing
// needs it (see LibraryUse).
struct SdlLibrary {
    decltype(&::SDL_SetHint) setHint;
    decltype(&::SDL_InitSubSystem) initSubSystem;
    decltype(&::SDL_QuitSubSystem) quitSubSystem;
    decltype(&::SDL_Quit) quit;
    decltype(&::SDL_TLSCreate) tlsCreate;
    decltype(&::SDL_TLSSet) tlsSet;
    decltype(&::SDL_TLSCleanup) tlsCleanup;
    decltype(&::SDL_OpenAudioDevice) openAudioDevice;
    decltype(&::SDL_PauseAudioDevice) pauseAudioDevice;
    decltype(&::SDL_CloseAudioDevice) closeAudioDevice;
    decltype(&::SDL_RWFromConstMem) rwFromConstMem;
    decltype(&::SDL_LoadWAV_RW) loadWavRw;
    decltype(&::SDL_FreeWAV) freeWav;
    decltype(&::SDL_NewAudioStream) newAudioStream;
    decltype(&::SDL_AudioStreamPut) audioStreamPut;
    decltype(&::SDL_AudioStreamFlush) audioStreamFlush;
    decltype(&::SDL_AudioStreamAvailable) audioStreamAvailable;
    decltype(&::SDL_AudioStreamGet) audioStreamGet;
    decltype(&::SDL_FreeAudioStream) freeAudioStream;
};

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
// ends on the thread that made it. A use of SDL, as it ends, frees what SDL keeps for that thread.
// False when the library is not installed or lacks an entry point: the program is then silent.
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

using SdlUse = LibraryUse<SdlLibrary>;
using Mpg123Use = LibraryUse<Mpg123Library>;
using AlsaUse = LibraryUse<AlsaLibrary>;

}  // namespace vexar
