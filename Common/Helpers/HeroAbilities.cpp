/*
 * Gives hero abilities their aim, dash length, combo follow-ups and pushes. A push has two stages:
 * addPush builds a branch into the ability's timeline that depends on a marker buff, and when the
 * branch runs, the marker's parameters pass through the ability's memory to the push element. The
 * memory keys are therefore the contract between copyPush, abilityVariable and
 * pushDirectionFromMemory. Combos are split in a similar way: nextComboStep decides from the buffs
 * alone and playNextComboStep carries the decision out. directionFromOwner stands apart and writes
 * its direction straight into a callback's float parameters.
 */
#include "Common/Helpers/HeroAbilities.h"

#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

namespace Kiv::Solvane::HeroAbilities {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CAbility;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::TimelineContext;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kDashMarker = hashFnv1a("Buff_DashMarker");
constexpr uint32_t kTracker1 = hashFnv1a("Buff_PrimaryComboTracker_1");
constexpr uint32_t kTracker2 = hashFnv1a("Buff_PrimaryComboTracker_2");
constexpr uint32_t kTracker3 = hashFnv1a("Buff_PrimaryComboTracker_3");

// The element types of the push graph.
constexpr uint32_t kCallbackElement = 0x43f5a878;
constexpr uint32_t kCancelBuffElement = 0xf127c1e8;
constexpr uint32_t kPushElement = 0x87706a46;
constexpr uint32_t kIfElement = 0xefc15c7c;
// The cancel element's mode and target bytes: cancel on the ability's owner.
constexpr uint8_t kCancelMode = 1;
constexpr uint8_t kCancelOnOwner = 2;
// The push moves the ability's owner and keeps its facing.
constexpr uint32_t kPushOwner = 2;
constexpr uint8_t kKeepFacing = 4;
constexpr float kDegreesPerRadian = 57.295776f;
// cos 30 degrees: a target actor this close to the aim caps the dash.
constexpr float kAimCosine = 0.866f;
// The part of a target actor's body radius that dashDistance takes off the way: a radius of 2
// shortens it by 1.3.
constexpr float kBodyShare = 0.65f;

// Compares each axis on its own; angleBetween and dashDistance use it to keep zero lengths out of
// their divisions.
bool isZero(const Vector3& v)
{
    return std::fabs(v.x) < kEpsilon && std::fabs(v.y) < kEpsilon && std::fabs(v.z) < kEpsilon;
}

float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float length(const Vector3& v) { return std::sqrt(dot(v, v)); }
Vector3 minus(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Makes a unit vector on the ground plane: (3, 4) gives (0.6, 0.8). An input too short to have a
// direction gives the X axis, so callers need no zero check.
Vector2 groundUnit(float x, float z)
{
    const float size = std::sqrt(x * x + z * z);
    if (size < kEpsilon)
        return Vector2::kUnitX;
    return {x / size, z / size};
}

Kiv::Gameplay::BehaviorMemory* abilityMemory(TimelineContext& context)
{
    return context.mpAbility ? context.mpAbility->getScriptMemory() : nullptr;
}

// Copies four raw bytes, so value must point to an object of that size. The slot does not record
// whether an int or a float went in; the reader has to know. Without a memory or a slot the value
// is dropped silently.
void storeBits(Kiv::Gameplay::BehaviorMemory* memory, uint32_t key, const void* value)
{
    if (void* slot = memory ? memory->find(key, true) : nullptr)
        std::memcpy(slot, value, 4);
}

// An absent memory or key reads as 0. The bytes are copied rather than read through a cast
// pointer, which keeps clear of the aliasing rules.
float readFloat(Kiv::Gameplay::BehaviorMemory* memory, uint32_t key)
{
    float value = 0.0f;
    if (const void* slot = memory ? memory->find(key, false) : nullptr)
        std::memcpy(&value, slot, sizeof value);
    return value;
}

// The marker buff on the actor, found by its world id; null without one.
Kiv::Gameplay::CBuff* markerOf(TimelineContext& context, uint32_t marker)
{
    CActor* actor = context.getOwnerActor();
    const Kiv::Gameplay::CBuffSet* set = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
    const uint64_t id = set ? set->getNetId(marker) : 0;
    return id ? set->findByNetId(id) : nullptr;
}

// The direction, the distance and (for a knockback) the speed of the
// marker's push into the ability's memory.
void copyPush(TimelineContext& context, uint32_t marker, bool knockback)
{
    Kiv::Gameplay::CBuff* buff = markerOf(context, marker);
    // Without the marker the memory is left as it is.
    if (!buff)
        return;
    Kiv::Gameplay::BehaviorMemory* memory = abilityMemory(context);
    // The X direction travels in an integer parameter as the bits of a float. They are stored
    // unchanged, and readFloat later takes them as a float again. Converting the number would ruin
    // it: 1.0 has the bits 0x3F800000, which as an integer is 1065353216.
    const int32_t directionX = buff->getIntParam2();
    const float directionZ = buff->getFloatParam1();
    storeBits(memory, kPushDirectionX, &directionX);
    storeBits(memory, kPushDirectionZ, &directionZ);
    if (knockback) {
        // A knockback marker carries an index into the strength table, which yields both distance
        // and speed. An ejection marker carries the distance itself, and its speed is the constant
        // set in addPush.
        const PushStrength strength = knockbackStrength(buff->getIntParam1());
        storeBits(memory, kPushDistance, &strength.mDistance);
        storeBits(memory, kPushSpeed, &strength.mSpeed);
    } else {
        const float distance = buff->getFloatParam2();
        storeBits(memory, kPushDistance, &distance);
    }
}

// The push is built before its numbers are known, so its parameters name an ability variable
// instead of holding a value.
Kiv::Gameplay::TypedValue32 abilityVariable(uint32_t key)
{
    Kiv::Gameplay::TypedValue32 value;
    value.setVariable(key, Kiv::Gameplay::kScopeAbility);
    return value;
}

// Runs while the ability is being built and appends one conditional element with three steps to
// its timeline. The marker's values are not read here but by the copy callback, when the branch
// runs.
void addPush(CAbility* ability, uint32_t marker, void (*copy)(TimelineContext&), bool ejection)
{
    if (!ability)
        return;
    Kiv::Gameplay::TimelineCallbackParams callback;
    callback.mpfnCallback = copy;
    Kiv::Gameplay::CancelBuffParams cancel;
    cancel.mBuff = marker;
    cancel.mMode = kCancelMode;
    cancel.mTarget = kCancelOnOwner;
    Kiv::Gameplay::KnockbackParams push;
    push.setDirectionCallback(&pushDirectionFromMemory, abilityVariable(kPushDistance));
    if (ejection)
        push.setSpeed(kEjectionSpeed);
    else
        push.setSpeed(abilityVariable(kPushSpeed));
    push.mTargets = kPushOwner;
    push.setFacing(kKeepFacing, Vector3::kZero);
    // Only the ejection sets these three; a knockback leaves them at their defaults.
    if (ejection) {
        push.setSkipBlockerCheck(true);
        push.setIgnoreNavigation(true);
        push.mbIncludeImmune = 1;
    }
    // The order is binding. The copy reads the marker buff, so it has to come before the cancel
    // that removes it, and the push reads the memory that the copy has filled.
    Kiv::Gameplay::TimelineElement* steps[3] = {
        Kiv::Gameplay::createTimelineElement(kCallbackElement, &callback),
        Kiv::Gameplay::createTimelineElement(kCancelBuffElement, &cancel),
        Kiv::Gameplay::createTimelineElement(kPushElement, &push),
    };
    Kiv::Gameplay::AbilityIfParams branch;
    branch.mpCondition = BuffStackCondition::create(marker, 0, 0);
    // A step whose element could not be created is left out, and the others are still appended in
    // order.
    for (Kiv::Gameplay::TimelineElement* step : steps) {
        if (step)
            branch.mThen.append(step);
    }
    if (Kiv::Gameplay::TimelineElement* element = Kiv::Gameplay::createTimelineElement(kIfElement, &branch))
        ability->mTimeline.append(element);
}

} // namespace

void aimQueryAtTarget(TimelineContext& context, Kiv::Gameplay::ActorQuery& query)
{
    CActor* actor = context.getOwnerActor();
    if (!context.mpAbility || !actor)
        return;
    const Vector3 v = minus(context.mpAbility->getTargetPosition(), actor->getPosition());
    const float size = length(v);
    // With the target position on the actor there is no direction, so the query keeps the one it
    // has.
    if (size < kEpsilon)
        return;
    query.setConeDirection(v.x / size, v.z / size);
}

// The angle in degrees, 0 to 180, between the direction a and the line from p to q. For a = (1, 0,
// 0), p at the origin and q = (1, 0, 1) it is 45. When a is zero or p and q coincide, the cosine
// stays 0 and the answer is 90, not 0.
float angleBetween(const Vector3& a, const Vector3& p, const Vector3& q)
{
    const Vector3 d = minus(q, p);
    float cosine = 0.0f;
    if (!isZero(a) && !isZero(d))
        cosine = dot(a, d) / std::sqrt(dot(a, a) * dot(d, d));
    // Rounding can carry the quotient slightly past 1 or -1, where acos would return NaN.
    cosine = std::fmin(1.0f, std::fmax(-1.0f, cosine));
    return std::acos(cosine) * kDegreesPerRadian;
}

// Starts from the distance to the target position, shortens it for a target actor and for the gap,
// and caps it last. With the aim point and an actor of body radius 2 both 10 away, 10 - 1.3 = 8.7;
// a gap of 1 with factor 2 leaves 6.7, and a maximum of 5 makes it 5.
float dashDistance(TimelineContext& context, float maximum, float gapFactor)
{
    CAbility* ability = context.mpAbility;
    CActor* actor = context.getOwnerActor();
    if (!ability || !actor)
        return 0.0f;
    const Vector3 start = actor->getPosition();
    const Vector3 aim = minus(ability->getTargetPosition(), start);
    float d = length(aim);
    const float gap = Kiv::Gameplay::getAttributeVector(actor, 28).x;
    if (CActor* target = ability->getTargetActor()) {
        // Held at 0, so that a wide body close by does not turn the distance negative.
        d = std::fmax(d - kBodyShare * target->getBodyRadius(), 0.0f);
        const Vector3 toTarget = minus(target->getPosition(), start);
        if (!isZero(toTarget) && !isZero(aim)) {
            const float cosine = dot(aim, toTarget) / std::sqrt(dot(aim, aim) * dot(toTarget, toTarget));
            // Keeps the dash from running past an actor that stands before the aim point: with the
            // aim 10 away and the actor 4 away on the same line, the distance becomes 4. An actor
            // off to the side sets no such cap.
            if (cosine > kAimCosine)
                d = std::fmin(d, length(toTarget));
        }
    }
    d -= gapFactor * gap;
    // A gap larger than the remaining way gives no dash rather than a backward one.
    return d <= 0.0f ? 0.0f : std::fmin(maximum, d);
}

// Tries the rows from the dash marker down to the first tracker and stops at the first buff
// carried, so the most advanced state decides. With trackers 1 and 2 both present, the second
// one's row matches and its count of 2 cancels both. Without a buff set or a match the default
// step is returned.
ComboStep nextComboStep(const Kiv::Gameplay::CBuffSet* buffs)
{
    struct Row {
        uint32_t mCarried;
        uint32_t mFollowUp;
        uint32_t mCancelCount;
    };
    // Each row cancels the first mCancelCount of the cancel order.
    static constexpr Row kRows[] = {
        {kDashMarker, kComboAfterDash, 4},
        {kTracker3, kComboAfterStep3, 3},
        {kTracker2, kComboAfterStep2, 2},
        {kTracker1, kComboAfterStep1, 1},
    };
    // Has to run opposite to kRows: a row with count n must find its own buff at position n - 1,
    // or the buff that chose the step would not be cancelled.
    static constexpr uint32_t kCancelOrder[4] = {kTracker1, kTracker2, kTracker3, kDashMarker};
    ComboStep step;
    if (!buffs)
        return step;
    for (const Row& row : kRows) {
        if (buffs->getStacks(row.mCarried) == 0)
            continue;
        step.mFollowUpVariable = row.mFollowUp;
        step.mCancelCount = row.mCancelCount;
        // The whole order is copied; mCancelCount tells the caller how many entries to use.
        std::memcpy(step.mCancelled, kCancelOrder, sizeof kCancelOrder);
        break;
    }
    return step;
}

void playNextComboStep(TimelineContext& context)
{
    CAbility* ability = context.mpAbility;
    CActor* actor = context.getOwnerActor();
    // Not the world-change gate: outside a networked session it lets a client
    // through, which would then send the server's cancels back to it.
    if (!ability || !actor || !context.mbSimulates)
        return;
    // Decided before the cancels below, since they remove the very buffs this reads.
    const ComboStep step = nextComboStep(Kiv::Gameplay::findBuffSet(actor));
    int32_t followUp = 0;
    // The memory holds the follow-up under the variable the step chose. If it is absent, followUp
    // stays 0 and the play action is still executed with that value.
    if (Kiv::Gameplay::BehaviorMemory* memory = ability->peekScriptMemory()) {
        if (const void* slot = memory->find(step.mFollowUpVariable, false))
            std::memcpy(&followUp, slot, sizeof followUp);
    }
    for (uint32_t i = 0; i < step.mCancelCount; ++i) {
        Kiv::Gameplay::ActionCancelBuff cancel(Kiv::Gameplay::ActorReference(actor), step.mCancelled[i]);
        cancel.mSourceActorGuid = ability->getSourceActorGuid();
        cancel.execute(false);
    }
    // The follow-up takes over this ability's target actor and target position.
    Kiv::Gameplay::ActorReference target(ability->getTargetActor());
    Kiv::Gameplay::ActionPlayAbility play(Kiv::Gameplay::ActorReference(actor), target, ability->getTargetPosition(),
                                          followUp);
    play.execute(false);
}

Vector2 facingDirection(TimelineContext& context)
{
    const CActor* actor = context.getOwnerActor();
    if (!actor)
        return Vector2::kUnitX;
    const Vector3 forward = actor->getForward();
    return groundUnit(forward.x, forward.z);
}

// Height is ignored, so an actor straight above or below yields the X axis, just as a missing one
// does.
Vector2 directionToActor(TimelineContext& context, CActor* other)
{
    const CActor* actor = context.getOwnerActor();
    if (!actor || !other)
        return Vector2::kUnitX;
    const Vector3 d = minus(other->getPosition(), actor->getPosition());
    return groundUnit(d.x, d.z);
}

PushStrength knockbackStrength(int32_t typeIndex)
{
    if (typeIndex >= 0 && typeIndex < static_cast<int32_t>(kKnockbackTypeCount))
        return kKnockbackTable[typeIndex];
    // insert reports true only the first time, so each bad index is logged once per process
    // however often it returns.
    static std::unordered_set<int32_t> reported;
    if (reported.insert(typeIndex).second)
        KIV_LOG(Kiv::Base::kLogError, "Knockback type %d is outside the knockback table; no push", typeIndex);
    return {0.0f, 0.0f};
}

void addKnockbackPush(CAbility* ability) { addPush(ability, kBuff_Knockback_Marker, &copyKnockbackParams, false); }

void addBlockerEjectionPush(CAbility* ability)
{
    addPush(ability, kBuff_BlockerEjection_Marker, &copyEjectionParams, true);
}

// One function for each marker, because the timeline callback is a plain function pointer and
// cannot carry the marker's id.
void copyKnockbackParams(TimelineContext& context) { copyPush(context, kBuff_Knockback_Marker, true); }
void copyEjectionParams(TimelineContext& context) { copyPush(context, kBuff_BlockerEjection_Marker, false); }

// Returns the pair as copyPush stored it, without normalising; with no ability or no memory it is
// (0, 0).
void pushDirectionFromMemory(Kiv::Gameplay::BlockContextRef context, CActor*, Vector2& out)
{
    TimelineContext* ability = context.ability();
    Kiv::Gameplay::BehaviorMemory* memory =
        ability && ability->mpAbility ? ability->mpAbility->peekScriptMemory() : nullptr;
    out = {readFloat(memory, kPushDirectionX), readFloat(memory, kPushDirectionZ)};
}

} // namespace Kiv::Solvane::HeroAbilities

