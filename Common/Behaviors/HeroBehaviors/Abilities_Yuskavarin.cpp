// Yuskavarin, the nunchuck fighter: a three-step chain whose last step
// strikes three times, the three-strike dash attack, its confirmation buff
// and the whirl that knocks everything away with its last strike.
#include "Common/Behaviors/HeroBehaviors/Abilities_Yuskavarin.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/HeroKit.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::Yuskavarin {

namespace G = Kiv::Gameplay;
using namespace HeroKit;
using AttackStep::kAreaPrimary;
using AttackStep::kAreaSpecial;
using AttackStep::kAttackChainEnd;
using AttackStep::kAttackPrimary;
using AttackStep::kAttackSpecial;
using AttackStep::stepBuilder;
using Kiv::Base::hashFnv1a;

namespace {

// Builds the timelines of a nunchuck fighter's chain, dash attack and special, and links them by
// name while static objects are constructed. Each builder appends its elements in playing order to
// the ability's timeline: the opening, effect and lunge, then for each strike a selection of
// actors and a branch holding the on-hit list, then the unlock. Lunge distances, effect sizes,
// damage amounts and areas go in as function pointers, so they are worked out during play and not
// while building. The effect id given to an effect also has to be given to the pauses and the
// release that act on it.
constexpr const char* kChain = "Yuskavarin_Attack_Chain";
constexpr const char* kSteps[4] = {"Yuskavarin_Attack_Chain1", "Yuskavarin_Attack_Chain2", "Yuskavarin_Attack_Chain3",
                                   "Yuskavarin_DashAttack"};
constexpr const char* kPreDashEffect = "Buff_Yuskavarin_PreDashAttack_Effect";
constexpr const char* kSpecial = "Yuskavarin_Special";

// One id for each chain step. The dash attack has no entry here, so index 3 is valid for the
// animations and paths but not for this table; its effect goes by kWideEffect.
constexpr uint32_t kEffects[3] = {0xeeafd730, 0xf1afdbe9, 0xf0afda56};
constexpr uint32_t kAnimations[4] = {0x59513b73, 0x5a513d06, 0x5b513e99, 0xc003eb1d};
constexpr uint32_t kWideEffect = 0x4ae00a21; // the dash attack's and the special's
constexpr const char* kPaths[4] = {
    "build://Effects/Characters/Vonnels/Yuskavarin/BasicAttacks/Yuskavarin_Attack_01/Yuskavarin_Attack_01.pfx",
    "build://Effects/Characters/Vonnels/Yuskavarin/BasicAttacks/Yuskavarin_Attack_02/Yuskavarin_Attack_02.pfx",
    "build://Effects/Characters/Vonnels/Yuskavarin/BasicAttacks/Yuskavarin_Attack_03/Yuskavarin_Attack_03.pfx",
    "build://Effects/Characters/Vonnels/Yuskavarin/DashAttack/Yuskavarin_DashAttack.pfx",
};
constexpr const char* kSwingLight = "event:/Combat/VONNELS/YUSKI/Combat_Yuski_Swing_Light";
constexpr const char* kSwingHeavy = "event:/Combat/VONNELS/YUSKI/Combat_Yuski_Swing_Heavy";
constexpr float kBodyShare = 0.8f;
constexpr float kTrackerSeconds = 0.8f;
constexpr float kDashTrackerSeconds = 0.55f;
constexpr float kPause = 0.1f;
// About 0.067 s, a shorter stop than kPause, for the first of the three dash strikes.
constexpr float kFirstDashPause = 1.0f / 15.0f;

// The attack effect tinted orange. The chain steps and the special go through here, while the dash
// attack calls attackPfx directly and keeps that effect's own colour.
G::PfxParams coloured(const char* path, ValueFn size, uint32_t effectId)
{
    G::PfxParams pfx = attackPfx(path, size, effectId);
    pfx.setColorFloat(1.0f, 0.5f, 0.0f);
    return pfx;
}

// Steps 1 and 2: one order, their values differ.
void buildSwing(G::CAbility* ability, uint32_t step)
{
    // The on-hit list is filled before the main list because branch() takes it finished. Step 0
    // passes 500 for the damage and step 1 passes 1000, so the second swing asks for twice as much
    // of the same attribute.
    G::AbilityIfParams onHit;
    initOnHit(onHit);
    StepList(onHit.mThen)
        .shake(0)
        .sound(kDebugEvent)
        .damage(step == 0 ? &scaledAttribute<kAttackPrimary, 500> : &scaledAttribute<kAttackPrimary, 1000>, 0x2001)
        .freeze(kPause)
        .pausePfx(kPause, kEffects[step]);
    StepList list(ability->mTimeline);
    // The lunge and the wait before the strike are both 0.2 s, so the areas are searched as the
    // lunge ends. With the 0.1 s after the strike the waits come to 0.3 s before the unlock.
    list.opening().lunge(&yuskavarinLunge, 0.2f);
    list.pfx(coloured(kPaths[step], &scaledSize<kAreaPrimary, 1140>, kEffects[step]));
    list.animation(kAnimations[step]).sound(kDebugEvent).sound(kSwingLight).wait(0.2f);
    // Both areas feed one selection: the circle catches actors close in front, the cone those
    // further out toward the target point. The branch then runs on what the two found together.
    list.select(&yuskavarinFrontCircle).select(&yuskavarinAimedCone);
    list.debugShape(&yuskavarinFrontCircle).debugShape(&yuskavarinAimedCone);
    list.branch(onHit).clearSelection().wait(0.1f).release(kEffects[step]);
    // The tracker comes after the strike and just before the unlock, so a swing cut short earlier
    // leaves no tracker behind. Its number tells which step was finished.
    list.tracker(step == 0 ? "Buff_PrimaryComboTracker_1" : "Buff_PrimaryComboTracker_2", kTrackerSeconds);
    list.unlock();
}

// A strike's on-hit list: shake, optional hit sound, damage, freeze, pause.
void strike(G::AbilityIfParams& onHit, uint32_t tier, bool hitSound, ValueFn amount, uint64_t flags, float pause,
            uint32_t effectId)
{
    // initOnHit comes first, since the list appended to below belongs to the structure it sets up.
    initOnHit(onHit);
    StepList hit(onHit.mThen);
    hit.shake(tier);
    if (hitSound)
        hit.sound(kDebugEvent);
    hit.damage(amount, flags).freeze(pause).pausePfx(pause, effectId);
}

// Step 3: three strikes on a selection that grows until after the last.
void buildFinisher(G::CAbility* ability)
{
    const uint32_t effect = kEffects[2];
    StepList list(ability->mTimeline);
    // The final strike trigger goes on before the first strike, so it is already present for all
    // three.
    list.opening().apply(ownerBuff("Buff_AbilityEffect_FinalStrikeTrigger", -1.0f, true));
    list.animation(kAnimations[2]).pfx(coloured(kPaths[2], &scaledSize<kAreaPrimary, 1140>, effect));
    list.lunge(&yuskavarinLunge, 0.2f).sound(kDebugEvent).sound(kSwingHeavy).wait(0.2f);

    // The waits put the strikes at 0.2, 0.4 and 0.6 s. The first searches only the cone; the
    // second adds the front circle and the cone again to the actors already held.
    G::AbilityIfParams first;
    strike(first, 1, true, &scaledAttribute<kAttackChainEnd, 700>, 0x2081, kPause, effect);
    list.select(&yuskavarinAimedCone).debugShape(&yuskavarinAimedCone).branch(first);

    G::AbilityIfParams second;
    // The second and third strikes carry the extra flag bit 0x40000000 on top of the first one's
    // 0x2081. The second also leaves out the hit sound.
    strike(second, 1, false, &scaledAttribute<kAttackChainEnd, 700>, 0x40002081, kPause, effect);
    list.sound(kDebugEvent).wait(0.2f).select(&yuskavarinFrontCircle).select(&yuskavarinAimedCone).branch(second);

    G::AbilityIfParams third;
    // The last strike passes 1000 where the first two pass 700. The selection is cleared only
    // here, so an actor caught by the first strike stays selected for the later ones even after
    // leaving the areas.
    strike(third, 1, true, &scaledAttribute<kAttackChainEnd, 1000>, 0x40002081, kPause, effect);
    list.sound(kDebugEvent).wait(0.2f).select(&yuskavarinAimedCone).branch(third).clearSelection();
    list.wait(0.1f).release(effect).unlock();
}

// The dash attack: three strikes while lunging; no release of its effect
// (left to the end hooks) and no clearing between or after the strikes.
void buildDashAttack(G::CAbility* ability)
{
    StepList list(ability->mTimeline);
    // Unlike the finisher's trigger, the confirmation buff is given false as its last argument.
    list.opening().apply(ownerBuff(kPreDashEffect, -1.0f, false)).sound(kDebugEvent).sound(kSwingLight);
    list.animation(kAnimations[3]).pfx(attackPfx(kPaths[3], &scaledSize<kAreaPrimary, 1140>, kWideEffect));
    // The lunge lasts 0.3 s and the waits are 0.15, 0.15 and 0.2 s, so the strikes fall at 0.15,
    // 0.3 and 0.5 s: one midway, one as the lunge ends and one after it.
    list.lunge(&yuskavarinLunge, 0.3f).wait(0.15f);

    G::AbilityIfParams first;
    initOnHit(first);
    StepList(first.mThen)
        .sound(kDebugEvent)
        .damage(&scaledAttribute<kAttackPrimary, 500>, 0x2003)
        .shake(0)
        .freeze(kFirstDashPause)
        .pausePfx(kFirstDashPause, kWideEffect);
    list.sound(kSwingLight).select(&yuskavarinFrontCircle).select(&yuskavarinAimedCone).branch(first).wait(0.15f);

    G::AbilityIfParams second;
    initOnHit(second);
    StepList(second.mThen)
        .damage(&scaledAttribute<kAttackPrimary, 500>, 0x40002003)
        .shake(0)
        .freeze(kPause)
        .pausePfx(kPause, kWideEffect);
    // From the second strike on, the narrow cone replaces the front circle. Actors the circle
    // found stay selected, because nothing clears the list in between.
    list.sound(kSwingLight).sound(kDebugEvent).select(&yuskavarinNarrowCone).select(&yuskavarinAimedCone);
    list.debugShape(&yuskavarinNarrowCone).debugShape(&yuskavarinAimedCone).branch(second).wait(0.2f);

    G::AbilityIfParams third;
    initOnHit(third);
    StepList(third.mThen)
        .sound(kDebugEvent)
        .damage(&scaledAttribute<kAttackPrimary, 1000>, 0x40002003)
        .shake(0)
        .freeze(kPause)
        .pausePfx(kPause, kWideEffect);
    list.sound(kDebugEvent).sound(kSwingLight).select(&yuskavarinNarrowCone).select(&yuskavarinAimedCone);
    // The dash attack leaves the same tracker as the first chain step, but for 0.55 s where the
    // step gives 0.8 s.
    list.branch(third).tracker("Buff_PrimaryComboTracker_1", kDashTrackerSeconds).unlock();
}

void buildChainAbility(G::CAbility* ability)
{
    // The fourth place is null because this chain has three steps; the dash attack has to stay in
    // the fifth.
    buildChain(ability, {kSteps[0], kSteps[1], kSteps[2], nullptr, kSteps[3]});
}

// The same orange as the chain effects, passed as plain red, green and blue.
void buildPreDash(G::CBuff* buff) { buildPreDashEffect(buff, 1.0f, 0.5f, 0.0f); }

void buildSpecial(G::CAbility* ability)
{
    if (!ability)
        return;
    // Set on the ability itself before the timeline is filled, as it governs whether the special
    // can be used and is no step of it.
    AbilityUse::blockSpecialWhenFacingLocked(ability);
    StepList list(ability->mTimeline);
    list.lock();
    list.apply(ownerBuff("Buff_AbilityEffect_SpecialTrigger", -1.0f, true));
    list.apply(ownerBuff("Buff_PlayingExclusiveAbility", -1.0f, true));
    // These two buffs are given 0.3 s, half of the 0.6 s the waits below add up to; the others in
    // this opening are given -1.0f.
    list.apply(ownerBuff("Buff_RefundSpecialIfCanceledEarly", 0.3f, false));
    list.apply(ownerBuff("Buff_Intangibility_Duration", 0.3f, false));
    list.apply(ownerBuff("Buff_IncreaseStance", -1.0f, true));
    list.aim(G::FacingParams());
    list.pfx(coloured("build://Effects/Characters/Vonnels/Yuskavarin/Specials/Yuskavarin_Special_01/"
                      "Yuskavarin_Special_01.pfx",
                      &scaledSize<kAreaSpecial, 1370>, kWideEffect));
    list.animation(hashFnv1a(kSpecial)).sound(kDebugEvent).sound("event:/Combat/VONNELS/YUSKI/Combat_Yuski_Ability_Chucks");
    list.wait(0.1f).ownerEvent("SpecialAbility_DamageTrigger");
    // The first two strikes fall at 0.1 and 0.3 s. Clearing after each makes the next circle start
    // empty, so an actor that has left is not struck again, unlike in the finisher.
    for (int hit = 0; hit < 2; ++hit) {
        G::AbilityIfParams onHit;
        initOnHit(onHit);
        StepList(onHit.mThen).sound(kDebugEvent).damage(&scaledAttribute<kAttackSpecial, 1000>, 0x2004);
        list.sound(kDebugEvent).select(&yuskavarinSpecialCircle, 0).branch(onHit).clearSelection().wait(0.2f);
    }
    G::AbilityIfParams last;
    initOnHit(last);
    // Only this strike, at 0.5 s, knocks back, shakes and freezes. The push points away from the
    // hero, so actors on opposite sides are thrown in opposite directions.
    StepList(last.mThen)
        .apply(knockback(3, &directionAwayFromOwner))
        .shake(0)
        .sound(kDebugEvent)
        .damage(&scaledAttribute<kAttackSpecial, 1000>, 0x2004)
        .freeze(kPause)
        .pausePfx(kPause, kWideEffect);
    list.sound(kDebugEvent).select(&yuskavarinSpecialCircle, 0).branch(last).clearSelection();
    list.wait(0.1f).release(kWideEffect).unlock();
}

// The names here have to equal those buildChainAbility passes on, which is why both sides use
// kSteps.
G::AbilityDefinitionRecord gAbilities[] = {
    {kChain, &abilityThunk<&buildChainAbility>, nullptr},
    {kSteps[0], &abilityThunk<&stepBuilder<&buildSwing, 0u>>, nullptr},
    {kSteps[1], &abilityThunk<&stepBuilder<&buildSwing, 1u>>, nullptr},
    {kSteps[2], &abilityThunk<&buildFinisher>, nullptr},
    {kSteps[3], &abilityThunk<&buildDashAttack>, nullptr},
    {kSpecial, &abilityThunk<&buildSpecial>, nullptr},
};
G::BuffDefinitionRecord gBuffs[] = {{kPreDashEffect, &buffThunk<&buildPreDash>, nullptr}};

// Set by the first call to linkDefinitions, so the start-up call and any later one link the tables
// once.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Defined after the tables and the flag, since objects in one source file are initialised in the
// order they are written.
const Linker gLinker;

} // namespace

