/*
 * Creates Metal textures for the engine's Texture records, fills their levels and builds their
 * samplers. Pixel data enters through create, which splits one block into levels, or through
 * createFromLevels; both hand the levels to uploadLevels, which converts formats that need it and
 * copies level by level, and both make an empty texture when there is no data. Sampler settings
 * sit as two-bit fields in mSampler: the setters change them and raise kSamplerRebuild, and
 * getSamplerState builds the Metal object when it is next asked for. Flags must be set before
 * creation, since that is when they shape the Metal texture.
 */
#include "KivRasterizer/Metal/MetalTextures.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "KivRasterizer/Textures/PixelFormats.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"

#include <algorithm>
#include <cfloat>

namespace Kiv::Rasterizer {

namespace {

using Kiv::Platform::MTLSamplerDescriptor;

// The three built-in textures, 4 x 4 RGBA8 each.
Texture* gBuiltinTextures[kBuiltinTextureCount] = {};

// One pixel per word, first channel in the top byte, row by row.
constexpr uint32_t kPattern[16] = {
    0xff0000ff, 0xff00ffff, 0xff88ffff, 0x00ff00ff, 0xffff00ff, 0x44ff44ff, 0x00bb44ff, 0x8800ffff,
    0x0088ffff, 0x0088ffff, 0x44ff44ff, 0x0088ffff, 0x0000ffff, 0x88ff88ff, 0x44bbffff, 0x00ffffff,
};

// Shifts 0, 2 and 4 hold the s, t and r address modes; 6, 8 and 10 the minification, magnification
// and mip filters. With mSampler 0x0240, shift 6 reads 1 and shift 8 reads 2.
uint32_t field(const Texture* texture, uint32_t shift) { return (texture->mSampler >> shift) & 3u; }

// The value is cut to two bits so it cannot spill into the next field; 5 is stored as 1. The
// rebuild flag is left to the callers.
void setField(Texture* texture, uint32_t shift, uint32_t value)
{
    texture->mSampler = uint16_t((texture->mSampler & ~(3u << shift)) | ((value & 3u) << shift));
}

// Formats that createMetalTexture puts in private storage.
bool isDepthOrStencil(uint32_t format)
{
    return format == 5 || format == 6 || format == 21 || format == 22 || format == 36;
}

// The format levels of a source format are uploaded in.
uint32_t uploadFormatOf(uint32_t format)
{
    // Format 0 is expanded from RGB to RGBA, and 17 to 20 are decoded from WebP. A result
    // different from the input is what makes uploadLevels allocate a conversion buffer.
    switch (format) {
    case 0:
    case 17:
    case 18:
        return 1;
    case 19:
        return 15;
    case 20:
        return 16;
    default:
        return format;
    }
}

uint32_t bytesPerRow(uint32_t uploadFormat, uint32_t width, uint32_t rowLength)
{
    const PixelFormatInfo* info = getPixelFormatInfo(uploadFormat);
    const uint32_t bits = info ? info->mUploadBits : 0;
    // Rows of 4 x 4 blocks: width / 4 blocks of 16 pixels at bits / 8 bytes a pixel come to width
    // * bits / 2. A width of 256 at 4 bits gives 512 bytes.
    if (uploadFormat >= 2 && uploadFormat <= 4)
        return width * bits / 2;
    // These formats are uploaded with a row size of 0, whatever rowLength the caller gave.
    if (uploadFormat >= 7 && uploadFormat <= 10)
        return 0;
    // Blocks of 16 bytes, 6 pixels wide, with a partial block counted whole: width 100 gives 17
    // blocks, 272 bytes.
    if (uploadFormat == 26)
        return (width + 5) / 6 * 16;
    // The same with blocks 8 pixels wide: width 100 gives 13 blocks, 208 bytes.
    if (uploadFormat == 27)
        return (width + 7) / 8 * 16;
    // Only here does the caller's rowLength, in bytes, replace the tightly packed size.
    return rowLength != 0 ? rowLength : width * bits / 8;
}

Kiv::Platform::MTLSamplerAddressMode addressMode(uint32_t mode)
{
    // Mode 0 and the unused value 3 both clamp.
    switch (mode) {
    case 1: return Kiv::Platform::kMTLSamplerAddressModeRepeat;
    case 2: return Kiv::Platform::kMTLSamplerAddressModeMirrorRepeat;
    default: return Kiv::Platform::kMTLSamplerAddressModeClampToEdge;
    }
}

Kiv::Platform::MTLSamplerMinMagFilter minMagFilter(uint32_t filter)
{
    // Every value but 0 is linear, 2 included; only the mip filter gives 2 a meaning of its own.
    return filter == 0 ? Kiv::Platform::kMTLSamplerMinMagFilterNearest : Kiv::Platform::kMTLSamplerMinMagFilterLinear;
}

// The size and format are recorded even when no Metal texture could be made, so success shows in
// isValid, not in the recorded size.
void createEmpty(Texture* texture, uint32_t width, uint32_t height, uint32_t format)
{
    texture->mpTexture = createMetalTexture(width, height, 1, format, texture->mFlags);
    texture->mFormat = format;
    texture->mWidth = width;
    texture->mHeight = height;
    texture->mLevelCount = 1;
}

// Needs at least one level, since levels[0] sets the size of the texture and of the conversion
// buffer, and expects the old texture to be released already.
void uploadLevels(Texture* texture, const TextureLevel* levels, uint32_t count, uint32_t format, uint32_t width,
                  uint32_t height, uint32_t rowLength)
{
    const uint32_t n = std::min(count, kMaxUploadLevels);
    const uint32_t uploadFormat = uploadFormatOf(format);
    const PixelFormatInfo* info = getPixelFormatInfo(uploadFormat);
    // Recorded before the early returns, so the record describes the requested texture even when
    // mpTexture stays null. mFormat is the format after conversion, not the source format.
    texture->mWidth = width;
    texture->mHeight = height;
    texture->mLevelCount = n;
    texture->mFormat = uploadFormat;
    if (!info)
        return;
    uint8_t* conversion = nullptr;
    if (uploadFormat != format) {
        // Sized for the first level, the largest, and reused for the others. Widened to 64 bits
        // before multiplying; 256 x 128 at 32 bits needs 131072 bytes.
        const uint64_t bytes = uint64_t(levels[0].mWidth) * levels[0].mHeight * info->mUploadBits / 8;
        conversion = static_cast<uint8_t*>(Kiv::Base::memAllocArray(size_t(bytes)));
        if (!conversion) {
            KIV_LOG(Kiv::Base::kLogError, "Metal: no conversion buffer of %llu bytes for a texture",
                    (unsigned long long)bytes);
            return;
        }
    }
    // The size comes from the first level passed in, which is smaller than width x height when
    // create skipped leading levels.
    texture->mpTexture = createMetalTexture(levels[0].mWidth, levels[0].mHeight, n, uploadFormat, texture->mFlags);
    // Keeps the halved sizes below from reaching 0: width 4 shifted by 3 would be 0 and is raised
    // to at least 1.
    const uint32_t minimum = std::max<uint32_t>(info->mUploadMinDimension, 1);
    for (uint32_t i = 0; texture->mpTexture && i < n; ++i) {
        const TextureLevel& level = levels[i];
        // mLevel counts from the full width, while i is the level in the Metal texture. At width
        // 1024 a level with mLevel 2 covers 256 pixels, even if it is uploaded as level 0.
        const uint32_t regionWidth = std::max(width >> level.mLevel, minimum);
        const uint32_t regionHeight = std::max(height >> level.mLevel, minimum);
        const uint8_t* bytes = level.mpData;
        if (format >= 17 && format <= 20) {
            // The decoder gets the address of a copy, so conversion still points at the allocation
            // when it is freed.
            uint8_t* target = conversion;
            if (!decodeWebpLevel(level.mpData, level.mByteSize, uploadFormat, level.mWidth, level.mHeight, &target,
                                 nullptr, nullptr)) {
                KIV_LOG(Kiv::Base::kLogWarning, "Metal: level %u of a WebP texture does not decode", level.mLevel);
                // A level that does not decode is left unwritten and the remaining levels still go
                // up.
                continue;
            }
            bytes = conversion;
        } else if (format == 0) {
            expandRgbToRgba(level.mpData, level.mWidth, level.mHeight, conversion);
            bytes = conversion;
        }
        if (!bytes)
            continue;
        // replaceRegion copies the pixels before it returns, so the conversion buffer can be
        // refilled for the next level.
        texture->mpTexture->replaceRegion(Kiv::Platform::MTLRegionMake2D(0, 0, regionWidth, regionHeight), i, bytes,
                                          bytesPerRow(uploadFormat, level.mWidth, rowLength));
    }
    if (conversion)
        Kiv::Base::memFreeArray(conversion);
}

void construct(Texture* texture)
{
    texture->mpTexture.reset();
    texture->mpSampler.reset();
    texture->mFormat = 1;
    texture->mFlags = 0;
    texture->mWidth = 0;
    texture->mHeight = 0;
    texture->mLevelCount = 0;
    texture->mMinLod = 0.0f;
    // No upper limit on the level of detail until setLodRange gives one.
    texture->mMaxLod = FLT_MAX;
    // Settings of 0 mean clamped addressing and nearest filtering. Bits outside the settings mask
    // are kept.
    texture->mSampler = uint16_t((texture->mSampler & ~kSamplerSettingsMask) | kSamplerRebuild);
}

// Drops only the Metal objects. Size, format, flags and sampler settings stay in the record, so
// getWidth still answers while getTextureWidth gives 0.
void release(Texture* texture)
{
    texture->mpTexture.reset();
    texture->mpSampler.reset();
    // The mip filter depends on the level count, so the next texture in this record needs its
    // sampler built anew.
    texture->mSampler |= kSamplerRebuild;
}

// Does not free the record itself; whoever allocated it does that.
void destroy(Texture* texture)
{
    if (texture)
        release(texture);
}

// Takes effect at the next creation; a Metal texture that already exists keeps the usage and
// storage it was made with.
void setFlags(Texture* texture, uint32_t flags) { texture->mFlags = flags; }

void createFromLevels(Texture* texture, const TextureLevel* levels, int32_t count, uint32_t format, uint32_t width,
                      uint32_t height, uint32_t rowLength)
{
    release(texture);
    if (levels && count > 0) {
        uploadLevels(texture, levels, uint32_t(count), format, width, height, rowLength);
        return;
    }
    createEmpty(texture, width, height, format);
}

void create(Texture* texture, const uint8_t* data, size_t length, uint32_t width, uint32_t height, uint32_t levelCount,
            uint32_t format, uint32_t firstLevel, uint32_t rowLength)
{
    if (data && levelCount > 0) {
        TextureLevel levels[kMaxTextureLevels];
        const uint32_t laidOut = layoutLevels(data, length, format, levelCount, width, height, levels);
        if (laidOut > 0) {
            const int32_t count = int32_t(laidOut);
            // A firstLevel past the end falls back to the last level: with 4 levels, 9 becomes 3.
            const int32_t first = std::min(int32_t(firstLevel), count - 1);
            const int32_t excess = count > int32_t(kMaxUploadLevels) ? count - int32_t(kMaxUploadLevels) : 0;
            // Leading levels go by firstLevel and the excess over kMaxUploadLevels goes from the
            // small end. If nothing is left, the empty texture below is made instead.
            const int32_t uploaded = count - first - excess;
            release(texture);
            if (uploaded > 0) {
                uploadLevels(texture, levels + first, uint32_t(uploaded), format, width, height, rowLength);
                return;
            }
        }
    }
    // Reached without data, or when the data could not be laid out into levels.
    release(texture);
    createEmpty(texture, width, height, format);
}

void setAddressModes(Texture* texture, uint32_t s, uint32_t t, uint32_t r)
{
    setField(texture, 0, s);
    setField(texture, 2, t);
    setField(texture, 4, r);
    texture->mSampler |= kSamplerRebuild;
}

void setFilters(Texture* texture, uint32_t minification, uint32_t magnification, uint32_t mip)
{
    setField(texture, 6, minification);
    setField(texture, 8, magnification);
    setField(texture, 10, mip);
    texture->mSampler |= kSamplerRebuild;
}

void setLodRange(Texture* texture, float minimum, float maximum)
{
    texture->mMinLod = minimum;
    texture->mMaxLod = maximum;
    // The range lives outside mSampler but is part of the sampler descriptor, so it needs the
    // rebuild flag too.
    texture->mSampler |= kSamplerRebuild;
}

// The bias is ignored; the function keeps the table entry callable.
void setLodBias(Texture*, float) {}

uint32_t getAddressModeS(const Texture* texture) { return field(texture, 0); }
uint32_t getAddressModeT(const Texture* texture) { return field(texture, 2); }
uint32_t getAddressModeR(const Texture* texture) { return field(texture, 4); }
uint32_t getMinFilter(const Texture* texture) { return field(texture, 6); }
uint32_t getMagFilter(const Texture* texture) { return field(texture, 8); }
uint32_t getMipFilter(const Texture* texture) { return field(texture, 10); }
uint32_t getFormat(const Texture* texture) { return texture->mFormat; }
// The size of the Metal texture itself, 0 without one. It can differ from getWidth: with width
// 1024 and the first level skipped this gives 512, getWidth 1024.
uint32_t getTextureWidth(const Texture* texture) { return texture->mpTexture ? texture->mpTexture->width() : 0; }
uint32_t getTextureHeight(const Texture* texture) { return texture->mpTexture ? texture->mpTexture->height() : 0; }
uint32_t getWidth(const Texture* texture) { return texture->mWidth; }
uint32_t getHeight(const Texture* texture) { return texture->mHeight; }
bool isMemoryless(const Texture* texture) { return (texture->mFlags & kTextureMemoryless) != 0; }
bool isValid(const Texture* texture) { return texture->mpTexture != nullptr; }

Texture* getBuiltinTexture(uint32_t index) { return index < kBuiltinTextureCount ? gBuiltinTextures[index] : nullptr; }

} // namespace

std::shared_ptr<Kiv::Platform::MTLTexture> createMetalTexture(uint32_t width, uint32_t height, uint32_t levelCount,
                                                              uint32_t format, uint32_t flags)
{
    const PixelFormatInfo* info = getPixelFormatInfo(format);
    Kiv::Platform::MTLDevice* device = metalDevice();
    // Null for an unknown format, one without a Metal counterpart, an empty size or a missing
    // device. Callers store the null and carry on.
    if (!info || info->mMetalFormat == 0 || !device || width == 0 || height == 0)
        return nullptr;
    auto descriptor = Kiv::Platform::MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
        Kiv::Platform::MTLPixelFormat(info->mMetalFormat), width, height, levelCount > 1);
    uint32_t usage = Kiv::Platform::kMTLTextureUsageShaderRead;
    if (flags & kTextureRenderTarget)
        usage |= Kiv::Platform::kMTLTextureUsageRenderTarget;
    if (flags & kTextureShaderWrite)
        usage |= Kiv::Platform::kMTLTextureUsageShaderWrite;
    descriptor.setUsage(usage);
    if (isDepthOrStencil(format))
        descriptor.setStorageMode(Kiv::Platform::kMTLStorageModePrivate);
    // Must follow the depth test: a memoryless depth target would otherwise end up in private
    // storage.
    if (flags & kTextureMemoryless)
        descriptor.setStorageMode(Kiv::Platform::kMTLStorageModeMemoryless);
    // Replaces the full chain the descriptor assumes for a mipmapped texture with the real count;
    // 0 becomes 1.
    descriptor.setMipmapLevelCount(std::clamp(levelCount, 1u, kMaxUploadLevels));
    return device->newTextureWithDescriptor(descriptor);
}

