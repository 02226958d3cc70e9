/*
 * Works out the points and ground directions that an ability's timeline asks for and writes them
 * through `out`. Ground vectors keep world x in x and world z in y. The direction functions write
 * a result whenever `out` is given, with the x axis standing in for a direction that can't be
 * worked out, while the point functions leave `out` as it was when there is no ability.
 */
#include "KivGameplay/Common/World/EvalContextProviders.h"

#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Gameplay {

namespace {

// Compared with a squared length, so anything shorter than 0.01 counts as having no direction.
constexpr float kMinLengthSq = 1e-4f;
constexpr float kMinLength = 0x1p-23f;

// (x, z) normalised, or (1, 0) when too short.
Kiv::Math::Vector2 groundDirection(float x, float z)
{
    // An offset of (3, 4) has squared length 25 and gives (0.6, 0.8); (0.006, 0) has 0.000036 and
    // gives (1, 0).
    const float lengthSq = x * x + z * z;
    const float length = std::sqrt(lengthSq);
    if (lengthSq < kMinLengthSq || length < kMinLength)
        return Kiv::Math::Vector2::kUnitX;
    return {x / length, z / length};
}

Kiv::Math::Vector2 forwardOf(const CActor* owner)
{
    if (!owner)
        return Kiv::Math::Vector2::kUnitX;
    const Kiv::Math::Vector3 facing = owner->getForward();
    // The length covers all three components and y is dropped afterwards, so a tilted facing gives
    // less than unit length: (0.6, 0.8, 0) becomes (0.6, 0).
    const float lengthSq = facing.x * facing.x + facing.y * facing.y + facing.z * facing.z;
    const float length = std::sqrt(lengthSq);
    if (lengthSq < kMinLengthSq || length < kMinLength)
        return Kiv::Math::Vector2::kUnitX;
    return {facing.x / length, facing.z / length};
}

} // namespace

void targetPointProvider(TimelineContext& context, Kiv::Math::Vector3* out)
{
    CAbility* ability = context.mpAbility;
    if (!ability || !out)
        return;
    switch (ability->getTargetMode()) {
    case 0: {
        // Only a single selected actor is used; with none, or with two or more, the point is the
        // owner's position.
        const CActor* actor = context.getSelectedCount() == 1 ? context.getSelectedActor(0) : nullptr;
        if (!actor)
            actor = context.getOwnerActor();
        if (actor)
            *out = actor->getPosition();
        break;
    }
    case 1:
    case 2:
        *out = ability->getTargetPosition();
        break;
    // Any other mode writes nothing, so the caller should set `out` beforehand.
    default:
        break;
    }
}

void directionToTargetLocation(TimelineContext& context, Kiv::Math::Vector2* out)
{
    if (!out)
        return;
    const CActor* owner = context.getOwnerActor();
    if (!owner || !context.mpAbility) {
        *out = Kiv::Math::Vector2::kUnitX;
        return;
    }
    // Height plays no part: from (1, 0, 1) to (4, 9, 5) the offset is (3, 4). A target straight
    // above the owner gives (1, 0).
    const Kiv::Math::Vector3 from = owner->getPosition();
    const Kiv::Math::Vector3& to = context.mpAbility->getTargetPosition();
    *out = groundDirection(to.x - from.x, to.z - from.z);
}

void ownerForward(TimelineContext& context, Kiv::Math::Vector2* out)
{
    if (out)
        *out = forwardOf(context.getOwnerActor());
}

void ownerBackward(TimelineContext& context, Kiv::Math::Vector2* out)
{
    if (!out)
        return;
    // The fallback is negated too, so without an owner the result points along negative x.
    const Kiv::Math::Vector2 forward = forwardOf(context.getOwnerActor());
    *out = {-forward.x, -forward.y};
}

// An actor at the owner's own position, or the owner itself, gives (1, 0).
void directionToActor(TimelineContext& context, CActor* actor, Kiv::Math::Vector2* out)
{
    if (!out)
        return;
    const CActor* owner = context.getOwnerActor();
    if (!owner || !actor) {
        *out = Kiv::Math::Vector2::kUnitX;
        return;
    }
    const Kiv::Math::Vector3 from = owner->getPosition();
    const Kiv::Math::Vector3 to = actor->getPosition();
    *out = groundDirection(to.x - from.x, to.z - from.z);
}

void reachableTargetPoint(TimelineContext& context, CActor* owner, CActor*, Kiv::Math::Vector2* out)
{
    if (!out || !context.mpAbility)
        return;
    *out = ActorHelpers::reachablePoint(owner, context.mpAbility->getTargetPosition(), 1.0f);
}

// Steps one unit back from the target against the owner's ground facing: target (10, 0, 5) with
// facing (0, 0, 1) gives (10, 4). Without an owner, or with one facing straight up, the step is
// along x and gives (9, 5).
void pointShortOfTarget(TimelineContext& context, CActor* owner, CActor*, Kiv::Math::Vector2* out)
{
    if (!out || !context.mpAbility)
        return;
    const Kiv::Math::Vector3& target = context.mpAbility->getTargetPosition();
    Kiv::Math::Vector2 back = Kiv::Math::Vector2::kUnitX;
    if (owner) {
        const Kiv::Math::Vector3 facing = owner->getForward();
        const float lengthSq = facing.x * facing.x + facing.z * facing.z;
        if (!(lengthSq < 1.1920929e-6f)) {
            const float length = std::sqrt(lengthSq);
            back = {facing.x / length, facing.z / length};
        }
    }
    *out = {target.x - back.x, target.z - back.y};
}

void setTeleportProviders(TeleportProviders& record)
{
    // Both slots receive functions that write a ground point, so the mpDirection result is a
    // position and not a unit vector.
    record.mpPosition = &reachableTargetPoint;
    record.mpDirection = &pointShortOfTarget;
}

} // namespace Kiv::Gameplay
