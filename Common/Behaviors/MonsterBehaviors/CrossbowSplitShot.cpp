// The crossbow fighter's split shot: a fan of three, five or seven bolts
// around the facing, each behind its own line warning; the outer bolts fly
// slower, so the volley arrives as a flattened arc.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Crossbow.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"

#include <cmath>
#include <span>

namespace Kiv::Solvane::GrimVelkCrossbow {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using ThornKeep::scaledWait;

namespace {

namespace K = AttackStep;
constexpr uint32_t kChargeAnimation = 0x56b1e924;
constexpr const char* kPrep = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Arrow_Prep";
constexpr const char* kFireMulti = "event:/Combat/ENEMIES/Frogs/Combat_GrimVelk_Fire_Multi_Solo";
constexpr const char* kFireChampion = "event:/Combat/ENEMIES/Frogs/Boss_GrimVelk_Fire_Multi_Solo";
// This one figure sets the life of the warning lines, the length of the charge effect and the wait
// before the volley. Changing it moves the three together, so the lines don't vanish before the
// bolts leave.
constexpr float kWarningSeconds = 0.7f;
// Each degree off the facing takes 0.2 from a bolt's speed.
constexpr float kSlowingPerDegree = 0.2f;

// The fans' yaw offsets in firing order (the centre bolt first).
constexpr float kCommonFan[] = {0.0f, 15.0f, -15.0f};
// The veteran fan must keep at least five entries, because buildSplitShot reads fan[0] to fan[4]
// by hand for this tier.
constexpr float kVeteranFan[] = {0.0f, 12.5f, -12.5f, 25.0f, -25.0f};
constexpr float kChampionFan[] = {0.0f, 10.0f, -10.0f, 20.0f, -20.0f, 30.0f, -30.0f};
// Indexed by the ThornKeep::Tier value, so the rows must stay in tier order. The spans point at
// the constant arrays above and own nothing.
constexpr std::span<const float> kFans[ThornKeep::kTierCount] = {kCommonFan, kVeteranFan, kChampionFan};

// The line along one bolt's path: straight ahead for the centre bolt.
G::TimelineElementList fanLine(float yaw)
{
    // The exact comparison with zero works because the centre entries are written as a literal
    // 0.0f. A computed yaw that is merely close to zero would be passed on as an ordinary angle.
    return lineWarning(0.35f, kWarningSeconds, 0.5f, false, yaw == 0.0f ? kStraightAhead : yaw);
}

} // namespace

// Taking the absolute yaw gives both sides of a pair the same loss, which keeps the volley
// symmetric: 15 and -15 degrees both give -3, 30 degrees gives -6, and the centre bolt loses
// nothing.
float splitSpeedOffset(float yaw) { return -kSlowingPerDegree * std::fabs(yaw); }

// Builds the branches for all tiers up front and leaves the choice between them to their gate
// conditions. The timeline then runs locks, facing and charge, warnings, wait, volley, recovery
// and releases. A null ability is ignored.
void buildSplitShot(G::CAbility* ability)
{
    if (!ability)
        return;
    // Warnings and volleys sit in separate branches because the aiming wait goes between them.
    // Both use the same gate per tier, so the tier that shows a set of lines is also the one that
    // shoots along it.
    G::AbilityIfParams warnings[ThornKeep::kTierCount];
    G::AbilityIfParams volleys[ThornKeep::kTierCount];
    for (uint32_t tier = 0; tier < ThornKeep::kTierCount; ++tier) {
        warnings[tier].mpCondition = ThornKeep::gate(ThornKeep::Tier(tier));
        volleys[tier].mpCondition = ThornKeep::gate(ThornKeep::Tier(tier));
        const std::span<const float> fan = kFans[tier];
        // This tier hands its five lines over in a single call, while the others append theirs one
        // by one. Either way the lines follow the order of the fan.
        if (tier == ThornKeep::kElite1)
            AbilityTimeline::appendBehaviorLists5(warnings[tier].mThen, fanLine(fan[0]), fanLine(fan[1]),
                                                  fanLine(fan[2]), fanLine(fan[3]), fanLine(fan[4]));
        else
            for (const float yaw : fan)
                warnings[tier].mThen.append(sequenceOf(fanLine(yaw)));
        // The fire sound goes in once per volley, ahead of the bolts, so a seven-bolt fan doesn't
        // play it seven times.
        const G::SoundParams fire = heldSound(tier == ThornKeep::kElite2 ? kFireChampion : kFireMulti);
        volleys[tier].mThen.append(G::createTimelineElement(K::kSound3D, &fire));
        for (const float yaw : fan) {
            // The split bolts start at entry 3 of kBolts, so tiers 0 to 2 use entries 3 to 5. The
            // yaw is the one given to fanLine, which keeps each bolt on its own warning line.
            const G::ShootProjectileParams shot = boltLaunch(kBolts[3 + tier].mpName, kShotDefault, splitSpeedOffset(yaw), yaw);
            volleys[tier].mThen.append(G::createTimelineElement(K::kShootProjectile, &shot));
        }
    }
    const G::FacingParams face = ThornKeep::facing(true, true);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.35f);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);
    const G::PlayAnimationParams charging = ThornKeep::animation(kChargeAnimation);
    const G::PfxParams charge = chargeEffect(kWarningSeconds);
    const G::SoundParams prep = heldSound(kPrep);
    const G::ValueSource aim = scaledWait(kWarningSeconds);
    const G::PfxParams muzzle = muzzleFlash();
    const G::FacingParams stop = ThornKeep::facing(false, true);
    const G::ValueSource recover = scaledWait(0.9f);
    G::Timeline& list = ability->mTimeline;
    // The two locks taken first are paired with the two releases that end the timeline. An element
    // added after those releases would run with the caster already free to move and act.
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
               ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement},
               ElementRecord{K::kSetFacingDirection, &face}, ElementRecord{PresentationKind::kShaderFlash, &flash},
               ElementRecord{K::kSound3D, &beep}, ElementRecord{K::kPlayAnimation, &charging},
               ElementRecord{K::kPlayPfx, &charge}, ElementRecord{K::kSound3D, &prep}});
    EnemyTimeline::appendGateTriple(list, warnings[0], warnings[1], warnings[2]);
    // The wait has to stand between the two gate triples: it is the time the target gets to read
    // the lines. The muzzle effect follows it, so it shows as the bolts leave.
    AttackStep::appendTimelineElements(list, {ElementRecord{K::kTime, &aim}, ElementRecord{K::kPlayPfx, &muzzle}});
    EnemyTimeline::appendGateTriple(list, volleys[0], volleys[1], volleys[2]);
    // The recovery wait comes before the releases, which holds the caster in place for a scaled
    // 0.9 after the volley.
    AttackStep::appendTimelineElements(
        list, {ElementRecord{K::kSetFacingDirection, &stop}, ElementRecord{K::kTime, &recover},
               ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
               ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::GrimVelkCrossbow
