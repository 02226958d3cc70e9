// The crossbow fighter's rapid fire: after a short wind-up behind a line
// warning, a burst of salvos 0.3 s apart (times the attack-time scale),
// each a charge, a muzzle flash and the tier's one to three bolts, with a
// fresh warning before every salvo.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Crossbow.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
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
constexpr uint32_t kFireAnimation = 0x04a728b0;
constexpr const char* kPrep = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Arrow_RapidFire_Prep";
constexpr const char* kFire = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Arrow_RapidFire";
constexpr const char* kFireChampion = "event:/Combat/ENEMIES/Frogs/Boss_GrimVelk_Arrow_RapidFire";
// The Champion's side bolts trail the centre one.
constexpr float kSideBoltOffset = -2.0f;

// One row per tier in tier order. The salvo count sets the length of the burst, since the time
// between salvos is the same for the three tiers.
struct BurstTier {
    float mTurnRate;
    float mHalfWidth;
    uint32_t mSalvos;
    const char* mpFireSound;
};
// At scale 1 a burst takes 0.2 s per salvo and 0.1 s per gap: 4 salvos last 0.8 + 0.3 = 1.1 s, 6
// last 1.7 s and 12 last 3.5 s. With one, two and three bolts a salvo that makes 4, 12 and 36
// bolts.
constexpr BurstTier kTiers[ThornKeep::kTierCount] = {
    {35.0f, 0.35f, 4, kFire},
    {45.0f, 0.475f, 6, kFire},
    {55.0f, 0.6f, 12, kFireChampion},
};

G::TimelineElementList opening(uint32_t tier) { return lineWarning(kTiers[tier].mHalfWidth, 0.5f, 0.6f, true, kStraightAhead); }
G::TimelineElementList gap(uint32_t tier) { return lineWarning(kTiers[tier].mHalfWidth, 0.25f, 0.3f, true, kStraightAhead); }

// Appends one salvo's launches with no wait between them, so its bolts leave together.
void appendBolts(G::Timeline& list, uint32_t tier)
{
    // Rapid fire has its own projectiles in rows 6 to 8 of kBolts, apart from the rows 0 to 2 the
    // aimed shot uses. Inserting or removing a row before them shifts this offset.
    const char* shot = kBolts[6 + tier].mpName;
    const auto append = [&](uint32_t locator, float speedOffset) {
        const G::ShootProjectileParams launch = boltLaunch(shot, locator, speedOffset);
        list.append(G::createTimelineElement(K::kShootProjectile, &launch));
    };
    // The pair has no centre bolt, so this tier returns before the centre launch that the other
    // two share.
    if (tier == ThornKeep::kElite1) {
        append(kPairLeft, 0.0f);
        append(kPairRight, 0.0f);
        return;
    }
    append(kShotDefault, 0.0f);
    if (tier == ThornKeep::kElite2) {
        append(kOuterLeft, kSideBoltOffset);
        append(kOuterRight, kSideBoltOffset);
    }
}

// The tier's salvos with a gap between each two.
void appendBurst(G::Timeline& list, uint32_t tier)
{
    // These records are the same for each salvo, so they are filled once and reused by each pass
    // of the loop. The loop runs while the timeline is built: it unrolls the burst into separate
    // elements and nothing repeats at play time.
    const G::ShaderFlashParams flash = ThornKeep::flash(0.35f);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    const G::PlayAnimationParams fire = ThornKeep::animation(kFireAnimation);
    const G::PfxParams charge = chargeEffect(0.2f);
    const G::SoundParams prep = heldSound(kPrep);
    const G::ValueSource aim = scaledWait(0.2f);
    const G::SoundParams release = heldSound(kTiers[tier].mpFireSound);
    const G::PfxParams muzzle = muzzleFlash();
    const G::ValueSource pause = scaledWait(0.1f);
    for (uint32_t salvo = 0; salvo < kTiers[tier].mSalvos; ++salvo) {
        // The gap leads a salvo instead of trailing it, so 4 salvos get 3 gaps and no pause is
        // left over before the recovery. The pause of 0.1 s and the aim of 0.2 s give the 0.3 s
        // from one salvo to the next.
        if (salvo > 0) {
            list.append(sequenceOf(gap(tier)));
            list.append(G::createTimelineElement(K::kTime, &pause));
        }
        G::TimelineElementList warning = opening(ThornKeep::kPlain);
        AttackStep::appendTimelineElements(
            list, {ElementRecord{PresentationKind::kShaderFlash, &flash}, ElementRecord{K::kSound3D, &beep},
                   ElementRecord{G::AB_BehaviorList::kHash, &warning}, ElementRecord{K::kPlayAnimation, &fire},
                   ElementRecord{K::kPlayPfx, &charge}, ElementRecord{K::kSound3D, &prep},
                   ElementRecord{K::kTime, &aim}, ElementRecord{K::kSound3D, &release},
                   ElementRecord{K::kPlayPfx, &muzzle}});
        // The bolts follow the release sound and muzzle flash without a wait, so the three
        // coincide.
        appendBolts(list, tier);
    }
}

} // namespace

