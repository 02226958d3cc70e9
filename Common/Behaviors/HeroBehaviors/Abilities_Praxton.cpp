// Praxton, the brawler: a four-step chain whose last step strikes twice,
// the dash attack with the trigger that arms it and its confirmation buff,
// and the special, a lunge into a flurry of seven hits.
#include "Common/Behaviors/HeroBehaviors/Abilities_Praxton.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/HeroKit.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::Praxton {

namespace G = Kiv::Gameplay;
using namespace HeroKit;
using AttackStep::kAreaPrimary;
using AttackStep::kAreaSpecial;
using AttackStep::kAttackChainEnd;
using AttackStep::kAttackPrimary;
using AttackStep::kAttackSpecial;
using AttackStep::stepBuilder;
using AttackStep::ownerFacingDirection;
using Kiv::Base::hashFnv1a;

namespace {

// The four chain steps and the dash attack share one index, 0 to 4, across kSteps, kEffects and
// kAnimations, so an entry moved in one array has to move in the others.
constexpr const char* kChain = "Praxton_Attack_Chain";
constexpr const char* kSteps[5] = {"Praxton_Attack_Chain1", "Praxton_Attack_Chain2", "Praxton_Attack_Chain3",
                                   "Praxton_Attack_Chain4", "Praxton_DashAttack"};
constexpr const char* kPreDashEffect = "Buff_Praxton_PreDashAttack_Effect";
constexpr const char* kTrigger = "Praxton_DashAttack_Trigger";
constexpr const char* kSpecial = "Praxton_Special";

// Each id ties a step's effect to the later calls that pause and release it. The dash attack's id
// has the same value as kSpecialEffect.
constexpr uint32_t kEffects[5] = {0xeeafd730, 0xf1afdbe9, 0xf0afda56, 0xf3afdf0f, 0x4ae00a21};
constexpr uint32_t kAnimations[5] = {0x59513b73, 0x5a513d06, 0x5b513e99, 0x5c51402c, 0xc003eb1d};
constexpr uint32_t kSpecialEffect = 0x4ae00a21;
// Indexed apart from the steps: step 4 owns two paths, 3 and 4, so the dash attack's path is 5
// although its effect id is at 4.
constexpr const char* kPaths[6] = {
    "build://Effects/Characters/Vonnels/Praxton/BasicAttacks/Praxton_Attack_01/Praxton_Attack_01.pfx",
    "build://Effects/Characters/Vonnels/Praxton/BasicAttacks/Praxton_Attack_02/Praxton_Attack_02.pfx",
    "build://Effects/Characters/Vonnels/Praxton/BasicAttacks/Praxton_Attack_03/Praxton_Attack_03.pfx",
    "build://Effects/Characters/Vonnels/Praxton/BasicAttacks/Praxton_Attack_04/Praxton_Attack_04a.pfx",
    "build://Effects/Characters/Vonnels/Praxton/BasicAttacks/Praxton_Attack_04/Praxton_Attack_04b.pfx",
    "build://Effects/Characters/Vonnels/Praxton/DashAttack/Praxton_DashAttack.pfx",
};
constexpr const char* kSwingLight = "event:/Combat/VONNELS/PRAX/Combat_Prax_Swing_Light";
constexpr const char* kSwingHeavy = "event:/Combat/VONNELS/PRAX/Combat_Prax_Swing_Heavy";
constexpr float kBodyShare = 0.9f;
constexpr float kTrackerSeconds = 0.8f;
constexpr float kDashTrackerSeconds = 0.55f;
constexpr float kHitPause = 0.15f;
constexpr uint64_t kSpecialPickFlag = 0x400;

// Path and effect id are separate arguments because both blows of step 4 show different paths
// under one id.
G::PfxParams stepPfx(uint32_t path, uint32_t effect)
{
    return attackPfx(kPaths[path], &scaledSize<kAreaPrimary, 1000>, effect);
}

// An on-hit list's closing shake, freeze and pause.
void closeHit(StepList& hit, uint32_t tier, uint32_t effect)
{
    // The freeze and the effect pause take the same 0.15 so that hero and effect resume together.
    // The id must be the one the step's own pfx was started with.
    hit.shake(tier).freeze(kHitPause).pausePfx(kHitPause, effect);
}

// Steps 1 and 2: the lunge after a second aim, the effect between two waits.
void buildSwing(G::CAbility* ability, uint32_t step)
{
    G::AbilityIfParams onHit;
    initOnHit(onHit);
    // The list writes into the branch's mThen, so these steps belong to the hit and not to the
    // ability's own timeline.
    StepList hit(onHit.mThen);
    if (step == 0) {
        hit.sound(kDebugEvent).damage(&praxtonPrimaryDamage80, 0x2001);
    } else {
        hit.sound(kDebugEvent).damage(&praxtonPrimaryDamage, 0x2001).apply(knockback(0, &ownerFacingDirection));
    }
    closeHit(hit, 0, kEffects[step]);

    StepList list(ability->mTimeline);
    list.opening().animation(kAnimations[step]).sound(kDebugEvent).sound(kSwingLight).aimStandard();
    list.lunge(&praxtonLunge, step == 0 ? 0.1f : 0.2f).wait(0.1f).pfx(stepPfx(step, kEffects[step])).wait(0.1f);
    // Both filters add to one selection before the single branch, so an enemy in either shape is
    // struck. Clearing it afterwards keeps these enemies out of later steps.
    list.select(&praxtonFacingCone).select(&praxtonFrontCircle).branch(onHit).clearSelection().release(kEffects[step]);
    // Step 1 leaves tracker 1, step 2 tracker 2 and step 3 tracker 3, each for 0.8. Step 4 ends
    // the chain and leaves none.
    list.tracker(step == 0 ? "Buff_PrimaryComboTracker_1" : "Buff_PrimaryComboTracker_2", kTrackerSeconds);
    list.wait(0.1f).unlock();
}

// Step 3: the windup follows the lunge, the sounds follow the windup.
void buildHeavy(G::CAbility* ability)
{
    G::AbilityIfParams onHit;
    initOnHit(onHit);
    StepList hit(onHit.mThen);
    hit.apply(knockback(0, &ownerFacingDirection)).damage(&praxtonChainEndDamage80, 0x2001);
    closeHit(hit, 1, kEffects[2]);

    StepList list(ability->mTimeline);
    // The waits put 0.3 before the effect and 0.25 after it, so 0.55 in all before the hit check,
    // against 0.2 in steps 1 and 2.
    list.opening().animation(kAnimations[2]).aimStandard().lunge(&praxtonLunge, 0.5f).wait(0.3f);
    list.sound(kSwingLight).sound(kDebugEvent).pfx(stepPfx(2, kEffects[2])).wait(0.25f);
    list.select(&praxtonFacingCone).select(&praxtonFrontCircle).branch(onHit).clearSelection().release(kEffects[2]);
    list.tracker("Buff_PrimaryComboTracker_3", kTrackerSeconds).wait(0.1f).unlock();
}

// Step 4: two blows; the selection is kept between them, so the second
// blow also reaches everyone the first one caught.
void buildFinalStrike(G::CAbility* ability)
{
    const uint32_t effect = kEffects[3];
    G::AbilityIfParams first;
    initOnHit(first);
    StepList firstHit(first.mThen);
    firstHit.sound(kDebugEvent).damage(&praxtonChainEndDamage80, 0x2081);
    closeHit(firstHit, 1, effect);
    // The second blow needs its own branch because its damage differs: scale 1000 after the first
    // blow's 800. An enemy caught by the first blow takes both.
    G::AbilityIfParams second;
    initOnHit(second);
    StepList secondHit(second.mThen);
    secondHit.damage(&praxtonChainEndDamage, 0x40002081);
    closeHit(secondHit, 1, effect);

    StepList list(ability->mTimeline);
    list.opening().apply(ownerBuff("Buff_AbilityEffect_FinalStrikeTrigger", -1.0f, true));
    list.animation(kAnimations[3]).sound(kSwingHeavy).sound(kDebugEvent).aimStandard().lunge(&praxtonLunge, 0.3f);
    list.wait(0.2f).pfx(stepPfx(3, effect)).wait(0.1f).sound(kDebugEvent);
    // There is no clearSelection after this branch; adding one would limit the second blow to
    // enemies in reach at that moment.
    list.select(&praxtonFinalCone).select(&praxtonFrontCircle).branch(first);
    // The hero aims and lunges again between the blows, and the two waits place the second check
    // 0.2 after the first.
    list.wait(0.1f).aimStandard().lunge(&praxtonLunge, 0.2f).wait(0.1f).pfx(stepPfx(4, effect));
    // One release covers the effects of both blows, since they were started under the same id.
    list.select(&praxtonFinalCone).select(&praxtonFrontCircle).branch(second).clearSelection().release(effect);
    list.wait(0.1f).wait(0.15f).unlock();
}

// Unlike the chain steps this one makes no aimStandard call before its lunge. It applies the
// confirmation buff itself, whether or not the trigger already did.
void buildDashAttack(G::CAbility* ability)
{
    const uint32_t effect = kEffects[4];
    G::AbilityIfParams onHit;
    initOnHit(onHit);
    StepList hit(onHit.mThen);
    hit.apply(knockback(0, &ownerFacingDirection)).sound(kDebugEvent).damage(&praxtonPrimaryDamage80, 0x2003);
    closeHit(hit, 0, effect);

    StepList list(ability->mTimeline);
    list.opening().apply(ownerBuff(kPreDashEffect, -1.0f, false)).animation(kAnimations[4]);
    list.sound(kSwingLight).sound(kDebugEvent).pfx(stepPfx(5, effect)).lunge(&praxtonLunge, 0.3f).wait(0.3f);
    list.sound(kSwingLight).sound(kDebugEvent).select(&praxtonFacingCone).select(&praxtonFrontCircle).branch(onHit);
    // Leaves the same tracker as chain step 1, but for 0.55 instead of 0.8, so the time to follow
    // up is shorter.
    list.release(effect).tracker("Buff_PrimaryComboTracker_1", kDashTrackerSeconds).wait(0.1f).unlock();
}

void buildChainAbility(G::CAbility* ability)
{
    // The dash attack goes in the fifth place, after the four chain steps in order.
    buildChain(ability, {kSteps[0], kSteps[1], kSteps[2], kSteps[3], kSteps[4]});
}

void buildPreDash(G::CBuff* buff) { buildPreDashEffect(buff, 1.0f, 0.0f, 0.0f); }

// Arms the dash attack: the swap marker goes, the confirmation shows and
// the primary ability is queued at this ability's target.
void buildTrigger(G::CAbility* ability)
{
    if (!ability)
        return;
    AbilityUse::blockPrimaryWhenFacingLocked(ability);
    StepList list(ability->mTimeline);
    G::CancelBuffParams swap;
    swap.mBuff = hashFnv1a("Buff_DashMarker_AttackSwap");
    swap.mMode = 1;
    swap.mTarget = 2;
    G::QueueAbilityBlockParams queue;
    // The queue entry is the hash of "primary", not of one of this kit's definition names. The
    // trigger deals no damage of its own.
    queue.mAbility = hashFnv1a("primary");
    queue.mFlags[2] = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    list.sound(kDebugEvent).element(hashFnv1a("AB_CancelBuff"), &swap).apply(ownerBuff(kPreDashEffect, -1.0f, false));
    list.element(hashFnv1a("AB_QueueAbility"), &queue);
}

void buildSpecial(G::CAbility* ability)
{
    if (!ability)
        return;
    AbilityUse::blockSpecialWhenFacingLocked(ability);
    StepList list(ability->mTimeline);
    // The lock taken here is held through the lunge and all seven hits, until the unlock that ends
    // the timeline.
    list.lock().apply(ownerBuff("Buff_AbilityEffect_SpecialTrigger", -1.0f, true)).aimStandard();
    list.apply(ownerBuff("Buff_PlayingExclusiveAbility", -1.0f, true));
    list.apply(ownerBuff("Buff_RefundSpecialIfCanceledEarly", 0.3f, false));
    list.apply(ownerBuff("Buff_Intangibility_Duration", 0.3f, false));
    list.apply(ownerBuff("Buff_IncreaseStance", -1.0f, true));
    list.animation(hashFnv1a(kSpecial)).sound("event:/Combat/VONNELS/PRAX/Combat_Prax_Ability_Flurry");
    list.sound(kDebugEvent);
    // The nearest enemy in reach becomes the lunge's aim.
    G::SelectActorsParams pick;
    pick.setCircleFilter(&praxtonSpecialTargetCone, kSpecialPickFlag).setMaxCount(1);
    // Sorting from the hero's position and keeping one result is what makes the pick the nearest
    // enemy.
    pick.mpfnSortPoint = &praxtonSpecialSortOrigin;
    list.element(AttackStep::kSelectActorsFromFilter, &pick).lunge(&praxtonLunge, 0.2f).wait(0.2f);
    // The picked enemy served only as the lunge's aim. Dropping it here means the flurry strikes
    // it only if the hit filters find it again.
    list.ownerEvent("SpecialAbility_DamageTrigger").clearSelection();
    const G::PfxParams flurryPfx = attackPfx(
        "build://Effects/Characters/Vonnels/Praxton/Specials/Praxton_Attack_Special_01/Praxton_Attack_Special_01.pfx",
        &scaledSize<kAreaSpecial, 1000>, kSpecialEffect);
    // Six of the seven hits. Each selects afresh and clears, so an enemy can enter or leave the
    // flurry between hits. The checks come 0.1 apart, the first after the lunge's 0.2 wait and the
    // seventh 0.6 later.
    for (int hit = 0; hit < 6; ++hit) {
        G::AbilityIfParams onHit;
        initOnHit(onHit);
        StepList(onHit.mThen).sound(kDebugEvent).damage(&scaledAttribute<kAttackSpecial, 1000>, 0x2004);
        list.pfx(flurryPfx).select(&praxtonFacingCone).select(&praxtonFrontCircle).sound(kDebugEvent);
        list.branch(onHit).clearSelection().wait(0.1f);
    }
    // The seventh hit stands outside the loop because it alone adds the shake, freeze and effect
    // pause. It starts no new effect.
    G::AbilityIfParams last;
    initOnHit(last);
    StepList(last.mThen)
        .shake(0)
        .sound(kDebugEvent)
        .damage(&scaledAttribute<kAttackSpecial, 1000>, 0x2004)
        .freeze(0.1f)
        .pausePfx(0.1f, kSpecialEffect);
    list.select(&praxtonFacingCone).select(&praxtonFrontCircle).branch(last).clearSelection().wait(0.1f);
    list.wait(0.1f).release(kSpecialEffect).unlock();
}

// stepBuilder fixes the step number, which gives buildSwing the same one-argument form as the
// other builders. The tables are not const because linking takes spans of mutable records.
G::AbilityDefinitionRecord gAbilities[] = {
    {kChain, &abilityThunk<&buildChainAbility>, nullptr},
    {kSteps[0], &abilityThunk<&stepBuilder<&buildSwing, 0u>>, nullptr},
    {kSteps[1], &abilityThunk<&stepBuilder<&buildSwing, 1u>>, nullptr},
    {kSteps[2], &abilityThunk<&buildHeavy>, nullptr},
    {kSteps[3], &abilityThunk<&buildFinalStrike>, nullptr},
    {kSteps[4], &abilityThunk<&buildDashAttack>, nullptr},
};
G::BuffDefinitionRecord gBuffs[] = {{kPreDashEffect, &buffThunk<&buildPreDash>, nullptr}};
// Kept apart from gAbilities so that these two are linked after the buff.
G::AbilityDefinitionRecord gLater[] = {
    {kTrigger, &abilityThunk<&buildTrigger>, nullptr},
    {kSpecial, &abilityThunk<&buildSpecial>, nullptr},
};

// Constant-initialised, so it is already false before any start-up constructor runs and is not
// reset afterwards.
bool gbLinked = false;

// Constructing gLinker at start-up links the kit without an explicit call from elsewhere.
struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

// Shared by every lunge in the kit; the steps differ only in the duration they pass beside it.
G::ValueWord praxtonLunge(G::TimelineContext& context)
{
    return lungeValue(context, kLungeStop);
}

// The four damage callbacks pair an attack attribute with a scale: kAttackPrimary or
// kAttackChainEnd, at 800 or 1000.
G::ValueWord praxtonPrimaryDamage80(G::TimelineContext& context)
{
    return scaledAttribute<kAttackPrimary, 800>(context);
}
G::ValueWord praxtonPrimaryDamage(G::TimelineContext& context)
{
    return scaledAttribute<kAttackPrimary, 1000>(context);
}
G::ValueWord praxtonChainEndDamage80(G::TimelineContext& context)
{
    return scaledAttribute<kAttackChainEnd, 800>(context);
}
G::ValueWord praxtonChainEndDamage(G::TimelineContext& context)
{
    return scaledAttribute<kAttackChainEnd, 1000>(context);
}

// The reach is read from the hero's area attribute at each evaluation, so area bonuses lengthen
// it.
void praxtonFacingCone(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query, {filterAttribute(context, kAreaPrimary), 40.0f, 0.0f, false, kBodyShare});
}

