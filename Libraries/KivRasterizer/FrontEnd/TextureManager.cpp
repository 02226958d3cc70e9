/*
 * Keeps textures in two fixed pools: records, which hold the texture itself, and handles, which
 * pair a record with sampler settings. A request takes a record, files it under the hash of its
 * path and passes it to the loader; a later lookup by the same path adds a count and returns a
 * handle, which binds only once the record is ready. Releasing the last count frees the record and
 * its primary handle. The name map, the list of live records and the use counters are changed
 * without a lock here, so calls on the manager must not overlap.
 */
#include "KivRasterizer/FrontEnd/TextureManager.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Textures/PixelFormats.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace Kiv::Rasterizer {

namespace {

constexpr uint32_t kNameHashSeed = 0x12345678;
constexpr uint16_t kNoSlot = SlotQueue::kNoSlot;
constexpr float kLodMaximum = 1000.0f;

int32_t gSkipHighMipmaps = 0;

// Record operations go through the back end only when one is bound.
bool haveTextureBackend() { return gBackendTable.mpTextureConstruct != nullptr; }

// Packs S into bits 0 and 1, T into bits 2 and 3 and the filter into bit 4: modes 2 and 2 with
// filter 1 give 2 + 8 + 16 = 26. TextureHandle::bind unpacks the same layout.
uint8_t samplerByte(uint32_t addressS, uint32_t addressT, uint32_t filter)
{
    return uint8_t((addressS & 3u) | ((addressT & 3u) << 2) | ((filter & 1u) << 4));
}

// Values outside 0 to 1 are clamped: 0.5 gives 127.5 and so 128, 1.2 gives 255.
uint8_t toByte(float value)
{
    const float scaled = std::clamp(value * 255.0f, 0.0f, 255.0f);
    return uint8_t(std::lround(scaled)); // halves away from zero
}

} // namespace

void setSkipHighMipmaps(int32_t value) { gSkipHighMipmaps = value; }
int32_t getSkipHighMipmaps() { return gSkipHighMipmaps; }

// Sampler settings live in the shared texture, so handles with different settings on one record
// must each apply their own before binding. Comparing first saves the calls when nothing differs.
void TextureHandle::bind(uint32_t slot)
{
    // The acquire load pairs with the release store that sets the ready state, so the texture made
    // by the loading thread is fully visible here.
    if (!mpRecord || mpRecord->mState.load(std::memory_order_acquire) != kTextureReady || !haveTextureBackend())
        return;
    Texture& texture = mpRecord->mTexture;
    const uint32_t s = mSampler & 3u;
    const uint32_t t = (mSampler >> 2) & 3u;
    const uint32_t filter = (mSampler >> 4) & 1u;
    if (texture.getAddressModeS() != s || texture.getAddressModeT() != t)
        texture.setAddressModes(s, t, texture.getAddressModeR());
    if (texture.getMinFilter() != filter || texture.getMagFilter() != filter)
        texture.setFilters(filter, filter, texture.getMipFilter());
    Backend::bindTexture(slot, &texture);
}

ResourceManager::ResourceManager()
    : mpHandles(std::make_unique<TextureHandle[]>(kTextureHandleCount)),
      mpRecords(std::make_unique<TextureRecord[]>(kTextureRecordCount))
{
    mHandleSlots.init(kTextureHandleCount);
    mRecordSlots.init(kTextureRecordCount);
}

ResourceManager::~ResourceManager() = default;

ResourceManager* ResourceManager::getInstance()
{
    static ResourceManager sManager;
    return &sManager;
}

uint32_t ResourceManager::pathHash(const char* path)
{
    return path ? Kiv::Base::hashLookup2(path, uint32_t(std::strlen(path)), kNameHashSeed) : 0;
}

uint32_t ResourceManager::regionNameHash(const char* name)
{
    return textureRegionNameHash(name ? std::string_view(name) : std::string_view());
}

TextureRecord* ResourceManager::findRecord(const char* path) const
{
    const auto found = mByName.find(pathHash(path));
    return found == mByName.end() ? nullptr : found->second;
}

// New records go to the head; the tail changes only when the list was empty.
void ResourceManager::linkRecord(TextureRecord* record)
{
    record->mpPrevious = nullptr;
    record->mpNext = mpHead;
    if (mpHead)
        mpHead->mpPrevious = record;
    else
        mpTail = record;
    mpHead = record;
    ++mLiveCount;
}

// The record must be in the list: one without a previous neighbour is taken to be the head, and
// one without a next to be the tail.
void ResourceManager::unlinkRecord(TextureRecord* record)
{
    if (record->mpPrevious)
        record->mpPrevious->mpNext = record->mpNext;
    else
        mpHead = record->mpNext;
    if (record->mpNext)
        record->mpNext->mpPrevious = record->mpPrevious;
    else
        mpTail = record->mpPrevious;
    record->mpNext = record->mpPrevious = nullptr;
    --mLiveCount;
}

