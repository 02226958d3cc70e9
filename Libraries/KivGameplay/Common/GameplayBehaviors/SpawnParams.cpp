/*
 * Gives a spawn record its defaults, lets chained setters overwrite them, and answers for each
 * kind of run context the questions the record leaves open. The setters only fill in the record;
 * no actor is made here. Setters that pick a placement overwrite mMode and the navigation setters
 * share mNavRadius, so there the last call wins, while most flag bits simply accumulate. The base
 * setters return the base type, so in a chain the setters of a concrete record have to come first.
 * Each faceLikeOwner stores an ownerFacing overload as a callback, and all of those end in
 * facingOf.
 */
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <limits>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

// Looks the mesh up on every call and keeps nothing, so the answer follows whatever mesh is
// registered at that moment. Callers must be ready for -1.
int32_t defaultSpawnNavMesh()
{
    const CNavMesh* mesh = findNavMeshById(kDefaultSpawnMeshId);
    return mesh ? mesh->getSlot() : -1;
}

// mFacing, mFacingAngle and mCreationValue get no value here on purpose: they count as unset,
// which is different from holding zero. An unset mCreationValue, for instance, stands for 1.
SpawnActorParams::SpawnActorParams()
{
    mActor = makeIntValue(0);
    mAlternative = makeIntValue(0);
    mInstanceName = makeIntValue(0);
    mLocatorGroup = makeIntValue(0);
    mSingleLocator = makeIntValue(0);
    mOwnLocator = makeIntValue(0);
    mPosition.setConstant(Vector3::kZero);
    mArcCentre.setConstant(Vector3::kZero);
    mArcAxis.setConstant(Vector3::kZero);
    mArcAngle = makeFloatValue(0.0f);
    mArcSpread = makeFloatValue(0.0f);
    mMinRadius = makeFloatValue(0.0f);
    // The largest float means no outer limit in practice until spawnInArc replaces it.
    mMaxRadius = makeFloatValue(std::numeric_limits<float>::max());
    mTeam = makeIntValue(-1);
    mCount = makeIntValue(1);
    mRounds = makeIntValue(1);
    mNearest = makeIntValue(-1);
    // The mask 0x3bfff is bits 0 to 17 without bit 14 (0x3ffff - 0x4000), so bit 14 keeps whatever
    // the field initialiser gave it.
    mFlags &= ~kSpawnConstructorClears;
}

SpawnActorParams::~SpawnActorParams() = default;

// The list has to name every typed field of the base record, so a field added to the header
// belongs here too. Mode, flags, radii and plain pointers are untouched, and the constructor's
// defaults are not restored, so the record needs its values set again before reuse.
void SpawnActorParams::clearValues()
{
    clearValueKinds(mActor, mAlternative, mInstanceName, mLocatorGroup, mSingleLocator, mOwnLocator, mPosition,
                    mArcCentre, mArcAxis, mArcAngle, mArcSpread, mMinRadius, mMaxRadius, mTeam, mFacing,
                    mFacingAngle, mCount, mRounds, mNearest, mCreationValue);
}

SpawnActorParams& SpawnActorParams::setActor(uint32_t archetype, const char* definitionName)
{
    mArchetype = archetype;
    // The cast keeps the 32 bits and only changes the sign reading: a hash of 0x81e55929 is stored
    // as -2115675863. Readers have to cast back to uint32_t to compare it with a hash.
    mActor = makeIntValue(static_cast<int32_t>(Kiv::Base::hashFnv1a(definitionName)));
    return *this;
}

SpawnActorParams& SpawnActorParams::setActorValue(uint32_t archetype, const TypedValue32& definition)
{
    mArchetype = archetype;
    mActor = definition;
    return *this;
}

// Leaves mMode alone, so after a locator or arc setter the record stays in that mode. The explicit
// position has its own field and flag, and neither setter clears the other's.
SpawnActorParams& SpawnActorParams::setPosition(const TypedVec3& position)
{
    mPosition = position;
    mFlags |= kSpawnUsePositionValue;
    return *this;
}

SpawnActorParams& SpawnActorParams::setExplicitPosition(float x, float y, float z)
{
    mExplicitPosition = {x, y, z};
    mFlags |= kSpawnUseExplicitPosition;
    return *this;
}

SpawnActorParams& SpawnActorParams::spawnAtLocator(uint32_t nameHash)
{
    return spawnAtLocator(makeIntValue(static_cast<int32_t>(nameHash)));
}

