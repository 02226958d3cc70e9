// The Nibbot's ordinary attack: a hop at its target carrying a hitbox on
// its body.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Blocks/ShotBlocks.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Shots/AttachedShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstring>

namespace Kiv::Solvane::NibbotAbilities {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using ThornKeep::fixedWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kWindupAnimation = 0x1048aab3;
constexpr uint32_t kDashAnimation = 0xc214544c;
constexpr uint32_t kShotDefault = 0xb352f3a3; // "Shot_Default"
constexpr const char* kSwingSound = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Sword_Swing_Light";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr float kHopDistance = 7.0f;
constexpr float kHopSeconds = 0.5f;
// As long as the hop itself, but the shot is fired 0.1 s after the hop begins, so the hitbox
// outlasts the hop by about 0.1 s.
constexpr float kHitboxLifetime = 0.5f;

// Copies the four bytes of the variable stored under the key into a float, or gives 0 when the
// shot has no such variable. The slot is untyped, so the key must belong to a float; an integer
// stored there would come back as its bit pattern.
float storedFloat(G::CShot* shot, uint32_t key)
{
    float value = 0.0f;
    if (const void* slot = shot->mVariables.find(key, false))
        std::memcpy(&value, slot, sizeof value);
    return value;
}

} // namespace

// Fills the timeline in playing order. The waits add up to 0.1 + 0.4 + 0.1 + 0.7 = 1.3 s: the hop
// starts at 0.5 s, the hitbox appears at 0.6 s, and the locks come off at 1.3 s, after both have
// ended.
void buildAttack(G::CAbility* ability)
{
    if (!ability)
        return;
    G::FacingParams turn = ThornKeep::facing(true, false);
    G::ApplyBuffParams engaged = ThornKeep::buffRecord("Buff_Engaged", G::kTargetsOwner, -1.0f, 0);
    // No element of this timeline takes the buff off, so its removal at the ability's release
    // rests on this flag.
    engaged.mbTrackApplied = 1;
    G::PlayAnimationParams windup;
    windup.init(kWindupAnimation);
    const G::ShaderFlashParams charge = ThornKeep::flash(0.5f);
    const G::ValueSource aim = fixedWait(0.1f);
    const G::FacingParams lockOn = ThornKeep::facing(false, true);
    G::PlayAnimationParams dashPose;
    dashPose.init(kDashAnimation);
    const G::ValueSource crouch = fixedWait(0.4f);
    G::DashParams hop;
    // 7 units in 0.5 s is 14 units per second. The direction comes from a callback rather than a
    // stored vector, because the owner's facing is not known while the definition builds.
    hop.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, kHopDistance).setDuration(kHopSeconds);
    hop.setFollowNavMesh(true).setSkipWallCheck(false);
    G::SoundParams swing = ThornKeep::sound(kSwingSound);
    swing.setStopAtFinish();
    const G::ValueSource airborne = fixedWait(0.1f);
    G::ShootProjectileParams hitbox(hashFnv1a(kSelfProjectile), kShotDefault);
    hitbox.aimTowardAbilityTarget();
    const G::ValueSource recover = fixedWait(0.7f);
    // The records are passed by address and most are locals of this function, so appendNodes has
    // to take what it needs before it returns. Elements between two waits start together; moving
    // one across a wait changes its time.
    appendNodes(ability->mTimeline,
                {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                 {K::kSetFacingDirection, &turn}, {K::kApplyBuff, &engaged}, {K::kPlayAnimation, &windup},
                 {PresentationKind::kShaderFlash, &charge}, {K::kTime, &aim}, {K::kSetFacingDirection, &lockOn},
                 {K::kPlayAnimation, &dashPose}, {K::kTime, &crouch}, {K::kDash, &hop}, {K::kSound3D, &swing},
                 {K::kTime, &airborne}, {K::kShootProjectile, &hitbox}, {K::kTime, &recover},
                 {K::kLockAbilities, &ThornKeep::kReleaseAbilities}, {K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

// Sets up the shot that rides on its owner: stored stats first, then the motion, the size, and the
// triggers for a hit and for running out.
void buildSelfProjectile(G::CShot* shot, void* presentation)
{
    static_cast<void>(presentation);
    if (!shot)
        return;
    // The damage is the owner's attack when the shot is built, not when it
    // hits; without an owner every stored value is 0.
    ShotSetup::copyOwnerStats(shot);
    if (G::CActor* owner = shot->getOwner()) {
        // Without an owner the shot gets no motion here, and the inner check covers a motion that
        // could not be made.
        if (auto* ride = G::createShotMotion<G::AttachedShotMotion>(shot))
            ride->attach(shot, owner, "CenterBody");
    }
    // Must stay after copyOwnerStats, since it reads a value stored there; with nothing stored the
    // radius is 0.
    shot->setRadius(storedFloat(shot, Values::kShotOwnerStat28));
    shot->setLifetime(kHitboxLifetime);

    if (auto* hit = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(hit, shot, 0);
        const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
        appendShotBlock(hit->mBlocks, "SB_Sound3D", &beep);
        DealDamageParams damage;
        damage.initClearingTargetChoice();
        G::TypedValue32 amount;
        // The amount is a callback into the shot's stored values, so the stats copied above decide
        // it and no number is fixed here.
        amount.setCallback(&Values::shotOwnerStat);
        damage.setAmount(amount).setDamageFlags(0x2000);
        appendShotBlock(hit->mBlocks, "SB_DealDamage", &damage);
    }
    if (auto* expiry = addShotTrigger<G::ShotTrigger_Expire>(shot)) {
        ShotDetonateParams detonate;
        detonate.mForceFlag = 1;
        appendShotBlock(expiry->mBlocks, "SB_Detonate", &detonate);
    }
    shot->setMarked(1);
}

} // namespace Kiv::Solvane::NibbotAbilities
