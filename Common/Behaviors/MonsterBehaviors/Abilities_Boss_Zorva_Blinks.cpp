// Zorva's blinks: a smoke-bomb teleport to the far side of the arena's
// centre from her target, then the ranged attack the blink is named after.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/GameRandom.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane::Zorva {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

// Passed with the invulnerability buff in cover() so that this application carries a tag of its
// own. The other two cover buffs are applied without one.
const uint32_t kBlinkInvulnerabilityTag = hashFnv1a("Abilities_Boss_Zorva:2");

namespace {

constexpr uint32_t kAnimVanish = 0xecf43e08;
constexpr uint32_t kAnimAppear = 0x07289bdb;
constexpr uint32_t kBlinkLevelEvent = 0x8bbae2e2;
// Long enough to outlast the teleport: the fixed waits after cover() are 0.1 and 0.2 s, so about
// 0.1 s of cover is left at the new spot. Lengthen those waits past 0.4 s in total and the buffs
// run out before she moves.
constexpr float kCoverSeconds = 0.4f;
// Measured from the centre, not from the target, so how far away the target stands does not change
// it.
constexpr float kBeyondCentre = 5.7f;
constexpr float kNoCentreSpread = 10.0f;
constexpr float kQueueRadius = 20.0f;
constexpr const char* kSmokePfx =
    "build://Effects/Common/Ninja/Ninja_SmokeBomb_Invisibility/Ninja_SmokeBomb_Invisibility.pfx";
constexpr const char* kPrepSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Teleport_Prep_01";
constexpr const char* kVanishSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Teleport_Disapper_01";
constexpr const char* kAppearSound = "event:/Combat/BOSSES/Zorva/Combat_Zorva_Teleport_Appear_01";

const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// The facing step is added three times with different options: D cleared at the start, both
// options left alone before the teleport, and B set after it.
void face(G::Timeline& list, bool optionB, bool clearD)
{
    G::FacingParams record;
    record.initWithMode(0);
    if (optionB)
        record.setOptionB();
    if (clearD)
        record.clearOptionD();
    Steps::add(list, K::kSetFacingDirection, &record);
}

// The wait's length comes from ThornKeep, as does the speed set in animation(), so neither is a
// plain constant. The short waits under cover use Steps::wait instead and stay fixed, which keeps
// them within kCoverSeconds.
void scaledWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

void animation(G::Timeline& list, uint32_t hash, uint8_t flags)
{
    G::PlayAnimationParams record;
    record.init(hash);
    record.setSpeed(ThornKeep::attackRate());
    record.mFlags = flags;
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

void smoke(G::Timeline& list)
{
    G::PfxParams effect;
    effect.setPath(kSmokePfx).setAttachOrigin();
    // Neither following nor parented, because the effect plays on both sides of the teleport and
    // the first puff has to stay where she vanished.
    effect.setFollow(false).setParentToActor(false).setKillAtEnd(true);
    effect.setColorFloat(1.0f, 1.0f, 1.0f);
    effect.setRadius(0.6f);
    Steps::playPfx(list, effect);
}

void cover(G::Timeline& list)
{
    Steps::applyBuff(list, "Buff_HideMesh", kCoverSeconds);
    Steps::applyBuff(list, "Buff_Intangibility_Duration", kCoverSeconds);
    // Written out as a full Apply because the short form used above takes no tag.
    Steps::applyBuff(list,
                     Steps::Apply{hashFnv1a("Buff_Invulnerability_Duration"), kCoverSeconds, false,
                                  kBlinkInvulnerabilityTag, 0});
}

// The follow-up at the nearest enemy within 20 (ahead of her when none),
// forced.
void queueFollowUp(G::Timeline& list, const char* ability)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a(ability);
    queue.mFlags[1] = 1; // forced
    queue.mFlags[4] = 1; // the query's option
    queue.mFlags[5] = 1; // the target picked by the query
    queue.mFallback = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    queue.mRange = G::makeFloatValue(kQueueRadius);
    // This step is added while the ability lock is still on; buildBlink unlocks right after it.
    Steps::add(list, hashFnv1a("AB_QueueAbility"), &queue);
}

// The arena's centre, when the level places it away from the origin.
bool arenaCentre(Vector3& centre)
{
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    centre = Vector3::kZero;
    // On a false return the centre must not be used. That happens with no live level, no locator
    // set, no such locator, or a locator at exactly (0, 0, 0), which counts as not placed.
    if (!locators || !locators->getPosition(hashFnv1a(kArenaCentre), centre, false))
        return false;
    return centre.x != 0.0f || centre.y != 0.0f || centre.z != 0.0f;
}

} // namespace