// Writes only the single locator, not the group or the count, so it can be combined with a group
// setter in either order.
SpawnActorParams& SpawnActorParams::spawnAtLocator(const TypedValue32& nameHash)
{
    mMode = kSpawnAtLocators;
    mSingleLocator = nameHash;
    return *this;
}

SpawnActorParams& SpawnActorParams::spawnAtLocatorGroup(uint32_t groupHash)
{
    return spawnAtLocatorGroup(makeIntValue(static_cast<int32_t>(groupHash)));
}

SpawnActorParams& SpawnActorParams::spawnAtLocatorGroup(const TypedValue32& groupHash)
{
    mMode = kSpawnAtLocators;
    mLocatorGroup = groupHash;
    // Replaces the constructor's count of 1, so a count of the caller's own has to be written
    // after this call or given through spawnAtLocatorGroupCount.
    mCount = makeIntValue(-1);
    return *this;
}

SpawnActorParams& SpawnActorParams::spawnAtLocatorGroupCount(uint32_t groupHash, const TypedValue32& count,
                                                             bool capped)
{
    return spawnAtLocatorGroupCount(makeIntValue(static_cast<int32_t>(groupHash)), count, capped);
}

SpawnActorParams& SpawnActorParams::spawnAtLocatorGroupCount(const TypedValue32& groupHash,
                                                             const TypedValue32& count, bool capped)
{
    mMode = kSpawnAtLocators;
    mLocatorGroup = groupHash;
    mCount = count;
    // Both cases write the bit, so a second call with capped false also undoes the cap of an
    // earlier one.
    if (capped)
        mFlags |= kSpawnCapCount;
    else
        mFlags &= ~kSpawnCapCount;
    return *this;
}

SpawnActorParams& SpawnActorParams::spawnAtOwnLocator(const char* name)
{
    // A null or empty name leaves the whole record as it was, including the mode, so an earlier
    // placement stays in force. The null test must come first because the second test reads the
    // character.
    if (name && *name) {
        mMode = kSpawnAtOwnLocator;
        mOwnLocator = makeIntValue(static_cast<int32_t>(Kiv::Base::hashFnv1a(name)));
    }
    return *this;
}

// Replaces all seven values together, including the radius defaults of the constructor, so an
// unset value passed here is not filled in from them.
SpawnActorParams& SpawnActorParams::spawnInArc(const TypedValue32& count, const TypedVec3& centre,
                                               const TypedVec3& axis, const TypedValue32& angle,
                                               const TypedValue32& spread, const TypedValue32& minRadius,
                                               const TypedValue32& maxRadius)
{
    mMode = kSpawnInArc;
    mCount = count;
    mArcCentre = centre;
    mArcAxis = axis;
    mArcAngle = angle;
    mArcSpread = spread;
    mMinRadius = minRadius;
    mMaxRadius = maxRadius;
    return *this;
}

SpawnActorParams& SpawnActorParams::setFacing(const TypedVec3& facing)
{
    mFacing = facing;
    return *this;
}

SpawnActorParams& SpawnActorParams::setFacingAngle(const TypedValue32& degrees)
{
    mFacingAngle = degrees;
    return *this;
}

SpawnActorParams& SpawnActorParams::faceBearer()
{
    mFlags |= kSpawnFaceBearer;
    return *this;
}

SpawnActorParams& SpawnActorParams::setTeam(const TypedValue32& team)
{
    mTeam = team;
    // An explicit team and an inherited one exclude each other; without this an earlier
    // inheritTeam would still be flagged. In the other direction inheritTeam leaves mTeam stored
    // and only raises the bit.
    mFlags &= ~kSpawnInheritTeam;
    return *this;
}

SpawnActorParams& SpawnActorParams::inheritTeam()
{
    mFlags |= kSpawnInheritTeam;
    return *this;
}

SpawnActorParams& SpawnActorParams::setHashedName(const char* name)
{
    mInstanceName = makeIntValue(static_cast<int32_t>(Kiv::Base::hashFnv1a(name)));
    return *this;
}

SpawnActorParams& SpawnActorParams::setHashedName(const TypedValue32& nameHash)
{
    mInstanceName = nameHash;
    return *this;
}

// Keeps the pointer and not the characters, so the string must outlive the record and every copy
// of it; a string literal does.
SpawnActorParams& SpawnActorParams::setBehaviorTree(const char* name)
{
    mpBehaviorTree = name;
    return *this;
}

