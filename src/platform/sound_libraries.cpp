#include "platform/sound_libraries.h"

#include <dlfcn.h>
#include <limits.h>
#include <pthread.h>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vexar {
namespace {

constexpr const char* sdlFile = "libSDL2-2.0.so.0";
constexpr const char* mpg123File = "libmpg123.so.0";
constexpr const char* alsaFile = "libasound.so.2";

template <class Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool resolveAll(void* library, SdlLibrary& api) {
    return resolve(library, "SDL_SetHint", api.setHint) &&
           resolve(library, "SDL_InitSubSystem", api.initSubSystem) &&
           resolve(library, "SDL_QuitSubSystem", api.quitSubSystem) &&
           resolve(library, "SDL_Quit", api.quit) && resolve(library, "SDL_TLSCreate", api.tlsCreate) &&
           resolve(library, "SDL_TLSSet", api.tlsSet) && resolve(library, "SDL_TLSCleanup", api.tlsCleanup) &&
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
}

bool resolveAll(void* library, Mpg123Library& api) {
    const bool complete =
        resolve(library, "mpg123_init", api.init) && resolve(library, "mpg123_new", api.newHandle) &&
        resolve(library, "mpg123_delete", api.deleteHandle) &&
        resolve(library, "mpg123_format_none", api.formatNone) &&
        resolve(library, "mpg123_format2", api.format) &&
        resolve(library, "mpg123_open_feed", api.openFeed) && resolve(library, "mpg123_decode", api.decode) &&
        resolve(library, "mpg123_getformat", api.getFormat);
    return complete && api.init() == MPG123_OK;
}

bool resolveAll(void* library, AlsaLibrary& api) {
    return resolve(library, "snd_pcm_open", api.open) && resolve(library, "snd_pcm_close", api.close) &&
           resolve(library, "snd_pcm_hw_params_malloc", api.hwParamsMalloc) &&
           resolve(library, "snd_pcm_hw_params_free", api.hwParamsFree) &&
           resolve(library, "snd_pcm_hw_params_any", api.hwParamsAny) &&
           resolve(library, "snd_pcm_hw_params_set_access", api.hwParamsSetAccess) &&
           resolve(library, "snd_pcm_hw_params_set_format", api.hwParamsSetFormat) &&
           resolve(library, "snd_pcm_hw_params_set_channels", api.hwParamsSetChannels) &&
           resolve(library, "snd_pcm_hw_params_set_rate_resample", api.hwParamsSetRateResample) &&
           resolve(library, "snd_pcm_hw_params_set_rate", api.hwParamsSetRate) &&
           resolve(library, "snd_pcm_hw_params_set_period_size_near", api.hwParamsSetPeriodSizeNear) &&
           resolve(library, "snd_pcm_hw_params_set_buffer_size_near", api.hwParamsSetBufferSizeNear) &&
           resolve(library, "snd_pcm_hw_params", api.hwParams) &&
           resolve(library, "snd_pcm_wait", api.wait) && resolve(library, "snd_pcm_avail", api.avail) &&
           resolve(library, "snd_pcm_writei", api.writei) &&
           resolve(library, "snd_pcm_recover", api.recover) &&
           resolve(library, "snd_lib_error_set_handler", api.setErrorHandler) &&
           resolve(library, "snd_config_update_free_global", api.freeGlobalConfiguration);
}

const char* fileOf(const SdlLibrary&) {
    return sdlFile;
}
const char* fileOf(const Mpg123Library&) {
    return mpg123File;
}
const char* fileOf(const AlsaLibrary&) {
    return alsaFile;
}

// SDL keeps an error text and other data for every thread that called it, and frees them only for its
// own threads: a use ends by freeing this thread's.
void endOnThisThread(const SdlLibrary& sdl) {
    sdl.tlsCleanup();
}
// The other libraries keep nothing for a thread that a use must free.
template <class Api>
void endOnThisThread(const Api&) {}

// SDL files each thread's data under one POSIX thread key, which it creates when first needed and never
// deletes. Loaded again and again, it would take a new key each time until the process had none left
// (glibc has 1024; other libraries then fail, some of them fatally). The key is the one whose value on
// this thread SDL_TLSCleanup clears, once SDL has been made to keep something for this thread.
std::optional<pthread_key_t> sdlThreadKey(const SdlLibrary& sdl) {
    static const int something = 0;
    sdl.tlsSet(sdl.tlsCreate(), &something, nullptr);
    std::vector<void*> before(PTHREAD_KEYS_MAX);
    for (pthread_key_t key = 0; key < PTHREAD_KEYS_MAX; ++key) {
        before[key] = pthread_getspecific(key);
    }
    sdl.tlsCleanup();
    std::optional<pthread_key_t> found;
    for (pthread_key_t key = 0; key < PTHREAD_KEYS_MAX; ++key) {
        if (before[key] && !pthread_getspecific(key)) {
            if (found) {
                return std::nullopt;  // not told apart: better SDL kept than another library's key deleted
            }
            found = key;
        }
    }
    return found;
}

// ALSA, which SDL brings along, keeps its parsed configuration and the plug-ins it opened for it (the
// one that reaches PulseAudio among them, which holds ALSA itself in the process) until it is told to
// let go of them.
void releaseAlsa() {
    if (void* alsa = dlopen(alsaFile, RTLD_NOW | RTLD_NOLOAD)) {
        using FreeGlobal = int (*)();
        if (auto freeGlobal = reinterpret_cast<FreeGlobal>(dlsym(alsa, "snd_config_update_free_global"))) {
            freeGlobal();
        }
        dlclose(alsa);
    }
}

void unload(void* library, const SdlLibrary& sdl) {
    // No use is left, so no thread is inside SDL or ALSA: SDL's hints and this thread's data can go,
    // and all that ALSA holds.
    sdl.quit();
    releaseAlsa();
    const std::optional<pthread_key_t> key = sdlThreadKey(sdl);
    if (!key) {
        // Unloaded now, SDL would take a key of its own at every load until none were left: it stays
        // loaded for the rest of the run instead, and its next load finds it in the process.
        return;
    }
    dlclose(library);
    if (void* still = dlopen(sdlFile, RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(still);  // someone else keeps SDL loaded, and so its key
        return;
    }
    pthread_key_delete(*key);
}

template <class Api>
void unload(void* library, const Api&) {
    dlclose(library);
}

template <class Api>
struct Loaded {
    std::mutex mutex;  // guards everything below
    int uses = 0;
    void* library = nullptr;
    Api api{};
};

template <class Api>
Loaded<Api>& loaded() {
    static Loaded<Api> state;
    return state;
}

}  // namespace

template <class Api>
LibraryUse<Api>::LibraryUse() : api_(nullptr) {
    Loaded<Api>& state = loaded<Api>();
    const std::lock_guard lock(state.mutex);
    if (state.uses == 0) {
        void* library = dlopen(fileOf(state.api), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            return;
        }
        if (!resolveAll(library, state.api)) {
            dlclose(library);
            return;
        }
        state.library = library;
    }
    ++state.uses;
    api_ = &state.api;
}

template <class Api>
LibraryUse<Api>::~LibraryUse() {
    if (!api_) {
        return;
    }
    Loaded<Api>& state = loaded<Api>();
    const std::lock_guard lock(state.mutex);
    endOnThisThread(state.api);
    if (--state.uses == 0) {
        unload(std::exchange(state.library, nullptr), state.api);
    }
}

template class LibraryUse<SdlLibrary>;
template class LibraryUse<Mpg123Library>;
template class LibraryUse<AlsaLibrary>;

}  // namespace vexar
