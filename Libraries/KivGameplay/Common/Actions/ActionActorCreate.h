#pragma once
// Builds an actor from an archetype under the session's level: the actor is
// networked, takes the world id the action carries (when not 0) and the
// name it carries as its tag (when not 0), and its
// children get MsgActorCreated; "gameEvent_onActorCreated" follows. The new
// actor is in mActor afterwards. Replicated as "PktActorCreate" while the
// level and the networked actor exist.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActorReference.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CGameSession;

class ActionActorCreate : public GameplayAction {
public:
    ActionActorCreate(uint32_t archetypeHash, uint32_t designKey, uint32_t nameHash, uint64_t guid,
                      const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing, uint8_t spawnFlags)
        : mArchetypeHash(archetypeHash), mDesignKey(designKey), mNameHash(nameHash), mGuid(guid),
          mPosition(position), mFacing(facing), mSpawnFlags(spawnFlags)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    CGameSession* mpSession = nullptr;
    ActorReference mActor; // the created actor; empty before apply
    uint32_t mArchetypeHash;
    uint32_t mDesignKey;
    uint32_t mNameHash;
    uint64_t mGuid; // 0: the world's own id
    Kiv::Math::Vector3 mPosition;
    Kiv::Math::Vector3 mFacing;
    uint8_t mSpawnFlags;
};

} // namespace Kiv::Gameplay
