/*
 * Supplies callbacks that timelines run later, and element lists that place an effects locator.
 * The callbacks read the running ability's context and replace a missing caster, ability or stored
 * point with a fixed fallback. Both list makers go through spawnAtPoint and differ in the position
 * callback they hand it and in how they decide on snapping. That callback is stored in the spawn
 * record and not called while the list is built.
 */
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"

#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace EnemyAbilities {

void setActorStateBit33(G::TimelineContext& context)
{
    // Written straight into the flag table: no flag-change message, and
    // nothing here clears the bit again.
    if (G::CActor* caster = context.getOwnerActor())
        G::changeWorldFlags(caster, kStateBit33, true);
}

bool ownerMovementActive(G::TimelineContext& context)
{
    // The order itself, not the controller's suspension: an attack's own
    // dash runs under the movement lock the attack holds.
    G::CActor* owner = context.getOwnerActor();
    const G::MovementController* controller = owner ? G::findMovementController(owner) : nullptr;
    return controller && controller->hasMovingOrder();
}

// The height is dropped and the rest is not renormalised: a forward of (0, 0, 1) gives (0, 1),
// while a tilted one gives a vector shorter than 1.
void ownerFacingDirection(G::BlockContextRef context, G::CActor* actor, Kiv::Math::Vector2& out)
{
    G::TimelineContext* ability = context.ability();
    const G::CActor* caster = actor ? actor : (ability ? ability->getOwnerActor() : nullptr);
    const Vector3 f = caster ? caster->getForward() : Vector3{1.0f, 0.0f, 0.0f};
    out = {f.x, f.z};
}

} // namespace EnemyAbilities

namespace EffectsLocator {

Vector3 storedLandingPoint(G::TimelineContext& context)
{
    G::BehaviorMemory* memory = context.resolveVariables(G::kScopeAbility);
    if (const void* value = memory ? memory->find(kStoredPointKey, false) : nullptr) {
        Vector3 point;
        // The memory hands back an untyped pointer, so whatever is stored under this key must be a
        // full Vector3.
        std::memcpy(&point, value, sizeof point);
        return point;
    }
    const G::CActor* caster = context.getOwnerActor();
    return caster ? caster->getPosition() : Vector3::kZero;
}

Vector3 abilityTargetPosition(G::TimelineContext& context)
{
    if (G::CAbility* ability = context.mpAbility)
        return ability->getTargetPosition();
    const G::CActor* caster = context.getOwnerActor();
    return caster ? caster->getPosition() : Vector3::kZero;
}

ElementList spawnAtPoint(PointFn position, bool snap, float distance, float yaw)
{
    G::AbilitySpawnActorParams spawn;
    spawn.setActor(SharedHeaderConstants::kGenericEffectsLocatorArchetype, "*GenericEffectsLocator*");
    spawn.addToActorSet();
    spawn.inheritTeam();
    G::TypedVec3 at;
    at.setCallback(position);
    spawn.setPosition(at);
    spawn.faceLikeOwner();
    spawn.setFacingAngle(G::makeFloatValue(yaw));
    // The distance counts only when snapping; otherwise it is ignored and the spawn has no
    // navigation mesh condition.
    if (snap)
        spawn.projectOnNavMesh(distance).requireNavMesh();
    ElementList list;
    list.append(G::createTimelineElement(Kiv::Base::hashFnv1a("AB_SpawnActor"), &spawn));
    return list;
}

ElementList spawnAtTargetSnapped(bool snap, float distance)
{
    return spawnAtPoint(&abilityTargetPosition, snap, distance, 0.0f);
}

// Only placement 1 snaps. With any other value, such as 0 or 2, the locator goes to the stored
// point as it is.
ElementList spawnAtLandingPoint(uint32_t placement, float distance, float yaw)
{
    return spawnAtPoint(&storedLandingPoint, placement == 1, distance, yaw);
}

} // namespace EffectsLocator

} // namespace Kiv::Solvane
