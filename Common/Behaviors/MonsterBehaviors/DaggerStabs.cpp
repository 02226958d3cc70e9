// The dagger fighter's tiered stabs: the per-tier table, the tier
// branches, the tracking step, the twin warning cones, the hits and the
// strike effects, and the three timelines.
#include "Common/Behaviors/MonsterBehaviors/DaggerStabs.h"

#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerMelee.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::DaggerStabs {

namespace G = Kiv::Gameplay;
using namespace ThornKeep;

namespace {

// Indexed by Strike, as are kAnimations and kIndicatorTimes, so the entries must stay in the
// enum's order: quick stab, dual stab, combo.
constexpr const char* kPaths[] = {
    "build://Effects/Characters/Enemies/ThornKeep/Daggers/ThornKeep_Daggers_Attack/ThornKeep_Daggers_Attack.pfx",
    "build://Effects/Characters/Enemies/ThornKeep/Daggers/ThornKeep_Daggers_Eviscerate/"
    "ThornKeep_Daggers_Eviscerate.pfx",
    "build://Effects/Characters/Enemies/ThornKeep/Daggers/ThornKeep_Daggers_3Hit/ThornKeep_Daggers_3Hit.pfx",
};
constexpr uint32_t kAnimations[] = {0x5f2db311, 0xb4b83834, 0x8a04e1d4}; // stab_single_fast, attack_dualstab, stab_combo
constexpr float kIndicatorTimes[] = {0.5f, 0.6f, 0.6f};
constexpr const char* kSwingLight = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Dagger_Swing_Light";
constexpr const char* kFlurry = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Ability_Flurry_Immediate";
// Indexed by variant, not by strike: Ninja and Flame share 6, Shadow takes 9.
constexpr uint32_t kStyles[] = {6, 6, 9};

// Rows follow Strike, columns the tier, and the values the field order of TierValues. For example
// the combo's first elite entry has tracking 60, reach 4.75, damage 4, effect size 4.75 and
// third-hit damage 9. The last value is 0 in the first two rows because strikeRecord reads it for
// the combo alone.
constexpr TierValues kTable[3][kTierCount] = {
    {{30.0f, 4.0f, 4.0f, 4.0f, 0.0f}, {40.0f, 4.5f, 4.5f, 4.5f, 0.0f}, {50.0f, 5.0f, 5.0f, 6.0f, 0.0f}},
    {{60.0f, 4.25f, 7.0f, 4.25f, 0.0f}, {70.0f, 4.5f, 8.0f, 4.5f, 0.0f}, {80.0f, 4.75f, 9.0f, 4.75f, 0.0f}},
    {{50.0f, 4.5f, 4.0f, 4.5f, 8.0f}, {60.0f, 4.75f, 4.0f, 4.75f, 9.0f}, {70.0f, 5.0f, 4.0f, 5.0f, 10.0f}},
};

// The branches run second elite first, except the tracking steps.
constexpr Tier kUpward[kTierCount] = {kPlain, kElite1, kElite2};
constexpr Tier kDownward[kTierCount] = {kElite2, kElite1, kPlain};

G::TimelineElement* create(uint32_t kind, const void* record) { return G::createTimelineElement(kind, record); }
// Wraps a whole list into one element, so that a helper returning several steps can be appended
// where a single step is expected.
G::TimelineElement* nested(G::TimelineElementList list) { return create(G::AB_BehaviorList::kHash, &list); }
void add(G::Timeline& list, uint32_t kind, const void* record) { list.append(create(kind, record)); }

// Three branches, one per tier in the order given, each then-list made by
// `fill`; appended to the timeline.
template <class Fill>
void appendTiers(G::Timeline& list, const Tier (&order)[kTierCount], Fill fill)
{
    // All three branches are built whatever the fighter's tier is now, since the gate is tested
    // when the timeline reaches the branch. The then-list has to be filled before add, which makes
    // the element from the finished record.
    for (Tier tier : order) {
        G::AbilityIfParams branch;
        branch.mpCondition = gate(tier);
        fill(tier, branch.mThen);
        add(list, AttackStep::kIf, &branch);
    }
}

// Turning toward the target at the tier's rate for up to 10.
G::FacingParams tracking(float value)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setRate(G::makeFloatValue(value));
    record.setLifetime(10.0f);
    return record;
}

// Tracking ends; the strike keeps its direction.
G::FacingParams freeze()
{
    // Same mode as tracking() but with rate 0, so this step takes over from the turn that would
    // otherwise go on for its lifetime of 10.
    G::FacingParams record;
    record.initWithMode(0);
    record.setRate(G::makeFloatValue(0.0f));
    record.clearOptionD();
    return record;
}

