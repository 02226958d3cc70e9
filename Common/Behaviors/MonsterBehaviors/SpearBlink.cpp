// The spear fighter's blink-to timeline and its teleport callbacks.
#include "Common/Behaviors/MonsterBehaviors/SpearBlink.h"

#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane::SpearBlink {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kVanishAnimation = 0x07617589;
constexpr const char* kSmokePfx =
    "build://Effects/Common/Ninja/Ninja_SmokeBomb_Invisibility/Ninja_SmokeBomb_Invisibility.pfx";
constexpr const char* kDisappear = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Disappear_Softer";
constexpr const char* kAppearSofter = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Magic_Shadow_Appear_Softer";
// The content's own spelling.
constexpr const char* kAppear = "event:/Combat/ENEMIES/THORNKEEP/Combbat_TK_Magic_Shadow_Appear_01";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";

// Draws near 2^31 - 1 round up to 2^31 as a float, so the result runs from 0 to exactly 1, both
// ends included.
float unit(int draw) { return float(draw) / 2147483648.0f; }

// Shared body of farDestination and closeDestination. Without an actor the blink starts from the
// world origin; without an ability the target is the start itself, and blinkPoint then falls back
// to +z.
Vector3 destination(G::TimelineContext& context, G::CActor* actor, bool close)
{
    const Vector3 from = actor ? actor->getPosition() : Vector3::kZero;
    const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition() : from;
    const int draw = Kiv::Base::drawRandom();
    const Vector3 point = close ? blinkPoint(from, target, closeAngle(draw), kCloseDistance)
                                : blinkPoint(from, target, farAngle(draw), kFarDistance);
    // Only an actor can have its point moved to a reachable spot; with none, the raw point goes
    // back unadjusted.
    return actor ? G::findPointTowardActor(actor, point, 1.0f) : point;
}

G::ApplyBuffParams hidden(const char* buff)
{
    G::ApplyBuffParams apply(buff);
    apply.mDuration = G::makeFloatValue(0.4f);
    apply.mTarget = G::kTargetsOwner;
    apply.mIntParam4 = G::makeIntValue(0);
    apply.mbTrackApplied = 0;
    return apply;
}

} // namespace

// Draw 0 gives -90 degrees, 2^30 gives 0 and the top draws give +90.
float farAngle(int draw) { return (-0.5f + unit(draw)) * kPi; }

// In half turns: draw 0 gives -0.0167 (-3 degrees), 2^30 gives 0.075 (13.5 degrees) and the top
// draws give 0.1667 (30 degrees).
float closeAngle(int draw) { return (unit(draw) * 0.18333334f - 0.016666668f) * kPi; }

// Caster (0, 0, 0), target (0, 0, 10) and distance 8 give (0, 0, 18) at angle 0 and (-8, 0, 10) at
// +90 degrees.
Vector3 blinkPoint(const Vector3& caster, const Vector3& target, float angle, float distance)
{
    Vector3 d{target.x - caster.x, target.y - caster.y, target.z - caster.z};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    // Guards the division by the length below, which would be by zero for a caster exactly on its
    // target.
    if (squared < 1e-4f) {
        d = {0.0f, 0.0f, 1.0f};
    } else {
        const float length = std::sqrt(squared);
        d = {d.x / length, d.y / length, d.z / length};
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Only x and z turn; the slope carries on past the target. From (0, 0, 0) to (3, 4, 0) the
    // direction is (0.6, 0.8, 0), so distance 8 lands 4.8 further along the ground and 6.4 higher.
    // The height counts toward the distance, so a steep line shortens the ground part.
    return {target.x + distance * (d.x * c - d.z * s), target.y + distance * d.y,
            target.z + distance * (d.z * c + d.x * s)};
}

void farDestination(G::TimelineContext& context, G::CActor*, G::CActor* actor, Vector2* out)
{
    // Leaves before the draw, so a call without an output uses up no random number. The output's
    // second component receives the world z; the height is dropped.
    if (!out)
        return;
    const Vector3 point = destination(context, actor, false);
    *out = {point.x, point.z};
}

void closeDestination(G::TimelineContext& context, G::CActor*, G::CActor* actor, Vector2* out)
{
    if (!out)
        return;
    const Vector3 point = destination(context, actor, true);
    *out = {point.x, point.z};
}

void keepFacing(G::TimelineContext& context, G::CActor* owner, G::CActor* actor, Vector2* out)
{
    Spear::lungeTeleportDirection(context, owner, actor, out);
}

// Fills one record per element of the kBlinkTo skeleton and hands them to assemble. The far and
// close versions differ only in the teleport's destination callback.
void build(G::CAbility* ability, uint32_t followUp, bool close)
{
    if (!ability)
        return;
    const G::FacingParams once = facing(false, true);
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::SoundParams disappear = sound(kDisappear, true);
    const G::PlayAnimationParams vanish = animation(kVanishAnimation);
    const G::ValueSource gather = scaledWait(0.6f);
    const G::SoundParams appearSofter = sound(kAppearSofter, true);
    Effect smoke;
    smoke.mpPath = kSmokePfx;
    smoke.mbWhite = true;
    smoke.mbFirstOption = false;
    smoke.mbSecondOption = true;
    smoke.mbFlag4 = false;
    smoke.mSize = 0.6f;
    const G::PfxParams vanishSmoke = effect(smoke);
    // The same settings object serves both puffs; they differ only in this option, which
    // jointEffect in SpearMagic.cpp fills from killAtEnd.
    smoke.mbSecondOption = false;
    const G::PfxParams appearSmoke = effect(smoke);
    const G::ApplyBuffParams hideMesh = hidden("Buff_HideMesh");
    const G::ApplyBuffParams intangible = hidden("Buff_Intangibility_Duration");
    const G::ValueSource firstWait = fixedWait(0.1f);
    const G::FacingParams plainTurn = facing(false, false);
    // The two fixed waits add up to 0.3, below the 0.4 of the hiding buffs, so the fighter is
    // still hidden when the teleport comes. Keep the sum under the buff duration when changing
    // either.
    const G::ValueSource secondWait = fixedWait(0.2f);
    G::TeleportParams teleport;
    // Callbacks rather than values: the landing point is worked out when the teleport runs, from
    // the positions at that time.
    teleport.setProviders(close ? &closeDestination : &farDestination, &keepFacing);
    teleport.mTargetSet = G::kTargetsOwner;
    const G::FacingParams aim = facing(true, false);
    const G::SoundParams appear = sound(kAppear);
    const G::SoundParams beep = sound(kDebugEvent);
    G::QueueAbilityBlockParams queue = queueRecord(followUp);
    queue.mFlags[1] = 1; // queued
    queue.mFlags[4] = 1; // the search's extra option
    queue.mFlags[5] = 1; // an enemy search
    queue.mRange = G::makeFloatValue(kQueueRadius);

    // Matched to the skeleton by position and passed as untyped pointers, so a swapped or dropped
    // entry compiles but gives an element the wrong record.
    const void* records[] = {&kLockMovement, &kLockAbilities, &once,       &glow,       &disappear,  &vanish,
                             &gather,        &appearSofter,   &vanishSmoke, &hideMesh,  &intangible, &firstWait,
                             &plainTurn,     &secondWait,     &teleport,   &aim,        &appear,     &appearSmoke,
                             &beep,          &queue,          &kReleaseAbilities, &kUnlockMovement};
    assemble(ability->mTimeline, Skeleton::kBlinkTo, records);
}

} // namespace Kiv::Solvane::SpearBlink
