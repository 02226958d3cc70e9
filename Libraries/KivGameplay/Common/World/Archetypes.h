#pragma once
// The engine's four built-in archetypes (bare actor, standard actor, level,
// shot): their ids, which the engine, the game and the client share, their
// spawn records and their factories.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct AbilityValueRecord;
struct ActorDefinition;
class CActor;
class Component;

constexpr uint32_t BareActorArchetype = 0xaf93d4ac;     // ActorSpawnParams -> a root CActor
constexpr uint32_t StandardActorArchetype = 0xddfad70a; // ActorSpawnParams -> a bare actor plus the standard components
constexpr uint32_t LevelArchetype = 0x5a3fcdff;         // a 32-bit level id -> a CLevel
constexpr uint32_t ShotArchetype = 0x3146d095;          // ShotSpawnParams -> a CShot

struct ActorSpawnParams {
    Kiv::Math::Vector3 mPosition;
    Kiv::Math::Vector3 mFacing;
    uint32_t mDefinitionId; // key of the SimpleActor definition in definition pool 0
};

struct ShotSpawnParams {
    // The whole record zero, then the presentation values their defaults.
    ShotSpawnParams();

    uint32_t mMotionKind; // 0 towards a point, 1 along a direction, 2 at an actor
    uint32_t mMotionValue;
    CActor* mpOwner;
    CActor* mpLauncher;
    uint32_t mAbilityId;
    Kiv::Math::Vector3 mStart;
    // Kind 0: the point; kind 1: the direction; kind 2: mpTargetActor.
    union {
        Kiv::Math::Vector3 mTarget;
        CActor* mpTargetActor;
    };
    uint32_t mShotDefinitionId;
    const void* mpPayload; // 16 bytes copied into the shot, or null
    // Read by the shot's presentation: the words 0xff000000, -1, 0xff000000
    // and the floats 1, 0, 0, 1, -1, 1, -1, -1 unless the caller sets them.
    uint32_t mPresentationWords[3];
    float mPresentationValues[8];
    uint8_t mSpawnTag; // copied into the shot
    float mLaunchAngle; // kind 2 only
    float mLaunchSpeed;
    float mFlightTime;
    // Key of the shot's design record in definition pool 0; 0 binds the
    // record of mShotDefinitionId.
    uint32_t mDesignKey;
    // Non-zero: the shot takes this world id before its definition builder
    // runs (a peer's copy of a shot the authority fired, whose seeded draws
    // come from the id).
    uint64_t mWorldId;
};

// The SimpleActor definition of the id in definition pool 0, or null
// (logged) when the pool has none or the record under the id is of another
// type.
const ActorDefinition* findActorDefinition(uint32_t definitionId);

// Registers the four factories in the order bare actor, standard actor,
// level, shot with the current archetype registry.
void registerBuiltinArchetypes();

// A root CActor initialised from its definition (body radius the
// definition's first float, scale 1); null when the pool is full or the
// definition is missing.
Component* createBareActor(const uint32_t* archetypeId, const void* record);
// A bare actor, spawned through the registry (its decorators and
// notifications run first), given in this order a CAbilitySet with the
// definition's abilities, a CAttributeSet, a CBuffSet, a CLocatorSet with
// the definition's locators and a CNavAgent set up from its navigation
// settings.
Component* createStandardActor(const uint32_t* archetypeId, const void* record);
// A CLevel with the record's level id.
Component* createLevel(const uint32_t* archetypeId, const void* record);
// A CShot: its definition, ability id, spawn tag, the integer value from the
// owner's ability and its launch by the motion kind.
Component* createShot(const uint32_t* archetypeId, const void* record);

// The shot's integer value from an ability's value record: the fixed value
// when 0 or more, else (the definition's base + the added value) x the
// factor; an attribute the record names (index other than 255) gives its
// clamped value instead; rounded by the definition's mode (1 up, 2 down, 3
// nearest with halves away from zero), less the offset, truncated towards
// zero (and held within the 32-bit range).
int32_t computeAbilityValue(const AbilityValueRecord& record);

} // namespace Kiv::Gameplay
