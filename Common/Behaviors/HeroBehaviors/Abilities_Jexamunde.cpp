// Jexamunde, the staff fighter: a four-step chain, the dash attack, the
// confirmation buff of the final strike and the four-hit staff spin.
#include "Common/Behaviors/HeroBehaviors/Abilities_Jexamunde.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/HeroKit.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::Jexamunde {

namespace G = Kiv::Gameplay;
using namespace HeroKit;
using AttackStep::kAreaPrimary;
using AttackStep::kAreaSpecial;
using AttackStep::kAttackChainEnd;
using AttackStep::kAttackPrimary;
using AttackStep::kAttackSpecial;
using AttackStep::ownerFacingDirection;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kChain = "Jexamunde_Attack_Chain";
// Used twice, as the names buildChainAbility hands to the chain and as the names the steps are
// registered under in gAbilities, so both sides stay in agreement.
constexpr const char* kSteps[5] = {"Jexamunde_Attack_Chain1", "Jexamunde_Attack_Chain2", "Jexamunde_Attack_Chain3",
                                   "Jexamunde_Attack_Chain4", "Jexamunde_DashAttack"};
constexpr const char* kPreDashEffect = "Buff_Jexamunde_PreDashAttack_Effect";
constexpr const char* kSpecial = "Jexamunde_Special";

// Indexes kSteps, kEffects, kAnimations and kPaths. A new step needs an entry in all four tables,
// a case in both switches below and a record in gAbilities.
enum Step : uint32_t { kChain1, kChain2, kChain3, kChain4, kDashAttack };

// Ids given to the effects when they start. The same id is used later to pause the effect on a hit
// and to release it, so the three uses must agree.
constexpr uint32_t kEffects[5] = {0xeeafd730, 0xf1afdbe9, 0xf0afda56, 0x4ae00a21, 0xf3afdf0f};
constexpr uint32_t kAnimations[5] = {0x179441a2, 0xd1d7be1f, 0x1a90e4d4, 0xc003eb1d, 0xe9e85739};
constexpr uint32_t kSpecialEffect = 0x4ae00a21;
constexpr uint32_t kSpecialAnimation = 0xf941a132;
constexpr const char* kPaths[5] = {
    "build://Effects/Characters/Vonnels/Jexamunde/BasicAttacks/Jexamunde_Attack_01/Jexamunde_Attack_01.pfx",
    "build://Effects/Characters/Vonnels/Jexamunde/BasicAttacks/Jexamunde_Attack_02/Jexamunde_Attack_02.pfx",
    "build://Effects/Characters/Vonnels/Jexamunde/BasicAttacks/Jexamunde_Attack_03/Jexamunde_Attack_03.pfx",
    "build://Effects/Characters/Vonnels/Jexamunde/DashAttack/Jexamunde_DashAttack.pfx",
    "build://Effects/Characters/Vonnels/Jexamunde/BasicAttacks/Jexamunde_Attack_04/Jexamunde_Attack_04.pfx",
};
constexpr const char* kSwingLight = "event:/Combat/VONNELS/JEX/Combat_Jex_Swing_Light";
constexpr const char* kSwingHeavy = "event:/Combat/VONNELS/JEX/Combat_Jex_Swing_Heavy";
constexpr const char* kDashImpact = "event:/Combat/VONNELS/JEX/Combat_Jex_DashAttack_Impact";
constexpr float kPlaybackRate = 1.2f;
constexpr float kTrackerSeconds = 0.6f;
constexpr float kDashTrackerSeconds = 0.55f;
// Shared by the freeze and the effect pause, so the fighter and the swing effect stop for the same
// time.
constexpr float kHitPause = 0.15f;

G::PfxParams stepPfx(Step step)
{
    G::PfxParams pfx = attackPfx(kPaths[step], &scaledSize<kAreaPrimary, 1000>, kEffects[step]);
    // The last chain step plays its effect at the default speed; the other steps run theirs at
    // 1.2.
    if (step != kChain4)
        pfx.setSpeed(kPlaybackRate);
    return pfx;
}

