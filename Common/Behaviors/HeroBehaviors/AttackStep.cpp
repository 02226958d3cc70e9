/*
 * Turns key and record pairs into timeline elements while an ability is being built, and supplies
 * the callbacks that those elements run later. Both append functions share one helper and differ
 * only in the list they fill: the step's own timeline or the then-list of its on-hit condition.
 * The damage, direction and filter callbacks keep no state here: they reach the hero through the
 * running ability's context and fall back to a fixed result when there is none.
 */
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"

#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstring>

namespace Kiv::Solvane::AttackStep {

namespace G = Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

constexpr float kBodyShare = 0.65f;
// Compared with a squared length, so the cut-off is 0.01 in plain distance.
constexpr float kMinGroundSquared = 0.0001f;
constexpr float kEpsilon = 1.1920929e-7f;

uint32_t appendTo(G::Timeline& list, std::initializer_list<ElementRecord> elements)
{
    uint32_t appended = 0;
    for (const ElementRecord& element : elements) {
        G::TimelineElement* made = G::createTimelineElement(element.mKey, element.mpRecord);
        // An element that could not be made is skipped and not counted, and the ones after it
        // still go in: three pairs with an unknown key in the middle append two elements and
        // answer 2.
        if (!made)
            continue;
        list.append(made);
        ++appended;
    }
    return appended;
}

} // namespace

uint32_t appendTimelineElements(G::Timeline& list, std::initializer_list<ElementRecord> elements)
{
    return appendTo(list, elements);
}

uint32_t appendOnHitElements(G::AbilityIfParams& onHit, std::initializer_list<ElementRecord> elements)
{
    return appendTo(onHit.mThen, elements);
}

float ownerAttribute(G::TimelineContext& context, uint32_t attribute)
{
    G::CActor* owner = context.getOwnerActor();
    return owner ? G::getAttributeVector(owner, attribute).x : 0.0f;
}

template <uint32_t Attribute>
G::ValueWord attributeDamage(G::TimelineContext& context)
{
    return G::ValueWord::ofFloat(ownerAttribute(context, Attribute));
}

// The template's body is visible only in this file, so other files can link only to the attributes
// instantiated here. A callback for a further attribute needs its own line.
template G::ValueWord attributeDamage<kAttackPrimary>(G::TimelineContext&);
template G::ValueWord attributeDamage<kAttackChainEnd>(G::TimelineContext&);
template G::ValueWord attributeDamage<kAttackSpecial>(G::TimelineContext&);
template G::ValueWord attributeDamage<kAreaPrimary>(G::TimelineContext&);
template G::ValueWord attributeDamage<kAreaSpecial>(G::TimelineContext&);

float effectSize(float area, float factor, float ownerScale)
{
    const float size = area * factor;
    // The negated comparison also catches NaN, which a plain "<= 0" would let through. With area
    // 3, factor 0.5 and scale 2 the result is 1.5 / 2 = 0.75; with scale 0 it stays 1.5.
    if (!(ownerScale > 0.0f) || !std::isfinite(ownerScale))
        return size;
    return size / ownerScale;
}

Vector3 aimDirection(const Vector3& from, const Vector3& to)
{
    const float x = to.x - from.x;
    const float z = to.z - from.z;
    const float squared = x * x + z * z;
    const float distance = std::sqrt(squared);
    if (squared < kMinGroundSquared || distance < kEpsilon)
        return Vector3::kUnitX;
    // Height plays no part: from (0, 0, 0) to (3, 5, 4) the distance is 5 and the result (0.6, 0,
    // 0.8).
    return {x / distance, 0.0f, z / distance};
}

void aimDirectionToTargetPoint(G::BlockContextRef context, G::CActor* actor, Kiv::Math::Vector2& out)
{
    G::TimelineContext* ability = context.ability();
    // A given actor takes precedence over the ability's owner, but the ability is still required
    // because the target point comes from it.
    G::CActor* owner = actor ? actor : (ability ? ability->getOwnerActor() : nullptr);
    if (!ability || !ability->mpAbility || !owner) {
        out = Kiv::Math::Vector2::kUnitX;
        return;
    }
    const Vector3 d = aimDirection(owner->getPosition(), ability->mpAbility->getTargetPosition());
    out = {d.x, d.z};
}

void ownerFacingDirection(const G::BlockContextRef& context, G::CActor*, float (&floats)[3], int32_t (&integers)[2],
                          uint32_t (&)[2])
{
    G::TimelineContext* ability = context.ability();
    G::CActor* owner = ability ? ability->getOwnerActor() : nullptr;
    Vector3 facing = owner ? owner->getForward() : Vector3::kUnitX;
    // With the origin as the start point, aimDirection flattens and normalises the facing; a
    // facing straight up becomes +x.
    const Vector3 ground = aimDirection({0.0f, 0.0f, 0.0f}, facing);
    // The bits are copied because an assignment would convert the number: 0.6 would become the
    // integer 0.
    std::memcpy(&integers[1], &ground.x, sizeof(float));
    floats[0] = ground.z;
}

void configureCone(G::ActorQuery& query, G::CActor* hero, float halfAngleDegrees, float radius)
{
    if (!hero) {
        query.setRadius(0.0f);
        return;
    }
    query.setTeamRelations(false, true, false, hero);
    query.setCircle(hero->getPosition(), radius);
    query.setConeAngle(halfAngleDegrees);
    query.setUseBodyRadius(true, kBodyShare);
}

void configureCircleAhead(G::ActorQuery& query, G::CActor* hero, float offset, float radius)
{
    if (!hero) {
        query.setRadius(0.0f);
        return;
    }
    query.setTeamRelations(false, true, false, hero);
    query.setCircle(hero->getPosition(), radius);
    query.setCenterInFront(hero, offset);
    query.setUseBodyRadius(true, kBodyShare);
}

G::CActor* filterOwner(const G::BlockContextRef& context)
{
    G::TimelineContext* ability = context.ability();
    return ability ? ability->getOwnerActor() : nullptr;
}

void fillShake(G::LevelShakeCameraParams& record, uint32_t tier, bool enabled)
{
    // Only the flag is decided here; a tier out of range is passed on unchanged for the preset to
    // handle.
    G::ShakePreset::apply(record, enabled ? tier : G::LevelShakeCameraParams::kNoTier, true);
}

} // namespace Kiv::Solvane::AttackStep
