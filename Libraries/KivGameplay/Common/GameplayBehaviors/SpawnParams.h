#pragma once
// The parameter record of every block that creates actors: what to create,
// where (one of five placement modes), how it faces, which team it joins and
// what else the new actor is given. Content fills it with the setters below
// (or writes fields directly), then creates the block; the block's factory
// moves the record into the block.
//
// The record is abstract: three questions about the run context (which
// navigation mesh, which selection, which component keeps an actor set) are
// answered by the concrete record of each context, which also adds a few
// fields of its own.
//
// Placement modes: 0 at a position, 1 a ring of the level's locators, 2 a
// random arc, 3 the locators of a group and/or one named locator, 4 a
// locator of the bearer.
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class Component;

// Flag bits of SpawnActorParams::mFlags (24 bits).
constexpr uint32_t kSpawnCapCount = 1u << 0;           // mode 3: never more spawns than locators
constexpr uint32_t kSpawnInheritTeam = 1u << 1;        // team from the bearer
constexpr uint32_t kSpawnUseExplicitPosition = 1u << 2;
constexpr uint32_t kSpawnAddLocatorOffset = 1u << 3;   // mode 3
constexpr uint32_t kSpawnWalkOnNavMesh = 1u << 4;      // step toward the bearer until on the mesh
constexpr uint32_t kSpawnProjectOnNavMesh = 1u << 5;   // project within the navigation radius
constexpr uint32_t kSpawnSnapToNavMesh = 1u << 6;      // snap to the containing polygon
constexpr uint32_t kSpawnAbortWhenNavFails = 1u << 7;
constexpr uint32_t kSpawnRequireNavMesh = 1u << 8;     // with 4-6: abort off the mesh
constexpr uint32_t kSpawnAddToActorSet = 1u << 9;
constexpr uint32_t kSpawnRandomOnNavMesh = 1u << 10;   // with 5
constexpr uint32_t kSpawnHeroReady = 1u << 11;
constexpr uint32_t kSpawnUseAlternative = 1u << 12;
constexpr uint32_t kSpawnUsePositionValue = 1u << 13;
constexpr uint32_t kSpawnKeptBit14 = 1u << 14;         // not read here
constexpr uint32_t kSpawnPlayerActor = 1u << 15;
constexpr uint32_t kSpawnFaceBearer = 1u << 16;
constexpr uint32_t kSpawnFaceAwayFromBearer = 1u << 17;
// The bits the constructor clears.
constexpr uint32_t kSpawnConstructorClears = 0x3bfffu;

constexpr uint8_t kSpawnAtPosition = 0;
constexpr uint8_t kSpawnAtLocatorRing = 1;
constexpr uint8_t kSpawnInArc = 2;
constexpr uint8_t kSpawnAtLocators = 3;
constexpr uint8_t kSpawnAtOwnLocator = 4;

// The mesh a level's spawns use by default (the CNavMesh of this name hash).
constexpr uint32_t kDefaultSpawnMeshId = 0x2cd52ea3;
// Its slot in the navigation manager, or -1.
int32_t defaultSpawnNavMesh();

class SpawnActorParams {
public:
    using ColorFn = void (*)(BlockContextRef context, float* red, float* green, float* blue, float r, float g,
                             float b);
    using SpawnedFn = void (*)(CActor* actor, float x, float y, float z, float fx, float fy, float fz);

    SpawnActorParams();
    virtual ~SpawnActorParams();
    SpawnActorParams(const SpawnActorParams&) = default;
    SpawnActorParams& operator=(const SpawnActorParams&) = default;
    SpawnActorParams(SpawnActorParams&&) = default;
    SpawnActorParams& operator=(SpawnActorParams&&) = default;

    // The navigation mesh to place on (a navigation-manager slot, -1 none).
    virtual int32_t navMeshIndex(BlockContextRef context) const = 0;
    // The run's selection, or null.
    virtual ActorSelection* selection(BlockContextRef context) const = 0;
    // The component under which a CActorSet records new actors, or null.
    virtual Component* actorSet(BlockContextRef context) const = 0;

