#pragma once
// The single root component of a loaded level: its id, a second key of the
// game's, and the level's script memory.
#include "KivBase/Components/NetComponent.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CLevel : public NetComponent, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    // The first live level (pending destruction skipped), or null.
    static CLevel* findLive();
    // The first live level's script memory, or null without a live level.
    static BehaviorMemory* findLiveMemory();

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    void setLevelId(uint32_t id) { mLevelId = id; }
    void setLevelKey(uint32_t key) { mLevelKey = key; }

    uint32_t mLevelId = 0;
    uint32_t mLevelKey = 0;
    ScriptMemoryTable mVariables;
};

} // namespace Kiv::Gameplay
