#pragma once
// The texture manager: one record per texture loaded by name, read through
// the data manager's "texData" store, decoded and converted on the task
// system and created on the GPU through the back end; and the handles users
// bind, each a texture plus the sampler settings that user wants. Requests,
// gets, releases and binds run on the frame thread; the load chain touches
// only its own objects until it finishes.
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/FrontEnd/SlotQueue.h"
#include "KivRasterizer/LoaderExtras.h"
#include "KivRasterizer/Metal/MetalTextures.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kiv::Rasterizer {

class ResourceManager;
struct TextureRecord;

// Record states.
enum : uint32_t {
    kTextureLoading = 0,
    kTextureReady = 1,
    kTextureCreating = 3,
};

constexpr uint32_t kTextureRecordCount = 2048;
constexpr uint32_t kTextureHandleCount = 4096;
// A mip-skip request asking for the automatic rule.
constexpr int8_t kAutomaticMipSkip = -1;
// The request of a texture's reduced-resolution variant: its finest level
// left out.
constexpr int8_t kReducedVariantMipSkip = 1;
// The sampler byte of ramp textures: address modes 2, linear filter.
constexpr uint8_t kRampSampler = 0x1a;

// One region record of a texture file (an atlas sub-image): the name hash,
// then x, y, width and height in texels of the page, y from the top.
struct TextureRegion {
    uint32_t mNameHash;
    uint8_t mRest[8];

    uint16_t x() const { return field(0); }
    uint16_t y() const { return field(1); }
    uint16_t width() const { return field(2); }
    uint16_t height() const { return field(3); }

private:
    uint16_t field(uint32_t index) const
    {
        return uint16_t(mRest[index * 2] | mRest[index * 2 + 1] << 8);
    }
};
static_assert(sizeof(TextureRegion) == 12);

// A texture and the sampler byte one user wants: address mode s in bits
// 0-1, t in bits 2-3, the filter in bit 4.
class TextureHandle : public ResourceObject {
public:
    // Applies the handle's settings where the texture differs, then binds
    // it; nothing while the record is not ready.
    void bind(uint32_t slot) override;

    TextureRecord* mpRecord = nullptr;
    uint8_t mSampler = 0;
};

struct TextureRecord {
    std::vector<uint32_t> mRegionHashes; // ascending
    std::vector<TextureRegion> mRegions; // parallel to the hashes
    uint32_t mNameHash = 0;
    std::atomic<uint32_t> mState{kTextureLoading};
    TextureHandle* mpPrimaryHandle = nullptr;
    Texture mTexture = {};
    int8_t mMipSkip = kAutomaticMipSkip;
    std::atomic<int32_t> mRefCount{0};
    TextureRecord* mpNext = nullptr;
    TextureRecord* mpPrevious = nullptr;
};

// The automatic mip-skip rule's value for devices with more than 512 MiB
// and a screen scale above 1.
void setSkipHighMipmaps(int32_t value);
int32_t getSkipHighMipmaps();

class ResourceManager {
public:
    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    static ResourceManager* getInstance();
    TextureRequests* getLoader() const { return mpLoader; }
    void setLoader(TextureRequests* loader) { mpLoader = loader; }

    // Starts loading a texture not known yet; nothing without a loader, for
    // a known path (its request is kept) or with the record pool full (one
    // Warning). mipSkip: finest levels to leave out, kAutomaticMipSkip to
    // decide by the device.
    void requestTexture(const char* path, int8_t mipSkip);
    // A handle of a requested texture with the sampler settings, taking a
    // reference; the same settings give the record's primary handle. Null
    // for a path never requested, and with the handle pool full (one
    // Warning).
    TextureHandle* getTexture(const char* path, uint32_t addressS, uint32_t addressT, uint32_t filter);
    // Drops the handle's reference; the last frees the record and its
    // handles.
    void release(TextureHandle* handle);
    // Frees every record and empties both pools and the map.
    void reset();
    // A 64 x 1 texture of 32 pairs of RGBA colours (256 floats), with the
    // ramp sampler; null when a pool is full (one Warning).
    TextureHandle* createRampTexture(const float* colourPairs);

    // The record of a path, or null.
    TextureRecord* findRecord(const char* path) const;
    uint32_t recordsInUse() const { return mRecordsInUse; }
    uint32_t handlesInUse() const { return mHandlesInUse; }
    uint32_t liveCount() const { return mLiveCount; }

    static const TextureRegion* findRegion(const TextureRecord* record, uint32_t hash);
    // hashLookup2 of the lower-cased name; 0 for a null or empty name.
    static uint32_t regionNameHash(const char* name);
    static uint32_t pathHash(const char* path);

    // The load chain's use of the manager (frame thread or, for a
    // synchronous load, the finishing thread).
    static void insertRegion(TextureRecord* record, const TextureRegion& region);

private:
    TextureRecord* takeRecord();
    TextureHandle* takeHandle(TextureRecord* record, uint8_t sampler);
    void giveBackHandle(TextureHandle* handle);
    void freeRecord(TextureRecord* record, TextureHandle* releasing);
    void linkRecord(TextureRecord* record);
    void unlinkRecord(TextureRecord* record);

    std::unique_ptr<TextureHandle[]> mpHandles;
    SlotQueue mHandleSlots;
    std::unique_ptr<TextureRecord[]> mpRecords;
    SlotQueue mRecordSlots;
    TextureRecord* mpHead = nullptr;
    TextureRecord* mpTail = nullptr;
    uint32_t mLiveCount = 0;
    TextureRequests* mpLoader = nullptr;
    std::map<uint32_t, TextureRecord*> mByName;
    uint32_t mRecordsInUse = 0;
    uint32_t mHandlesInUse = 0;
};

} // namespace Kiv::Rasterizer