    SpawnActorParams& setActor(uint32_t archetype, const char* definitionName);
    SpawnActorParams& setActorValue(uint32_t archetype, const TypedValue32& definition);
    SpawnActorParams& setPosition(const TypedVec3& position);
    SpawnActorParams& setExplicitPosition(float x, float y, float z);
    SpawnActorParams& spawnAtLocator(uint32_t nameHash);
    SpawnActorParams& spawnAtLocator(const TypedValue32& nameHash);
    SpawnActorParams& spawnAtLocatorGroup(uint32_t groupHash);
    SpawnActorParams& spawnAtLocatorGroup(const TypedValue32& groupHash);
    SpawnActorParams& spawnAtLocatorGroupCount(uint32_t groupHash, const TypedValue32& count, bool capped);
    SpawnActorParams& spawnAtLocatorGroupCount(const TypedValue32& groupHash, const TypedValue32& count,
                                               bool capped);
    SpawnActorParams& spawnAtOwnLocator(const char* name);
    SpawnActorParams& spawnInArc(const TypedValue32& count, const TypedVec3& centre, const TypedVec3& axis,
                                 const TypedValue32& angle, const TypedValue32& spread,
                                 const TypedValue32& minRadius, const TypedValue32& maxRadius);
    SpawnActorParams& setFacing(const TypedVec3& facing);
    SpawnActorParams& setFacingAngle(const TypedValue32& degrees);
    SpawnActorParams& faceBearer();
    SpawnActorParams& setTeam(const TypedValue32& team);
    SpawnActorParams& inheritTeam();
    SpawnActorParams& setHashedName(const char* name);
    SpawnActorParams& setHashedName(const TypedValue32& nameHash);
    SpawnActorParams& setBehaviorTree(const char* name);
    SpawnActorParams& projectOnNavMesh(float radius);
    SpawnActorParams& randomOnNavMesh(float radius);
    SpawnActorParams& walkOnNavMesh(float step);
    SpawnActorParams& snapToNavMesh();
    SpawnActorParams& requireNavMesh();
    SpawnActorParams& abortWhenNavFails();
    SpawnActorParams& addToActorSet();
    SpawnActorParams& setPlayerActor();
    SpawnActorParams& setSpawnedCallback(SpawnedFn function);

    bool hasFlag(uint32_t flag) const { return (mFlags & flag) != 0; }
    // Puts every typed value back to kind 0 (the blocks' destructors).
    void clearValues();

    uint8_t mMode = kSpawnAtPosition;
    uint32_t mArchetype = 0;
    TypedValue32 mActor;        // integer: the design-data id
    TypedValue32 mAlternative;  // integer
    TypedValue32 mInstanceName; // integer: the name hash the world records
    TypedValue32 mLocatorGroup; // integer
    TypedValue32 mSingleLocator;
    TypedValue32 mOwnLocator;
    Kiv::Math::Vector3 mExplicitPosition = {0.0f, 0.0f, 0.0f};
    TypedVec3 mPosition; // also the centre of the ring
    Kiv::Math::Vector3 mLocatorOffset = {0.0f, 0.0f, 0.0f};
    TypedVec3 mArcCentre;
    TypedVec3 mArcAxis;
    TypedValue32 mArcAngle;  // float, degrees
    TypedValue32 mArcSpread; // float, degrees
    TypedValue32 mMinRadius; // float
    TypedValue32 mMaxRadius; // float
    float mNavRadius = 1.0f;
    int32_t mNavMesh = -1; // -1: ask navMeshIndex
    const char* mpBehaviorTree = nullptr;
    const char* mpBehaviorTreeArgument = nullptr;
    float mColor[3] = {0.0f, 0.0f, 0.0f};
    float mAlternativeChance = 0.0f;
    ColorFn mColorCallback = nullptr;
    SpawnedFn mSpawnedCallback = nullptr;
    TypedValue32 mTeam;          // integer
    TypedVec3 mFacing;           // unset by default
    TypedValue32 mFacingAngle;   // float, degrees; unset by default
    uint64_t mInitialActorFlags = 0;
    TypedValue32 mCount;         // integer
    TypedValue32 mRounds;        // integer (mode 1)
    TypedValue32 mNearest;       // integer (mode 1)
    TypedValue32 mCreationValue; // integer; unset: 1
    uint32_t mFlags = 0;         // 24 bits
};

