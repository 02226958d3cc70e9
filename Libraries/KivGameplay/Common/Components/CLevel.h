#pragma once
// The single root component of a loaded level: its id, a second key of the
// game's, its named actor sets, its locator set (a child made with the
// level) and the level's script variables.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Kiv::Gameplay {

class CActorSet;
class CLocatorSet;

// The level's script variables: a hash map without a fixed limit, answering
// the variable-table operations. A new key's value is zero-filled. list()
// gives at most BehaviorMemory::kMaxCapacity entries (the map's iteration
// order); size() and forEach see them all. count() and keyAt() of the fixed
// tables read 0 here.
class LevelVariableMap final : public BehaviorMemory {
public:
    LevelVariableMap() : BehaviorMemory(nullptr, nullptr, &mNoCount, 0) {}

    bool remove(uint32_t key) override;
    List list() override;
    void* find(uint32_t key, bool create, bool* outCreated = nullptr) override;
    uint32_t valueSize() const override { return kValueSize; }

    uint32_t size() const { return static_cast<uint32_t>(mValues.size()); }
    template <class Fn>
    void forEach(Fn&& fn)
    {
        for (auto& entry : mValues)
            fn(entry.first, static_cast<void*>(entry.second.mBytes));
    }

private:
    std::unordered_map<uint32_t, Value> mValues;
    uint8_t mNoCount = 0;
};

class CLevel : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    // The first live level (pending destruction skipped), or null.
    static CLevel* findLive();
    // The first live level's script memory, or null without a live level.
    static BehaviorMemory* findLiveMemory();
    // Creation handler: makes the level's locator set.
    static void onCreated(Component* component);

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Spawns a root CActorSet (no parent) for the name and maps the name to
    // it. Nothing when the CActorSet pool is full. The sets outlive the level.
    void addActorSet(const uint32_t* nameHash);
    // The live set of the name, or null.
    CActorSet* findActorSet(uint32_t nameHash);
    void setLevelId(uint32_t id) { mLevelId = id; }
    void setLevelKey(uint32_t key) { mLevelKey = key; }
    CLocatorSet* getLocatorSet() const { return mpLocatorSet; }

    uint32_t mLevelId = 0;
    uint32_t mLevelKey = 0;
    CLocatorSet* mpLocatorSet = nullptr;
    LevelVariableMap mVariables;

private:
    std::unordered_map<uint32_t, uint32_t> mActorSetNames; // name -> slot
    std::vector<WeakHandle> mActorSets;
};

} // namespace Kiv::Gameplay
