// The crossbow fighter's aimed shot: a long wind-up behind a line warning
// as wide as the tier's volley, then one, two or three bolts along the
// facing and a short recovery.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Crossbow.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"

namespace Kiv::Solvane::GrimVelkCrossbow {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kWindupAnimation = 0xb5be2a1f;
constexpr uint32_t kAimAnimation = 0xafebd5ab;
constexpr uint32_t kFireAnimation = 0x04a728b0;
constexpr const char* kPrep = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Arrow_Prep";

// One row per tier, indexed by the tier number, so the rows must stay in the order of the
// ThornKeep tiers.
struct AimedTier {
    float mTurnRate;
    // Half the width of the warning line. It grows with the volley, 0.3 for one bolt, 0.475 for
    // two and 0.65 for three, so a change to the bolt spread needs a matching change here.
    float mHalfWidth;
    const char* mpFireSound;
};
constexpr AimedTier kTiers[ThornKeep::kTierCount] = {
    {55.0f, 0.3f, "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Arrow_Fire"},
    {75.0f, 0.475f, "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Fire_Multi_Solo"},
    {95.0f, 0.65f, "event:/Combat/ENEMIES/Frogs/Boss_GrimVelk_Fire_Multi_Solo"},
};
// The Champion's side bolts trail the centre one.
constexpr float kSideBoltOffset = -7.5f;

void appendElement(G::Timeline& list, uint32_t kind, const void* record)
{
    list.append(G::createTimelineElement(kind, record));
}

// Appends the tier's launches with no wait between them, so the bolts of a volley leave together.
// The projectile comes from the first rows of kBolts, indexed directly by tier.
void appendBolts(G::Timeline& list, uint32_t tier)
{
    const char* shot = kBolts[tier].mpName;
    switch (tier) {
    case ThornKeep::kPlain: {
        const G::ShootProjectileParams centre = boltLaunch(shot, kShotDefault);
        appendElement(list, K::kShootProjectile, &centre);
        break;
    }
    // The pair uses its own two locators and has no centre bolt.
    case ThornKeep::kElite1: {
        const G::ShootProjectileParams left = boltLaunch(shot, kPairLeft);
        const G::ShootProjectileParams right = boltLaunch(shot, kPairRight);
        appendElement(list, K::kShootProjectile, &left);
        appendElement(list, K::kShootProjectile, &right);
        break;
    }
    // Takes the Champion, and would also take a tier value added later, which would then fire
    // three bolts.
    default: {
        const G::ShootProjectileParams centre = boltLaunch(shot, kShotDefault);
        const G::ShootProjectileParams left = boltLaunch(shot, kOuterLeft, kSideBoltOffset);
        const G::ShootProjectileParams right = boltLaunch(shot, kOuterRight, kSideBoltOffset);
        appendElement(list, K::kShootProjectile, &centre);
        appendElement(list, K::kShootProjectile, &left);
        appendElement(list, K::kShootProjectile, &right);
        break;
    }
    }
}

} // namespace