// The facing of the run's owner actor, normalised; (1, 0, 0) without an
// owner or for a facing too short to normalise. One per context, so that
// faceLikeOwner can store it as a context callback.
Kiv::Math::Vector3 ownerFacing(TimelineContext& context);
Kiv::Math::Vector3 ownerFacing(EvalContext& context);
Kiv::Math::Vector3 ownerFacing(ShotContext& context);
Kiv::Math::Vector3 ownerFacing(LevelLogicRunContext* first, LevelLogicRunContext* second);

class AbilitySpawnActorParams : public SpawnActorParams {
public:
    static constexpr uint8_t kAtCasterOffset = 1;
    static constexpr uint8_t kAtAbilityTarget = 2;

    int32_t navMeshIndex(BlockContextRef context) const override;
    ActorSelection* selection(BlockContextRef context) const override;
    Component* actorSet(BlockContextRef context) const override;

    AbilitySpawnActorParams& faceLikeOwner();
    AbilitySpawnActorParams& setCasterOffset(float x, float y, float z);
    AbilitySpawnActorParams& atAbilityTarget();

    Kiv::Math::Vector3 mOffset = {0.0f, 0.0f, 0.0f};
    uint8_t mPlacementFlags = 0;
};

class BuffSpawnActorParams : public SpawnActorParams {
public:
    static constexpr int32_t kPlaceAtBearer = 0;
    static constexpr int32_t kPlaceAlongBearerFacing = 1;
    static constexpr int32_t kPlaceAlongInstigatorFacing = 2;
    static constexpr int32_t kPlaceAtBearerOffset = 3;
    static constexpr int32_t kPlaceAtInstigatorOffset = 4;

    int32_t navMeshIndex(BlockContextRef context) const override;
    ActorSelection* selection(BlockContextRef context) const override;
    Component* actorSet(BlockContextRef context) const override;

    BuffSpawnActorParams& faceLikeOwner();
    BuffSpawnActorParams& placeAlongBearerFacing(float angle, float distance);
    BuffSpawnActorParams& placeAtBearerOffset(float x, float y, float z);
    BuffSpawnActorParams& teamFromInstigator();

    Kiv::Math::Vector3 mOffset = {0.0f, 0.0f, 0.0f};
    float mAngle = 0.0f; // degrees
    float mDistance = 0.0f;
    int32_t mPlacement = kPlaceAtBearer;
    uint8_t mbTeamFromInstigator = 0;
    uint8_t mbFallBackToNavPosition = 1;
};

class LevelSpawnActorParams : public SpawnActorParams {
public:
    int32_t navMeshIndex(BlockContextRef context) const override;
    ActorSelection* selection(BlockContextRef context) const override;
    Component* actorSet(BlockContextRef context) const override;

    LevelSpawnActorParams& faceLikeOwner();

    uint8_t mbTeamFromEvent = 0;
};

class ShotSpawnActorParams : public SpawnActorParams {
public:
    int32_t navMeshIndex(BlockContextRef context) const override;
    ActorSelection* selection(BlockContextRef context) const override;
    Component* actorSet(BlockContextRef context) const override;

    ShotSpawnActorParams& faceLikeOwner();

    uint8_t mbAtEventActor = 0;
    uint8_t mbAtGroundHeight = 0;
};

} // namespace Kiv::Gameplay
