#pragma once
// Flags, states and records of the event layer above the mixer.
#include "Platform/FMOD/FMODTypes.h"

namespace Kiv::Platform::FMOD::Studio {

// The one interface version this layer accepts at creation.
inline constexpr uint32_t FMOD_VERSION = 0x00020220;

using FMOD_STUDIO_INITFLAGS = uint32_t;
inline constexpr FMOD_STUDIO_INITFLAGS FMOD_STUDIO_INIT_NORMAL = 0x0;

using FMOD_STUDIO_LOAD_BANK_FLAGS = uint32_t;
inline constexpr FMOD_STUDIO_LOAD_BANK_FLAGS FMOD_STUDIO_LOAD_BANK_NORMAL = 0x0;
inline constexpr FMOD_STUDIO_LOAD_BANK_FLAGS FMOD_STUDIO_LOAD_BANK_NONBLOCKING = 0x1;

enum FMOD_STUDIO_LOADING_STATE : int32_t {
    FMOD_STUDIO_LOADING_STATE_UNLOADING = 0,
    FMOD_STUDIO_LOADING_STATE_UNLOADED,
    FMOD_STUDIO_LOADING_STATE_LOADING,
    FMOD_STUDIO_LOADING_STATE_LOADED,
    FMOD_STUDIO_LOADING_STATE_ERROR,
};

enum FMOD_STUDIO_PLAYBACK_STATE : int32_t {
    FMOD_STUDIO_PLAYBACK_PLAYING = 0,
    FMOD_STUDIO_PLAYBACK_SUSTAINING,
    FMOD_STUDIO_PLAYBACK_STOPPED,
    FMOD_STUDIO_PLAYBACK_STARTING,
    FMOD_STUDIO_PLAYBACK_STOPPING,
};

enum FMOD_STUDIO_STOP_MODE : int32_t {
    FMOD_STUDIO_STOP_ALLOWFADEOUT = 0,
    FMOD_STUDIO_STOP_IMMEDIATE,
};

using FMOD_STUDIO_PARAMETER_FLAGS = uint32_t;
inline constexpr FMOD_STUDIO_PARAMETER_FLAGS FMOD_STUDIO_PARAMETER_GLOBAL = 0x4;

struct FMOD_STUDIO_PARAMETER_ID {
    uint32_t data1 = 0;
    uint32_t data2 = 0;
};

// `name` points into the bank that declares the parameter and lives as
// long as it stays loaded.
struct FMOD_STUDIO_PARAMETER_DESCRIPTION {
    const char* name = nullptr;
    FMOD_STUDIO_PARAMETER_ID id;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultvalue = 0.0f;
    FMOD_STUDIO_PARAMETER_FLAGS flags = 0;
};

} // namespace Kiv::Platform::FMOD::Studio