// The on-hit list of a step, in its table's order.
void buildOnHit(G::AbilityIfParams& onHit, Step step)
{
    // Prepares the record before StepList starts to add steps to its mThen list.
    initOnHit(onHit);
    StepList hit(onHit.mThen);
    // Made once for all steps, though each case decides where it goes: steps one, two and four
    // push before the damage, the third and the dash after it. The third step alone uses strength
    // argument 2.
    const G::ApplyBuffParams push = knockback(step == kChain3 ? 2 : 0, &ownerFacingDirection);
    switch (step) {
    case kChain1:
    case kChain2:
        hit.apply(push).sound(kDebugEvent).damage(&scaledAttribute<kAttackPrimary, 1000>, 0x2001).shake(0);
        break;
    case kChain3:
        hit.sound(kDebugEvent).damage(&scaledAttribute<kAttackChainEnd, 1000>, 0x2001).apply(push).shake(1);
        break;
    case kChain4:
        hit.apply(push).sound(kDebugEvent).damage(&scaledAttribute<kAttackChainEnd, 1000>, 0x2081).shake(0);
        break;
    case kDashAttack:
        // The dash takes the primary attack with 1250 where the first two steps take 1000, so it
        // is scaled higher than a plain swing.
        hit.sound(kDebugEvent).damage(&scaledAttribute<kAttackPrimary, 1250>, 0x2003).apply(push).shake(1);
        break;
    }
    // Common tail of all steps, so a hit of any kind ends with the same pause.
    hit.freeze(kHitPause).pausePfx(kHitPause, kEffects[step]);
}

// Fills one step's timeline. The on-hit list is built first because branch() takes it complete;
// each case then places its swing, its hit and its release between the shared opening and the
// unlock. The steps are queued here and play later, so the waits, not the order of these calls in
// time, decide when a hit lands.
void buildStep(G::CAbility* ability, Step step)
{
    StepList list(ability->mTimeline);
    G::AbilityIfParams onHit;
    buildOnHit(onHit, step);
    const G::PfxParams pfx = stepPfx(step);
    list.opening();
    switch (step) {
    case kChain1:
        list.animation(kAnimations[step]).sound(kSwingLight).sound(kDebugEvent).pfx(pfx).lunge(&jexamundeLunge, 0.2f);
        // The hit comes after waits of 0.2 + 0.1 = 0.3. Both selections are made right before the
        // branch, so the targets are those in reach at the moment of the hit and not at the start
        // of the swing.
        list.wait(0.2f).wait(0.1f).select(&jexamundeAimedCone).select(&jexamundeFrontCircle).branch(onHit);
        // The tracker starts 0.1 before the step unlocks, so of its 0.6 about 0.5 is left for the
        // player to go on with the chain.
        list.clearSelection().release(kEffects[step]).tracker("Buff_PrimaryComboTracker_1", kTrackerSeconds);
        list.wait(0.1f);
        break;
    case kChain2:
        list.animation(kAnimations[step]).sound(kDebugEvent).sound(kSwingLight).pfx(pfx).lunge(&jexamundeLunge, 0.2f);
        // Lands later than the first step, after 0.2 + 0.2 = 0.4; the third step has the same
        // timing.
        list.wait(0.2f).wait(0.2f).select(&jexamundeAimedCone).select(&jexamundeFrontCircle).branch(onHit);
        list.tracker("Buff_PrimaryComboTracker_2", kTrackerSeconds).release(kEffects[step]).clearSelection();
        list.wait(0.1f);
        break;
    case kChain3:
        list.animation(kAnimations[step]).pfx(pfx).sound(kDebugEvent).sound(kSwingLight).lunge(&jexamundeLunge, 0.2f);
        list.wait(0.2f).wait(0.2f).select(&jexamundeAimedCone).select(&jexamundeFrontCircle).branch(onHit);
        list.clearSelection().release(kEffects[step]).tracker("Buff_PrimaryComboTracker_3", kTrackerSeconds);
        list.wait(0.1f);
        break;
    case kChain4:
        // As the end of the chain this step leaves no combo tracker. Instead it puts two buffs on
        // the owner before the swing; the first is the one buildPreDash defines.
        list.apply(ownerBuff(kPreDashEffect, -1.0f, false))
            .apply(ownerBuff("Buff_AbilityEffect_FinalStrikeTrigger", -1.0f, true));
        list.animation(kAnimations[step]).sound(kDebugEvent).sound(kSwingHeavy).pfx(pfx).lunge(&jexamundeLunge, 0.2f);
        // Hits after 0.2, the shortest lead of the steps, and uses the narrower final cone in
        // place of the aimed one.
        list.wait(0.2f).select(&jexamundeFinalCone).select(&jexamundeFrontCircle).branch(onHit);
        list.wait(0.1f).release(kEffects[step]).wait(0.1f);
        break;
    case kDashAttack: {
        // The hero turns toward the target point, or else toward the first
        // actor of the selection made before the dash (emptied before the hit).
        G::FacingParams turn;
        turn.clearOptionD();
        list.animation(kAnimations[step]).pfx(pfx).select(&jexamundeDashCone).select(&jexamundeFrontCircle);
        // Without this clear, actors picked before the dash would still be selected at the hit and
        // be struck even if the dash had left them behind.
        list.lungeFixed(1.0f, 0.3f).aim(turn).clearSelection().wait(0.2f).sound(kSwingLight).sound(kDashImpact);
        list.wait(0.3f).select(&jexamundeDashCone).select(&jexamundeFrontCircle).branch(onHit).clearSelection();
        // Leaves the same tracker as the first chain step, for 0.55. With 0.1 of waiting after it,
        // about 0.45 remains once the step unlocks.
        list.release(kEffects[step]).wait(0.2f).tracker("Buff_PrimaryComboTracker_1", kDashTrackerSeconds).wait(0.1f);
        break;
    }
    }
    // Stands after the switch so that no case can end with the owner still locked.
    list.unlock();
}