MTLSamplerDescriptor samplerDescriptorFor(const Texture& texture)
{
    MTLSamplerDescriptor descriptor;
    descriptor.setMinFilter(minMagFilter(getMinFilter(&texture)));
    descriptor.setMagFilter(minMagFilter(getMagFilter(&texture)));
    // The Metal texture's own count wins over the recorded one, which serves only while there is
    // no texture.
    const uint32_t levels = texture.mpTexture ? texture.mpTexture->mipmapLevelCount() : texture.mLevelCount;
    const uint32_t mip = getMipFilter(&texture);
    // A single level has nothing to choose between, so its mip filter setting is ignored.
    if (levels <= 1 || mip == 2)
        descriptor.setMipFilter(Kiv::Platform::kMTLSamplerMipFilterNotMipmapped);
    else
        descriptor.setMipFilter(mip == 0 ? Kiv::Platform::kMTLSamplerMipFilterNearest
                                         : Kiv::Platform::kMTLSamplerMipFilterLinear);
    descriptor.setSAddressMode(addressMode(getAddressModeS(&texture)));
    descriptor.setTAddressMode(addressMode(getAddressModeT(&texture)));
    descriptor.setRAddressMode(addressMode(getAddressModeR(&texture)));
    descriptor.setLodMinClamp(texture.mMinLod);
    descriptor.setLodMaxClamp(texture.mMaxLod);
    return descriptor;
}