namespace Kiv::Solvane::Knockback {

// The owner is the buff's bearer in a buff context, otherwise the ability's owner. Only floats[0]
// and floats[1] are written; the third float and the two unnamed arrays, which are there for the
// callback's signature, stay untouched.
void directionFromOwner(const Kiv::Gameplay::BlockContextRef& context, Kiv::Gameplay::CActor* target,
                        float (&floats)[3], int32_t (&)[2], uint32_t (&)[2])
{
    Kiv::Gameplay::CActor* owner = nullptr;
    if (Kiv::Gameplay::EvalContext* buff = context.buff())
        owner = buff->getBearer();
    else if (Kiv::Gameplay::TimelineContext* ability = context.ability())
        owner = ability->getOwnerActor();
    // Set before the early returns, so that every path leaves a direction behind.
    floats[0] = kDefaultDirectionX;
    floats[1] = kDefaultDirectionZ;
    if (!owner || !target)
        return;
    const float dx = target->getPosition().x - owner->getPosition().x;
    const float dz = target->getPosition().z - owner->getPosition().z;
    const float squared = dx * dx + dz * dz;
    // The limit is on the squared distance, so it means 0.01 on the ground; closer than that the
    // default direction stays. An offset of (3, 4) passes and gives (0.6, 0.8).
    if (squared < 0.0001f)
        return;
    const float length = std::sqrt(squared);
    if (length < HeroAbilities::kEpsilon)
        return;
    floats[0] = dx / length;
    floats[1] = dz / length;
}

} // namespace Kiv::Solvane::Knockback