void buildChainAbility(G::CAbility* ability)
{
    buildChain(ability, {kSteps[kChain1], kSteps[kChain2], kSteps[kChain3], kSteps[kChain4], kSteps[kDashAttack]});
}

// The buff that the fourth chain step applies; gBuffs registers it under the same kPreDashEffect
// name.
void buildPreDash(G::CBuff* buff) { buildPreDashEffect(buff, 0.5f, 0.0f, 1.0f); }

void buildSpecial(G::CAbility* ability)
{
    if (!ability)
        return;
    // A setting on the ability itself and not a timeline step, so it is made before any step is
    // added.
    AbilityUse::blockSpecialWhenFacingLocked(ability);
    StepList list(ability->mTimeline);
    // Paired with the unlock that closes the timeline; steps added after that one would run with
    // the owner free to act.
    list.lock();
    list.apply(ownerBuff("Buff_AbilityEffect_SpecialTrigger", -1.0f, true));
    list.apply(ownerBuff("Buff_PlayingExclusiveAbility", -1.0f, true));
    // This buff and the next last 0.3 from the start, while the whole spin takes 0.9, so both run
    // out around the second strike.
    list.apply(ownerBuff("Buff_RefundSpecialIfCanceledEarly", 0.3f, false));
    list.apply(ownerBuff("Buff_Intangibility_Duration", 0.3f, false));
    list.animation(kSpecialAnimation).sound(kDebugEvent).sound("event:/Combat/VONNELS/JEX/Combat_Jex_Ability_Staff");
    list.pfx(attackPfx("build://Effects/Characters/Vonnels/Jexamunde/Specials/Jexamunde_Special_01/"
                       "Jexamunde_Special_01.pfx",
                       &scaledSize<kAreaSpecial, 1330>, kSpecialEffect));
    // The start event has its counterpart in the end event after the strikes; listeners rely on
    // the pair, so keep both when the timeline changes.
    list.wait(0.1f).ownerEvent("OnSpecialStart").ownerEvent("SpecialAbility_DamageTrigger");
    // The loop runs while the ability is being built and writes four copies of the strike into the
    // timeline. They land at 0.1, 0.3, 0.5 and 0.7, and the last wait ends at 0.9.
    for (int strike = 0; strike < 4; ++strike) {
        G::AbilityIfParams onHit;
        initOnHit(onHit);
        StepList(onHit.mThen)
            .sound(kDebugEvent)
            .damage(&scaledAttribute<kAttackSpecial, 1000>, 0x2004)
            .shake(0)
            .freeze(0.1f)
            .pausePfx(0.1f, kSpecialEffect);
        // Selects afresh for each strike and clears afterwards, so an actor that stays close can
        // be hit four times, and one that steps in after the second strike can still take the last
        // two.
        list.select(&jexamundeSpecialCircle).branch(onHit).clearSelection().wait(0.2f);
    }
    list.ownerEvent("OnSpecialEnd").release(kSpecialEffect).unlock();
}

