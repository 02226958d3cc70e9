#pragma once
// The back end's texture record: one Metal 2D texture, the sampler state it
// is drawn with and the sampler settings, rebuilt lazily when a texture
// whose settings changed is bound. Records belong to their callers; the
// member operations go through the back-end table.
#include "KivRasterizer/Backend/Backend.h"

#include <cstdint>
#include <memory>

namespace Kiv::Platform {
class MTLSamplerState;
class MTLTexture;
class MTLSamplerDescriptor;
} // namespace Kiv::Platform

namespace Kiv::Rasterizer {

// Flag bits of a texture.
enum : uint32_t {
    kTextureShaderWrite = 1u << 1,
    kTextureRenderTarget = 1u << 2,
    kTextureMemoryless = 1u << 3,
};

// Sampler word: address modes S, T, R in bits 0-5, minification and
// magnification filters in 6-9, mip filter in 10-11, rebuild in 12.
enum : uint16_t {
    kSamplerSettingsMask = 0x0fff,
    kSamplerRebuild = 1u << 12,
};

constexpr uint32_t kBuiltinTextureCount = 3;
// The most levels a texture is uploaded with.
constexpr uint32_t kMaxUploadLevels = 4;

struct Texture {
    std::shared_ptr<Kiv::Platform::MTLTexture> mpTexture;
    std::shared_ptr<Kiv::Platform::MTLSamplerState> mpSampler;
    uint32_t mFormat;
    uint32_t mFlags;
    uint32_t mWidth;
    uint32_t mHeight;
    uint32_t mLevelCount;
    float mMinLod;
    float mMaxLod;
    uint16_t mSampler;

    void construct() { gBackendTable.mpTextureConstruct(this); }
    void destroy() { gBackendTable.mpTextureDestroy(this); }
    void setFlags(uint32_t flags) { gBackendTable.mpTextureSetFlags(this, flags); }
    void release() { gBackendTable.mpTextureRelease(this); }
    // Stored texture data of length bytes (null: an empty one-level texture),
    // laid out for levelCount levels; at most the four largest levels from
    // firstLevel on are uploaded. rowLength 0: rows are packed.
    void create(const uint8_t* data, size_t length, uint32_t width, uint32_t height, uint32_t levelCount,
                uint32_t format, uint32_t firstLevel, uint32_t rowLength)
    {
        gBackendTable.mpTextureCreate(this, data, length, width, height, levelCount, format, firstLevel, rowLength);
    }
    void createFromLevels(const TextureLevel* levels, int32_t count, uint32_t format, uint32_t width,
                          uint32_t height, uint32_t rowLength)
    {
        gBackendTable.mpTextureCreateFromLevels(this, levels, count, format, width, height, rowLength);
    }
    // Address modes: 0 and 3 clamp to edge, 1 repeat, 2 mirrored repeat.
    void setAddressModes(uint32_t s, uint32_t t, uint32_t r) { gBackendTable.mpTextureSetAddressModes(this, s, t, r); }
    // Filters: 0 nearest, 1 and 2 linear; mip filter 0 nearest, 1 and 3
    // linear, 2 none (and none for a single-level texture).
    void setFilters(uint32_t minification, uint32_t magnification, uint32_t mip)
    {
        gBackendTable.mpTextureSetFilters(this, minification, magnification, mip);
    }
    void setLodRange(float minimum, float maximum) { gBackendTable.mpTextureSetLodRange(this, minimum, maximum); }
    // Has no effect in this back end.
    void setLodBias(float bias) { gBackendTable.mpTextureSetLodBias(this, bias); }
    uint32_t getAddressModeS() const { return gBackendTable.mpTextureGetAddressModeS(this); }
    uint32_t getAddressModeT() const { return gBackendTable.mpTextureGetAddressModeT(this); }
    uint32_t getAddressModeR() const { return gBackendTable.mpTextureGetAddressModeR(this); }
    uint32_t getMinFilter() const { return gBackendTable.mpTextureGetMinFilter(this); }
    uint32_t getMagFilter() const { return gBackendTable.mpTextureGetMagFilter(this); }
    uint32_t getMipFilter() const { return gBackendTable.mpTextureGetMipFilter(this); }
    uint32_t getFormat() const { return gBackendTable.mpTextureGetFormat(this); }
    // Of the Metal texture; 0 without one.
    uint32_t getTextureWidth() const { return gBackendTable.mpTextureGetTextureWidth(this); }
    uint32_t getTextureHeight() const { return gBackendTable.mpTextureGetTextureHeight(this); }
    // As created.
    uint32_t getWidth() const { return gBackendTable.mpTextureGetWidth(this); }
    uint32_t getHeight() const { return gBackendTable.mpTextureGetHeight(this); }
    bool isMemoryless() const { return gBackendTable.mpTextureIsMemoryless(this); }
    bool isValid() const { return gBackendTable.mpTextureIsValid(this); }
};

// The Metal implementation behind the table, for the back end's own files.
// Creates the Metal texture of a format (null for a format without one);
// at most four levels.
std::shared_ptr<Kiv::Platform::MTLTexture> createMetalTexture(uint32_t width, uint32_t height, uint32_t levelCount,
                                                              uint32_t format, uint32_t flags);
// The sampler of the texture's settings, rebuilt first when they changed.
Kiv::Platform::MTLSamplerState* getSamplerState(Texture* texture);
// The descriptor the settings give (tests read it).
Kiv::Platform::MTLSamplerDescriptor samplerDescriptorFor(const Texture& texture);
// Holds the Metal texture; its format, size and level count become the
// record's (0 without one).
void wrapMetalTexture(Texture* texture, std::shared_ptr<Kiv::Platform::MTLTexture> metalTexture);
void createBuiltinTextures();
void releaseBuiltinTextures();
void bindMetalTextures(BackendTable& table);

} // namespace Kiv::Rasterizer