// The strike indexes kPaths directly, so it must be one of the three real strikes and not kCount.
// The size is the tier's mEffectSize, while the radius factor is set separately from
// projectionSize(). Only the combo's effect takes its speed from attackRate(); it is started once,
// with the first hit, and the two later hits add no effect of their own.
G::PfxParams strikeEffect(Strike strike, uint32_t variantIndex, float size)
{
    const DaggerMelee::DaggerVariantColors colors = DaggerMelee::variantColors(variantIndex);
    G::PfxParams pfx;
    pfx.setPath(kPaths[uint32_t(strike)]);
    pfx.setColor(colors.mColour);
    pfx.setColorParameter("Color2", colors.mSecondColour);
    pfx.setJointHash("Attack_VFX_Locator");
    pfx.setFollow(true);
    pfx.setScale(size);
    pfx.setRadiusFactor(projectionSize());
    if (strike == Strike::kCombo)
        pfx.setSpeed(attackRate());
    return pfx;
}

void appendGlint(G::Timeline& list, uint32_t variantIndex, bool right)
{
    const G::PfxParams glint = DaggerMelee::glint(variantIndex, right);
    add(list, AttackStep::kPlayPfx, &glint);
}

// Every pause of the stabs goes through scaledWait, so the seconds given here are base values. The
// warning records set mbTimeScaled to go with that.
void appendWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = scaledWait(seconds);
    add(list, AttackStep::kTime, &wait);
}

// Steps 1 to 9 of every stab: the lock frame's opening, the first turn,
// the tracking per tier and the twin warning cones per tier.
void appendOpening(G::Timeline& list, Strike strike, uint32_t variantIndex)
{
    // The locks come first and are held through the whole strike; appendClosing releases them, so
    // a builder that calls this must also end with appendClosing.
    const G::FacingParams aim = facing(true, false);
    add(list, AttackStep::kLockMovement, &kLockMovement);
    add(list, AttackStep::kLockAbilities, &kLockAbilities);
    add(list, AttackStep::kSetFacingDirection, &aim);
    appendTiers(list, kUpward, [&](Tier tier, G::Timeline& then) {
        const G::FacingParams turn = tracking(tierValues(strike, tier).mTracking);
        add(then, AttackStep::kSetFacingDirection, &turn);
    });
    // Both cones come from equal records made by strikeRecord, the function appendHits also uses,
    // so the warned reach and angle match those of the hit in the same tier.
    appendTiers(list, kDownward, [&](Tier tier, G::Timeline& then) {
        for (int twin = 0; twin < 2; ++twin) {
            WarningIndicatorDef def = strikeRecord(strike, tier, variantIndex);
            then.append(nested(WarningIndicators::spawnCone(def)));
        }
    });
}

// The hits of one moment per tier, with the tier's strike effect when
// `withEffect`.
void appendHits(G::Timeline& list, Strike strike, uint32_t variantIndex, bool thirdHit, bool withEffect)
{
    // The tier is tested again here, apart from the test that chose the warning. The reach and
    // damage therefore follow the tier the fighter has when the hit runs.
    appendTiers(list, kDownward, [&](Tier tier, G::Timeline& then) {
        then.append(nested(TargetQuery::fromDefinition(strikeRecord(strike, tier, variantIndex, thirdHit), true,
                                                       &EnemyScaling::projectionScale)));
        if (withEffect) {
            const G::PfxParams pfx = strikeEffect(strike, variantIndex, tierValues(strike, tier).mEffectSize);
            add(then, AttackStep::kPlayPfx, &pfx);
        }
    });
}

void appendFlashAndAnimation(G::Timeline& list, Strike strike)
{
    const G::ShaderFlashParams glow = flash(0.45f);
    const G::PlayAnimationParams play = animation(kAnimations[uint32_t(strike)]);
    add(list, PresentationKind::kShaderFlash, &glow);
    add(list, AttackStep::kPlayAnimation, &play);
}

void appendFreeze(G::Timeline& list)
{
    const G::FacingParams still = freeze();
    add(list, AttackStep::kSetFacingDirection, &still);
}

// Goes before appendHits in each builder, so that the state bit is set and the swing sound started
// ahead of the hit.
void appendStrikeCue(G::Timeline& list, const char* path)
{
    const G::TimelineCallbackParams marker{&EnemyAbilities::setActorStateBit33};
    const G::SoundParams swing = sound(path);
    add(list, AttackStep::kCallback, &marker);
    add(list, AttackStep::kSound3D, &swing);
}