// The step records share buildStep, with the step fixed as a template argument, because a record
// holds a plain function without room for a parameter.
G::AbilityDefinitionRecord gAbilities[] = {
    {kChain, &abilityThunk<&buildChainAbility>, nullptr},
    {kSteps[kChain1], &abilityThunk<&AttackStep::stepBuilder<&buildStep, kChain1>>, nullptr},
    {kSteps[kChain2], &abilityThunk<&AttackStep::stepBuilder<&buildStep, kChain2>>, nullptr},
    {kSteps[kChain3], &abilityThunk<&AttackStep::stepBuilder<&buildStep, kChain3>>, nullptr},
    {kSteps[kChain4], &abilityThunk<&AttackStep::stepBuilder<&buildStep, kChain4>>, nullptr},
    {kSteps[kDashAttack], &abilityThunk<&AttackStep::stepBuilder<&buildStep, kDashAttack>>, nullptr},
    {kSpecial, &abilityThunk<&buildSpecial>, nullptr},
};
G::BuffDefinitionRecord gBuffs[] = {{kPreDashEffect, &buffThunk<&buildPreDash>, nullptr}};

// Initialized with a constant, so it already reads false if another source file calls
// linkDefinitions during static initialization, before this unit's own linker has run.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Defined after the tables and the flag, since static objects in one source file are initialized
// in the order they are written.
const Linker gLinker;

} // namespace

G::ValueWord jexamundeLunge(G::TimelineContext& context)
{
    return lungeValue(context, kLungeStop);
}

void jexamundeAimedCone(G::BlockContextRef context, G::ActorQuery& query)
{
    // The first value follows the owner's primary area attribute, so a larger attribute lengthens
    // the reach. The 60.0 gives the cone; the circles leave that value at zero.
    configureArea(context, query, {filterAttribute(context, kAreaPrimary), 60.0f, 0.0f, true});
}

// Forwards to the aimed cone, so a change there alters the dash too. To tune the dash alone, give
// it an area of its own.
void jexamundeDashCone(G::BlockContextRef context, G::ActorQuery& query) { jexamundeAimedCone(context, query); }

void jexamundeFrontCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    // A fixed size that ignores the area attributes. The steps select it after their cone, which
    // adds actors close in front of the hero that the cone may miss.
    configureArea(context, query, {1.7f, 0.0f, 1.2f});
}

void jexamundeFinalCone(G::BlockContextRef context, G::ActorQuery& query)
{
    // Longer but narrower than the aimed cone: an attribute of 2.0 gives 2.6, within 20.0 instead
    // of 60.0.
    configureArea(context, query, {1.3f * filterAttribute(context, kAreaPrimary), 20.0f});
}

void jexamundeSpecialCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query, {filterAttribute(context, kAreaSpecial)});
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the linking starts, so a second call, even one made from within it, returns at
    // once and no record is linked twice.
    gbLinked = true;
    GameStatics::initialize();
    // The qualification is needed: the bare name would find this namespace's own function, which
    // takes no arguments and hides the outer one.
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::Jexamunde
