#pragma once
// Records the level events abilities raise (AB_TriggerCustomLevelEvent),
// each with the frame of a counter the test advances, and still raises
// them. Install after the world is built, then build the abilities again so
// their elements come from the recording factory; the destructor puts the
// game's factory back.
#include "Common/Behaviors/BlockFactoryOf.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Kiv::Solvane::Testing {

struct RaisedLevelEvent {
    uint32_t mEvent;
    uint32_t mFrame;
};

inline std::vector<RaisedLevelEvent>& raisedLevelEvents()
{
    static std::vector<RaisedLevelEvent> list;
    return list;
}

inline uint32_t& levelEventFrame()
{
    static uint32_t frame = 0;
    return frame;
}

class RecordingLevelEvent : public Kiv::Gameplay::AB_TriggerCustomLevelEvent {
public:
    void update(Kiv::Gameplay::TimelineContext& context) override
    {
        uint32_t event = 0;
        std::memcpy(&event, mParams.mEvent.payload(), sizeof event);
        raisedLevelEvents().push_back({event, levelEventFrame()});
        Kiv::Gameplay::AB_TriggerCustomLevelEvent::update(context);
    }
};

class ScopedLevelEventRecorder {
public:
    ScopedLevelEventRecorder()
    {
        raisedLevelEvents().clear();
        Kiv::Gameplay::registerTimelineElement(Kiv::Gameplay::AB_TriggerCustomLevelEvent::kHash,
                                               &BlockFactoryOf::elementOf<RecordingLevelEvent>);
    }
    ~ScopedLevelEventRecorder()
    {
        Kiv::Gameplay::registerTimelineElement(Kiv::Gameplay::AB_TriggerCustomLevelEvent::kHash,
                                               &BlockFactoryOf::elementOf<Kiv::Gameplay::AB_TriggerCustomLevelEvent>);
    }
    ScopedLevelEventRecorder(const ScopedLevelEventRecorder&) = delete;
    ScopedLevelEventRecorder& operator=(const ScopedLevelEventRecorder&) = delete;
};

// The same for the events buffs raise (BB_TriggerCustomLevelEvent), into
// the same list. Buffs are built at each application, so the ones applied
// while the recorder stands record. Registering a block's key again adds a
// factory to its chain, so each side forgets the chain first.
class RecordingBuffLevelEvent : public Kiv::Gameplay::BB_TriggerCustomLevelEvent {
public:
    int32_t execute(Kiv::Gameplay::EvalContext& context) override
    {
        uint32_t event = 0;
        std::memcpy(&event, mParams.mEvent.payload(), sizeof event);
        raisedLevelEvents().push_back({event, levelEventFrame()});
        return Kiv::Gameplay::BB_TriggerCustomLevelEvent::execute(context);
    }
};

class ScopedBuffLevelEventRecorder {
public:
    ScopedBuffLevelEventRecorder()
    {
        raisedLevelEvents().clear();
        Kiv::Gameplay::unregisterBuildingBlock(Kiv::Gameplay::BB_TriggerCustomLevelEvent::kHash);
        Kiv::Gameplay::registerBuildingBlock(Kiv::Gameplay::BB_TriggerCustomLevelEvent::kHash,
                                             &BlockFactoryOf::buffOf<RecordingBuffLevelEvent>);
    }
    ~ScopedBuffLevelEventRecorder()
    {
        Kiv::Gameplay::unregisterBuildingBlock(Kiv::Gameplay::BB_TriggerCustomLevelEvent::kHash);
        Kiv::Gameplay::registerBuildingBlock(Kiv::Gameplay::BB_TriggerCustomLevelEvent::kHash,
                                             &BlockFactoryOf::buffOf<Kiv::Gameplay::BB_TriggerCustomLevelEvent>);
    }
    ScopedBuffLevelEventRecorder(const ScopedBuffLevelEventRecorder&) = delete;
    ScopedBuffLevelEventRecorder& operator=(const ScopedBuffLevelEventRecorder&) = delete;
};

} // namespace Kiv::Solvane::Testing