// Slots are reused, so every field is set again. The record comes back linked, with a count of 0
// and no name; entering it in the name map is left to the caller. Null when the pool is used up.
TextureRecord* ResourceManager::takeRecord()
{
    const int32_t slot = mRecordSlots.take();
    if (slot < 0)
        return nullptr;
    ++mRecordsInUse;
    TextureRecord* record = &mpRecords[slot];
    record->mRegionHashes.clear();
    record->mRegions.clear();
    record->mNameHash = 0;
    record->mState.store(kTextureLoading, std::memory_order_relaxed);
    record->mpPrimaryHandle = nullptr;
    record->mMipSkip = kAutomaticMipSkip;
    record->mRefCount.store(0, std::memory_order_relaxed);
    record->mTexture = Texture{};
    if (haveTextureBackend())
        record->mTexture.construct();
    linkRecord(record);
    return record;
}

TextureHandle* ResourceManager::takeHandle(TextureRecord* record, uint8_t sampler)
{
    const int32_t slot = mHandleSlots.take();
    if (slot < 0)
        return nullptr;
    ++mHandlesInUse;
    TextureHandle* handle = &mpHandles[slot];
    handle->mpRecord = record;
    handle->mSampler = sampler;
    return handle;
}

void ResourceManager::giveBackHandle(TextureHandle* handle)
{
    handle->mpRecord = nullptr;
    handle->mSampler = 0;
    // The slot number is the handle's distance from the start of the pool, so only handles from
    // this pool may be passed.
    mHandleSlots.giveBack(uint32_t(handle - mpHandles.get()));
    --mHandlesInUse;
}

// Frees without looking at the count; release and reset decide when that is right.
void ResourceManager::freeRecord(TextureRecord* record, TextureHandle* releasing)
{
    // Ramp textures have name hash 0 and were never entered in the map.
    if (record->mNameHash) {
        const auto found = mByName.find(record->mNameHash);
        if (found != mByName.end() && found->second == record)
            mByName.erase(found);
    }
    unlinkRecord(record);
    if (haveTextureBackend())
        record->mTexture.destroy();
    record->mTexture = Texture{};
    record->mRegionHashes = {};
    record->mRegions = {};
    // The primary handle goes with its record unless the caller gives it
    // back itself.
    if (record->mpPrimaryHandle && record->mpPrimaryHandle != releasing)
        giveBackHandle(record->mpPrimaryHandle);
    record->mpPrimaryHandle = nullptr;
    record->mNameHash = 0;
    // Given back last, when nothing here touches the record any more, since the slot can then be
    // taken again.
    mRecordSlots.giveBack(uint32_t(record - mpRecords.get()));
    --mRecordsInUse;
}

void ResourceManager::requestTexture(const char* path, int8_t mipSkip)
{
    if (!mpLoader || !path)
        return;
    const uint32_t hash = pathHash(path);
    // A path already requested is left alone, even while it is still loading, so a different mip
    // skip in a second request has no effect.
    if (mByName.count(hash))
        return;
    TextureRecord* record = takeRecord();
    if (!record) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: all %u texture records in use; %s is not loaded",
                kTextureRecordCount, path);
        return;
    }
    // Skip, hash and map entry are set before the request, because the loader gets the record and
    // decoding reads its skip.
    record->mMipSkip = mipSkip;
    record->mNameHash = hash;
    mByName[hash] = record;
    if (!mpLoader->request(path, record))
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: texture %s could not be requested", path);
}

// Works as soon as the path was requested, even before the load ends. The first handle made
// becomes the record's primary one and is shared by callers with the same sampler; other samplers
// get a handle of their own.
TextureHandle* ResourceManager::getTexture(const char* path, uint32_t addressS, uint32_t addressT, uint32_t filter)
{
    TextureRecord* record = findRecord(path);
    if (!record)
        return nullptr;
    const uint8_t sampler = samplerByte(addressS, addressT, filter);
    TextureHandle* handle = record->mpPrimaryHandle;
    if (!handle || handle->mSampler != sampler) {
        handle = takeHandle(record, sampler);
        if (!handle) {
            KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: all %u texture handles in use; %s gets none",
                    kTextureHandleCount, path);
            return nullptr;
        }
        if (!record->mpPrimaryHandle)
            record->mpPrimaryHandle = handle;
    }
    if (haveTextureBackend()) {
        record->mTexture.setLodRange(0.0f, kLodMaximum);
        record->mTexture.setAddressModes(addressS, addressT, 0);
        record->mTexture.setFilters(filter, filter, 1);
    }
    // One count per successful call, also when the handle is shared, so each call needs its own
    // release.
    record->mRefCount.fetch_add(1, std::memory_order_acq_rel);
    return handle;
}

