#pragma once
// The global shader parameter table: values every draw of a frame sees,
// set by name (up to four floats, or a texture). A texture is either a
// render resource or one of the rasterizer's built-in textures by index.
// Frame-thread and render-thread writers take the table's lock.
#include <cstdint>

namespace Kiv::Rasterizer {

// Built-in textures the shading code falls back to.
enum : uint32_t {
    kBuiltinTextureDefault = 0,
    kBuiltinTextureDefaultMask = 1,
};

struct GlobalParam {
    static constexpr uint32_t kMaxFloats = 4;
    static constexpr uint32_t kNoBuiltin = 0xffffffffu;

    uint32_t mNameHash = 0;
    float mFloats[kMaxFloats] = {};
    uint32_t mFloatCount = 0;
    const void* mpTexture = nullptr;
    uint32_t mBuiltinTexture = kNoBuiltin;
    // Times the parameter was written; tests read the order of writes.
    uint32_t mWriteSerial = 0;
};

// Copies count floats (at most four; more are dropped with a warning).
// False when the table is full.
bool setGlobalParamFloats(const char* name, const float* values, uint32_t count);
bool setGlobalParamTexture(const char* name, const void* texture);
bool setGlobalParamBuiltinTexture(const char* name, uint32_t builtinIndex);
// A copy of the parameter; false when it was never set.
bool getGlobalParam(const char* name, GlobalParam& out);
// Forgets every parameter.
void clearGlobalParams();

} // namespace Kiv::Rasterizer
