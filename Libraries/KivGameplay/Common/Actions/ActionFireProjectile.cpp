/*
 * Turns stored GUIDs, hashes and launch values into a spawned shot, and the same values into one
 * of three packets. A constructor or one of the target setters picks the target kind, which both
 * apply and replicate switch on. apply resolves the GUIDs to live actors, while replicate sends
 * the GUIDs as they are. When the action starts with shot GUID 0, apply has to run first, because
 * it fills in the id that replicate sends.
 */
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"

#include <cstring>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

namespace {

// The first live CLevel of the world, or null.
Component* firstLevel()
{
    Component* level = nullptr;
    // Room for one result is enough; with no live level the spawn below gets a null parent.
    return enumerateComponents(&level, 1, CLevel::sTypeIndex, false) == 1 ? level : nullptr;
}

} // namespace

// Delegates to the targetless constructor, whose member defaults leave the kind at 0, then makes
// this a shot at an actor.
ActionFireProjectile::ActionFireProjectile(uint64_t ownerGuid, uint64_t launcherGuid, uint64_t targetGuid,
                                           uint32_t definitionHash, uint32_t locatorHash, uint32_t sourceAbilityId,
                                           uint32_t designKey, const uint8_t* payload, uint64_t shotGuid,
                                           float launchAngle, float launchSpeed, float flightTime)
    : ActionFireProjectile(ownerGuid, launcherGuid, definitionHash, locatorHash, sourceAbilityId, designKey, payload,
                           shotGuid, launchSpeed, flightTime)
{
    mTargetKind = kAtActor;
    mTargetGuid = targetGuid;
    mLaunchAngle = launchAngle;
}

ActionFireProjectile::ActionFireProjectile(uint64_t ownerGuid, uint64_t launcherGuid, uint32_t definitionHash,
                                           uint32_t locatorHash, uint32_t sourceAbilityId, uint32_t designKey,
                                           const uint8_t* payload, uint64_t shotGuid, float launchSpeed,
                                           float flightTime)
    : mOwnerGuid(ownerGuid), mLauncherGuid(launcherGuid), mSourceAbilityId(sourceAbilityId),
      mDefinitionHash(definitionHash), mLocatorHash(locatorHash), mDesignKey(designKey), mShotGuid(shotGuid),
      mLaunchSpeed(launchSpeed), mFlightTime(flightTime)
{
    // A null payload leaves the 16 bytes at their zero defaults; otherwise the caller must supply
    // at least 16 readable bytes.
    if (payload)
        std::memcpy(mPayload, payload, sizeof(mPayload));
}

void ActionFireProjectile::setTargetLocation(const Vector3& location)
{
    // The kind and its value are set together, and the last setter called wins, even over a target
    // actor given at construction.
    mTargetKind = kToLocation;
    mLocation = location;
}

void ActionFireProjectile::setDirection(const Vector3& direction)
{
    mTargetKind = kInDirection;
    mDirection = direction;
}

void ActionFireProjectile::apply()
{
    CActor* owner = findByWorldId<CActor>(mOwnerGuid);
    CActor* launcher = findByWorldId<CActor>(mLauncherGuid);
    ArchetypeRegistry* registry = getArchetypeRegistry();
    // Both actors must exist here, although the shot needs the launcher only for its start and
    // parameters.
    if (!owner || !launcher || !registry)
        return;
    // The launcher's position stays the start when the locator hash is 0, when it has no locator
    // set, or when the set cannot find the locator.
    Vector3 start = launcher->getPosition();
    if (mLocatorHash != 0) {
        if (const CLocatorSet* locators = findChild<CLocatorSet>(launcher)) {
            Vector3 position;
            if (locators->getPosition(mLocatorHash, position, false))
                start = position;
        }
    }
    ShotSpawnParams params;
    params.mShotDefinitionId = mDefinitionHash;
    params.mpOwner = owner;
    params.mpLauncher = launcher;
    params.mAbilityId = mSourceAbilityId;
    params.mStart = start;
    params.mDesignKey = mDesignKey;
    // Points into this action's own array instead of copying it, so the action must outlive the
    // use of params.
    params.mpPayload = mPayload;
    params.mSpawnTag = mSpawnTag;
    params.mLaunchSpeed = mLaunchSpeed;
    params.mFlightTime = mFlightTime;
    // A copy of a shot the authority fired takes the authority's id before
    // it is built, so its seeded draws are the authority's.
    params.mWorldId = mShotGuid;
    switch (mTargetKind) {
    case kInDirection:
        params.mMotionKind = CShot::kInDirection;
        params.mTarget = mDirection;
        break;
    case kToLocation:
        params.mMotionKind = CShot::kToLocation;
        params.mTarget = mLocation;
        break;
    case kAtActor:
        params.mMotionKind = CShot::kAtActor;
        params.mpTargetActor = findByWorldId<CActor>(mTargetGuid);
        params.mLaunchAngle = mLaunchAngle;
        // Without a live target actor no shot is spawned, unlike the location and direction kinds,
        // which need no lookup.
        if (!params.mpTargetActor)
            return;
        break;
    default:
        return;
    }
    CShot* shot = componentAs<CShot>(registry->spawn(ShotArchetype, &params, firstLevel()));
    if (!shot)
        return;
    shot->mSourceActorGuid = mSourceActorGuid;
    // Records the id of a locally made shot for replicate; an id that came with the action is
    // kept.
    if (mShotGuid == 0)
        mShotGuid = getWorldId(shot);
}

void ActionFireProjectile::replicate()
{
    ProjectileFields fields;
    fields.mShotId = mShotGuid;
    fields.mOwner = mOwnerGuid;
    fields.mShooter = mLauncherGuid;
    fields.mDefinitionHash = static_cast<int32_t>(mDefinitionHash);
    fields.mLocatorHash = mLocatorHash;
    fields.mAbilityReference = static_cast<int32_t>(mSourceAbilityId);
    fields.mDesignId = static_cast<int32_t>(mDesignKey);
    std::memcpy(fields.mExtra, mPayload, sizeof(fields.mExtra));
    fields.mFlags = mSpawnTag;
    // The launch speed and flight time travel in the fields named radius and height, so both ends
    // must agree on this mapping.
    fields.mRadius = mLaunchSpeed;
    fields.mHeight = mFlightTime;
    fields.mHeader = mSourceActorGuid;
    switch (mTargetKind) {
    case kAtActor:
        sendFireProjectileAtActor(-1, fields, mTargetGuid, mLaunchAngle, mOriginPeer);
        break;
    case kToLocation:
        sendFireProjectileToLocation(-1, fields, mLocation, mOriginPeer);
        break;
    case kInDirection:
        sendFireProjectileInDirection(-1, fields, mDirection, mOriginPeer);
        break;
    default:
        break;
    }
}

} // namespace Kiv::Gameplay
