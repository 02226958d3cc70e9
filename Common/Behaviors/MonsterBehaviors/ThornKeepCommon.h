#pragma once
// What every ThornKeep fighter's timelines share: the rank gates, the
// attack-time scale and playback rate, the effect settings, the lock frame,
// the timeline skeletons (one fixed element order per attack shape), the
// effects locators at the ability's target and scattered around it, and the
// zone salvos. Builders fill records and hand them over in skeleton order;
// everything here runs only while a definition builds, except the
// callbacks, which run with the ability.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/ValueSource.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
struct FacingParams;
struct QueueAbilityBlockParams;
struct ShootProjectileParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace ThornKeep {

using Kiv::Gameplay::Timeline;
using ElementList = Kiv::Gameplay::TimelineElementList;

// ---- rank gates -------------------------------------------------------------
// Plain, first elite and second elite, read from the caster's scaling buff
// when the AB_If first runs (a caster without one is plain).
enum Tier : uint32_t { kPlain, kElite1, kElite2, kTierCount };
// The gate of the tier as an AB_If condition, in the open scratch scope.
FunctionCondition* gate(Tier tier);

// ---- scales ---------------------------------------------------------------------
// A wait of `seconds` times the attack-time scale (read when the wait is
// reached; at or below 0 the wait ends at once), and an unscaled one.
Kiv::Gameplay::ValueSource scaledWait(float seconds);
Kiv::Gameplay::ValueSource fixedWait(float seconds);
// The attack playback rate and the effect-size rule as values.
Kiv::Gameplay::TypedValue32 attackRate();
Kiv::Gameplay::TypedValue32 projectionSize();

// ---- effect settings ------------------------------------------------------------
struct Effect {
    const char* mpPath = nullptr;
    uint32_t mColour = 0;        // packed 0xAABBGGRR; 0: none
    uint32_t mSecondColour = 0;  // "Color2"; 0: none
    bool mbWhite = false;        // colour (1, 1, 1) as floats
    bool mbFirstOption = true;   // follows its attachment
    bool mbFlag4 = true;         // lives under the caster's representation
    bool mbSecondOption = true;  // ends by a kill
    float mPlayTime = 1.0f;
    float mSize = 1.0f;
    bool mbProjectionScaled = false;
    bool mbAtAttackRate = false;
    float mPairX = 0.0f; // the size pair handed to the effect; 0 0: none
    float mPairY = 0.0f;
};
Kiv::Gameplay::PfxParams effect(const Effect& settings);

// The standard flash (0.25, 1.5, 0) and one of a given timing, from
// (255, 255, 100) to (255, 255, 50).
Kiv::Gameplay::ShaderFlashParams flash(float timing = 0.25f);
// An FMOD event on the caster; `stationary` clears its follow option.
Kiv::Gameplay::SoundParams sound(const char* path, bool stationary = false);
// An animation by name hash at the attack playback rate.
Kiv::Gameplay::PlayAnimationParams animation(uint32_t hash, uint8_t flags = 0);

// A turn of kind 0 toward the ability's target: `firstOption` sets its
// option B, `clearSecond` clears its option D; with `sendCorrection` a
// server sends the owner's position and facing as a correction after it.
Kiv::Gameplay::FacingParams facing(bool firstOption, bool clearSecond, bool sendCorrection = false);
// The follow-up queue every ThornKeep attack uses: fallback 1, target
// search radius 20, no delay.
constexpr float kQueueRadius = 20.0f;
Kiv::Gameplay::QueueAbilityBlockParams queueRecord(uint32_t ability);

// ---- the lock frame -------------------------------------------------------------
// Opening: movement lock (not movement-only), abilities locked; closing:
// abilities released, movement unlocked.
extern const Kiv::Gameplay::LockMovementElementParams kLockMovement;
extern const Kiv::Gameplay::LockAbilitiesElementParams kLockAbilities;
extern const Kiv::Gameplay::LockAbilitiesElementParams kReleaseAbilities;
extern const Kiv::Gameplay::LockMovementElementParams kUnlockMovement;

// ---- timeline skeletons ---------------------------------------------------------
enum class Skeleton : uint32_t {
    kJab,
    kJump,
    kManeuver,
    kBackDash,
    kSwipe,
    kLunge,
    kSearingShots,
    kBomb,
    kRainOfFire,
    kShadowFracture,
    kFlameWall,
    kBlinkTo,
    kCount
};
// The shape's element kinds in order (lock frame included).
std::span<const uint32_t> skeletonKinds(Skeleton skeleton);
const char* skeletonName(Skeleton skeleton);
// Creates one element per record in the shape's order and appends them;
// answers the number appended. A record count other than the shape's
// appends nothing (an Error line names the shape).
uint32_t assemble(Timeline& list, Skeleton skeleton, std::span<const void* const> records);
// The same for any fixed shape: the kinds in order and one record each;
// `name` names the shape in the refusal's line.
uint32_t appendShape(Timeline& list, const char* name, std::span<const uint32_t> kinds,
                     std::span<const void* const> records);

} // namespace ThornKeep

namespace EffectsLocator {

using ElementList = Kiv::Gameplay::TimelineElementList;

// One AB_SpawnActor of "*GenericEffectsLocator*" on the caster's team, at
// the ability's target position, added to the ability's selection.
ElementList spawnAtAbilityTarget();
// The same at a point scattered around the target: angle A = U(0, 2 pi),
// u = U(-1, 1), distance (4 + U(0, range)) x sqrt(1 - u^2), drawn in that
// order each time the spawn runs. With `snap` the spawn happens only on the
// navigation mesh, moved to its nearest point within `snapDistance`.
ElementList spawnScattered16(bool snap, float snapDistance);
ElementList spawnScattered10(bool snap, float snapDistance);
ElementList spawnScattered8(bool snap, float snapDistance);
// The scattered point for three unit draws (each in [0, 1)).
Kiv::Math::Vector3 scatteredPoint(const Kiv::Math::Vector3& target, float range, float drawAngle, float drawU,
                                  float drawDistance);

} // namespace EffectsLocator

namespace ZoneSalvo {

// One zone: its locator list, its warning list and its shot.
struct Zone {
    Kiv::Gameplay::TimelineElementList* mpLocator = nullptr;
    Kiv::Gameplay::TimelineElementList* mpWarning = nullptr;
    const Kiv::Gameplay::ShootProjectileParams* mpShot = nullptr;
};

// AB_Sound3D, then per zone AB_BehaviorList (locator), AB_BehaviorList
// (warning), AB_ShootProjectile and AB_ClearSelection: 13, 17 and 21
// elements. The lists are moved into their elements.
uint32_t appendThree(Kiv::Gameplay::Timeline& list, const Kiv::Gameplay::SoundParams& sound,
                     const Zone (&zones)[3]);
uint32_t appendFour(Kiv::Gameplay::Timeline& list, const Kiv::Gameplay::SoundParams& sound, const Zone (&zones)[4]);
uint32_t appendFive(Kiv::Gameplay::Timeline& list, const Kiv::Gameplay::SoundParams& sound, const Zone (&zones)[5]);

} // namespace ZoneSalvo

} // namespace Kiv::Solvane
