// Zevrakin's powers.
#include "Common/Behaviors/Upgrades/Powers_Zevrakin.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Powers/PowerTools.h"
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::ZevrakinPowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;
using PowerShapes::dealtDamage;
using PowerShapes::preDamage;

// The powers are built from triggers and block lists, and they work on each other through damage
// flags and named events instead of direct calls. An extra hit carries flags that the filters of
// other powers match, and the special can be marked as a dash so that dash powers answer it.
// Amounts that depend on the bearer are callbacks, defined after the table and declared in the
// header. The static gLinker hands gBuffs to the shared linker once, guarded by gbLinked.
constexpr char kStrikeMastery[] = "Buff_Mastery_Zevrakin_002";
constexpr char kShellOnStrike[] = "Buff_Mastery_Zevrakin_003";
constexpr char kShellOnSpecial[] = "Buff_Mastery_Zevrakin_004";
constexpr char kGuardBreakMastery[] = "Buff_Mastery_Zevrakin_005";
constexpr char kSpecialHitMastery[] = "Buff_Mastery_Zevrakin_006";
constexpr char kChargeMastery[] = "Buff_Mastery_Zevrakin_009";
constexpr char kElectricAffinity[] = "Buff_Affinity_Zevrakin_001";
constexpr char kNinjaAffinity[] = "Buff_Affinity_Zevrakin_002";
constexpr const char* kLightShell = "Buff_PlayerFacing_LightShell";
constexpr const char* kGuardBreak = "Buff_Ninja_007_ShurikenBreaker_Guardbreaker";
constexpr uint32_t kZhelkTracker = hashFnv1a("Buff_PowerCountTracker_Zhelk");
constexpr uint32_t kNinjaTracker = hashFnv1a("Buff_PowerCountTracker_Ninja");

constexpr uint64_t kDamageDash = 0x2;
constexpr uint64_t kDamageSpecial = 0x4;
constexpr uint64_t kDamageChainEnd = 0x80;
constexpr uint64_t kDamageNotOwn = 0x800;
constexpr uint64_t kDamagePartnerPower = 0x1000;
constexpr uint64_t kDamageNinja = 0x20000;
constexpr uint64_t kDamageElectric = 0x2000000;
// The electric bit 0x2000000 joined with 0x40000. It therefore passes the filter of
// kElectricAffinity, so the extra hit gains that bonus too.
constexpr uint64_t kDamageExtraHit = 0x2040000;
constexpr uint64_t kDamagePowerOwn = 0x40000000;
constexpr int32_t kHudSpecial = 3;
constexpr int32_t kHudTool = 5;

void mastery(G::CBuff* buff) { O::power<BuffCategory::kZev>(buff); }
void partnerPower(G::CBuff* buff) { O::power<BuffCategory::kZevBro>(buff); }

G::TypedValue32 callbackValue(G::ValueWord (*callback)(G::EvalContext&))
{
    G::TypedValue32 value;
    value.setCallback(callback);
    return value;
}

BuildingBlockList damageBonus(const G::TypedValue32& amount)
{
    ModifyValueParams params;
    params.setOp2(amount);
    return blocks("BB_ModifyDamageInstance", &params);
}

// Fills in the ability and the display slot and leaves the amount open: the caller must add it,
// with setAdd for a plain number or setRefills for a share of refills.
G::ModifyAbilityChargeParams charge(const char* ability, int32_t hud)
{
    G::ModifyAbilityChargeParams params;
    params.setAbility(hashFnv1a(ability));
    params.setGainedSlot(hud);
    return params;
}

// An extra hit of the amount and flags on the damage's target.
void appendExtraHit(G::BuffScript* script, const G::TypedValue32& amount, uint64_t flags)
{
    // Callers pass the result of handler straight in, so the null case is dealt with here once for
    // them all.
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    DealDamageParams damage;
    // Must come before the setters, since it initialises the record they write to.
    damage.initClearingBothChoices();
    damage.setAmount(amount).setDamageFlags(flags);
    damage.mPerSelection = 1;
    // The order matters: the first block selects the actor, the damage goes to that selection, and
    // the clear stops it from reaching later blocks. The clear takes no parameters, hence the
    // null.
    HeroBlockLists::appendInterestDamageClear(script->mBlocks, &interest, &damage, nullptr);
}

void buildSpecialKills(G::CBuff* buff)
{
    mastery(buff);
    G::DeathTrigger kill;
    kill.requireKillerIsBearer();
    // Narrows the trigger to kills made with the special; kills by the bearer's other abilities
    // give no tool charge.
    kill.setKillerAbility(hashFnv1a("special"));
    if (G::BuffScript* script = handler(buff, kill)) {
        G::ModifyAbilityChargeParams tool = charge("tool", kHudTool);
        tool.setAdd(1.0f);
        add(script, "BB_ModifyAbilityCharge", &tool);
    }
}

