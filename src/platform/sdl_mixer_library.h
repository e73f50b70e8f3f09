#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

namespace vexar {

// The entry points of SDL2_mixer (and of SDL beneath it) that the sound device uses. The library is
// loaded the first time the device opens, on the worker thread that opens it, so the program starts
// and shows its first screen without mapping the sound libraries at all.
struct SdlMixerLibrary {
    decltype(&::SDL_SetHint) setHint;
    decltype(&::SDL_InitSubSystem) initSubSystem;
    decltype(&::SDL_QuitSubSystem) quitSubSystem;
    decltype(&::SDL_Quit) quit;
    decltype(&::SDL_TLSCleanup) tlsCleanup;
    decltype(&::SDL_RWFromFile) rwFromFile;
    decltype(&::Mix_OpenAudio) openAudio;
    decltype(&::Mix_Init) init;
    decltype(&::Mix_Quit) mixQuit;
    decltype(&::Mix_AllocateChannels) allocateChannels;
    decltype(&::Mix_QuerySpec) querySpec;
    decltype(&::Mix_LoadWAV_RW) loadWavRw;
    decltype(&::Mix_FreeChunk) freeChunk;
    decltype(&::Mix_PlayChannelTimed) playChannelTimed;
    decltype(&::Mix_HaltChannel) haltChannel;
    decltype(&::Mix_CloseAudio) closeAudio;

    // Null when the library is not installed or lacks an entry point: the program is then silent.
    static const SdlMixerLibrary* load();
};

}  // namespace vexar
