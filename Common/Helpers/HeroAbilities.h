#pragma once
// Helpers the hero behaviours and some boss abilities share while their
// abilities build or run: aiming a query at the ability's target, the angle
// between two directions, the length of a dash toward a target, the next
// step of a primary combo, and the timeline pieces that push the ability's
// actor as a knockback or a blocker ejection buff says.
//
// "The actor" is the running ability's actor; ground-plane directions use x
// and z. Frame thread only.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BehaviorMemory;
class BlockContextRef;
class CAbility;
class CActor;
class CBuffSet;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::HeroAbilities {

// Follow-up abilities of the combo, by name hash, in the ability's memory.
constexpr uint32_t kComboAfterDash = 0xeda7b0ad;
constexpr uint32_t kComboAfterStep3 = 0x4d9f2ae6;
constexpr uint32_t kComboAfterStep2 = 0x509f2f9f;
constexpr uint32_t kComboAfterStep1 = 0x4f9f2e0c;
constexpr uint32_t kComboFirstStep = 0x529f32c5;
// The push the marker buff asks for, in the ability's memory (floats; the x
// direction is the buff's 32-bit value taken as a float).
constexpr uint32_t kPushDirectionX = 0x626ef0eb;
constexpr uint32_t kPushDirectionZ = 0x616eef58;
constexpr uint32_t kPushDistance = 0x4e115542;
constexpr uint32_t kPushSpeed = 0x13c10ae0;
// Magnitudes below this count as zero.
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kEjectionSpeed = 15.0f;

// Points the query's cone from the actor toward the ability's target
// position; a direction shorter than kEpsilon leaves the query unchanged.
void aimQueryAtTarget(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::ActorQuery& query);
// The angle in degrees between a and q - p; 90 when either has no length.
float angleBetween(const Kiv::Math::Vector3& a, const Kiv::Math::Vector3& p, const Kiv::Math::Vector3& q);
// How far to dash toward the target: the distance to the target position,
// less 0.65 of a target actor's body, no further than a target actor that
// stands within 30 degrees of the aim, less gap x the actor's attribute 28;
// 0 when nothing is left, at most `maximum`.
float dashDistance(Kiv::Gameplay::TimelineContext& context, float maximum, float gapFactor);

// The combo's next step for an actor's buffs: the first of the dash marker
// and trackers 3, 2, 1 that the actor carries picks the follow-up variable
// and the buffs to cancel (in order); none picks the first step.
struct ComboStep {
    uint32_t mFollowUpVariable = kComboFirstStep;
    uint32_t mCancelled[4] = {};
    uint32_t mCancelCount = 0;
};
ComboStep nextComboStep(const Kiv::Gameplay::CBuffSet* buffs);
// The timeline callback: where the ability's actor is simulated, cancels the
// step's buffs on the actor and plays the follow-up ability (the hash in the
// ability's memory, 0 when missing) at the ability's target. A client shown
// a chain its server played chooses nothing: the server's cancels and next
// step reach it as packets.
void playNextComboStep(Kiv::Gameplay::TimelineContext& context);

// The actor's facing, normalised; (1, 0) when too short.
Kiv::Math::Vector2 facingDirection(Kiv::Gameplay::TimelineContext& context);
// From the actor to the other actor, normalised; (1, 0) when too short or
// without either actor.
Kiv::Math::Vector2 directionToActor(Kiv::Gameplay::TimelineContext& context, Kiv::Gameplay::CActor* other);

// Knockback strength by the marker buff's type index.
struct PushStrength {
    float mSpeed;
    float mDistance;
};
constexpr uint32_t kKnockbackTypeCount = 6;
constexpr PushStrength kKnockbackTable[kKnockbackTypeCount] = {
    {15.0f, 1.0f}, {17.0f, 1.7f}, {20.0f, 2.5f}, {15.0f, 1.5f}, {17.0f, 3.0f}, {20.0f, 6.0f},
};
// The table's row; an index outside it is a data error: no push (0, 0) and
// one error line for each distinct index.
PushStrength knockbackStrength(int32_t typeIndex);

// Append to the ability's timeline an "if the actor carries the marker"
// element whose branch copies the marker's push into the ability's memory,
// cancels the marker on the actor and pushes the actor.
void addKnockbackPush(Kiv::Gameplay::CAbility* ability);
// The same for the blocker ejection marker, at kEjectionSpeed, skipping the
// blocker check, leaving navigation aside and pushing immune actors too.
void addBlockerEjectionPush(Kiv::Gameplay::CAbility* ability);
// The branches' callbacks: nothing unless the actor carries the marker.
void copyKnockbackParams(Kiv::Gameplay::TimelineContext& context);
void copyEjectionParams(Kiv::Gameplay::TimelineContext& context);
// The push direction the copy stored, each part 0 when missing.
void pushDirectionFromMemory(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::CActor* actor,
                             Kiv::Math::Vector2& out);

} // namespace Kiv::Solvane::HeroAbilities

namespace Kiv::Solvane::Knockback {

// The direction a knock-back is applied with when the target stands on
// the owner (the engine's forward).
constexpr float kDefaultDirectionX = 0.0f;
constexpr float kDefaultDirectionZ = 1.0f;

// The value override of an apply-buff record: the first two floats become
// the ground-plane unit direction (x, z) from the context's owner actor
// (a buff's bearer, an ability's owner) to the target; the default
// direction when the squared distance is below 0.0001, the length below
// HeroAbilities::kEpsilon, or either actor is missing.
void directionFromOwner(const Kiv::Gameplay::BlockContextRef& context, Kiv::Gameplay::CActor* target,
                        float (&floats)[3], int32_t (&integers)[2], uint32_t (&words)[2]);

} // namespace Kiv::Solvane::Knockback
