#pragma once
// The super soldier's rocket array: a wind-up, then in one tick every zone
// of one of three impact patterns laid out on the ground (the flanking
// lines beside the target, three spokes or a ring around the soldier),
// wave by wave, each later wave warning 0.1 s less, then a recovery.
// Builders run only while a definition builds; the point callbacks run
// when their spawn does.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RocketArray {

using Kiv::Math::Vector3;

// One impact point's rule: `along` and `side` of the aim from the ability's
// target (the flanking lines), or `radius` at `twelfths` x pi/12 turned
// from the aim around the soldier (the spokes and the ring).
struct ImpactRule {
    bool mbFromTarget;
    float mAlongOrRadius;
    float mSideOrTwelfths;
};
constexpr uint32_t kPointCount = 57;
const ImpactRule& rule(uint32_t index);

// The ground-plane aim (x, 0, z): toward the target, else along the facing,
// else (1, 0); divided by the vectors' three-dimensional lengths, so a
// height difference shortens it.
Vector3 aimDirection(const Vector3& owner, const Vector3& facing, const Vector3& target);
// The rule's point for the owner's position and facing and the target:
// from the target at its height, or around the owner at the owner's.
Vector3 pointFor(const ImpactRule& rule, const Vector3& owner, const Vector3& facing, const Vector3& target);

// The point of rule `Index` for the running ability (its owner and target
// position; the zero vector for the owner without one).
template <uint32_t Index>
Vector3 impactPoint(Kiv::Gameplay::TimelineContext& context);
using PointFn = Vector3 (*)(Kiv::Gameplay::TimelineContext& context);
PointFn impactPointFn(uint32_t index);
// One AB_SpawnActor of the effects locator at the point, on the owner's
// team, joining the ability's selection.
Kiv::Gameplay::TimelineElementList makeLocatorSpawn(uint32_t index);

// The three patterns: the pool sound, then per wave its spawns (one
// AB_BehaviorList each), its zone request (one AB_BehaviorList) and a
// clear of the selection. 29, 31 and 41 elements; answers the number
// appended.
uint32_t appendFlankingLines(Kiv::Gameplay::Timeline& list, const Kiv::Gameplay::SoundParams& sound);
uint32_t appendThreeSpokes(Kiv::Gameplay::Timeline& list, const Kiv::Gameplay::SoundParams& sound);
uint32_t appendRingSweep(Kiv::Gameplay::Timeline& list, const Kiv::Gameplay::SoundParams& sound);

// The wave's zone request: "*AOE_Quellsyn_Mortar_Zone_Expanding*" of size
// 1.6 for 5 s after its warning, 8 damage, pre-spawned 0.1 s.
constexpr const char* kZoneTemplate = "*AOE_Quellsyn_Mortar_Zone_Expanding*";
Kiv::Gameplay::TimelineElementList zoneRequest(float warningSeconds);

// The ability: the fifteen opening elements, the pattern choice (0.33 the
// flanking lines, else 0.5 the spokes, else the ring), the recovery.
uint32_t appendOpening(Kiv::Gameplay::Timeline& list);
void build(Kiv::Gameplay::CAbility* ability);

} // namespace Kiv::Solvane::RocketArray
