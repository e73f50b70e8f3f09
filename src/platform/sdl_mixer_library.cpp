/*
 * Loads SDL2_mixer on first use and fills one table of function pointers that all callers share.
 * SDL's own functions are found through the same handle, because dlsym also searches the libraries
 * the mixer depends on.
 */
#include "platform/sdl_mixer_library.h"

#include <dlfcn.h>

#include <mutex>

namespace vexar {
namespace {

constexpr const char* kLibraryFile = "libSDL2_mixer-2.0.so.0";

template <class Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const SdlMixerLibrary* loadOnce() {
    // RTLD_NOW binds the library's symbols here, so an unresolved one makes loading fail instead
    // of surfacing during a later call.
    void* library = dlopen(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return nullptr;
    }
    // Kept for the rest of the run: the library is never unloaded once loaded.
    static SdlMixerLibrary api{};
    // The chain stops at the first name not found, leaving the later pointers null, so a partly
    // filled table is never handed out.
    const bool complete =
        resolve(library, "SDL_SetHint", api.setHint) &&
        resolve(library, "SDL_InitSubSystem", api.initSubSystem) &&
        resolve(library, "SDL_QuitSubSystem", api.quitSubSystem) && resolve(library, "SDL_Quit", api.quit) &&
        resolve(library, "SDL_TLSCleanup", api.tlsCleanup) &&
        resolve(library, "SDL_RWFromFile", api.rwFromFile) &&
        resolve(library, "Mix_OpenAudio", api.openAudio) && resolve(library, "Mix_Init", api.init) &&
        resolve(library, "Mix_Quit", api.mixQuit) &&
        resolve(library, "Mix_AllocateChannels", api.allocateChannels) &&
        resolve(library, "Mix_QuerySpec", api.querySpec) &&
        resolve(library, "Mix_LoadWAV_RW", api.loadWavRw) &&
        resolve(library, "Mix_FreeChunk", api.freeChunk) &&
        resolve(library, "Mix_PlayChannelTimed", api.playChannelTimed) &&
        resolve(library, "Mix_HaltChannel", api.haltChannel) &&
        resolve(library, "Mix_CloseAudio", api.closeAudio);
    return complete ? &api : nullptr;
}

}  // namespace

const SdlMixerLibrary* SdlMixerLibrary::load() {
    static std::once_flag once;
    static const SdlMixerLibrary* loaded = nullptr;
    // Threads arriving together wait for the one that loads. A failure is remembered as null and
    // not retried.
    std::call_once(once, [] { loaded = loadOnce(); });
    return loaded;
}

}  // namespace vexar