void ResourceManager::release(TextureHandle* handle)
{
    if (!handle || !handle->mpRecord)
        return;
    TextureRecord* record = handle->mpRecord;
    const int32_t before = record->mRefCount.fetch_sub(1, std::memory_order_acq_rel);
    // The value before the subtraction: 2 or more means another user or a running load still holds
    // the record.
    const bool stays = before >= 2;
    // Has to be read before freeRecord, which clears the record's primary handle.
    const bool primary = handle == record->mpPrimaryHandle;
    if (!stays)
        freeRecord(record, handle);
    // A primary handle stays with a living record for later callers. In all other cases the handle
    // goes back here; freeRecord was told to leave it out, so its slot is not returned twice.
    if (!(primary && stays))
        giveBackHandle(handle);
}

// Frees every record whatever its count, so loads and users of handles must be finished first.
void ResourceManager::reset()
{
    // Each freeRecord unlinks the head, so the loop moves on and ends with an empty list.
    while (mpHead) {
        TextureRecord* record = mpHead;
        freeRecord(record, nullptr);
    }
    mByName.clear();
    // freeRecord gives back only primary handles; the others are cleared here before both slot
    // queues start afresh.
    for (uint32_t i = 0; i < kTextureHandleCount; ++i) {
        mpHandles[i].mpRecord = nullptr;
        mpHandles[i].mSampler = 0;
    }
    mHandleSlots.init(kTextureHandleCount);
    mRecordSlots.init(kTextureRecordCount);
    mRecordsInUse = 0;
    mHandlesInUse = 0;
}

// Makes a 64 x 1 texture from 256 floats, four per texel, without the loader. It has no name, so
// it is reached only through the returned handle.
TextureHandle* ResourceManager::createRampTexture(const float* colourPairs)
{
    if (!colourPairs)
        return nullptr;
    // Checked before a record is taken, so that the takeHandle at the end does not fail and leave
    // a record nobody could release.
    if (mHandleSlots.mHead == kNoSlot) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: all %u texture handles in use; no ramp texture",
                kTextureHandleCount);
        return nullptr;
    }
    TextureRecord* record = takeRecord();
    if (!record) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: all %u texture records in use; no ramp texture",
                kTextureRecordCount);
        return nullptr;
    }
    record->mState.store(kTextureCreating, std::memory_order_relaxed);
    uint8_t texels[64 * 4];
    for (uint32_t i = 0; i < 64 * 4; ++i)
        texels[i] = toByte(colourPairs[i]);
    if (haveTextureBackend()) {
        record->mTexture.setFlags(0);
        record->mTexture.create(texels, sizeof texels, 64, 1, 1, 1, 0, 0);
        record->mTexture.setAddressModes(2, 2, 0);
        record->mTexture.setFilters(1, 1, 0);
    }
    record->mState.store(kTextureReady, std::memory_order_release);
    // The count belongs to the returned handle. No primary handle is set, so its release frees the
    // record and gives the handle back.
    record->mRefCount.store(1, std::memory_order_relaxed);
    return takeHandle(record, kRampSampler);
}

// Searches the sorted hashes from a guessed position instead of by halving, which is quick when
// hashes are spread evenly. Null for no record, no regions or no match.
const TextureRegion* ResourceManager::findRegion(const TextureRecord* record, uint32_t hash)
{
    if (!record)
        return nullptr;
    const uint32_t count = uint32_t(record->mRegionHashes.size());
    if (count == 0)
        return nullptr;
    const uint32_t* hashes = record->mRegionHashes.data();
    // Scales the hash to an index, always below count: with 4 entries, 0x80000000 starts at 2. The
    // 64-bit product keeps the high bits.
    uint32_t index = uint32_t((uint64_t(count) * hash) >> 32);
    // Walks down past larger hashes, then up past smaller ones. For 0x20 in 0x10, 0x20, 0x30,
    // 0xf0000000 the start is 0 and one step up finds it.
    while (index > 0 && hashes[index] > hash)
        --index;
    while (index + 1 < count && hashes[index] < hash)
        ++index;
    return hashes[index] == hash ? &record->mRegions[index] : nullptr;
}

// Keeps the hashes sorted and both arrays in step, as findRegion needs. Adding 7 to 5 and 9 puts
// it at index 1 in both; an equal hash goes after those present.
void ResourceManager::insertRegion(TextureRecord* record, const TextureRegion& region)
{
    const auto at = std::upper_bound(record->mRegionHashes.begin(), record->mRegionHashes.end(), region.mNameHash);
    // Taken before the insertion, which makes the iterator invalid.
    const auto index = at - record->mRegionHashes.begin();
    record->mRegionHashes.insert(at, region.mNameHash);
    record->mRegions.insert(record->mRegions.begin() + index, region);
}

} // namespace Kiv::Rasterizer
