#pragma once
// Block sequences shared by the pickup buffs: the reward pickups and the
// coin pickups close the same way, selecting the heroes, shooting one
// projectile at each and removing the pickup; the pickup level logics
// append their blocks by name.
#include <cstdint>
#include <initializer_list>

namespace Kiv::Gameplay {
class BuffScript;
class BuildingBlockList;
class CShot;
struct ApplyBuffParams;
struct SelectActorsParams;
struct ShootProjectileParams;
struct PfxParams;
struct SoundParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::PickupBlocks {

// Creates "BB_SelectActorsFromFilter", "BB_ShootProjectile" and
// "BB_DestroyActor" from the three records (the destroy record is the
// block's selector, 0 the bearer) and appends them, in that order, to the
// operation's block list; a name without a factory appends nothing. Only
// while a definition builds (the scratch arena open). Answers the
// operation, or null for a null operation.
Kiv::Gameplay::BuffScript* appendSelectShootDestroy(Kiv::Gameplay::BuffScript* operation,
                                                    const Kiv::Gameplay::SelectActorsParams& select,
                                                    const Kiv::Gameplay::ShootProjectileParams& shoot,
                                                    const int32_t& destroy);

} // namespace Kiv::Solvane::PickupBlocks

// ---- the coin pickups' vanish ----------------------------------------------

namespace Kiv::Solvane::PickupBlocks {

// Creates "BB_Sound3D", "BB_PlayPfx", "BB_SelectActorsFromFilter",
// "BB_ShootProjectile" and "BB_DestroyActor" from the five records and
// appends them, in that order, to the operation's block list: the pickup
// sounds and shows its vanishing, shoots at every selected actor and goes.
// Same rules as above.
Kiv::Gameplay::BuffScript* appendVanishShootDestroy(Kiv::Gameplay::BuffScript* operation,
                                                    const Kiv::Gameplay::SoundParams& sound,
                                                    const Kiv::Gameplay::PfxParams& effect,
                                                    const Kiv::Gameplay::SelectActorsParams& select,
                                                    const Kiv::Gameplay::ShootProjectileParams& shoot,
                                                    const int32_t& destroy);

} // namespace Kiv::Solvane::PickupBlocks

// ---- the reward shot -------------------------------------------------------

namespace Kiv::Solvane::PickupBlocks {

// A dragon coin's look in flight: the reward drop's shot tinted gold.
void setCoinShotVisuals(void* presentation);

// The flight of a pickup's reward shot toward a hero.
struct RewardFlight {
    float mFlightSeconds = 0.0f;
    float mLaunchSpeed = 0.0f;
    float mLifetime = 0.0f;
};

// The control point of a reward shot's arc from four draws u1..u4 in
// [0, 1): the fraction of the way, the sideways angle and the elevation
// angle (radians).
struct RewardArc {
    float mFraction;
    float mLateral;
    float mElevation;
};
RewardArc rewardArc(float u1, float u2, float u3, float u4);

// Builds the reward shot: an arc over the flight's seconds bent through the
// control point of four draws of std::rand, the flight's speed and lifetime; on
// reaching its target it plays the arrival sound (when given), applies the
// payload and detonates; on expiring it detonates. Marks the shot. A null
// shot builds nothing.
void buildRewardShot(Kiv::Gameplay::CShot* shot, const RewardFlight& flight,
                     const Kiv::Gameplay::SoundParams* arrival, const Kiv::Gameplay::ApplyBuffParams& payload);
// The same flight without a payload or sound: on reaching its target or on
// expiring it only detonates (a flight effect).
void buildFlightShot(Kiv::Gameplay::CShot* shot, const RewardFlight& flight);

} // namespace Kiv::Solvane::PickupBlocks

namespace Kiv::Solvane::PickupBlocks {

// A level-logic block by its registered name, with its parameter record.
struct LevelRecord {
    const char* mpName;
    const void* mpParams;
};

// Appends the named level-logic blocks to the list in order (a name with no
// registered block is left out) and answers how many were made.
uint32_t appendLevelBlocks(Kiv::Gameplay::BuildingBlockList& list, std::initializer_list<LevelRecord> records);

} // namespace Kiv::Solvane::PickupBlocks