// Fills the ability's timeline in two stages: first the records, then one append call that fixes
// their order. With an attack-time scale of 1 the bolts leave after 0.5 + 1.7 + 0.2 + 0.2 = 2.6 s,
// and the 0.8 s recovery ends the shot at 3.4 s.
void buildAimedShot(G::CAbility* ability)
{
    if (!ability)
        return;
    const G::FacingParams face = ThornKeep::facing(true, false);
    // The tier is not known while the timeline is built, so each tier-dependent step is built
    // three times, each copy behind its tier's gate. There are three such steps, at different
    // moments, hence three arrays.
    G::AbilityIfParams turns[ThornKeep::kTierCount];
    G::AbilityIfParams warnings[ThornKeep::kTierCount];
    G::AbilityIfParams volleys[ThornKeep::kTierCount];
    const G::SoundParams prep = heldSound(kPrep);
    for (uint32_t tier = 0; tier < ThornKeep::kTierCount; ++tier) {
        turns[tier].mpCondition = ThornKeep::gate(ThornKeep::Tier(tier));
        G::FacingParams track;
        track.initWithMode(0);
        track.setRate(G::makeFloatValue(kTiers[tier].mTurnRate));
        // Longer than the 0.5 + 1.7 = 2.2 s of unscaled waits before the settle record, so the
        // turning does not run out while the fighter aims.
        track.setLifetime(10.0f);
        appendElement(turns[tier].mThen, K::kSetFacingDirection, &track);
        // The prep sound is the same for the three tiers but sits inside the gates, next to the
        // turn it accompanies.
        appendElement(turns[tier].mThen, K::kSound3D, &prep);

        warnings[tier].mpCondition = ThornKeep::gate(ThornKeep::Tier(tier));
        warnings[tier].mThen.append(
            sequenceOf(lineWarning(kTiers[tier].mHalfWidth, 2.2f, 1.0f, true, kStraightAhead)));

        // The fire sound comes before the bolts in the same gate, with no wait between them, so
        // both happen at the same moment.
        volleys[tier].mpCondition = ThornKeep::gate(ThornKeep::Tier(tier));
        const G::SoundParams fire = heldSound(kTiers[tier].mpFireSound);
        appendElement(volleys[tier].mThen, K::kSound3D, &fire);
        appendBolts(volleys[tier].mThen, tier);
    }
    const G::ShaderFlashParams flash = ThornKeep::flash(0.45f);
    const G::PlayAnimationParams windup = ThornKeep::animation(kWindupAnimation);
    const G::PfxParams charge = chargeEffect(2.2f);
    const G::ValueSource raise = scaledWait(0.5f);
    G::PlayAnimationParams aim = ThornKeep::animation(kAimAnimation);
    aim.setFlag0();
    const G::ValueSource aiming = scaledWait(1.7f);
    G::FacingParams settle = ThornKeep::facing(false, true);
    // A turn rate of 0 holds the heading from here until the bolts leave, 0.2 + 0.2 = 0.4 s at
    // scale 1. The bolts fly along the facing, so this is the time a target has to step off the
    // line; dropping it would let the shot track until release.
    settle.setRate(G::makeFloatValue(0.0f));
    const G::ValueSource steady = scaledWait(0.2f);
    const G::PlayAnimationParams fireAnimation = ThornKeep::animation(kFireAnimation);
    // The one fixed wait in the shot: the delay between the fire animation and the bolts stays 0.2
    // s when the scale changes the other waits.
    const G::ValueSource release = ThornKeep::fixedWait(0.2f);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    const G::PfxParams muzzle = muzzleFlash();
    const G::FacingParams stop = ThornKeep::facing(false, true);
    const G::ValueSource recover = scaledWait(0.8f);
    // The order of this list is the order of play. The locks come first and their releases last,
    // after the recovery, so the fighter stays locked throughout. The warnings stand after the
    // raise and before the aim, and the volleys after the release wait. The elements point to the
    // locals above, which therefore have to live until this call.
    AttackStep::appendTimelineElements(
        ability->mTimeline,
        {ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
         ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement}, ElementRecord{K::kSetFacingDirection, &face},
         ElementRecord{K::kIf, &turns[0]}, ElementRecord{K::kIf, &turns[1]}, ElementRecord{K::kIf, &turns[2]},
         ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kPlayAnimation, &windup},
         ElementRecord{K::kPlayPfx, &charge}, ElementRecord{K::kTime, &raise}, ElementRecord{K::kIf, &warnings[0]},
         ElementRecord{K::kIf, &warnings[1]}, ElementRecord{K::kIf, &warnings[2]},
         ElementRecord{K::kPlayAnimation, &aim}, ElementRecord{K::kTime, &aiming},
         ElementRecord{K::kSetFacingDirection, &settle}, ElementRecord{K::kTime, &steady},
         ElementRecord{K::kPlayAnimation, &fireAnimation}, ElementRecord{K::kTime, &release},
         ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kPlayPfx, &muzzle}, ElementRecord{K::kIf, &volleys[0]},
         ElementRecord{K::kIf, &volleys[1]}, ElementRecord{K::kIf, &volleys[2]},
         ElementRecord{K::kSetFacingDirection, &stop}, ElementRecord{K::kTime, &recover},
         ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
         ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::GrimVelkCrossbow