G::ValueWord yuskavarinLunge(G::TimelineContext& context)
{
    // With ATTR_AREA_PRIMARY at 2 the lunge stops 1.7 short of the target point: a target 3 away
    // gives 1.3, while one 5 away gives 3.3 and is cut to 1.5, or to 2.5 with the dash marker.
    return lungeValue(context, kLungeStop);
}

void yuskavarinFrontCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    // The values are radius, half angle, distance ahead, whether to turn toward the target point,
    // and body share. An angle of 0 stands for a full circle.
    configureArea(context, query, {1.5f, 0.0f, 0.8f, false, kBodyShare});
}

void yuskavarinAimedCone(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query, {filterAttribute(context, kAreaPrimary), 45.0f, 0.0f, true, kBodyShare});
}

void yuskavarinNarrowCone(G::BlockContextRef context, G::ActorQuery& query)
{
    // With ATTR_AREA_PRIMARY at 4 this reaches 1 where the aimed cone reaches 4, and it follows
    // the facing, not the target point.
    configureArea(context, query, {0.25f * filterAttribute(context, kAreaPrimary), 30.0f, 0.0f, false, kBodyShare});
}

void yuskavarinSpecialCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query, {filterAttribute(context, kAreaSpecial), 0.0f, 0.0f, false, kBodyShare});
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Raised before the work starts, so a call made from within the linking returns at once.
    gbLinked = true;
    GameStatics::initialize();
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::Yuskavarin
