#pragma once
// Spawns a shot (the shot archetype) from a launcher's locator, or from the
// launcher's position, at an actor, to a location or in a direction, owned
// by the owner actor. The new shot takes the GUID the action carries, or the
// action records the new shot's GUID, so every peer's copy answers to one
// GUID. Replicated by target kind as "PktFireProjectileAtActor",
// "PktFireProjectileToLocation" or "PktFireProjectileInDirection"; without a
// target kind nothing is spawned or sent.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionFireProjectile : public GameplayAction {
public:
    enum : uint32_t {
        kNoTarget = 0,
        kAtActor = 1,
        kToLocation = 2,
        kInDirection = 3,
    };

    // At an actor (kind 1).
    ActionFireProjectile(uint64_t ownerGuid, uint64_t launcherGuid, uint64_t targetGuid, uint32_t definitionHash,
                         uint32_t locatorHash, uint32_t sourceAbilityId, uint32_t designKey, const uint8_t* payload,
                         uint64_t shotGuid, float launchAngle, float launchSpeed, float flightTime);
    // Without a target: kind 0 until setTargetLocation or setDirection.
    ActionFireProjectile(uint64_t ownerGuid, uint64_t launcherGuid, uint32_t definitionHash, uint32_t locatorHash,
                         uint32_t sourceAbilityId, uint32_t designKey, const uint8_t* payload, uint64_t shotGuid,
                         float launchSpeed, float flightTime);

    void setTargetLocation(const Kiv::Math::Vector3& location);
    void setDirection(const Kiv::Math::Vector3& direction);
    void setSpawnTag(uint8_t tag) { mSpawnTag = tag; }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    uint32_t mTargetKind = kNoTarget;
    uint64_t mOwnerGuid = 0;
    uint64_t mLauncherGuid = 0;
    uint32_t mSourceAbilityId = 0;
    uint64_t mTargetGuid = 0;
    uint32_t mDefinitionHash = 0;
    Kiv::Math::Vector3 mLocation{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mDirection{0.0f, 0.0f, 0.0f};
    uint32_t mLocatorHash = 0;
    uint32_t mDesignKey = 0;
    uint8_t mPayload[16] = {};
    uint64_t mShotGuid = 0;
    uint8_t mSpawnTag = 0;
    float mLaunchAngle = 0.0f;
    float mLaunchSpeed = 0.0f;
    float mFlightTime = 0.0f;
};

} // namespace Kiv::Gameplay
