#pragma once

#include <SDL.h>
#include <mpg123.h>

namespace vexar {

// The entry points of SDL (the sound device, WAV files, sample conversion) that the sound layer uses.
// The library is loaded the first time sound is wanted, on the worker thread that opens the device, so
// the program starts and shows its first screen without mapping any sound library at all.
struct SdlLibrary {
    decltype(&::SDL_SetHint) setHint;
    decltype(&::SDL_InitSubSystem) initSubSystem;
    decltype(&::SDL_QuitSubSystem) quitSubSystem;
    decltype(&::SDL_Quit) quit;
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

    // Null when the library is not installed or lacks an entry point: the program is then silent.
    static const SdlLibrary* load();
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

    // Null when the library is missing: MP3 files then cannot be read.
    static const Mpg123Library* load();
};

}  // namespace vexar