// Builds the three variants of turn, warning and burst, then lays them out around a shared wind-up
// and recovery. At scale 1 the Champion's first bolts leave at 0.5 + 0.2 = 0.7 s and the whole
// ability takes 0.5 + 3.5 + 0.5 = 4.5 s.
void buildRapidFire(G::CAbility* ability)
{
    if (!ability)
        return;
    G::AbilityIfParams turns[ThornKeep::kTierCount];
    G::AbilityIfParams warnings[ThornKeep::kTierCount];
    G::AbilityIfParams bursts[ThornKeep::kTierCount];
    for (uint32_t tier = 0; tier < ThornKeep::kTierCount; ++tier) {
        turns[tier].mpCondition = ThornKeep::gate(ThornKeep::Tier(tier));
        G::FacingParams track;
        track.initWithMode(0);
        track.setRate(G::makeFloatValue(kTiers[tier].mTurnRate));
        // Has to outlast the longest burst: the Champion's wind-up, burst and recovery take 4.5 s
        // at scale 1. No record stops the turn before the salvos, so the fighter keeps tracking
        // between them, at the tier's own rate.
        track.setLifetime(10.0f);
        turns[tier].mThen.append(G::createTimelineElement(K::kSetFacingDirection, &track));
        warnings[tier].mpCondition = ThornKeep::gate(ThornKeep::Tier(tier));
        warnings[tier].mThen.append(sequenceOf(opening(tier)));
        // The Champion's guard is the same owner test again.
        bursts[tier].mpCondition = ThornKeep::gate(ThornKeep::Tier(tier));
        // All three bursts are built, 4 + 6 + 12 = 22 salvos in total, and the gates choose among
        // them when the ability plays. Raising a salvo count therefore lengthens the timeline of
        // each ability built here.
        appendBurst(bursts[tier].mThen, tier);
    }
    const G::FacingParams face = ThornKeep::facing(true, false);
    const G::PlayAnimationParams windup = ThornKeep::animation(kWindupAnimation);
    const G::ValueSource raise = scaledWait(0.5f);
    const G::ValueSource recover = scaledWait(0.5f);
    const G::FacingParams stop = ThornKeep::facing(false, true);
    G::Timeline& list = ability->mTimeline;
    // The locks open the list, and the turn and warning gates stand before the wind-up wait, so
    // the line is already showing while the crossbow is raised.
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
               ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
               ElementRecord{K::kSetFacingDirection, &face}, ElementRecord{K::kIf, &turns[0]},
               ElementRecord{K::kIf, &turns[1]}, ElementRecord{K::kIf, &turns[2]},
               ElementRecord{K::kIf, &warnings[0]}, ElementRecord{K::kIf, &warnings[1]},
               ElementRecord{K::kIf, &warnings[2]}, ElementRecord{K::kPlayAnimation, &windup},
               ElementRecord{K::kTime, &raise}});
    // The bursts are passed in tier order and must come after the raise wait, or the first salvo
    // would begin during the wind-up.
    EnemyTimeline::appendGateTriple(list, bursts[0], bursts[1], bursts[2]);
    // Facing is stopped after the recovery wait, so the tracking lasts through it. The lock
    // releases stay at the end, so other abilities and movement remain blocked until then.
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kTime, &recover}, ElementRecord{K::kSetFacingDirection, &stop},
               ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
               ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::GrimVelkCrossbow
