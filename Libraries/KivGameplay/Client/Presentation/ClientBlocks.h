#pragma once
// The four kinds of client building blocks, over the engine's block bases:
// ability timeline elements ("AB_"), buff blocks ("BB_"), level-logic blocks
// ("LB_") and shot blocks ("SB_"). A client block only changes what this
// client shows, plays or feels. Each kind gives its hooks under the moments
// the owner calls them, with defaults that do nothing; a block overrides the
// hooks it needs. Blocks are built by their factories (BlockFactories.h) in
// the current scratch arena and are never freed one by one.
//
// A block's destroy puts its typed values back to kind 0 (clearValueKinds,
// BehaviorBlocks.h), whose evaluators the blocks read their values with.
//
// Also here: what the blocks share to find components and to ask about the
// local players. A block that lacks a component, actor or pool slot does
// nothing and logs nothing.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class EvalContext;
class TimelineContext;

// An element of an ability's timeline. Every client element runs at once
// when the timeline reaches it, lets the timeline go on, adds no flags and
// takes no time.
class ClientTimelineElement : public TimelineElement {
public:
    // Once, by the factory, with the record the element keeps.
    virtual void onCreated(const void* record);
    // The timeline starts.
    virtual void onReset(TimelineContext& context);
    // The ability becomes ready again or is interrupted.
    virtual void onStop(TimelineContext& context);
    // The ability ends after its timeline completed (never after an
    // interruption): what the element undoes at its end stays otherwise.
    virtual void onEnd(TimelineContext& context);
    // The element's action, once when the timeline reaches it.
    virtual void onRun(TimelineContext& context) = 0;

    void init(const void* record) final { onCreated(record); }
    void restart(TimelineContext& context) final { onReset(context); }
    void reset(TimelineContext& context) final { onStop(context); }
    void finish(TimelineContext& context) final { onEnd(context); }
    bool isFinished(TimelineContext&) final { return true; }
    uint32_t flags(TimelineContext&) final { return 0; }
    void update(TimelineContext& context) final { onRun(context); }
    float timeToConsume(TimelineContext&) final { return 0.0f; }
    void estimate(TimelineContext&, bool& stop, float& seconds) final
    {
        stop = false;
        seconds = 0.0f;
    }
};

// A block of a buff's block lists. Defaults: nothing.
class ClientBuffBlock : public BuildingBlock {
public:
    // The one-shot action of a list that fires.
    virtual void onExecute(EvalContext& context);
    // The list became active.
    virtual void onBegin(EvalContext& context);
    // The list stops being active (only after a begin).
    virtual void onEnd(EvalContext& context);
    // The list fires again while active.
    virtual void onRepeat(EvalContext& context);

    int32_t execute(EvalContext& context) final
    {
        onExecute(context);
        return 1;
    }
    void apply(EvalContext& context) final { onBegin(context); }
    void remove(EvalContext& context) final { onEnd(context); }
    void update(EvalContext& context) final { onRepeat(context); }
};

// A block of a level-logic list: runs and lets the run go on.
class ClientLevelLogicBlock : public LevelLogicBlock {
public:
    using BuildingBlock::execute;
    virtual void onRun(LevelLogicRunContext& context) = 0;
    uint32_t execute(LevelLogicRunContext& context) final
    {
        onRun(context);
        return kBlockDone;
    }
};

// A block of a shot's list: runs and lets the list go on.
class ClientShotBlock : public ShotBlock {
public:
    using BuildingBlock::execute;
    virtual void onRun(ShotContext& context) = 0;
    uint32_t execute(ShotContext& context) final
    {
        onRun(context);
        return kBlockDone;
    }
};

// An actor's component of a class is its first direct child of that class
// (findChild, ComponentHelpers.h).

// The world's first component of the class (null without one).
template <class T>
T* findWorldComponent()
{
    if (T::sTypeIndex == kNoTypeIndex)
        return nullptr;
    Component* found = nullptr;
    if (enumerateComponents(&found, 1, T::sTypeIndex, false) != 1 || !found || !found->type() ||
        found->type()->mTypeIndex != T::sTypeIndex)
        return nullptr;
    return static_cast<T*>(found);
}

// The local-player gates.
namespace ClientGates {
// Some local player has a live actor.
bool localPlayerExists();
// The actor is a local player's actor.
bool belongsToLocalPlayer(const CActor* actor);
// This machine controls the actor.
bool isLocallyControlled(const CActor* actor);
// The actor is the local player's own (slot 0).
bool isLocalPlayersOwnActor(const CActor* actor);
} // namespace ClientGates

} // namespace Kiv::Gameplay
