// Where the player's ability is aimed: one point on the ground and, for some
// aim modes, one target actor. The direction comes from the pointer while it
// hovers over the game view, else from the movement input of the previous
// frame, else from the actor's facing; aim assist then forms the point by
// the ability's aim mode and the player's level, choosing a target among the
// visible hostile actors near the player.
#include "Client/Components/PlayerAbilityController.h"
#include "Client/Components/PlayerMovementController.h"

#include "Client/Helpers/SharedHelpers.h"
#include "Common/Helpers/AbilityAimRange.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/Visibility.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <cfloat>
#include <cmath>

namespace Kiv::Gameplay {

namespace {

using Kiv::Math::Vector3;

// World flags a candidate must have, and must not have.
constexpr uint64_t kCandidateRequired = 0x20 | 0x400;
// One of these bits is enough to rule an actor out, while the two required bits must be set
// together: flags 0x20 fail, 0x420 pass, 0x4420 fail.
constexpr uint64_t kCandidateExcluded = kActorFlagDead | 0x4000;
// Candidates kept on the stack; a larger world borrows a block for the call.
constexpr uint32_t kStackCandidates = 256;

float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 minus(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 along(const Vector3& from, const Vector3& direction, float distance)
{
    return {from.x + direction.x * distance, from.y + direction.y * distance, from.z + direction.z * distance};
}

// Works on the squared length, so a vector shorter than 0.01 counts as having no direction:
// (0.005, 0, 0) gives 2.5e-5, below 1e-4.
bool isDegenerate(const Vector3& v)
{
    const float squared = dot(v, v);
    return squared < PlayerAbilityController::kDegenerateSquaredLength ||
           std::sqrt(squared) < PlayerAbilityController::kDegenerateLength;
}

// The unit vector, or the fallback when it is degenerate.
Vector3 unitOr(const Vector3& v, const Vector3& fallback)
{
    // Keeps the division below away from a length near zero; callers choose the fallback by
    // whether they need some direction or can take none.
    if (isDegenerate(v))
        return fallback;
    const float length = std::sqrt(dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

// Far finer than isDegenerate and tested per component: (0.001, 0, 0) is present here although it
// is too short to be normalized.
bool isPresent(const Vector3& v)
{
    const float epsilon = PlayerAbilityController::kPresentComponent;
    return std::fabs(v.x) >= epsilon || std::fabs(v.y) >= epsilon || std::fabs(v.z) >= epsilon;
}

// cos of a half-angle in (0, 180) degrees, else 1 (nothing falls inside).
float coneCosine(float degrees, float fallback)
{
    // The cosine falls as the angle grows, so a wider cone has a lower threshold: 60 degrees gives
    // 0.5, 120 gives -0.5.
    if (degrees > 0.0f && degrees < 180.0f)
        return std::cos(degrees * PlayerAbilityController::kDegreesToRadians);
    // An angle of 180 or more does not mean all round. It yields the caller's fallback, as 0 or a
    // negative one does.
    return fallback;
}

const Vector3 kUnitX{1.0f, 0.0f, 0.0f};

// Null both for no ability and for an ability without a definition; applyAimAssist then takes mode
// 0 and cones of 0.
const AbilityDefinition* definitionOf(const CAbility* ability)
{
    return ability ? ability->mpDefinition : nullptr;
}

} // namespace

Vector3 PlayerAbilityController::computeAimPoint(CAbility* ability, CActor*& target)
{
    CActor* player = actor();
    if (!player)
        return Vector3::kZero;
    const Vector3 position = player->getPosition();

    // The pointer, while it hovers over the view. Before the first hover
    // its position is unknown and is not aimed at.
    if (mpGameView && mbHoverSeen) {
        uint64_t now = 0;
        Kiv::Base::highResTicks(now);
        // A pointer that has sent no hover for 2 seconds gives way to the movement input or the
        // facing, even if it still rests on the view.
        if (Kiv::Base::ticksToSeconds(now - mLastHoverTicks) < kPointerFreshness) {
            Vector3 ground{};
            // When the screen point does not project to the ground, nothing is returned here and
            // the movement input is tried next.
            if (Kiv::Solvane::projectScreenPointToGround(ground, *mpGameView, mHoverPosition.x, mHoverPosition.y)) {
                // A pointer within 0.01 of the player gives the zero vector. applyAimAssist then
                // treats the direction as absent and no longer demands a target inside a cone.
                const Vector3 direction = unitOr(minus(ground, position), Vector3::kZero);
                const Vector3 assisted = applyAimAssist(target, ability, direction);
                // The assist has to run even when it is off, because it also sets the target. Only
                // its point is dropped then, and the ground point is not cut to the range: with
                // range 8 and the pointer 20 away, the aim stays 20 away.
                return mAimAssistLevel == kAimAssistOff ? ground : assisted;
            }
        }
    }
    // The movement input of the previous frame.
    if (mpMovementController && mpMovementController->hadInputLastFrame())
        return applyAimAssist(target, ability, mpMovementController->getWorldInputDirection());
    // The facing.
    return applyAimAssist(target, ability, unitOr(player->getForward(), kUnitX));
}

Vector3 PlayerAbilityController::applyAimAssist(CActor*& target, CAbility* ability, const Vector3& direction)
{
    CActor* player = actor();
    if (!player)
        return Vector3::kZero;
    const float range = Kiv::Solvane::getAbilityAimRange(ability);
    const Vector3 position = player->getPosition();
    const int32_t level = mAimAssistLevel;
    const bool assisting = level != kAimAssistOff;
    // At full assist an actor outside both cones may be chosen. At the other levels that happens
    // only when there is no direction to respect.
    const bool useDirection = level == kAimAssistFull ? false : isPresent(direction);
    const AbilityDefinition* definition = definitionOf(ability);
    const int32_t mode = definition ? definition->mAimMode : 0;
    const float cone = definition ? definition->mAimConeAngle : 0.0f;
    const float priorityCone = definition ? definition->mAimPriorityConeAngle : 0.0f;

    switch (mode) {
    case 0:
    case 2: {
        // Modes 0 and 2 aim at the target's own position, so the point may lie nearer than the
        // range or slightly beyond it.
        CActor* chosen = chooseAimTarget(useDirection, direction, range, cone, priorityCone, 0.0f);
        target = chosen;
        if (chosen && assisting)
            return chosen->getPosition();
        break;
    }
    case 1: {
        // Mode 1 takes only the bearing from the target and keeps the full range: a target 3 away
        // with range 8 gives a point 8 away, on the line through the target.
        CActor* chosen = chooseAimTarget(useDirection, direction, range, cone, priorityCone, 0.0f);
        target = chosen;
        if (chosen && assisting)
            return along(position, unitOr(minus(chosen->getPosition(), position), kUnitX), range);
        break;
    }
    // Mode 3 picks no target and, while assisting, ignores the direction passed in, so even a
    // fresh pointer loses to the movement input or the facing.
    case 3:
        if (assisting) {
            const Vector3 aim = mpMovementController && mpMovementController->hadInputLastFrame()
                                    ? mpMovementController->getWorldInputDirection()
                                    : unitOr(player->getForward(), kUnitX);
            return along(position, aim, range);
        }
        break;
    // Mode 4 aims at the player's own feet while assisting and, like mode 3, leaves the target as
    // the caller set it.
    case 4:
        if (assisting)
            return position;
        break;
    default:
        break;
    }
    // Reached with assist off, with no target found or with another mode. A zero direction makes
    // this the player's own position.
    return along(position, direction, range);
}

CActor* PlayerAbilityController::chooseAimTarget(bool useDirection, const Vector3& direction, float range,
                                                 float coneAngle, float priorityConeAngle, float minimumDistance)
{
    CActor* player = actor();
    if (!player)
        return nullptr;
    const Vector3 position = player->getPosition();

    ActorQuery query;
    query.setTeamRelations(false, true, false, player);
    // No later test compares the distance with the range, so a target can be chosen from the 2
    // units beyond it.
    query.setCircle(position, range + kSearchMargin);
    query.setRequireVisible(true);

    // The number of live actors is both the buffer size and the limit given to the query, so the
    // matches cannot overrun it: 256 fit on the stack, 257 need the block.
    const uint32_t live = getComponentTypeUsed(CActor::sTypeIndex);
    if (live == 0)
        return nullptr;
    CActor* onStack[kStackCandidates];
    CActor** candidates = onStack;
    if (live > kStackCandidates) {
        candidates = static_cast<CActor**>(Kiv::Base::memAlloc(sizeof(CActor*) * live));
        if (!candidates)
            return nullptr;
    }
    const uint32_t found = collectActorsMatching(query, candidates, live, nullptr);

    const float cosWide = coneCosine(coneAngle, 1.0f);
    // Without a priority cone of its own the threshold equals the wide one, and every actor in the
    // wide cone ranks as priority. With cones of 60 and 20 degrees the thresholds are 0.5 and
    // about 0.94, so an actor 45 degrees off (0.71) is wide.
    const float cosPriority = coneCosine(priorityConeAngle, cosWide);
    struct Best {
        CActor* mpActor = nullptr;
        float mDistance = FLT_MAX;
        void offer(CActor* actor, float distance)
        {
            // The strict comparison keeps the first of two equally distant actors.
            if (distance < mDistance) {
                mpActor = actor;
                mDistance = distance;
            }
        }
    };
    Best priority;
    Best wide;
    Best outside;
    for (uint32_t i = 0; i < found && candidates[i]; ++i) {
        CActor* candidate = candidates[i];
        const uint64_t flags = getWorldFlags(candidate);
        if ((flags & kCandidateExcluded) != 0 || (flags & kCandidateRequired) != kCandidateRequired)
            continue;
        if (!canSee(player, candidate))
            continue;
        const Vector3 offset = minus(candidate->getPosition(), position);
        const float distance = std::sqrt(dot(offset, offset));
        // An actor this close has no usable bearing, so it ranks as priority whatever the
        // direction, and the division below is avoided.
        if (distance <= minimumDistance || isDegenerate(offset)) {
            priority.offer(candidate, distance);
            continue;
        }
        // This is the cosine of the angle only for a direction of unit length; a zero direction
        // gives 0 for every candidate.
        const float cosine = dot(direction, {offset.x / distance, offset.y / distance, offset.z / distance});
        if (cosine > cosPriority)
            priority.offer(candidate, distance);
        else if (cosine > cosWide)
            wide.offer(candidate, distance);
        else
            outside.offer(candidate, distance);
    }
    if (candidates != onStack)
        Kiv::Base::memFree(candidates);

    // The rank goes before the distance: a priority actor 7 away wins over a wide one 2 away.
    if (priority.mpActor)
        return priority.mpActor;
    if (wide.mpActor)
        return wide.mpActor;
    return useDirection ? nullptr : outside.mpActor;
}

} // namespace Kiv::Gameplay
