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
struct PassDescription;
struct Program;
struct RenderTarget;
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
    void (*mpSetRenderMode)(int32_t mode);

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

    // Draw state (RenderState.h holds the packed words and enumerations).
    void (*mpSetRenderState)(uint64_t first, uint64_t second);
    void (*mpSetDepthCompare)(uint32_t compare);
    void (*mpSetDepthWrite)(bool on);
    void (*mpSetCullMode)(uint32_t mode);
    void (*mpSetBlendOperation)(uint32_t color, uint32_t alpha);
    void (*mpSetBlendFactors)(uint32_t blendOffMask, uint32_t sourceColor, uint32_t destColor, uint32_t sourceAlpha,
                              uint32_t destAlpha);
    void (*mpSetColorWriteMask)(bool red, bool green, uint32_t blue, bool alpha);
    void (*mpSetDepthBias)(bool on, uint32_t reserved, float slopeFactor, float constantBias);
    void (*mpSetViewport)(int32_t x, int32_t y, int32_t width, int32_t height);
    void (*mpSetScissor)(int32_t x, int32_t y, int32_t width, int32_t height);
    void (*mpSetMatrix)(uint32_t kind, const float* values);
    void (*mpSetConstantFloat)(uint32_t slot, float x);
    void (*mpSetConstantVec2)(uint32_t slot, const float* values);
    void (*mpSetConstantVec3)(uint32_t slot, const float* values);
    void (*mpSetConstantVec4)(uint32_t slot, const float* values);
    void (*mpBindTexture)(uint32_t slot, Texture* texture);
    void (*mpBindFragmentBuffer)(uint32_t slot, Buffer* buffer);
    void (*mpSetPassBlock)(const void* bytes, uint32_t size);
    void (*mpSetMatrixPalette)(const float* matrices, uint32_t count);
    // Draws.
    void (*mpDraw)(uint32_t primitive, const VertexLayout* layout, uint32_t firstVertex, uint32_t vertexCount,
                   uint32_t attributeMask, uint32_t untouchedMask);
    void (*mpDrawIndexed)(uint32_t primitive, const IndexBuffer* indexes, const VertexLayout* layout,
                          uint32_t firstIndex, uint32_t indexCount, uint32_t attributeMask, uint32_t untouchedMask);
    void (*mpDrawFullscreenQuad)(const float* color);
    void (*mpClear)(const float* color, uint32_t stencil, float depth);
    // Passes and pipeline creation.
    void (*mpBeginPass)(RenderTarget* target, const PassDescription* description);
    void (*mpEndPass)();
    void (*mpPushAsyncPipelineCreation)(uint8_t flag);
    void (*mpPopAsyncPipelineCreation)();
    // Render targets.
    void (*mpTargetConstruct)(RenderTarget* target);
    void (*mpTargetDestroy)(RenderTarget* target);
    void (*mpTargetSetSize)(RenderTarget* target, uint32_t width, uint32_t height);
    void (*mpTargetReset)(RenderTarget* target);
    void (*mpTargetSetColorTexture)(RenderTarget* target, uint32_t index, Texture* texture);
    void (*mpTargetSetDepthTexture)(RenderTarget* target, Texture* texture);
    void (*mpTargetSetStencilTexture)(RenderTarget* target, Texture* texture);
    uint32_t (*mpTargetGetWidth)(const RenderTarget* target);
    uint32_t (*mpTargetGetHeight)(const RenderTarget* target);
    Texture* (*mpTargetGetColorTexture)(const RenderTarget* target, uint32_t index);
    Texture* (*mpTargetGetDepthTexture)(const RenderTarget* target);
    bool (*mpTargetUsesTexture)(const RenderTarget* target, const Texture* texture);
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