void buildStrikeMastery(G::CBuff* buff)
{
    mastery(buff);
    const float bonus = HeroPowerFrame::slotOf(kStrikeMastery, 8);
    // An extra hit flagged 0x1000 passes. One that also carries the not-own bit, 0x1800, is
    // refused.
    if (G::BuffScript* script = handler(buff, preDamage(kDamagePartnerPower, 0, kDamageNotOwn, true, false)))
        script->addBlocks(damageBonus(G::makeFloatValue(bonus)));
}

// The duration arrives as a plain function pointer that takes just the context, with no room for a
// mastery name. That is why each shell mastery has its own small callback around shellDuration.
void applyShell(G::BuffScript* script, G::ValueWord (*duration)(G::EvalContext&))
{
    if (!script)
        return;
    G::ApplyBuffParams shell(kLightShell);
    shell.mTarget = kTargetBearer;
    shell.mDuration = callbackValue(duration);
    add(script, "BB_ApplyBuff", &shell);
}

void buildShellOnStrike(G::CBuff* buff)
{
    mastery(buff);
    applyShell(handler(buff, dealtDamage(kDamagePartnerPower, 0, 0)), &lightShellDuration003);
}

void buildShellOnSpecial(G::CBuff* buff)
{
    mastery(buff);
    applyShell(handler(buff, G::AbilityActivateTrigger("special")), &lightShellDuration004);
}

void buildGuardBreakMastery(G::CBuff* buff)
{
    mastery(buff);
    // Read while the builder runs and used as it stands; unlike the shell durations it is not
    // scaled by the bearer's light factor.
    const float seconds = HeroPowerFrame::slotOf(kGuardBreakMastery, 12);
    if (G::BuffScript* script = handler(buff, dealtDamage(kDamagePartnerPower, 0, 0))) {
        G::ActorOfInterestParams interest{0};
        // Aimed at the selection, so it relies on the interest block being placed before it in the
        // same list.
        const G::ApplyBuffParams guardBreak = applyRecord(kGuardBreak, seconds, kTargetSelection);
        HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &guardBreak, nullptr);
    }
}

void buildSpecialHitMastery(G::CBuff* buff)
{
    mastery(buff);
    const float amount = HeroPowerFrame::slotOf(kSpecialHitMastery, 8);
    // The extra hit is given 0x2040000, which lacks the special bit 0x4, so its flags do not match
    // this filter and it does not set off another hit.
    appendExtraHit(handler(buff, dealtDamage(0, kDamageSpecial, 0)), G::makeFloatValue(amount), kDamageExtraHit);
}

// The event name is a template argument and so has to be a named array such as kDashStart, not a
// literal. The event goes to the bearer, where handlers for the dash's own start and end will hear
// it.
template <const char* Event>
BuildingBlockList buffEvent()
{
    G::CustomBuffEventParams event;
    event.mEvent = hashFnv1a(Event);
    event.mTarget = kTargetBearer;
    return blocks("BB_CustomBuffEvent", &event);
}

constexpr char kDashStart[] = "OnDashStart";
constexpr char kDashEnd[] = "OnDashEnd";

void buildSpecialAsDash(G::CBuff* buff)
{
    mastery(buff);
    // Done before the damage is dealt, because the flag has to be on the record by the time
    // filters on dealt damage look at it. buildDashStrike is one that then matches.
    if (G::BuffScript* script = handler(buff, preDamage(kDamageSpecial, 0, 0, true, false))) {
        G::CallbackBlockParams mark{&markSpecialAsDash};
        add(script, "BB_Callback", &mark);
    }
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnSpecialStart")))
        script->addBlocks(buffEvent<kDashStart>());
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnSpecialEnd")))
        script->addBlocks(buffEvent<kDashEnd>());
}

void buildDashStrike(G::CBuff* buff)
{
    mastery(buff);
    // The amount comes from the same callback as that of buildChainEndStrike, so a change to it
    // moves both. The new hit carries 0x1000 and no dash bit, so it does not match this filter
    // again.
    appendExtraHit(handler(buff, dealtDamage(kDamageDash, 0, 0)), callbackValue(&UpgradeValues::zevrakin1Group2),
                   kDamagePartnerPower);
}

void buildChargeMastery(G::CBuff* buff)
{
    mastery(buff);
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"))) {
        G::ModifyAbilityChargeParams special = charge("special", kHudSpecial);
        // Evaluated when the event fires, so the refill follows the bearer's factor at that
        // moment.
        special.setRefills(callbackValue(&specialChargeFromCooldown));
        add(script, "BB_ModifyAbilityCharge", &special);
    }
}

// The mask and the callback are both compile-time arguments, which lets one builder give a
// separate thunk to each affinity. The filter has no excluded bits, so not-own damage of the right
// kind gets the bonus as well.
template <uint64_t AllOf, G::ValueWord (*Bonus)(G::EvalContext&)>
void buildTrackerAffinity(G::CBuff* buff)
{
    mastery(buff);
    if (G::BuffScript* script = handler(buff, preDamage(AllOf, 0, 0, true, false)))
        script->addBlocks(damageBonus(callbackValue(Bonus)));
}

