#pragma once
// The GrimVelk mace-and-whip fighter: the mace slam (a cone warned for
// 0.6 s, then 8 to the enemies in it) and the batter-down (ooze blobs
// lobbed around the target point, 1, 3 or 5 by tier), and the hook whip
// with its payload buff. One buff and three abilities, linked at start-up
// in that order.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CAbility;
class CActor;
class CBuff;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::GrimVelkMace {

constexpr const char* kWhipPayload = "BuffMarker_Ability_QuimbertWhip_Payload";
constexpr const char* kWhip = "Quimbert_Whip";
constexpr const char* kSlam = "Mace_Slam";
constexpr const char* kBatterDown = "Mace_BatterDown";

// The slam's cone: range 4, 120 degrees (shape 2), 8 damage, warned 0.6 s.
constexpr float kSlamRange = 4.0f;
constexpr float kSlamAngle = 120.0f;
constexpr float kSlamDamage = 8.0f;
constexpr uint64_t kSlamFlags = 0x4002000;

// A blob: the expanding ooze zone (size 1.9, 2.0 s after a 0.7 s warning,
// 6 damage) announced 0.3 s ahead, lobbed as the low ooze shot.
constexpr const char* kBlobZone = "*AOE_Ooze_Zone_Expanding*";
constexpr const char* kBlobShot = "GrimVelks_Ooze_Shot_Low";

// A scatter point around the target: angle θ = w1 × 2π / 2^31, k =
// sin(acos(w2 / 2^30 - 1)), distance k × (base + span × w3 / 2^31).
Kiv::Math::Vector3 scatterPoint(const Kiv::Math::Vector3& target, float base, float span, int32_t w1, int32_t w2,
                                int32_t w3);
// The four scatters of the blobs around the ability's target point (three
// draws each time the spawn runs): within 4 (near), 5.5 (far), 5 (middle)
// and 2.5 (close).
Kiv::Math::Vector3 scatterNear(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 scatterFar(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 scatterMiddle(Kiv::Gameplay::TimelineContext& context);
Kiv::Math::Vector3 scatterClose(Kiv::Gameplay::TimelineContext& context);

using PointFn = Kiv::Math::Vector3 (*)(Kiv::Gameplay::TimelineContext& context);
// One locator spawn at the point, on the owner's team, joining the ability's
// selection; with `onMesh` tested and placed on the navigation mesh within
// `reach` (nothing spawned off it).
Kiv::Gameplay::TimelineElementList spawnScatterLocator(PointFn point, bool onMesh, float reach);

void buildSlam(Kiv::Gameplay::CAbility* ability);
void buildBatterDown(Kiv::Gameplay::CAbility* ability);

struct UnitLinks {
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
};
UnitLinks links();

} // namespace Kiv::Solvane::GrimVelkMace

// The hook whip: after a 0.6 s spin (never scaled) the one hero ahead (of
// another team, carrying kHeroMarker, within kReach and inside the hook's
// cone around the fighter's facing) is marked, beamed and held for kHold s;
// 0.3 s later the fighter dashes at it at kDashSpeed, stopping kStopShort
// short, invulnerable for kUntouchable s. Nobody found: the whip ends.
namespace Kiv::Solvane::GrimVelkWhip {

constexpr const char* kHeroMarker = "Buff_Vonnel";
constexpr float kReach = 10.0f;
constexpr float kHold = 0.6f;
constexpr float kDashSpeed = 40.0f;
constexpr float kStopShort = 1.4f;
constexpr float kUntouchable = 0.3f;

void hookConeFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Where the fighter dashes: toward the hero over the ground, kStopShort
// short of it by the 3D distance (staying when closer), at the fighter's
// own height (the floor it stands on).
Kiv::Math::Vector3 dashPoint(const Kiv::Math::Vector3& fighter, const Kiv::Math::Vector3& hero);
// The dash callback: dashPoint toward the first selected actor; the
// fighter's own position when that actor is gone.
void hookDashPoint(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::CActor* mover,
                   Kiv::Math::Vector3& out);
void buildPayload(Kiv::Gameplay::CBuff* buff);
void buildWhip(Kiv::Gameplay::CAbility* ability);

} // namespace Kiv::Solvane::GrimVelkWhip
