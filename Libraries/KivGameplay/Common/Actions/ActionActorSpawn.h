#pragma once
// Places an actor in the world: transform from the position and facing, the
// spawned flag, MsgReviveFull (and MsgActorSpawnFlagged for spawn flag 2) to
// its subtree, "gameEvent_onLocalPlayerActorSpawn" for a local player's
// actor and "gameEvent_onActorSpawn". Nothing for an actor pending destroy.
// Replicated as "PktActorSpawn".
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionActorSpawn : public GameplayAction {
public:
    static constexpr uint8_t kSpawnFlagRevive = 1;
    static constexpr uint8_t kSpawnFlagNotify = 2;

    ActionActorSpawn(ActorReference actor, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing,
                     uint8_t spawnFlags)
        : mActor(actor), mPosition(position), mFacing(facing), mSpawnFlags(spawnFlags)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    ActorReference mActor;
    Kiv::Math::Vector3 mPosition;
    Kiv::Math::Vector3 mFacing;
    uint8_t mSpawnFlags;
};

} // namespace Kiv::Gameplay
