// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sdllibrary.h"

#include <QtGlobal>
#include <dlfcn.h>
#include <optional>

namespace saboq {

namespace {

// Binds SDL's audio functions at run time: the first sdlLibrary() call runs load(), which opens
// the shared library and fills a table of function pointers through resolve(), and later calls
// reuse that result.
constexpr char kLibrary[] = "libSDL2-2.0.so.0";

template <typename Function> bool resolve(void* library, const char* name, Function& function)
{
    // The pointer type comes from the field passed in, so the symbol name must match that field:
    // dlsym checks no signature.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<SdlLibrary> load()
{
    // RTLD_NOW makes an unresolvable function symbol fail here instead of at some later call;
    // RTLD_LOCAL keeps SDL's symbols out of the lookups of libraries loaded afterwards.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qWarning("No sound output: %s", dlerror());
        return std::nullopt;
    }
    // Never unloaded: SDL's threads and atexit handlers live in it.
    SdlLibrary f{};
    // The chain stops at the first missing symbol, so the dlerror() below still describes that
    // one.
    const bool all = resolve(library, "SDL_SetHint", f.SetHint) &&
                     resolve(library, "SDL_InitSubSystem", f.InitSubSystem) &&
                     resolve(library, "SDL_QuitSubSystem", f.QuitSubSystem) &&
                     resolve(library, "SDL_OpenAudioDevice", f.OpenAudioDevice) &&
                     resolve(library, "SDL_PauseAudioDevice", f.PauseAudioDevice) &&
                     resolve(library, "SDL_CloseAudioDevice", f.CloseAudioDevice) &&
                     resolve(library, "SDL_GetAudioDeviceStatus", f.GetAudioDeviceStatus) &&
                     resolve(library, "SDL_NewAudioStream", f.NewAudioStream) &&
                     resolve(library, "SDL_FreeAudioStream", f.FreeAudioStream) &&
                     resolve(library, "SDL_AudioStreamPut", f.AudioStreamPut) &&
                     resolve(library, "SDL_AudioStreamGet", f.AudioStreamGet) &&
                     resolve(library, "SDL_AudioStreamAvailable", f.AudioStreamAvailable) &&
                     resolve(library, "SDL_AudioStreamFlush", f.AudioStreamFlush) &&
                     resolve(library, "SDL_AudioStreamClear", f.AudioStreamClear) &&
                     resolve(library, "SDL_GetCurrentAudioDriver", f.GetCurrentAudioDriver) &&
                     resolve(library, "SDL_GetNumAudioDevices", f.GetNumAudioDevices) &&
                     resolve(library, "SDL_free", f.free);
    if (!all) {
        qWarning("No sound output: %s lacks %s", kLibrary, dlerror());
        return std::nullopt;
    }
    // Kept out of the chain and its result ignored: a library without it still loads, with this
    // pointer null, so test it before calling.
    resolve(library, "SDL_GetDefaultAudioInfo", f.GetDefaultAudioInfo);
    return f;
}

} // namespace

const SdlLibrary* sdlLibrary()
{
    // Initialized once even when threads race here, the others waiting; a failure is kept too, so
    // loading is not retried.
    static const std::optional<SdlLibrary> library = load();
    return library ? &*library : nullptr;
}

} // namespace saboq
