/*
 * Stores global shader parameters in a fixed table of 256 entries, found by the FNV-1a hash of
 * their name. The setters go through write, which finds or adds the entry, lets the setter change
 * its fields and stamps it, all under one spin lock. Readers get a copy made under the same lock,
 * so they hold no pointer into the table.
 */
#include "KivRasterizer/Shading/GlobalParams.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Frame/SpinLock.h"

#include <algorithm>

namespace Kiv::Rasterizer {

namespace {

constexpr uint32_t kCapacity = 256;
constexpr uint32_t kFnvOffset = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

struct Table {
    SpinLock mLock;
    GlobalParam mParams[kCapacity];
    uint32_t mCount = 0;
    uint32_t mSerial = 0;
};

Table gTable;

uint32_t hashName(const char* name)
{
    // A null name hashes as an empty one, so the two address the same entry.
    uint32_t hash = kFnvOffset;
    for (const char* p = name ? name : ""; *p; ++p)
        hash = (hash ^ uint8_t(*p)) * kFnvPrime;
    return hash;
}

// The entry of the name, added when new; null when the table is full.
GlobalParam* entryFor(uint32_t hash)
{
    // The scan and the append below rely on the caller holding the table's lock.
    for (uint32_t i = 0; i < gTable.mCount; ++i)
        if (gTable.mParams[i].mNameHash == hash)
            return &gTable.mParams[i];
    if (gTable.mCount == kCapacity)
        return nullptr;
    GlobalParam* entry = &gTable.mParams[gTable.mCount++];
    *entry = GlobalParam{};
    // The slot was reset first because clearGlobalParams drops the count alone and leaves old
    // values behind.
    entry->mNameHash = hash;
    return entry;
}

// Runs apply on the entry with the lock held, so apply must not call back into this table.
template <typename Write>
bool write(const char* name, Write&& apply)
{
    const uint32_t hash = hashName(name);
    SpinLockScope guard(gTable.mLock);
    GlobalParam* entry = entryFor(hash);
    if (!entry) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: no room for the global parameter \"%s\"", name ? name : "");
        return false;
    }
    apply(*entry);
    // The serial counts writes to the whole table: writing A, B, A leaves A with 3 and B with 2.
    entry->mWriteSerial = ++gTable.mSerial;
    return true;
}

} // namespace

bool setGlobalParamFloats(const char* name, const float* values, uint32_t count)
{
    if (count > GlobalParam::kMaxFloats) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: global parameter \"%s\" keeps 4 of %u floats", name ? name : "",
                count);
        count = GlobalParam::kMaxFloats;
    }
    return write(name, [&](GlobalParam& entry) {
        // Values past count keep what an earlier write left there; mFloatCount tells how many
        // belong to this one.
        std::copy(values, values + count, entry.mFloats);
        entry.mFloatCount = count;
    });
}

bool setGlobalParamTexture(const char* name, const void* texture)
{
    return write(name, [&](GlobalParam& entry) {
        // The resource pointer and the built-in index exclude each other, so setting one resets
        // the other.
        entry.mpTexture = texture;
        entry.mBuiltinTexture = GlobalParam::kNoBuiltin;
    });
}

bool setGlobalParamBuiltinTexture(const char* name, uint32_t builtinIndex)
{
    return write(name, [&](GlobalParam& entry) {
        entry.mpTexture = nullptr;
        entry.mBuiltinTexture = builtinIndex;
    });
}

bool getGlobalParam(const char* name, GlobalParam& out)
{
    const uint32_t hash = hashName(name);
    SpinLockScope guard(gTable.mLock);
    for (uint32_t i = 0; i < gTable.mCount; ++i) {
        if (gTable.mParams[i].mNameHash == hash) {
            out = gTable.mParams[i];
            return true;
        }
    }
    return false;
}

void clearGlobalParams()
{
    SpinLockScope guard(gTable.mLock);
    // The serial keeps running, so writes after a clear still order after those before it.
    gTable.mCount = 0;
}

} // namespace Kiv::Rasterizer
