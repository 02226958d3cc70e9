#include "KivGameplay/Common/Behavior/BehaviorMemory.h"

#include "KivBase/Log/Log.h"

namespace Kiv::Gameplay {

BehaviorMemory::BehaviorMemory() : mKeys{}, mValues{}, mCount(0) {}

BehaviorMemory::~BehaviorMemory() = default;

bool BehaviorMemory::remove(uint32_t key)
{
    for (uint32_t i = 0; i < mCount; ++i) {
        if (mKeys[i] != key)
            continue;
        const uint32_t last = mCount - 1u;
        mKeys[i] = mKeys[last];
        mValues[i] = mValues[last];
        mKeys[last] = 0;
        mCount = static_cast<uint8_t>(last);
        return true;
    }
    return false;
}

BehaviorMemory::List BehaviorMemory::list()
{
    List out{};
    for (uint32_t i = 0; i < mCount; ++i)
        out.mEntries[i] = {mKeys[i], mValues[i].mBytes};
    out.mCount = mCount;
    return out;
}

void* BehaviorMemory::find(uint32_t key, bool create, bool* outCreated)
{
    if (outCreated)
        *outCreated = false;
    if (key == 0)
        return nullptr;
    for (uint32_t i = 0; i < mCount; ++i) {
        if (mKeys[i] == key)
            return mValues[i].mBytes;
    }
    if (!create)
        return nullptr;
    if (mCount >= kCapacity) {
        KIV_LOG(Kiv::Base::kLogWarning, "BehaviorMemory: all %u entries in use, key 0x%08x not added", kCapacity,
                key);
        return nullptr;
    }
    const uint32_t index = mCount++;
    mKeys[index] = key;
    if (outCreated)
        *outCreated = true;
    return mValues[index].mBytes;
}

uint32_t BehaviorMemory::valueSize() const { return kValueSize; }

} // namespace Kiv::Gameplay
