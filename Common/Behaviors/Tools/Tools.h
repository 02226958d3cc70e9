#pragma once
// The tools unit's builders beyond the markers and the empty tool.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"

#include <span>
#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class CBuff;
class CShot;
} // namespace Kiv::Gameplay

namespace Kiv::Math {
struct Matrix4;
} // namespace Kiv::Math

namespace Kiv::Solvane::Tools {

// The element that voices the use of an ability: it sends the ability to
// every component below the owner actor.
constexpr uint32_t kNotifyAbilityUsed = 0xa26a612d;
void appendNotifyAbilityUsed(Kiv::Gameplay::Timeline& list);

void buildShuriken(Kiv::Gameplay::CAbility* ability);
void buildBarrier(Kiv::Gameplay::CAbility* ability);
void buildBarrierPayload(Kiv::Gameplay::CBuff* buff);

// The hook. Where the hooker dashes to reach its target: straight toward
// it over the ground at the hooker's own height, stopping short by the 3D
// distance (the hero 2 units; staying when closer).
constexpr float kHookStopShort = 2.0f;
Kiv::Math::Vector3 hookDashPoint(const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to,
                                 float stopShort = kHookStopShort);
// The actor's facing over the ground, normalised; +x when degenerate.
Kiv::Math::Vector3 groundFacing(const Kiv::Gameplay::CActor* actor);
// A hook beam's far end: the buff's first selected actor (its bestower once
// selected), locator "CenterBody".
void bestowerCenterBody(void* context, Kiv::Gameplay::CActor** actor, const char** joint,
                        Kiv::Math::Matrix4* transform);
void buildHook(Kiv::Gameplay::CAbility* ability);
void buildHookPayload(Kiv::Gameplay::CBuff* buff);
void buildHookTarget(Kiv::Gameplay::CBuff* buff);

// The taunt and the heckle. The heckle's bonus to a hit: (perStack x
// stacks + factor) + (spice x base + base), factor being the level's
// damage factor minus 1 (-1 without a level).
float heckleBonus(float factor, float stacks, float perStack, float base, float spice);
void buildTaunt(Kiv::Gameplay::CAbility* ability);
void buildTauntPayload(Kiv::Gameplay::CBuff* buff);
void buildHeckle(Kiv::Gameplay::CAbility* ability);
void buildHecklePayload(Kiv::Gameplay::CBuff* buff);

// The landmines.
namespace LandmineConstants {
constexpr float checkLifetime = 7.5f;
constexpr float radius = 2.5f;
constexpr float checkInterval = 0.5f;
constexpr float placeInterval = 0.5f;
// radius + 0.2: the enemy check's and the explosion's reach.
float triggerRadius();
} // namespace LandmineConstants
// The most mines one use throws.
constexpr int32_t kMaxLandmines = 64;
// The mine count of a tuning value: truncated; 0 for a negative or
// non-finite value, at most kMaxLandmines (one Warning).
int32_t landmineCount(float value);
// Mine `index` of `count` on the ring of the distance around the position,
// the first straight along the facing, each next turned by -360/count
// degrees over the ground.
Kiv::Math::Vector3 landmineRingPoint(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing,
                                     int32_t index, int32_t count, float distance);
// Mine `index` on the line ahead: (2.5 + 0.5 x index) x distance along the
// facing.
Kiv::Math::Vector3 landmineLinePoint(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& facing,
                                     int32_t index, float distance);
void buildLandmines(Kiv::Gameplay::CAbility* ability);
void buildLandmineShot(Kiv::Gameplay::CShot* shot, void* presentation);
void buildLandminePayload(Kiv::Gameplay::CBuff* buff);
void buildPlaceLandmine(Kiv::Gameplay::CBuff* buff);
void buildLandmineCheck(Kiv::Gameplay::CBuff* buff);
void buildLandmineCountdown(Kiv::Gameplay::CBuff* buff);
void buildLandmineExpiry(Kiv::Gameplay::CBuff* buff);

// The actor definitions the landmines spawn.
std::span<const char* const> landmineActors();

// The actor definitions the grappling hook spawns.
std::span<const char* const> hookActors();

} // namespace Kiv::Solvane::Tools
