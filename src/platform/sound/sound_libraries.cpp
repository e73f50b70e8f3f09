/*
 * Loads libmpg123 and ALSA at run time and counts their users, so that nested or concurrent uses
 * share one loaded copy. A LibraryUse constructor locks the state kept for its library, opens the
 * file and fills the table of function pointers if the count is zero, then raises the count. The
 * destructor lowers it and closes the library at zero. A failed load leaves the count at zero, so
 * the next use tries again.
 */
#include "platform/sound/sound_libraries.h"

#include <dlfcn.h>

#include <mutex>
#include <utility>

namespace vexar {
namespace {

constexpr const char* mpg123File = "libmpg123.so.0";
constexpr const char* alsaFile = "libasound.so.2";

template <class Function>
bool resolve(void* library, const char* name, Function& function) {
    // The cast is unchecked: the name must be that of the function whose type the member was
    // declared with.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool resolveAll(void* library, Mpg123Library& api) {
    const bool complete =
        resolve(library, "mpg123_init", api.init) && resolve(library, "mpg123_new", api.newHandle) &&
        resolve(library, "mpg123_delete", api.deleteHandle) &&
        resolve(library, "mpg123_format_none", api.formatNone) &&
        resolve(library, "mpg123_format2", api.format) &&
        resolve(library, "mpg123_open_feed", api.openFeed) && resolve(library, "mpg123_decode", api.decode) &&
        resolve(library, "mpg123_getformat", api.getFormat);
    // Reached by && only once every pointer is set; a failed init counts as a failed load.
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

const char* fileOf(const Mpg123Library&) {
    return mpg123File;
}
const char* fileOf(const AlsaLibrary&) {
    return alsaFile;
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
    // One state per Api type, so the two libraries have separate locks and counts.
    static Loaded<Api> state;
    return state;
}

}  // namespace

template <class Api>
LibraryUse<Api>::LibraryUse() : api_(nullptr) {
    Loaded<Api>& state = loaded<Api>();
    // Held through the whole load: a second thread waits here, then finds the table complete.
    const std::lock_guard lock(state.mutex);
    if (state.uses == 0) {
        // RTLD_NOW makes unresolved symbols fail here, not at a later call; RTLD_LOCAL keeps the
        // library's symbols from libraries loaded afterwards.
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
    // A use that failed to load was never counted, so it must not lower the count.
    if (!api_) {
        return;
    }
    Loaded<Api>& state = loaded<Api>();
    const std::lock_guard lock(state.mutex);
    // Two nested uses take the count 1, 2, 1, 0; only the last step unloads. The table's pointers
    // then dangle until the next load fills them again.
    if (--state.uses == 0) {
        dlclose(std::exchange(state.library, nullptr));
    }
}

// The member definitions are visible only here, so each library needs its instantiation, besides
// its fileOf and resolveAll overloads.
template class LibraryUse<Mpg123Library>;
template class LibraryUse<AlsaLibrary>;

}  // namespace vexar