// The same cone with about 1.2 times the reach: an area of 2.5 gives about 3.0.
void praxtonFinalCone(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query,
                  {1.1999999f * filterAttribute(context, kAreaPrimary), 40.0f, 0.0f, false, kBodyShare});
}

// A fixed circle of radius 1.0 centred 0.75 ahead, spanning from 0.25 behind the hero to 1.75 in
// front. It catches close enemies beside the cone and does not grow with the area attribute.
void praxtonFrontCircle(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query, {1.0f, 0.0f, 0.75f, false, kBodyShare});
}

// Only chooses the lunge's aim, so its reach is a fixed 5.0 and wider than the hit cone's angle.
void praxtonSpecialTargetCone(G::BlockContextRef context, G::ActorQuery& query)
{
    configureArea(context, query, {5.0f, 45.0f, 0.0f, true, kBodyShare});
}

void praxtonSpecialSortOrigin(G::BlockContextRef context, Kiv::Math::Vector3& point)
{
    G::CActor* hero = AttackStep::filterOwner(context);
    // Without an owner the point falls back to the world origin, so the sort still gets a defined
    // value.
    point = hero ? hero->getPosition() : Kiv::Math::Vector3{0.0f, 0.0f, 0.0f};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the work starts, so a nested or later call returns at once and no record is
    // linked twice.
    gbLinked = true;
    GameStatics::initialize();
    // The full qualification is needed: inside this namespace the plain name finds the function
    // being defined, which takes no arguments.
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    Kiv::Solvane::linkDefinitions(std::span<G::AbilityDefinitionRecord>(gLater));
}

} // namespace Kiv::Solvane::Praxton