// The recovery wait runs with both locks still held. They are then released in the reverse of the
// order appendOpening took them, abilities before movement.
void appendClosing(G::Timeline& list, float recover)
{
    appendWait(list, recover);
    add(list, AttackStep::kLockAbilities, &kReleaseAbilities);
    add(list, AttackStep::kLockMovement, &kUnlockMovement);
}

} // namespace

// Out-of-range input falls back instead of reading past the table: an unknown strike counts as the
// quick stab and an unknown tier as plain. A dual stab with tier 7 thus gets tracking 60, reach
// 4.25 and damage 7. The reference points into the constant table and stays valid.
const TierValues& tierValues(Strike strike, uint32_t tier)
{
    const uint32_t s = strike < Strike::kCount ? uint32_t(strike) : 0;
    return kTable[s][tier < kTierCount ? tier : kPlain];
}

// One record serves both the warning cone and the hit. The third-hit flag changes nothing but the
// damage, and only for the combo: in the plain tier 4 becomes 8, with the reach still 4.5.
WarningIndicatorDef strikeRecord(Strike strike, uint32_t tier, uint32_t variantIndex, bool thirdHit)
{
    const TierValues& values = tierValues(strike, tier);
    const uint32_t s = strike < Strike::kCount ? uint32_t(strike) : 0;
    WarningIndicatorDef def;
    def.mConeRadius = G::makeFloatValue(values.mReach);
    def.mConeAngle = 60.0f;
    def.mConeAngleIndex = 0;
    def.mDamage = G::makeFloatValue(thirdHit && strike == Strike::kCombo ? values.mThirdDamage : values.mDamage);
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    // A variant index of 3 or more takes the first style, 6.
    def.mColourKind = kStyles[variantIndex < 3 ? variantIndex : 0];
    def.mDuration = G::makeFloatValue(kIndicatorTimes[s]);
    def.mOpacity = G::makeFloatValue(1.0f);
    def.mbOnOwner = 1;
    return def;
}

// Tracking runs right up to the strike, because the freeze follows the full 0.5 wait with no
// further wait before the hit. With the 0.6 recovery the locks last 1.1 before scaling.
void buildDaggersStabFast(G::CAbility* ability, uint32_t variantIndex)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    appendOpening(list, Strike::kFast, variantIndex);
    appendGlint(list, variantIndex, false);
    appendFlashAndAnimation(list, Strike::kFast);
    appendWait(list, 0.5f);
    appendGlint(list, variantIndex, false);
    appendFreeze(list);
    appendStrikeCue(list, kSwingLight);
    appendHits(list, Strike::kFast, variantIndex, false, true);
    appendClosing(list, 0.6f);
}

void buildDaggersDualStab(G::CAbility* ability, uint32_t variantIndex)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    appendOpening(list, Strike::kDual, variantIndex);
    appendFlashAndAnimation(list, Strike::kDual);
    appendWait(list, 0.3f);
    // The direction is fixed at 0.3 and the hit comes at 0.6, which leaves a target half of the
    // warning to step out of the cone.
    appendFreeze(list);
    appendGlint(list, variantIndex, true);
    appendGlint(list, variantIndex, false);
    appendWait(list, 0.3f);
    appendStrikeCue(list, kSwingLight);
    appendGlint(list, variantIndex, true);
    appendGlint(list, variantIndex, false);
    appendHits(list, Strike::kDual, variantIndex, false, true);
    appendClosing(list, 0.9f);
}

// Before scaling, the hits fall at 0.6, 0.8 and 1.3 and the locks end at 1.9. A plain-tier fighter
// that lands all three deals base damage 4 + 4 + 8 = 16.
void buildDaggersStabCombo(G::CAbility* ability, uint32_t variantIndex)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    appendOpening(list, Strike::kCombo, variantIndex);
    appendFlashAndAnimation(list, Strike::kCombo);
    appendWait(list, 0.4f);
    // No later step turns the fighter again, so all three hits keep the direction held at 0.4.
    appendFreeze(list);
    appendGlint(list, variantIndex, true);
    appendGlint(list, variantIndex, false);
    appendWait(list, 0.2f);
    appendStrikeCue(list, kFlurry);
    appendHits(list, Strike::kCombo, variantIndex, false, true);
    appendWait(list, 0.2f);
    appendHits(list, Strike::kCombo, variantIndex, false, false);
    appendGlint(list, variantIndex, true);
    appendGlint(list, variantIndex, false);
    appendWait(list, 0.5f);
    // The only call that asks for the third hit's damage: 8, 9 or 10 by tier.
    appendHits(list, Strike::kCombo, variantIndex, true, false);
    appendClosing(list, 0.6f);
}

} // namespace Kiv::Solvane::DaggerStabs
