// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

namespace saboq {

// The SDL functions the audio service calls, from SDL's library loaded at first need instead of
// with the program: SDL brings the sound systems' libraries (PulseAudio, ALSA, their codecs,
// Wayland), a fifth of all the libraries the program would otherwise load and relocate before
// its first frame.
struct SdlLibrary
{
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus;
    decltype(&SDL_NewAudioStream) NewAudioStream;
    decltype(&SDL_FreeAudioStream) FreeAudioStream;
    decltype(&SDL_AudioStreamPut) AudioStreamPut;
    decltype(&SDL_AudioStreamGet) AudioStreamGet;
    decltype(&SDL_AudioStreamAvailable) AudioStreamAvailable;
    decltype(&SDL_AudioStreamFlush) AudioStreamFlush;
    decltype(&SDL_AudioStreamClear) AudioStreamClear;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
    decltype(&SDL_GetNumAudioDevices) GetNumAudioDevices;
    decltype(&SDL_free) free;
    // Since SDL 2.24; nullptr in an older library.
    decltype(&SDL_GetDefaultAudioInfo) GetDefaultAudioInfo;
};

// Loads the library at the first call, from any thread; later calls return the same. nullptr
// when it or one of its functions is missing: there is then no sound output.
const SdlLibrary* sdlLibrary();

} // namespace saboq
