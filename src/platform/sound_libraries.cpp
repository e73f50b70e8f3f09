#include "platform/sound_libraries.h"

#include <dlfcn.h>

#include <mutex>

namespace vexar {
namespace {

template <class Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Kept for the rest of the run once loaded: a library is never unloaded.
template <class Api, class Load>
const Api* loadOnce(std::once_flag& once, const char* file, Load resolveAll) {
    static Api api{};
    static const Api* loaded = nullptr;
    std::call_once(once, [&] {
        if (void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL); library && resolveAll(library, api)) {
            loaded = &api;
        }
    });
    return loaded;
}

}  // namespace

const SdlLibrary* SdlLibrary::load() {
    static std::once_flag once;
    return loadOnce<SdlLibrary>(once, "libSDL2-2.0.so.0", [](void* library, SdlLibrary& api) {
        return resolve(library, "SDL_SetHint", api.setHint) &&
               resolve(library, "SDL_InitSubSystem", api.initSubSystem) &&
               resolve(library, "SDL_QuitSubSystem", api.quitSubSystem) &&
               resolve(library, "SDL_Quit", api.quit) && resolve(library, "SDL_TLSCleanup", api.tlsCleanup) &&
               resolve(library, "SDL_OpenAudioDevice", api.openAudioDevice) &&
               resolve(library, "SDL_PauseAudioDevice", api.pauseAudioDevice) &&
               resolve(library, "SDL_CloseAudioDevice", api.closeAudioDevice) &&
               resolve(library, "SDL_RWFromConstMem", api.rwFromConstMem) &&
               resolve(library, "SDL_LoadWAV_RW", api.loadWavRw) &&
               resolve(library, "SDL_FreeWAV", api.freeWav) &&
               resolve(library, "SDL_NewAudioStream", api.newAudioStream) &&
               resolve(library, "SDL_AudioStreamPut", api.audioStreamPut) &&
               resolve(library, "SDL_AudioStreamFlush", api.audioStreamFlush) &&
               resolve(library, "SDL_AudioStreamAvailable", api.audioStreamAvailable) &&
               resolve(library, "SDL_AudioStreamGet", api.audioStreamGet) &&
               resolve(library, "SDL_FreeAudioStream", api.freeAudioStream);
    });
}

const Mpg123Library* Mpg123Library::load() {
    static std::once_flag once;
    return loadOnce<Mpg123Library>(once, "libmpg123.so.0", [](void* library, Mpg123Library& api) {
        const bool complete = resolve(library, "mpg123_init", api.init) &&
                              resolve(library, "mpg123_new", api.newHandle) &&
                              resolve(library, "mpg123_delete", api.deleteHandle) &&
                              resolve(library, "mpg123_format_none", api.formatNone) &&
                              resolve(library, "mpg123_format2", api.format) &&
                              resolve(library, "mpg123_open_feed", api.openFeed) &&
                              resolve(library, "mpg123_decode", api.decode) &&
                              resolve(library, "mpg123_getformat", api.getFormat);
        return complete && api.init() == MPG123_OK;
    });
}

}  // namespace vexar