// mNavRadius is one field for three setters. projectOnNavMesh(5) followed by walkOnNavMesh(0.5)
// leaves both flags raised and 0.5 for both uses.
SpawnActorParams& SpawnActorParams::projectOnNavMesh(float radius)
{
    mNavRadius = radius;
    mFlags |= kSpawnProjectOnNavMesh;
    return *this;
}

SpawnActorParams& SpawnActorParams::randomOnNavMesh(float radius)
{
    mNavRadius = radius;
    // The random bit only has meaning together with projection, so both are raised here and the
    // caller need not call projectOnNavMesh as well.
    mFlags |= kSpawnProjectOnNavMesh | kSpawnRandomOnNavMesh;
    return *this;
}

SpawnActorParams& SpawnActorParams::walkOnNavMesh(float step)
{
    mNavRadius = step;
    mFlags |= kSpawnWalkOnNavMesh;
    return *this;
}

SpawnActorParams& SpawnActorParams::snapToNavMesh()
{
    mFlags |= kSpawnSnapToNavMesh;
    return *this;
}

SpawnActorParams& SpawnActorParams::requireNavMesh()
{
    mFlags |= kSpawnRequireNavMesh;
    return *this;
}

SpawnActorParams& SpawnActorParams::abortWhenNavFails()
{
    mFlags |= kSpawnAbortWhenNavFails;
    return *this;
}

SpawnActorParams& SpawnActorParams::addToActorSet()
{
    mFlags |= kSpawnAddToActorSet;
    return *this;
}

SpawnActorParams& SpawnActorParams::setPlayerActor()
{
    mFlags |= kSpawnPlayerActor;
    return *this;
}

SpawnActorParams& SpawnActorParams::setSpawnedCallback(SpawnedFn function)
{
    mSpawnedCallback = function;
    return *this;
}

// ---- ownerFacing ---------------------------------------------------------

namespace {

// Keeps the vertical part of the direction. A forward of (3, 0, 4) has squared length 25 and gives
// (0.6, 0, 0.8).
Vector3 facingOf(CActor* actor)
{
    if (!actor)
        return Vector3::kUnitX;
    const Vector3 f = actor->getForward();
    const float squared = f.x * f.x + f.y * f.y + f.z * f.z;
    const float length = std::sqrt(squared);
    // The squared limit 1e-4 is a length of 0.01, so (0, 0, 0.005) with 2.5e-5 falls back to the x
    // axis. This also keeps the division below away from zero.
    if (squared < 1e-4f || length < 0x1p-23f)
        return Vector3::kUnitX;
    return {f.x / length, f.y / length, f.z / length};
}

} // namespace

Vector3 ownerFacing(TimelineContext& context) { return facingOf(context.getOwnerActor()); }
Vector3 ownerFacing(EvalContext& context) { return facingOf(context.getBearer()); }
Vector3 ownerFacing(ShotContext& context) { return facingOf(context.mpShot ? context.mpShot->getOwner() : nullptr); }
// The second context is ignored; it is there so that the signature fits the two-argument level
// logic callback.
Vector3 ownerFacing(LevelLogicRunContext* first, LevelLogicRunContext*)
{
    return facingOf(first ? findActor(first->mpOwner) : nullptr);
}

// ---- the concrete records ------------------------------------------------

int32_t AbilitySpawnActorParams::navMeshIndex(BlockContextRef context) const
{
    TimelineContext* timeline = context.ability();
    CActor* caster = timeline ? timeline->getOwnerActor() : nullptr;
    // Unlike the buff and shot records there is no fallback to the level's default mesh: without a
    // caster the answer is -1.
    return caster ? getNavMeshIndexOfActor(caster) : -1;
}

ActorSelection* AbilitySpawnActorParams::selection(BlockContextRef) const { return nullptr; }

Component* AbilitySpawnActorParams::actorSet(BlockContextRef context) const
{
    TimelineContext* timeline = context.ability();
    // The only one of the four records that can name a component here; the others answer null.
    return timeline ? static_cast<Component*>(timeline->mpAbility) : nullptr;
}

AbilitySpawnActorParams& AbilitySpawnActorParams::faceLikeOwner()
{
    // The typed pointer selects the overload for this context, since the bare name ownerFacing is
    // ambiguous. Storing it replaces any facing given by setFacing.
    Vector3 (*function)(TimelineContext&) = &ownerFacing;
    mFacing.setCallback(function);
    return *this;
}