// With a centre, the candidate lies on the line from the target through the centre, 5.7 past it.
// For a centre at (10, 0, 10) and a target at (10, 0, 4), the direction is (0, 0, 1) and the
// candidate (10, 0, 15.7). findPointTowardActor has the last word, so the returned point can
// differ from the candidate.
Vector3 blinkPoint(G::TimelineContext& context, G::CActor* zorva)
{
    if (!zorva)
        return Vector3::kZero;
    const Vector3 at = zorva->getPosition();
    Vector3 centre;
    Vector3 candidate;
    if (!arenaCentre(centre)) {
        // A draw of 0 gives -10, 0.5 gives 0 and 1 gives +10. The two axes are drawn separately,
        // so the area is a square around her and a corner lies about 14.1 away. Her height is
        // kept.
        const float dx = GameRandom::unit() * 2.0f * kNoCentreSpread - kNoCentreSpread;
        const float dz = GameRandom::unit() * 2.0f * kNoCentreSpread - kNoCentreSpread;
        candidate = {at.x + dx, at.y, at.z + dz};
    } else {
        // Without an ability her own position stands in for the target, so she crosses the centre
        // from where she is.
        const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition() : at;
        // Height takes part in the direction, so a target above or below the centre shortens the
        // step on the ground: (3, 4, 0) becomes (0.6, 0.8, 0), which moves x by only 3.42 of the
        // 5.7.
        Vector3 d{centre.x - target.x, centre.y - target.y, centre.z - target.z};
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        const float length = std::sqrt(squared);
        // A target within 0.01 of the centre gives no usable direction and would mean dividing by
        // almost zero, so +z is taken.
        if (squared < 1e-4f || length < 1.1920929e-7f)
            d = {0.0f, 0.0f, 1.0f};
        else
            d = {d.x / length, d.y / length, d.z / length};
        candidate = {centre.x + kBeyondCentre * d.x, centre.y + kBeyondCentre * d.y,
                     centre.z + kBeyondCentre * d.z};
    }
    return G::findPointTowardActor(zorva, candidate, 1.0f);
}

// Given to the teleport as a callback, so the target's position is read when the teleport asks for
// it, not when the timeline is built. The actor goes before the owner, and only x and z are handed
// on.
void blinkDestination(G::TimelineContext& context, G::CActor* owner, G::CActor* actor, Kiv::Math::Vector2* out)
{
    G::CActor* zorva = actor ? actor : owner;
    const Vector3 p = blinkPoint(context, zorva);
    if (out)
        *out = {p.x, p.z};
}

// Keeps the facing she already has; the turn is left to the face() step after the teleport. A
// missing actor or a nearly vertical forward vector gives (1, 0), and a forward of (0, 0.8, 0.6)
// is flattened and rescaled to (0, 1).
void blinkFacing(G::TimelineContext&, G::CActor* owner, G::CActor* actor, Kiv::Math::Vector2* out)
{
    const G::CActor* zorva = actor ? actor : owner;
    const Vector3 f = zorva ? zorva->getForward() : Vector3::kZero;
    const float squared = f.x * f.x + f.z * f.z;
    Kiv::Math::Vector2 facing{1.0f, 0.0f};
    if (squared >= 1.1920929e-6f) {
        const float length = std::sqrt(squared);
        facing = {f.x / length, f.z / length};
    }
    if (out)
        *out = facing;
}

void buildBlink(G::CAbility* ability, const char* followUp)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
    face(list, false, true);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    Steps::shaderFlash(list, flash);
    Steps::sound3D(list, kPrepSound);
    Steps::levelEvent(list, kBlinkLevelEvent);
    animation(list, kAnimVanish, 0);
    scaledWait(list, 0.7f);
    Steps::sound3D(list, kVanishSound);
    smoke(list);
    // The cover has to go on before the teleport and after the vanish animation's wait, or the
    // animation would be hidden as well.
    cover(list);
    Steps::wait(list, 0.1f);
    face(list, false, false);
    Steps::wait(list, 0.2f);
    G::TeleportParams teleport;
    teleport.mTargetSet = G::kTargetsOwner;
    teleport.setProviders(&blinkDestination, &blinkFacing);
    Steps::add(list, hashFnv1a("AB_Teleport"), &teleport);
    face(list, true, false);
    smoke(list);
    Steps::sound3D(list, kAppearSound);
    animation(list, kAnimAppear, 0x02);
    scaledWait(list, 0.3f);
    queueFollowUp(list, followUp);
    // The locks come off in the reverse of the order they went on.
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

} // namespace Kiv::Solvane::Zorva
