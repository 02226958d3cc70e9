#pragma once
// The only way to the GPU: one table of back-end entry points, filled at
// renderer start for the back-end kind the system reports. Callers use the
// forwarding functions of Kiv::Rasterizer::Backend; with no back end (kind
// 0) the table stays empty and every forwarding function does nothing and
// answers false or 0. Frame-thread only.
#include <cstdint>

namespace Kiv::Rasterizer {

// Back-end kinds. Only Metal exists in this system.
enum : int32_t {
    kBackendNone = 0,
    kBackendMetal = 1,
};

// Size of the destination of getDeviceName.
constexpr uint32_t kDeviceNameSize = 128;

struct BackendTable {
    // Lifecycle and frame.
    void (*mpInit)();
    void (*mpShutdown)();
    void (*mpBeginFrame)(int32_t unused);
    void (*mpEndFrame)();
    void (*mpPrepareSuspend)();
    void (*mpSuspend)();
    void (*mpResume)();
    void (*mpSetSwapInterval)(uint32_t interval);
    // Device queries.
    bool (*mpSupportsFeature)(uint32_t feature);
    bool (*mpGetDeviceName)(char* destination, uint32_t wanted);
    // The particle system's hint before some of its draws.
    void (*mpSetParticleHint)(void* object, int32_t value);
};

// The table; all entries empty until bindBackend fills them.
extern BackendTable gBackendTable;

// 1 (Metal) when the system device exists, else 0.
int32_t getBackendKind();
// Fills the table for the kind; any kind but 1 leaves it empty.
void bindBackend(int32_t kind);
// Binds the reported kind and runs the back end's init.
void startBackend();

namespace Backend {

inline void init()
{
    if (gBackendTable.mpInit)
        gBackendTable.mpInit();
}
inline void shutdown()
{
    if (gBackendTable.mpShutdown)
        gBackendTable.mpShutdown();
}
inline void beginFrame(int32_t unused)
{
    if (gBackendTable.mpBeginFrame)
        gBackendTable.mpBeginFrame(unused);
}
inline void endFrame()
{
    if (gBackendTable.mpEndFrame)
        gBackendTable.mpEndFrame();
}
inline void prepareSuspend()
{
    if (gBackendTable.mpPrepareSuspend)
        gBackendTable.mpPrepareSuspend();
}
inline void suspend()
{
    if (gBackendTable.mpSuspend)
        gBackendTable.mpSuspend();
}
inline void resume()
{
    if (gBackendTable.mpResume)
        gBackendTable.mpResume();
}
// 0 presents at once, n > 0 no sooner than 1 / (60 div n) s after the last.
inline void setSwapInterval(uint32_t interval)
{
    if (gBackendTable.mpSetSwapInterval)
        gBackendTable.mpSetSwapInterval(interval);
}
inline bool supportsFeature(uint32_t feature)
{
    return gBackendTable.mpSupportsFeature && gBackendTable.mpSupportsFeature(feature);
}
// With wanted non-zero writes the device's name, terminated, into the
// kDeviceNameSize bytes at destination; with 0 leaves it untouched.
inline bool getDeviceName(char* destination, uint32_t wanted)
{
    return gBackendTable.mpGetDeviceName && gBackendTable.mpGetDeviceName(destination, wanted);
}
inline void setParticleHint(void* object, int32_t value)
{
    if (gBackendTable.mpSetParticleHint)
        gBackendTable.mpSetParticleHint(object, value);
}

} // namespace Backend

} // namespace Kiv::Rasterizer
