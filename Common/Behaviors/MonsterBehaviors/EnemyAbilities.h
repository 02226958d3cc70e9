#pragma once
// Small pieces enemy attacks share: the strike marker callback that sets
// the caster's state bit 33 just before a hit, and the effects locators
// placed at the ability's target (optionally snapped onto the navigation
// mesh) or at a point the timeline stored in the ability's memory.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"

#include <cstdint>

namespace Kiv::Gameplay {
class BlockContextRef;
class CActor;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace EnemyAbilities {
// Bit 33 of the actor state word: the actor is shown on the radar.
constexpr uint64_t kStateBit33 = Kiv::Gameplay::ActorStateFlags::OnRadar;
// AB_Callback: sets bit 33 in the caster's world flag word directly (no
// flag-change message; the bit is never cleared here); nothing without a
// caster.
void setActorStateBit33(Kiv::Gameplay::TimelineContext& context);
// Whether the running ability's owner has an active move, also one made
// while the ability's movement lock suspends its controller (false without
// an owner or a controller).
bool ownerMovementActive(Kiv::Gameplay::TimelineContext& context);
// Dash direction: the caster's facing (the actor handed in, else the
// running ability's owner) in the ground plane, (1, 0) without either.
void ownerFacingDirection(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::CActor* actor,
                          Kiv::Math::Vector2& out);
} // namespace EnemyAbilities

// The same callback under the name the other enemy families use.
inline constexpr auto setOwnerStateBit = &EnemyAbilities::setActorStateBit33;

namespace EffectsLocator {

using ElementList = Kiv::Gameplay::TimelineElementList;

// The ability-memory key of the point a dash stored (its landing point).
constexpr uint32_t kStoredPointKey = 0xcb2b776b;

using PointFn = Kiv::Math::Vector3 (*)(Kiv::Gameplay::TimelineContext& context);
// The ability's target position (the caster's without an ability; the
// origin without either).
Kiv::Math::Vector3 abilityTargetPosition(Kiv::Gameplay::TimelineContext& context);
// The point stored under kStoredPointKey in the running ability's memory;
// the caster's position when none is stored (the origin without a caster).
Kiv::Math::Vector3 storedLandingPoint(Kiv::Gameplay::TimelineContext& context);
// The spawn every locator here is made of: at the point the callback gives
// when the spawn runs, turned by `yaw` degrees from the caster's facing;
// with `snap` only on the navigation mesh, within `distance` of the point.
ElementList spawnAtPoint(PointFn point, bool snap, float distance, float yaw);

// One AB_SpawnActor of "*GenericEffectsLocator*" on the caster's team,
// facing along the caster's facing and added to the ability's selection:
// at the ability's target position; with `snap`, only on the navigation
// mesh, moved to its nearest point within `distance`.
ElementList spawnAtTargetSnapped(bool snap, float distance);
// At the landing point: the point stored under kStoredPointKey (the
// caster's position when none is stored). With `placement` 1 the spawn
// happens only on the navigation mesh, moved to its nearest point within
// `distance`; `yaw` turns the locator by that many degrees from the
// caster's facing.
ElementList spawnAtLandingPoint(uint32_t placement, float distance, float yaw);

} // namespace EffectsLocator

} // namespace Kiv::Solvane