// The record owns the returned state; the pointer holds until the next rebuild or release.
Kiv::Platform::MTLSamplerState* getSamplerState(Texture* texture)
{
    if (texture->mSampler & kSamplerRebuild) {
        texture->mpSampler.reset();
        Kiv::Platform::MTLDevice* device = metalDevice();
        if (device)
            texture->mpSampler = device->newSamplerStateWithDescriptor(samplerDescriptorFor(*texture));
        // Cleared whether or not a state was made, so after a call without a device the result
        // stays null until a setter or release raises the flag again.
        texture->mSampler &= uint16_t(~kSamplerRebuild);
    }
    return texture->mpSampler.get();
}

// Shares a texture made elsewhere. Flags and sampler settings of the record are left alone.
void wrapMetalTexture(Texture* texture, std::shared_ptr<Kiv::Platform::MTLTexture> metalTexture)
{
    texture->mpTexture = std::move(metalTexture);
    if (!texture->mpTexture) {
        texture->mFormat = 0;
        texture->mWidth = 0;
        texture->mHeight = 0;
        texture->mLevelCount = 0;
        return;
    }
    const int32_t format = engineFormatFromMetal(texture->mpTexture->pixelFormat());
    // A negative result means the engine has no number for the pixel format; the record then keeps
    // the format it had.
    if (format >= 0)
        texture->mFormat = uint32_t(format);
    texture->mWidth = texture->mpTexture->width();
    texture->mHeight = texture->mpTexture->height();
    texture->mLevelCount = texture->mpTexture->mipmapLevelCount();
}

