/*
 * Stores variables in parallel key and value arrays owned by the derived table and searches the
 * first *mpCount entries linearly. Pointers from find and list point into those arrays, so after a
 * remove they may refer to another variable.
 */
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"

#include "KivBase/Log/Log.h"

namespace Kiv::Gameplay {

BehaviorMemory::~BehaviorMemory() = default;

bool BehaviorMemory::remove(uint32_t key)
{
    const uint32_t count = *mpCount;
    for (uint32_t i = 0; i < count; ++i) {
        if (mpKeys[i] != key)
            continue;
        // Removing A from [A, B, C] leaves [C, B], so table order changes. For the last entry the
        // copies are onto itself.
        const uint32_t last = count - 1u;
        mpKeys[i] = mpKeys[last];
        mpValues[i] = mpValues[last];
        // Only the key is cleared; the value bytes remain for the next key that takes the slot.
        mpKeys[last] = 0;
        *mpCount = static_cast<uint8_t>(last);
        return true;
    }
    return false;
}

BehaviorMemory::List BehaviorMemory::list()
{
    List out;
    out.mCount = *mpCount;
    for (uint32_t i = 0; i < out.mCount; ++i)
        out.mEntries[i] = {mpKeys[i], mpValues[i].mBytes};
    return out;
}

void* BehaviorMemory::find(uint32_t key, bool create, bool* outCreated)
{
    if (outCreated)
        *outCreated = false;
    if (key == 0)
        return nullptr;
    const uint32_t count = *mpCount;
    for (uint32_t i = 0; i < count; ++i) {
        if (mpKeys[i] == key)
            return mpValues[i].mBytes;
    }
    if (!create)
        return nullptr;
    // Capacity is at most 60, so the new count fits its uint8_t.
    if (count >= mCapacity) {
        KIV_LOG(Kiv::Base::kLogWarning, "BehaviorMemory: all %u entries in use, key 0x%08x not added", mCapacity,
                key);
        return nullptr;
    }
    *mpCount = static_cast<uint8_t>(count + 1);
    mpKeys[count] = key;
    if (outCreated)
        *outCreated = true;
    return mpValues[count].mBytes;
}

uint32_t BehaviorMemory::valueSize() const { return kValueSize; }

} // namespace Kiv::Gameplay
