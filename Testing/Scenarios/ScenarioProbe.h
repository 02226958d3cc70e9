#pragma once
// What the scenarios watch: a probe component that records the component
// messages it receives, the actor events of the game bus, and the world
// phase each record happens in.
#include "KivBase/Components/Component.h"

#include <cstdint>
#include <functional>

namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Testing {

class ActorScene;
class ScenarioTrace;
class ScopedTimebase;

// Records MsgAttributeChanged, MsgActorScaleChanged and the ability and
// charge messages, naming the actor it hangs below.
class CScenarioProbe : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;
};

// The gameplay components, then CScenarioProbe.
void registerScenarioComponents(Kiv::Gameplay::ComponentRegistry& registry);
// The probe type and its message handlers alone: the fixture types of a
// scene of the game.
void registerScenarioProbe(Kiv::Gameplay::ComponentRegistry& registry);

// While alive: the probe and the actor events write to the trace, and the
// world's phase callbacks keep the label of the running phase ("p3" for
// phase 3); outside a frame the label is "--".
class ScenarioWatch {
public:
    explicit ScenarioWatch(ScenarioTrace& trace);
    ~ScenarioWatch();
    ScenarioWatch(const ScenarioWatch&) = delete;
    ScenarioWatch& operator=(const ScenarioWatch&) = delete;

    // Traces "frame N dt D", begins the scene's next frame and runs the
    // game's frame step (the collision world and peer manager, phases 2 to
    // 5, the queued actions, phase 6).
    void runFrame(ActorScene& scene, uint32_t frame, float delta);
    // The same, calling atPump where a client's frame reads its connection:
    // after phase 5, before the decay grids and the queued actions ("np"
    // labels what happens in it).
    void runFrame(ActorScene& scene, uint32_t frame, float delta, const std::function<void()>& atPump);
    // From now on each frame first moves the hand-set clock on by its
    // delta, as the device's clock runs on while the game plays (the
    // behaviour trees' real-time gates read it).
    void followClock(ScopedTimebase& clock) { mpClock = &clock; }
    // The label of the running phase ("cs" in the frame's collision step).
    static const char* phase();
    // Where the world's frames stand: within runFrame before or after the
    // point where a client's frame reads its connection (after phase 5), or
    // outside runFrame (a scene's own step between two frames).
    enum FramePoint : uint8_t { kBeforePump = 0, kAfterPump = 1, kBetweenFrames = 2 };
    static FramePoint framePoint();

    // Called at the end of each phase that reports (with the label of the
    // phase that ran) and at the end of each frame, until the watch ends.
    using Checkpoint = void (*)();
    static void setCheckpoint(Checkpoint checkpoint);

private:
    ScopedTimebase* mpClock = nullptr;
};

} // namespace Kiv::Testing
