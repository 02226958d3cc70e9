#pragma once
// Result codes, mode bits and plain structures of the sound mixer. The
// values the engine's sound layer depends on are fixed; the others (open
// states, the memory and handle errors and so on) are this mixer's own.
#include <cstdint>

namespace Kiv::Platform::FMOD {

using FMOD_RESULT = int32_t;
inline constexpr FMOD_RESULT FMOD_OK = 0;
inline constexpr FMOD_RESULT FMOD_ERR_FILE_EOF = 16;
inline constexpr FMOD_RESULT FMOD_ERR_FILE_NOTFOUND = 18;
// The mixer's own codes.
inline constexpr FMOD_RESULT FMOD_ERR_INVALID_HANDLE = 100;
inline constexpr FMOD_RESULT FMOD_ERR_INVALID_PARAM = 101;
inline constexpr FMOD_RESULT FMOD_ERR_MEMORY = 102;
inline constexpr FMOD_RESULT FMOD_ERR_FORMAT = 103;
inline constexpr FMOD_RESULT FMOD_ERR_FILE_BAD = 104;
inline constexpr FMOD_RESULT FMOD_ERR_NOTREADY = 105;
inline constexpr FMOD_RESULT FMOD_ERR_HEADER_MISMATCH = 106;
inline constexpr FMOD_RESULT FMOD_ERR_INITIALIZED = 107;
inline constexpr FMOD_RESULT FMOD_ERR_UNINITIALIZED = 108;
inline constexpr FMOD_RESULT FMOD_ERR_CHANNEL_ALLOC = 109;
inline constexpr FMOD_RESULT FMOD_ERR_STUDIO_NOT_LOADED = 110;
inline constexpr FMOD_RESULT FMOD_ERR_EVENT_NOTFOUND = 111;
inline constexpr FMOD_RESULT FMOD_ERR_INTERNAL = 112;

using FMOD_MODE = uint32_t;
inline constexpr FMOD_MODE FMOD_DEFAULT = 0x0;
inline constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
inline constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
inline constexpr FMOD_MODE FMOD_2D = 0x8;
inline constexpr FMOD_MODE FMOD_3D = 0x10;
inline constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;
inline constexpr FMOD_MODE FMOD_CREATECOMPRESSEDSAMPLE = 0x200;
inline constexpr FMOD_MODE FMOD_NONBLOCKING = 0x10000;
inline constexpr FMOD_MODE FMOD_3D_LINEARROLLOFF = 0x200000;
inline constexpr FMOD_MODE FMOD_LOWMEM = 0x8000000;

using FMOD_INITFLAGS = uint32_t;
inline constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0x0;
inline constexpr FMOD_INITFLAGS FMOD_INIT_3D_RIGHTHANDED = 0x4;
inline constexpr FMOD_INITFLAGS FMOD_INIT_VOL0_BECOMES_VIRTUAL = 0x20000;

using FMOD_MEMORY_TYPE = uint32_t;
inline constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_ALL = 0xFFFFFFFF;

using FMOD_DEBUG_FLAGS = uint32_t;
inline constexpr FMOD_DEBUG_FLAGS FMOD_DEBUG_LEVEL_NONE = 0x0;
using FMOD_DEBUG_MODE = int32_t;
inline constexpr FMOD_DEBUG_MODE FMOD_DEBUG_MODE_TTY = 0;

enum FMOD_OPENSTATE : int32_t {
    FMOD_OPENSTATE_READY = 0,
    FMOD_OPENSTATE_LOADING,
    FMOD_OPENSTATE_ERROR,
    FMOD_OPENSTATE_PLAYING,
};

enum FMOD_TIMEUNIT : uint32_t {
    FMOD_TIMEUNIT_MS = 1,
    FMOD_TIMEUNIT_PCM = 2,
};

enum FMOD_SOUND_TYPE : int32_t {
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_MPEG = 9,
    FMOD_SOUND_TYPE_OGGVORBIS = 10,
};

enum FMOD_SPEAKERMODE : int32_t {
    FMOD_SPEAKERMODE_DEFAULT = 0,
    FMOD_SPEAKERMODE_STEREO = 3,
};

struct FMOD_VECTOR {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct FMOD_3D_ATTRIBUTES {
    FMOD_VECTOR position;
    FMOD_VECTOR velocity;
    FMOD_VECTOR forward;
    FMOD_VECTOR up;
};

// Extra information for createSound: cbsize must be 224 (the size of this
// record); suggestedsoundtype is a hint only, the content decides.
struct FMOD_CREATESOUNDEXINFO {
    int32_t cbsize = 0;
    FMOD_SOUND_TYPE suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
    uint8_t reserved[216] = {};
};
static_assert(sizeof(FMOD_CREATESOUNDEXINFO) == 224);

struct FMOD_REVERB_PROPERTIES {
    float DecayTime = 0.0f;
    float EarlyDelay = 0.0f;
    float LateDelay = 0.0f;
    float HFReference = 0.0f;
    float HFDecayRatio = 0.0f;
    float Diffusion = 0.0f;
    float Density = 0.0f;
    float LowShelfFrequency = 0.0f;
    float LowShelfGain = 0.0f;
    float HighCut = 0.0f;
    float EarlyLateMix = 0.0f;
    float WetLevel = 0.0f;
};

// File callbacks: every file the mixer reads goes through them. Names are
// the caller's URLs; the handle is the callback's own.
using FMOD_FILE_OPEN_CALLBACK = FMOD_RESULT (*)(const char* name, uint32_t* filesize, void** handle, void* userdata);
using FMOD_FILE_CLOSE_CALLBACK = FMOD_RESULT (*)(void* handle, void* userdata);
using FMOD_FILE_READ_CALLBACK = FMOD_RESULT (*)(void* handle, void* buffer, uint32_t sizebytes, uint32_t* bytesread, void* userdata);
using FMOD_FILE_SEEK_CALLBACK = FMOD_RESULT (*)(void* handle, uint32_t pos, void* userdata);
// Asynchronous reads are not offered; the slots exist so callers pass null.
using FMOD_FILE_ASYNCREAD_CALLBACK = FMOD_RESULT (*)(void* info, void* userdata);
using FMOD_FILE_ASYNCCANCEL_CALLBACK = FMOD_RESULT (*)(void* info, void* userdata);

enum FMOD_CHANNELCONTROL_TYPE : int32_t {
    FMOD_CHANNELCONTROL_CHANNEL = 0,
    FMOD_CHANNELCONTROL_CHANNELGROUP,
};

enum FMOD_CHANNELCONTROL_CALLBACK_TYPE : int32_t {
    FMOD_CHANNELCONTROL_CALLBACK_END = 0,
    FMOD_CHANNELCONTROL_CALLBACK_VIRTUALVOICE,
};

class ChannelControl;
using FMOD_CHANNELCONTROL_CALLBACK = FMOD_RESULT (*)(ChannelControl* control, FMOD_CHANNELCONTROL_TYPE type,
    FMOD_CHANNELCONTROL_CALLBACK_TYPE callbackType, void* commandData1, void* commandData2);

// The mixer's fixed output format.
inline constexpr int32_t kMixRate = 48000;
inline constexpr int32_t kMixChannels = 2;

} // namespace Kiv::Platform::FMOD