inline void setRenderState(uint64_t first, uint64_t second)
{
    if (gBackendTable.mpSetRenderState)
        gBackendTable.mpSetRenderState(first, second);
}
inline void setDepthCompare(uint32_t compare)
{
    if (gBackendTable.mpSetDepthCompare)
        gBackendTable.mpSetDepthCompare(compare);
}
inline void setDepthWrite(bool on)
{
    if (gBackendTable.mpSetDepthWrite)
        gBackendTable.mpSetDepthWrite(on);
}
inline void setCullMode(uint32_t mode)
{
    if (gBackendTable.mpSetCullMode)
        gBackendTable.mpSetCullMode(mode);
}
// Take effect at the next change that rebuilds the pipeline.
inline void setBlendOperation(uint32_t color, uint32_t alpha)
{
    if (gBackendTable.mpSetBlendOperation)
        gBackendTable.mpSetBlendOperation(color, alpha);
}
inline void setBlendFactors(uint32_t blendOffMask, uint32_t sourceColor, uint32_t destColor, uint32_t sourceAlpha,
                            uint32_t destAlpha)
{
    if (gBackendTable.mpSetBlendFactors)
        gBackendTable.mpSetBlendFactors(blendOffMask, sourceColor, destColor, sourceAlpha, destAlpha);
}
inline void setColorWriteMask(bool red, bool green, uint32_t blue, bool alpha)
{
    if (gBackendTable.mpSetColorWriteMask)
        gBackendTable.mpSetColorWriteMask(red, green, blue, alpha);
}
inline void setDepthBias(bool on, uint32_t reserved, float slopeFactor, float constantBias)
{
    if (gBackendTable.mpSetDepthBias)
        gBackendTable.mpSetDepthBias(on, reserved, slopeFactor, constantBias);
}
inline void setViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (gBackendTable.mpSetViewport)
        gBackendTable.mpSetViewport(x, y, width, height);
}
// y counts from the bottom of the viewport; an empty rectangle stops every
// draw until a non-empty one is set.
inline void setScissor(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (gBackendTable.mpSetScissor)
        gBackendTable.mpSetScissor(x, y, width, height);
}
// Kind 0 model, 1 view, 2 projection; 16 floats, row-major.
inline void setMatrix(uint32_t kind, const float* values)
{
    if (gBackendTable.mpSetMatrix)
        gBackendTable.mpSetMatrix(kind, values);
}
inline void setConstantFloat(uint32_t slot, float x)
{
    if (gBackendTable.mpSetConstantFloat)
        gBackendTable.mpSetConstantFloat(slot, x);
}
inline void setConstantVec2(uint32_t slot, const float* values)
{
    if (gBackendTable.mpSetConstantVec2)
        gBackendTable.mpSetConstantVec2(slot, values);
}
inline void setConstantVec3(uint32_t slot, const float* values)
{
    if (gBackendTable.mpSetConstantVec3)
        gBackendTable.mpSetConstantVec3(slot, values);
}
inline void setConstantVec4(uint32_t slot, const float* values)
{
    if (gBackendTable.mpSetConstantVec4)
        gBackendTable.mpSetConstantVec4(slot, values);
}
// Slots 0 to 15; a texture without a device texture is ignored.
inline void bindTexture(uint32_t slot, Texture* texture)
{
    if (gBackendTable.mpBindTexture)
        gBackendTable.mpBindTexture(slot, texture);
}
// Slots 0 to 5.
inline void bindFragmentBuffer(uint32_t slot, Buffer* buffer)
{
    if (gBackendTable.mpBindFragmentBuffer)
        gBackendTable.mpBindFragmentBuffer(slot, buffer);
}
// The per-pass block (the global shader parameters) every draw sees as
// buffer 1; sent again at the next draw. Null: none.
inline void setPassBlock(const void* bytes, uint32_t size)
{
    if (gBackendTable.mpSetPassBlock)
        gBackendTable.mpSetPassBlock(bytes, size);
}
// The bone matrices (count x 16 floats) the next draw copies into its
// draw data as the vertex shader's palette; null or 0: none.
inline void setMatrixPalette(const float* matrices, uint32_t count)
{
    if (gBackendTable.mpSetMatrixPalette)
        gBackendTable.mpSetMatrixPalette(matrices, count);
}
inline void draw(uint32_t primitive, const VertexLayout* layout, uint32_t firstVertex, uint32_t vertexCount,
                 uint32_t attributeMask, uint32_t untouchedMask)
{
    if (gBackendTable.mpDraw)
        gBackendTable.mpDraw(primitive, layout, firstVertex, vertexCount, attributeMask, untouchedMask);
}
inline void drawIndexed(uint32_t primitive, const IndexBuffer* indexes, const VertexLayout* layout,
                        uint32_t firstIndex, uint32_t indexCount, uint32_t attributeMask, uint32_t untouchedMask)
{
    if (gBackendTable.mpDrawIndexed)
        gBackendTable.mpDrawIndexed(primitive, indexes, layout, firstIndex, indexCount, attributeMask, untouchedMask);
}
// Built-in program 17 over the whole target with the colour (four floats).
inline void drawFullscreenQuad(const float* color)
{
    if (gBackendTable.mpDrawFullscreenQuad)
        gBackendTable.mpDrawFullscreenQuad(color);
}
// color null: no colour; stencil with bit 31 set: none; negative depth: none.
inline void clear(const float* color, uint32_t stencil, float depth)
{
    if (gBackendTable.mpClear)
        gBackendTable.mpClear(color, stencil, depth);
}
// target null: the back buffer. The encoder opens at the next draw.
inline void beginPass(RenderTarget* target, const PassDescription* description)
{
    if (gBackendTable.mpBeginPass)
        gBackendTable.mpBeginPass(target, description);
}
inline void endPass()
{
    if (gBackendTable.mpEndPass)
        gBackendTable.mpEndPass();
}
// While the top flag is non-zero new pipeline states build in the
// background and the draws needing them are skipped until they are done.
inline void pushAsyncPipelineCreation(uint8_t flag)
{
    if (gBackendTable.mpPushAsyncPipelineCreation)
        gBackendTable.mpPushAsyncPipelineCreation(flag);
}
inline void popAsyncPipelineCreation()
{
    if (gBackendTable.mpPopAsyncPipelineCreation)
        gBackendTable.mpPopAsyncPipelineCreation();
}

} // namespace Backend

// The render mode of the back end (the game uses 0 and 2); nothing without
// a back end.
inline void setRenderMode(int32_t mode)
{
    if (gBackendTable.mpSetRenderMode)
        gBackendTable.mpSetRenderMode(mode);
}

// The graphics devices' names, kDeviceNameSize bytes each, at most
// maxCount of them; answers how many were filled. The back end has one
// device: one name, none for a maximum of 0 or without a back end.
inline uint32_t listDevices(char (*names)[kDeviceNameSize], uint32_t maxCount)
{
    if (!names || maxCount == 0)
        return 0;
    return Backend::getDeviceName(names[0], 1) ? 1u : 0u;
}

} // namespace Kiv::Rasterizer
