#pragma once
// The only way to the GPU: one table of back-end entry points, filled at
// renderer start for the back-end kind the system reports. Callers use the
// forwarding functions of Kiv::Rasterizer::Backend and the member
// operations of the back-end records (Texture, Buffer, IndexBuffer,
// VertexLayout, Program); with no back end (kind 0) the table stays empty
// and every forwarding function does nothing and answers false, 0 or null.
// Frame-thread only, except where a record's operation says otherwise.
#include <cstddef>
#include <cstdint>

namespace Kiv::Rasterizer {

struct Buffer;
struct IndexBuffer;
struct Program;
struct Texture;
struct TextureLevel;
struct VertexLayout;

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

    // Buffers.
    void (*mpBufferConstruct)(Buffer* buffer);
    void (*mpBufferDestroy)(Buffer* buffer);
    bool (*mpBufferCreate)(Buffer* buffer, uint32_t length, uint32_t flags, const void* bytes);
    void (*mpBufferRelease)(Buffer* buffer);
    void (*mpBufferLock)(Buffer* buffer);
    void (*mpBufferUnlock)(Buffer* buffer);
    void* (*mpBufferContents)(Buffer* buffer);
    // Index buffers.
    void (*mpIndexBufferConstruct)(IndexBuffer* buffer);
    void (*mpIndexBufferDestroy)(IndexBuffer* buffer);
    void (*mpIndexBufferReset)(IndexBuffer* buffer);
    bool (*mpIndexBufferCreate)(IndexBuffer* buffer, const void* indexes, uint32_t count, uint32_t kind);
    // Programs.
    void (*mpProgramConstruct)(Program* program);
    void (*mpProgramDestroy)(Program* program);
    void (*mpProgramLoad)(Program* program, const uint8_t* record, uint32_t length);
    uint32_t (*mpProgramGetSortKey)(const Program* program);
    uint32_t (*mpProgramMapConstantSlot)(const Program* program, uint32_t slot);
    void (*mpUseProgram)(const Program* program);
    Program* (*mpGetBuiltinProgram)(uint32_t index);
    void (*mpUseBuiltinProgram)(uint32_t index);
    // Textures.
    void (*mpTextureConstruct)(Texture* texture);
    void (*mpTextureDestroy)(Texture* texture);
    void (*mpTextureSetFlags)(Texture* texture, uint32_t flags);
    void (*mpTextureRelease)(Texture* texture);
    void (*mpTextureCreate)(Texture* texture, const uint8_t* data, size_t length, uint32_t width, uint32_t height,
                            uint32_t levelCount, uint32_t format, uint32_t firstLevel, uint32_t rowLength);
    void (*mpTextureCreateFromLevels)(Texture* texture, const TextureLevel* levels, int32_t count, uint32_t format,
                                      uint32_t width, uint32_t height, uint32_t rowLength);
    void (*mpTextureSetAddressModes)(Texture* texture, uint32_t s, uint32_t t, uint32_t r);
    void (*mpTextureSetFilters)(Texture* texture, uint32_t minification, uint32_t magnification, uint32_t mip);
    void (*mpTextureSetLodRange)(Texture* texture, float minimum, float maximum);
    void (*mpTextureSetLodBias)(Texture* texture, float bias);
    uint32_t (*mpTextureGetAddressModeS)(const Texture* texture);
    uint32_t (*mpTextureGetAddressModeT)(const Texture* texture);
    uint32_t (*mpTextureGetAddressModeR)(const Texture* texture);
    uint32_t (*mpTextureGetMinFilter)(const Texture* texture);
    uint32_t (*mpTextureGetMagFilter)(const Texture* texture);
    uint32_t (*mpTextureGetMipFilter)(const Texture* texture);
    uint32_t (*mpTextureGetFormat)(const Texture* texture);
    uint32_t (*mpTextureGetTextureWidth)(const Texture* texture);
    uint32_t (*mpTextureGetTextureHeight)(const Texture* texture);
    uint32_t (*mpTextureGetWidth)(const Texture* texture);
    uint32_t (*mpTextureGetHeight)(const Texture* texture);
    bool (*mpTextureIsMemoryless)(const Texture* texture);
    bool (*mpTextureIsValid)(const Texture* texture);
    Texture* (*mpGetBuiltinTexture)(uint32_t index);
    // Vertex layouts.
    void (*mpLayoutConstruct)(VertexLayout* layout);
    void (*mpLayoutDestroy)(VertexLayout* layout);
    void (*mpLayoutReset)(VertexLayout* layout, uint32_t vertexCount);
    void (*mpLayoutRelease)(VertexLayout* layout);
    int32_t (*mpLayoutAddBuffer)(VertexLayout* layout, const void* bytes, uint32_t length, uint32_t usage,
                                 uint32_t stride);
    void (*mpLayoutAddAttribute)(VertexLayout* layout, uint32_t slot, uint32_t buffer, uint32_t type,
                                 uint32_t count, uint32_t offset, bool addToStride);
    void (*mpLayoutLock)(VertexLayout* layout);
    void (*mpLayoutUnlock)(VertexLayout* layout);
    void* (*mpLayoutBufferContents)(VertexLayout* layout, uint32_t buffer);
    void* (*mpLayoutAttributePointer)(VertexLayout* layout, uint32_t slot);
    uint32_t (*mpLayoutAttributeStride)(const VertexLayout* layout, uint32_t slot);
    uint32_t (*mpLayoutGetVertexCount)(const VertexLayout* layout);
    void (*mpBindVertexLayout)(const VertexLayout* layout, uint32_t attributeMask, uint32_t untouchedMask);
    // Draw constants and textures.
    void (*mpSetConstantFloat)(uint32_t slot, float value);
    void (*mpSetConstantVec2)(uint32_t slot, const float* value);
    void (*mpSetConstantVec3)(uint32_t slot, const float* value);
    void (*mpSetConstantVec4)(uint32_t slot, const float* value);
    void (*mpBindTexture)(uint32_t slot, Texture* texture);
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
// 0 presents at once, n > 0 no sooner than 1 / (60 div n) s after the last
// (an interval above 60 is taken as 60).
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

// The draw state takes the program's two functions; constants written
// before are no longer uploaded.
inline void useProgram(const Program* program)
{
    if (gBackendTable.mpUseProgram)
        gBackendTable.mpUseProgram(program);
}
// Slots 0 to 74; null for slot 33 and outside the range.
inline Program* getBuiltinProgram(uint32_t index)
{
    return gBackendTable.mpGetBuiltinProgram ? gBackendTable.mpGetBuiltinProgram(index) : nullptr;
}
inline void useBuiltinProgram(uint32_t index)
{
    if (gBackendTable.mpUseBuiltinProgram)
        gBackendTable.mpUseBuiltinProgram(index);
}
// 0 white, 1 transparent black, 2 the 4 x 4 test pattern; null otherwise.
inline Texture* getBuiltinTexture(uint32_t index)
{
    return gBackendTable.mpGetBuiltinTexture ? gBackendTable.mpGetBuiltinTexture(index) : nullptr;
}
// Attribute slots in attributeMask that the layout holds in a vertex
// buffer (usage with bit 2) are bound to it; the other slots outside
// untouchedMask become empty; slots in untouchedMask keep their binding.
inline void bindVertexLayout(const VertexLayout* layout, uint32_t attributeMask, uint32_t untouchedMask)
{
    if (gBackendTable.mpBindVertexLayout)
        gBackendTable.mpBindVertexLayout(layout, attributeMask, untouchedMask);
}

// Constant vector slot of the bound program; vec2 and vec3 fill the
// vector's first components.
inline void setConstantFloat(uint32_t slot, float value)
{
    if (gBackendTable.mpSetConstantFloat)
        gBackendTable.mpSetConstantFloat(slot, value);
}
inline void setConstantVec2(uint32_t slot, const float* value)
{
    if (gBackendTable.mpSetConstantVec2)
        gBackendTable.mpSetConstantVec2(slot, value);
}
inline void setConstantVec3(uint32_t slot, const float* value)
{
    if (gBackendTable.mpSetConstantVec3)
        gBackendTable.mpSetConstantVec3(slot, value);
}
inline void setConstantVec4(uint32_t slot, const float* value)
{
    if (gBackendTable.mpSetConstantVec4)
        gBackendTable.mpSetConstantVec4(slot, value);
}
// Texture slots 0 to 15.
inline void bindTexture(uint32_t slot, Texture* texture)
{
    if (gBackendTable.mpBindTexture)
        gBackendTable.mpBindTexture(slot, texture);
}

} // namespace Backend

} // namespace Kiv::Rasterizer
