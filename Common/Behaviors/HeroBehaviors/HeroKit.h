#pragma once
// What the hero kits beyond the first share while their definitions build:
// a step list that appends one element at a time through the attack-step
// operation (records copied as each element is made), the on-hit form of
// it, the usual records, the hit-area shapes with their body share and aim,
// scaled attribute callbacks, the chain ability and the confirmation buff
// every kit has. Builders only (the scratch arena open), except the
// callbacks and the shapes, which run with the ability.
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CAbility;
class CActor;
class CBuff;
class TimelineContext;
class Timeline;
struct AbilityIfParams;
struct ApplyBuffParams;
struct FacingParams;
struct PfxParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::HeroKit {

using ValueFn = Kiv::Gameplay::ValueWord (*)(Kiv::Gameplay::TimelineContext& context);
using FilterFn = void (*)(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
using KnockbackFn = void (*)(const Kiv::Gameplay::BlockContextRef& context, Kiv::Gameplay::CActor* target,
                             float (&floats)[3], int32_t (&integers)[2], uint32_t (&words)[2]);

constexpr uint64_t kEnemyFlag = 0x20;
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";

// An apply on the ability's owner; seconds -1 = no end.
Kiv::Gameplay::ApplyBuffParams ownerBuff(const char* name, float seconds, bool cancelAtEnd);
// "Buff_Knockback_Marker" on the selection for 1.0 s with the level as its
// first integer and the direction callback.
Kiv::Gameplay::ApplyBuffParams knockback(int32_t level, KnockbackFn direction);

// One element at a time onto a list (the ability's timeline or a branch).
class StepList {
public:
    explicit StepList(Kiv::Gameplay::Timeline& list) : mList(list) {}

    StepList& lock();   // abilities, then movement with turning
    StepList& unlock(); // the same released
    StepList& unlockMovementFirst();
    // triggerBuff, engagedBuff, exclusiveBuff and aim (second option set).
    StepList& standardBuffsAndAim();
    StepList& opening() { return lock().standardBuffsAndAim(); }
    StepList& apply(const Kiv::Gameplay::ApplyBuffParams& record);
    StepList& aim(const Kiv::Gameplay::FacingParams& record);
    StepList& aimStandard();
    StepList& animation(uint32_t id);
    StepList& sound(const char* event);
    StepList& pfx(const Kiv::Gameplay::PfxParams& record);
    StepList& lunge(ValueFn distance, float seconds);
    StepList& lungeFixed(float distance, float seconds);
    StepList& wait(float seconds);
    StepList& select(FilterFn filter, uint64_t requiredFlags = kEnemyFlag);
    StepList& debugShape(FilterFn filter);
    StepList& branch(Kiv::Gameplay::AbilityIfParams& record); // moved into the element
    StepList& clearSelection();
    StepList& release(uint32_t effectId);
    StepList& tracker(const char* name, float seconds);
    StepList& ownerEvent(const char* name);
    StepList& damage(ValueFn amount, uint64_t flags);
    StepList& shake(uint32_t tier);
    StepList& freeze(float seconds);
    StepList& pausePfx(float seconds, uint32_t effectId);
    StepList& element(uint32_t key, const void* record);

private:
    Kiv::Gameplay::Timeline& mList;
};

// A branch whose condition is "at least one actor selected" (made in the
// scratch arena); its then-list is the on-hit list.
void initOnHit(Kiv::Gameplay::AbilityIfParams& record);

// The owner's attribute times the factor (in thousandths).
template <uint32_t Attribute, uint32_t Permille>
Kiv::Gameplay::ValueWord scaledAttribute(Kiv::Gameplay::TimelineContext& context)
{
    return Kiv::Gameplay::ValueWord::ofFloat(AttackStep::ownerAttribute(context, Attribute) * float(Permille) /
                                             1000.0f);
}
// An effect size: the owner's attribute times the factor over its scale.
float ownerEffectSize(Kiv::Gameplay::TimelineContext& context, uint32_t attribute, float factor);
template <uint32_t Attribute, uint32_t Permille>
Kiv::Gameplay::ValueWord scaledSize(Kiv::Gameplay::TimelineContext& context)
{
    return Kiv::Gameplay::ValueWord::ofFloat(ownerEffectSize(context, Attribute, float(Permille) / 1000.0f));
}
Kiv::Gameplay::TypedValue32 callbackValue(ValueFn function);

// The hero's facing divided by its full length, read in the ground plane;
// the default forward (1, 0, 0) when the squared length is below 0.0001 or
// the length below 1.1920929e-7 (or without a hero).
Kiv::Math::Vector3 unitFacing(const Kiv::Gameplay::CActor* hero);
// The ground direction from the hero to the point, normalised; `fallback`
// when the point lies within 1.1920929e-7 of the hero on each axis.
Kiv::Math::Vector3 groundDirectionOr(const Kiv::Math::Vector3& hero, const Kiv::Math::Vector3& point,
                                     const Kiv::Math::Vector3& fallback);

// A hit area: a circle of the radius centred `ahead` along the hero's
// facing, limited (half angle above 0) to a cone around the facing or, with
// `towardTarget`, around the direction to the ability's target point. Other
// teams only; an actor counts when `bodyShare` of its body reaches in (0:
// its centre must). No hero: the query matches nothing.
struct Area {
    float mRadius;
    float mHalfAngle = 0.0f; // 0: no cone
    float mAhead = 0.0f;
    bool mbTowardTarget = false;
    float mBodyShare = 0.65f;
};
void configureArea(Kiv::Gameplay::ActorQuery& query, Kiv::Gameplay::CActor* hero, const Kiv::Math::Vector3* target,
                   const Area& area);
// The same for the running ability behind a filter's context.
void configureArea(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query, const Area& area);
// The owner's attribute behind a filter's context (0 without one).
float filterAttribute(Kiv::Gameplay::BlockContextRef context, uint32_t attribute);

// The lunge: `lungeDistance` with the maximum by "Buff_DashMarker" (2.5
// with it, 1.5 without) and the stop factor.
float dashMarkerMaximum(const Kiv::Gameplay::CActor* hero);
// The owner's lunge distance with that maximum and `stop`, as a timeline value.
Kiv::Gameplay::ValueWord lungeValue(Kiv::Gameplay::TimelineContext& context, float stop);
bool carries(const Kiv::Gameplay::CActor* actor, uint32_t buffHash);

// The chain ability: primary start condition, the steps in its memory
// (null: no entry), one callback that plays the next step.
struct ChainSteps {
    const char* mpChain1;
    const char* mpChain2;
    const char* mpChain3;
    const char* mpChain4;
    const char* mpDashAttack;
};
void buildChain(Kiv::Gameplay::CAbility* ability, const ChainSteps& steps);
// The confirmation buff: the effect on the chest in the colour until the
// hero's next primary-slot ability starts.
void buildPreDashEffect(Kiv::Gameplay::CBuff* buff, float r, float g, float b);
// A knockback's values callback: the ground direction from the ability's
// owner to the pushed actor, normalised (the default forward when closer
// than 0.01 or without either), x as the bits of the second integer, z as
// the first float, as the facing callback writes them.
void directionAwayFromOwner(const Kiv::Gameplay::BlockContextRef& context, Kiv::Gameplay::CActor* target,
                            float (&floats)[3], int32_t (&integers)[2], uint32_t (&words)[2]);
Kiv::Math::Vector3 awayFrom(const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to);

// The attack effect at the hero's origin, following it, under the id.
Kiv::Gameplay::PfxParams attackPfx(const char* path, ValueFn size, uint32_t effectId);

} // namespace Kiv::Solvane::HeroKit
