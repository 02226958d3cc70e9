/*
 * Keeps a level's script variables in a hash map and its actor sets behind weak handles, and gives
 * static access to the live level. Scripts reach the variables through findLiveMemory, which asks
 * findLive for the level first. Actor sets are found in two steps, from the name hash to a slot
 * and from the slot to a handle.
 */
#include "KivGameplay/Common/Components/CLevel.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstring>

namespace Kiv::Gameplay {

uint32_t CLevel::sTypeIndex = kNoTypeIndex;

bool LevelVariableMap::remove(uint32_t key) { return mValues.erase(key) != 0; }

BehaviorMemory::List LevelVariableMap::list()
{
    List out;
    out.mCount = 0;
    for (auto& entry : mValues) {
        if (out.mCount == kMaxCapacity)
            break;
        out.mEntries[out.mCount++] = {entry.first, entry.second.mBytes};
    }
    return out;
}

void* LevelVariableMap::find(uint32_t key, bool create, bool* outCreated)
{
    if (outCreated)
        *outCreated = false;
    auto found = mValues.find(key);
    // The pointer leads into the map's own storage; adding other keys leaves it valid, removing
    // this key does not.
    if (found != mValues.end())
        return found->second.mBytes;
    // Key 0 is never stored, so asking to create it gives null.
    if (!create || key == 0)
        return nullptr;
    Value zero;
    std::memset(zero.mBytes, 0, sizeof(zero.mBytes));
    found = mValues.emplace(key, zero).first;
    if (outCreated)
        *outCreated = true;
    return found->second.mBytes;
}

CLevel* CLevel::findLive()
{
    Component* found = nullptr;
    if (enumerateComponents(&found, 1, sTypeIndex, false) == 0)
        return nullptr;
    return componentAs<CLevel>(found);
}

BehaviorMemory* CLevel::findLiveMemory()
{
    CLevel* level = findLive();
    return level ? &level->mVariables : nullptr;
}

void CLevel::onCreated(Component* component)
{
    auto* level = static_cast<CLevel*>(component);
    if (CLocatorSet::sTypeIndex != kNoTypeIndex)
        level->mpLocatorSet = static_cast<CLocatorSet*>(createComponent(level, CLocatorSet::sTypeIndex));
}

void CLevel::addActorSet(const uint32_t* nameHash)
{
    if (!nameHash || CActorSet::sTypeIndex == kNoTypeIndex)
        return;
    auto* set = static_cast<CActorSet*>(spawnComponent(CActorSet::sTypeIndex, nullptr));
    if (!set)
        return;
    const uint32_t slot = static_cast<uint32_t>(mActorSets.size());
    mActorSets.emplace_back(set);
    // Slots are handed out in order, 0 then 1, and are not removed here, so a stored index stays
    // valid. Adding a name again points it at the newest slot.
    mActorSetNames[*nameHash] = slot;
}

CActorSet* CLevel::findActorSet(uint32_t nameHash)
{
    const auto found = mActorSetNames.find(nameHash);
    if (found == mActorSetNames.end())
        return nullptr;
    // The name stays mapped after its set is destroyed; the handle then resolves to null.
    return componentAs<CActorSet>(mActorSets[found->second].resolve());
}

} // namespace Kiv::Gameplay