AbilitySpawnActorParams& AbilitySpawnActorParams::setCasterOffset(float x, float y, float z)
{
    mOffset = {x, y, z};
    mPlacementFlags |= kAtCasterOffset;
    return *this;
}

AbilitySpawnActorParams& AbilitySpawnActorParams::atAbilityTarget()
{
    // Adds to the flags, so a caster offset set earlier stays flagged beside the target.
    mPlacementFlags |= kAtAbilityTarget;
    return *this;
}

int32_t BuffSpawnActorParams::navMeshIndex(BlockContextRef context) const
{
    EvalContext* buff = context.buff();
    CActor* bearer = buff ? buff->getBearer() : nullptr;
    const int32_t mesh = bearer ? getNavMeshIndexOfActor(bearer) : -1;
    // Slot 0 is a valid mesh, hence the test for >= 0. The default lookup can itself answer -1, so
    // callers still have to handle that.
    return mesh >= 0 ? mesh : defaultSpawnNavMesh();
}

ActorSelection* BuffSpawnActorParams::selection(BlockContextRef context) const
{
    EvalContext* buff = context.buff();
    // Points into the running context, so it must not be kept beyond that context's life.
    return buff ? &buff->mSelection : nullptr;
}

Component* BuffSpawnActorParams::actorSet(BlockContextRef) const { return nullptr; }

BuffSpawnActorParams& BuffSpawnActorParams::faceLikeOwner()
{
    Vector3 (*function)(EvalContext&) = &ownerFacing;
    mFacing.setCallback(function);
    return *this;
}

// mPlacement holds one choice, not bits, so of this and placeAtBearerOffset the later call
// decides, while the other's numbers stay stored.
BuffSpawnActorParams& BuffSpawnActorParams::placeAlongBearerFacing(float angle, float distance)
{
    mAngle = angle;
    mDistance = distance;
    mPlacement = kPlaceAlongBearerFacing;
    return *this;
}

BuffSpawnActorParams& BuffSpawnActorParams::placeAtBearerOffset(float x, float y, float z)
{
    mOffset = {x, y, z};
    mPlacement = kPlaceAtBearerOffset;
    return *this;
}

// Leaves mTeam and the inherit flag as they are; it only raises a separate marker.
BuffSpawnActorParams& BuffSpawnActorParams::teamFromInstigator()
{
    mbTeamFromInstigator = 1;
    return *this;
}

int32_t LevelSpawnActorParams::navMeshIndex(BlockContextRef) const { return defaultSpawnNavMesh(); }

ActorSelection* LevelSpawnActorParams::selection(BlockContextRef context) const
{
    LevelLogicRunContext* run = context.levelLogic();
    return run ? &run->mSelection : nullptr;
}

Component* LevelSpawnActorParams::actorSet(BlockContextRef) const { return nullptr; }

LevelSpawnActorParams& LevelSpawnActorParams::faceLikeOwner()
{
    // The conversion to LevelLogicValueFn picks the two-argument overload, doing the job of the
    // typed local pointer in the other records.
    setLevelLogicCallback(mFacing, kValueCallbackContext, LevelLogicValueFn<Vector3>(&ownerFacing));
    return *this;
}

int32_t ShotSpawnActorParams::navMeshIndex(BlockContextRef context) const
{
    ShotContext* shot = context.shot();
    // Either the context or its shot may be null; both cases end in the default mesh, as does an
    // owner that is on no mesh.
    CActor* owner = shot && shot->mpShot ? shot->mpShot->getOwner() : nullptr;
    const int32_t mesh = owner ? getNavMeshIndexOfActor(owner) : -1;
    return mesh >= 0 ? mesh : defaultSpawnNavMesh();
}

ActorSelection* ShotSpawnActorParams::selection(BlockContextRef context) const
{
    ShotContext* shot = context.shot();
    return shot ? &shot->mSelection : nullptr;
}

Component* ShotSpawnActorParams::actorSet(BlockContextRef) const { return nullptr; }

ShotSpawnActorParams& ShotSpawnActorParams::faceLikeOwner()
{
    Vector3 (*function)(ShotContext&) = &ownerFacing;
    mFacing.setCallback(function);
    return *this;
}

} // namespace Kiv::Gameplay