void buildChainEndStrike(G::CBuff* buff)
{
    partnerPower(buff);
    // Chain-end hits that already stem from a power (0x40000000) or are not the hero's own are
    // refused. The added hit has no chain-end bit 0x80, which keeps it from matching here.
    appendExtraHit(handler(buff, dealtDamage(kDamageChainEnd, 0, kDamagePowerOwn | kDamageNotOwn)),
                   callbackValue(&UpgradeValues::zevrakin1Group2), kDamagePartnerPower);
}

void buildSpecialCharges(G::CBuff* buff)
{
    partnerPower(buff);
    // Reapplied (a new level of its upgrade), the charges follow at once.
    G::DelayedApplyTrigger delayed(1.0f);
    delayed.setRestartOnChange();
    if (G::BuffScript* script = handler(buff, delayed)) {
        G::ModifyAbilityLimitParams charges;
        charges.setAbilityName("special");
        // A callback, so that a restart of the trigger works out the number for the new level and
        // does not repeat the old one.
        charges.setAdd(callbackValue(&UpgradeValues::zevrakin2Group4));
        add(script, "BB_ModifyAbilityMaxCharges", &charges);
    }
}

// Names used a second time in the code are constants, so that the record looked up and the name
// registered cannot drift apart; the others appear just here.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Mastery_Zevrakin_001", &buffThunk<&buildSpecialKills>, nullptr},
    {kStrikeMastery, &buffThunk<&buildStrikeMastery>, nullptr},
    {kShellOnStrike, &buffThunk<&buildShellOnStrike>, nullptr},
    {kShellOnSpecial, &buffThunk<&buildShellOnSpecial>, nullptr},
    {kGuardBreakMastery, &buffThunk<&buildGuardBreakMastery>, nullptr},
    {kSpecialHitMastery, &buffThunk<&buildSpecialHitMastery>, nullptr},
    {"Buff_Mastery_Zevrakin_007", &buffThunk<&buildSpecialAsDash>, nullptr},
    {"Buff_Mastery_Zevrakin_008", &buffThunk<&buildDashStrike>, nullptr},
    {kChargeMastery, &buffThunk<&buildChargeMastery>, nullptr},
    {kElectricAffinity, &buffThunk<&buildTrackerAffinity<kDamageElectric, &affinityTrackerBonus001>>, nullptr},
    {kNinjaAffinity, &buffThunk<&buildTrackerAffinity<kDamageNinja, &affinityTrackerBonus002>>, nullptr},
    {"Buff_BroPower_Zevrakin_001", &buffThunk<&buildChainEndStrike>, nullptr},
    {"Buff_BroPower_Zevrakin_002", &buffThunk<&buildSpecialCharges>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Declared after the table its constructor links, as initialisation in a source file follows the
// order of declaration.
const Linker gLinker;

// Shared by both shell callbacks: 3 seconds in slot 12 and a light factor of 1.5 give 4.5 seconds.
G::ValueWord shellDuration(G::EvalContext& context, const char* mastery)
{
    const float seconds = HeroPowerFrame::slotOf(mastery, 12);
    return G::ValueWord::ofFloat(seconds * HeroPowerFrame::eternalLightFactor(context.getBearer()));
}

} // namespace

G::ValueWord lightShellDuration003(G::EvalContext& context) { return shellDuration(context, kShellOnStrike); }
G::ValueWord lightShellDuration004(G::EvalContext& context) { return shellDuration(context, kShellOnSpecial); }

void markSpecialAsDash(G::EvalContext& context)
{
    // The context holds the record as a const void pointer, so the cast is needed to write to it.
    // Without a damage record nothing happens.
    if (auto* damage = static_cast<G::DamageRecord*>(const_cast<void*>(context.mpDamageRecord)))
        damage->mFlags |= kDamageDash;
}

G::ValueWord specialChargeFromCooldown(G::EvalContext& context)
{
    const float amount = HeroPowerFrame::slotOf(kChargeMastery, 16);
    // The slot is read on each evaluation, so the record and the factor are both current when the
    // charge is given.
    return G::ValueWord::ofFloat(amount * RunModifiers::specialsFactor(context.getBearer()));
}

G::ValueWord affinityTrackerBonus001(G::EvalContext& context)
{
    // Slot 8 is the bonus per tracker stack; the tracker's hash decides which power count is used.
    return G::ValueWord::ofFloat(HeroPowerFrame::trackerBonus(context.getBearer(),
                                                              HeroPowerFrame::recordKey(kElectricAffinity), 8,
                                                              kZhelkTracker));
}

G::ValueWord affinityTrackerBonus002(G::EvalContext& context)
{
    return G::ValueWord::ofFloat(
        HeroPowerFrame::trackerBonus(context.getBearer(), HeroPowerFrame::recordKey(kNinjaAffinity), 8, kNinjaTracker));
}

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set ahead of the linking, so a second call finds it and returns.
    gbLinked = true;
    // Qualified to reach the outer function, which the one being defined here would otherwise
    // hide.
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::ZevrakinPowers
