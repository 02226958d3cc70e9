#include "Testing/RecordingBackend.h"

#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Textures/PixelFormats.h"

namespace Kiv::Testing {

namespace {

using Kiv::Rasterizer::Texture;
using Kiv::Rasterizer::TextureLevel;

std::vector<BackendCall> gCalls;
std::vector<uint8_t> gLastBytes;
Texture gBuiltins[3];

void record(const char* name, uint32_t slot, std::vector<float> values, const void* object)
{
    gCalls.push_back(BackendCall{name, slot, std::move(values), object});
}

// Sampler settings in the texture's own word: s, t, r in bits 0-5, the
// minification, magnification and mip filters in 6-11.
uint32_t field(const Texture* texture, uint32_t shift) { return (texture->mSampler >> shift) & 3u; }

void construct(Texture* texture)
{
    texture->mFormat = 1;
    texture->mFlags = 0;
    texture->mWidth = 0;
    texture->mHeight = 0;
    texture->mLevelCount = 0;
    texture->mMinLod = 0.0f;
    texture->mMaxLod = 0.0f;
    texture->mSampler = 0;
}

void destroy(Texture* texture) { record("textureDestroy", 0, {}, texture); }

void create(Texture* texture, const uint8_t* data, size_t length, uint32_t width, uint32_t height,
            uint32_t levelCount, uint32_t format, uint32_t firstLevel, uint32_t)
{
    texture->mWidth = width;
    texture->mHeight = height;
    texture->mFormat = format;
    texture->mLevelCount = levelCount;
    gLastBytes.assign(data, data + (data ? length : 0));
    record("textureCreate", firstLevel, {float(levelCount), float(format), float(width), float(height)}, texture);
}

void createFromLevels(Texture* texture, const TextureLevel* levels, int32_t count, uint32_t format, uint32_t width,
                      uint32_t height, uint32_t)
{
    texture->mWidth = count > 0 ? levels[0].mWidth : width;
    texture->mHeight = count > 0 ? levels[0].mHeight : height;
    texture->mFormat = format;
    texture->mLevelCount = uint32_t(count > 0 ? count : 1);
    if (count > 0)
        gLastBytes.assign(levels[0].mpData, levels[0].mpData + levels[0].mByteSize);
    record("textureCreateFromLevels", count > 0 ? levels[0].mLevel : 0,
           {float(count), float(format), float(width), float(height)}, texture);
}

void setAddressModes(Texture* texture, uint32_t s, uint32_t t, uint32_t r)
{
    texture->mSampler = uint16_t((texture->mSampler & ~0x3fu) | (s & 3u) | ((t & 3u) << 2) | ((r & 3u) << 4));
    record("setAddressModes", 0, {float(s), float(t), float(r)}, texture);
}

void setFilters(Texture* texture, uint32_t minification, uint32_t magnification, uint32_t mip)
{
    texture->mSampler = uint16_t((texture->mSampler & ~0xfc0u) | ((minification & 3u) << 6) |
                                 ((magnification & 3u) << 8) | ((mip & 3u) << 10));
    record("setFilters", 0, {float(minification), float(magnification), float(mip)}, texture);
}

void setConstant(const char* name, uint32_t slot, const float* value, uint32_t count)
{
    record(name, slot, std::vector<float>(value, value + count), nullptr);
}

} // namespace

RecordingBackend::RecordingBackend() : mSaved(Kiv::Rasterizer::gBackendTable)
{
    gCalls.clear();
    gLastBytes.clear();
    Kiv::Rasterizer::BackendTable table = {};
    table.mpTextureConstruct = &construct;
    table.mpTextureDestroy = &destroy;
    table.mpTextureSetFlags = [](Texture* texture, uint32_t flags) { texture->mFlags = flags; };
    table.mpTextureRelease = [](Texture*) {};
    table.mpTextureCreate = &create;
    table.mpTextureCreateFromLevels = &createFromLevels;
    table.mpTextureSetAddressModes = &setAddressModes;
    table.mpTextureSetFilters = &setFilters;
    table.mpTextureSetLodRange = [](Texture* texture, float minimum, float maximum) {
        texture->mMinLod = minimum;
        texture->mMaxLod = maximum;
    };
    table.mpTextureSetLodBias = [](Texture*, float) {};
    table.mpTextureGetAddressModeS = [](const Texture* texture) { return field(texture, 0); };
    table.mpTextureGetAddressModeT = [](const Texture* texture) { return field(texture, 2); };
    table.mpTextureGetAddressModeR = [](const Texture* texture) { return field(texture, 4); };
    table.mpTextureGetMinFilter = [](const Texture* texture) { return field(texture, 6); };
    table.mpTextureGetMagFilter = [](const Texture* texture) { return field(texture, 8); };
    table.mpTextureGetMipFilter = [](const Texture* texture) { return field(texture, 10); };
    table.mpTextureGetFormat = [](const Texture* texture) { return texture->mFormat; };
    table.mpTextureGetTextureWidth = [](const Texture* texture) { return texture->mWidth; };
    table.mpTextureGetTextureHeight = [](const Texture* texture) { return texture->mHeight; };
    table.mpTextureGetWidth = [](const Texture* texture) { return texture->mWidth; };
    table.mpTextureGetHeight = [](const Texture* texture) { return texture->mHeight; };
    table.mpTextureIsMemoryless = [](const Texture*) { return false; };
    table.mpTextureIsValid = [](const Texture* texture) { return texture->mWidth != 0; };
    table.mpGetBuiltinTexture = [](uint32_t index) { return index < 3 ? &gBuiltins[index] : nullptr; };
    table.mpSetConstantFloat = [](uint32_t slot, float value) { setConstant("setConstantFloat", slot, &value, 1); };
    table.mpSetConstantVec2 = [](uint32_t slot, const float* value) { setConstant("setConstantVec2", slot, value, 2); };
    table.mpSetConstantVec3 = [](uint32_t slot, const float* value) { setConstant("setConstantVec3", slot, value, 3); };
    table.mpSetConstantVec4 = [](uint32_t slot, const float* value) { setConstant("setConstantVec4", slot, value, 4); };
    table.mpBindTexture = [](uint32_t slot, Texture* texture) { record("bindTexture", slot, {}, texture); };
    Kiv::Rasterizer::gBackendTable = table;
}

RecordingBackend::~RecordingBackend()
{
    Kiv::Rasterizer::gBackendTable = mSaved;
    gCalls.clear();
}

std::vector<BackendCall>& RecordingBackend::calls() { return gCalls; }
void RecordingBackend::clear() { gCalls.clear(); }
const std::vector<uint8_t>& RecordingBackend::lastTextureBytes() const { return gLastBytes; }

Texture* builtinTexture(uint32_t index) { return &gBuiltins[index]; }

} // namespace Kiv::Testing