void createBuiltinTextures()
{
    uint8_t pixels[kBuiltinTextureCount][64];
    for (uint32_t i = 0; i < 64; ++i) {
        pixels[0][i] = 255;
        pixels[1][i] = 0;
        // Takes the bytes from the top down: i = 5 reads word 1, 0xff00ffff, shifted by 16, which
        // gives 0x00.
        pixels[2][i] = uint8_t(kPattern[i / 4] >> (24 - 8 * (i % 4)));
    }
    for (uint32_t index = 0; index < kBuiltinTextureCount; ++index) {
        Texture* texture = new Texture();
        construct(texture);
        setFlags(texture, 0);
        create(texture, pixels[index], sizeof pixels[index], 4, 4, 1, 1, 0, 0);
        setAddressModes(texture, 0, 0, 0);
        setFilters(texture, 0, 0, 0);
        // Overwrites the slot without freeing it, so releaseBuiltinTextures has to come first, as
        // loadBuiltinLibrary does.
        gBuiltinTextures[index] = texture;
    }
}

// Clears each slot after deleting, so a second call finds nothing to free and getBuiltinTexture
// returns null.
void releaseBuiltinTextures()
{
    for (Texture*& texture : gBuiltinTextures) {
        if (texture)
            release(texture);
        delete texture;
        texture = nullptr;
    }
}

// Code in this namespace calls these functions directly, so the built-in textures do not depend on
// the table.
void bindMetalTextures(BackendTable& table)
{
    table.mpTextureConstruct = &construct;
    table.mpTextureDestroy = &destroy;
    table.mpTextureSetFlags = &setFlags;
    table.mpTextureRelease = &release;
    table.mpTextureCreate = &create;
    table.mpTextureCreateFromLevels = &createFromLevels;
    table.mpTextureSetAddressModes = &setAddressModes;
    table.mpTextureSetFilters = &setFilters;
    table.mpTextureSetLodRange = &setLodRange;
    table.mpTextureSetLodBias = &setLodBias;
    table.mpTextureGetAddressModeS = &getAddressModeS;
    table.mpTextureGetAddressModeT = &getAddressModeT;
    table.mpTextureGetAddressModeR = &getAddressModeR;
    table.mpTextureGetMinFilter = &getMinFilter;
    table.mpTextureGetMagFilter = &getMagFilter;
    table.mpTextureGetMipFilter = &getMipFilter;
    table.mpTextureGetFormat = &getFormat;
    table.mpTextureGetTextureWidth = &getTextureWidth;
    table.mpTextureGetTextureHeight = &getTextureHeight;
    table.mpTextureGetWidth = &getWidth;
    table.mpTextureGetHeight = &getHeight;
    table.mpTextureIsMemoryless = &isMemoryless;
    table.mpTextureIsValid = &isValid;
    table.mpGetBuiltinTexture = &getBuiltinTexture;
}

} // namespace Kiv::Rasterizer
