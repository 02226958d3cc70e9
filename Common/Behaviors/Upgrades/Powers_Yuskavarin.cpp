// Yuskavarin's powers.
#include "Common/Behaviors/Upgrades/Powers_Yuskavarin.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::YuskavarinPowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;
using PowerShapes::preDamage;

// Each builder runs its family's opening through mastery or partnerPower, then hangs block lists
// on the buff's triggers through handler. Amounts reach the blocks in two ways: design slots are
// read once while the builder runs, and callbacks are stored so that the value is worked out later
// from an EvalContext, where the bearer is known. The gBuffs table pairs names with builders.
// gLinker passes that table on at static initialisation, and gbLinked makes later calls of
// linkDefinitions return at once.
constexpr char kKillMastery[] = "Buff_Mastery_Yuskavarin_001";
constexpr char kKillPayload[] = "Buff_Mastery_Yuskavarin_001_Payload";
constexpr char kElementMastery[] = "Buff_Mastery_Yuskavarin_002";
constexpr char kSpecialMastery[] = "Buff_Mastery_Yuskavarin_003";
constexpr char kPrimaryMastery[] = "Buff_Mastery_Yuskavarin_004";
constexpr char kMultiHitMastery[] = "Buff_Mastery_Yuskavarin_006";
constexpr char kOwnDamageMastery[] = "Buff_Mastery_Yuskavarin_007";
constexpr char kHazardMastery[] = "Buff_Mastery_Yuskavarin_008";
constexpr char kDashMastery[] = "Buff_Mastery_Yuskavarin_009";
constexpr char kWaterAffinity[] = "Buff_Affinity_Yuskavarin_001";
constexpr char kTrackerAffinity[] = "Buff_Affinity_Yuskavarin_002";
constexpr uint32_t kAstralTracker = hashFnv1a("Buff_PowerCountTracker_Astral");

constexpr uint8_t kAttributeMoveSpeed = 2;
constexpr uint8_t kAttributeAreaPrimary = 28;
constexpr uint8_t kAttributeAreaSpecial = 29;
constexpr uint8_t kAttributeMultiHit = 38;
constexpr uint32_t kSlotFlat = 0;
constexpr uint32_t kSlotFraction = 1;

constexpr uint64_t kDamagePrimary = 0x1;
// Mostly an exclusion bit, but the template arguments of kOwnDamageMastery pass it as the any-of
// mask, so that mastery's bonus goes to hits that carry it.
constexpr uint64_t kDamageNotOwn = 0x800;
// Two separate bits, 0x18000 together. They belong in the any-of mask, where either one is enough;
// in the all-of mask a hit would need both.
constexpr uint64_t kDamageHazards = 0x8000 | 0x10000;
constexpr uint64_t kDamageElemental = 0x40000;
constexpr uint64_t kDamageWater = 0x1000000;
constexpr uint64_t kDamageFollowUp = 0x10000000;
constexpr int32_t kHudSpecial = 3;

void mastery(G::CBuff* buff) { O::power<BuffCategory::kYusk>(buff); }
void partnerPower(G::CBuff* buff) { O::power<BuffCategory::kYuskBro>(buff); }

G::TypedValue32 callbackValue(G::ValueWord (*callback)(G::EvalContext&))
{
    G::TypedValue32 value;
    value.setCallback(callback);
    return value;
}

// Takes the amount as a TypedValue32, so a design constant and a callback fit alike. With byStacks
// the block multiplies the amount by the buff's stacks: an amount of 1 at 3 stacks gives 3.
BuildingBlockList attribute(uint8_t index, uint32_t slot, const G::TypedValue32& amount, bool byStacks = false)
{
    G::ModifyAttributeParams params;
    params.mTargets = kTargetBearer;
    params.mMode = G::ModifyAttributeParams::kModeSlot;
    params.mAttributeIndex = index;
    params.mSlot = slot;
    params.mValue = amount;
    params.mbMultiplyByStacks = byStacks ? 1 : 0;
    return blocks("BB_ModifyAttribute", &params);
}

BuildingBlockList damageBonus(const G::TypedValue32& amount)
{
    ModifyValueParams params;
    params.setOp2(amount);
    return blocks("BB_ModifyDamageInstance", &params);
}

// Blocks of a WhileActiveTrigger. Set refresh when the amount is a callback whose result can
// change while the buff stays on, as the partner powers do; a fixed slot amount has nothing to
// refresh. The list is moved from, and it is dropped if handler returns null.
void addHeld(G::CBuff* buff, BuildingBlockList list, bool refresh = false)
{
    G::WhileActiveTrigger active;
    if (refresh)
        active.setRestartOnChange();
    if (G::BuffScript* script = handler(buff, active))
        script->addBlocks(std::move(list));
}

void addDamage(G::CBuff* buff, const G::PreDamageTrigger& trigger, BuildingBlockList list)
{
    if (G::BuffScript* script = handler(buff, trigger))
        script->addBlocks(std::move(list));
}

// Reads the slot at the time of the call, so the built definition carries a constant and no link
// back to the record.
G::TypedValue32 slotValue(const DesignRecord& record, uint32_t slot)
{
    return G::makeFloatValue(HeroPowerFrame::slot(record, slot));
}

// A damage bonus of slot 8 on the bearer's own hits of the filter.
template <const char* Name, uint64_t AllOf, uint64_t AnyOf, uint64_t NoneOf>
void buildDamageMastery(G::CBuff* buff)
{
    // The name is a template argument, which a string literal cannot be, so callers pass one of
    // the named arrays above. For kWaterAffinity the all-of mask is 0x1000000: a hit with flags
    // 0x1000001 gets the bonus, one with 0x1 does not.
    mastery(buff);
    addDamage(buff, preDamage(AllOf, AnyOf, NoneOf, true, false),
              damageBonus(slotValue(HeroPowerFrame::statsRecord(Name), 8)));
}

void buildKillPayload(G::CBuff* buff)
{
    // Slot 16 feeds both the speed fraction and the damage bonus, so a change to that one design
    // entry moves both.
    const DesignRecord record = HeroPowerFrame::statsRecord(kKillPayload);
    addHeld(buff, attribute(kAttributeMoveSpeed, kSlotFraction, slotValue(record, 16)));
    addDamage(buff, preDamage(0, 0, kDamageNotOwn, true, false), damageBonus(slotValue(record, 16)));
    // A further kill reapplies the payload while it runs, and this block lengthens the running
    // one.
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
}

void buildKillMastery(G::CBuff* buff)
{
    mastery(buff);
    G::DeathTrigger kill;
    // Set before handler receives the trigger; without it the deaths would not be limited to the
    // bearer's own kills.
    kill.requireKillerIsBearer();
    if (G::BuffScript* script = handler(buff, kill)) {
        G::ApplyBuffParams payload(kKillPayload);
        payload.mTarget = kTargetBearer;
        // A callback, because the duration scales with a factor of the bearer that is not known
        // while the definition is built.
        payload.mDuration = callbackValue(&payloadDuration);
        add(script, "BB_ApplyBuff", &payload);
    }
}

void buildSpecialMastery(G::CBuff* buff)
{
    mastery(buff);
    const DesignRecord record = HeroPowerFrame::statsRecord(kSpecialMastery);
    addHeld(buff, attribute(kAttributeAreaSpecial, kSlotFraction, slotValue(record, 16)));
    // Nothing is timed or counted here: the refill follows a named event raised elsewhere, so the
    // string must match the raiser's exactly.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"))) {
        G::ModifyAbilityChargeParams charge;
        charge.setAbility(hashFnv1a("special"));
        charge.setRefills(slotValue(record, 17));
        charge.setGainedSlot(kHudSpecial);
        add(script, "BB_ModifyAbilityCharge", &charge);
    }
}

void buildPrimaryMastery(G::CBuff* buff)
{
    mastery(buff);
    const DesignRecord record = HeroPowerFrame::statsRecord(kPrimaryMastery);
    addHeld(buff, attribute(kAttributeAreaPrimary, kSlotFraction, slotValue(record, 16)));
    // Requires the primary bit and refuses the not-own bit: flags 0x1 pass, 0x801 do not. The area
    // above comes from slot 16, this bonus from slot 8.
    addDamage(buff, preDamage(kDamagePrimary, 0, kDamageNotOwn, true, false), damageBonus(slotValue(record, 8)));
}

void buildMultiHitMastery(G::CBuff* buff)
{
    mastery(buff);
    const DesignRecord record = HeroPowerFrame::statsRecord(kMultiHitMastery);
    // The sole attribute here that grows with the stacks, and it goes to the flat slot, since it
    // adds a count and not a fraction.
    addHeld(buff, attribute(kAttributeMultiHit, kSlotFlat, slotValue(record, 0), true));
}

void buildHazardMastery(G::CBuff* buff)
{
    mastery(buff);
    // The design slot holds a positive reduction and the block adds a bonus, hence the minus sign:
    // 0.2 in the record becomes a bonus of -0.2.
    const float reduction = HeroPowerFrame::slotOf(kHazardMastery, 16);
    // The last two arguments are swapped against the other builders: the bearer is the one hit
    // here, not the one who deals the damage.
    addDamage(buff, preDamage(0, kDamageHazards, 0, false, true), damageBonus(G::makeFloatValue(-reduction)));
}

void buildDashMastery(G::CBuff* buff)
{
    mastery(buff);
    G::ModifyAbilityLimitParams limit = G::ModifyAbilityLimitParams::cooldowns();
    limit.setAbilityName("dash");
    limit.setFractionOfMaximum(G::makeFloatValue(HeroPowerFrame::slotOf(kDashMastery, 16)));
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger()))
        add(script, "BB_ModifyAbilityMaxCooldowns", &limit);
}

void buildTrackerAffinity(G::CBuff* buff)
{
    mastery(buff);
    addDamage(buff, preDamage(0, 0, kDamageNotOwn, true, false), damageBonus(callbackValue(&affinityTrackerBonus)));
}

void buildFirstPartnerPower(G::CBuff* buff)
{
    partnerPower(buff);
    // The callback depends on the upgrade level, so the held attribute is restarted on a change;
    // otherwise it would keep the amount of the earlier level.
    addHeld(buff, attribute(kAttributeAreaPrimary, kSlotFraction, callbackValue(&UpgradeValues::yuskavarin1Group4)),
            true);
    addDamage(buff, preDamage(kDamagePrimary, 0, kDamageNotOwn, true, false),
              damageBonus(callbackValue(&UpgradeValues::yuskavarin1Group2)));
}

void buildSecondPartnerPower(G::CBuff* buff)
{
    partnerPower(buff);
    addHeld(buff, attribute(kAttributeMultiHit, kSlotFlat, callbackValue(&UpgradeValues::yuskavarin2Group0)), true);
}

// Not const, because linkDefinitions takes a span of mutable records. The table order is the link
// order, and links() hands out this same array.
G::BuffDefinitionRecord gBuffs[] = {
    {kKillPayload, &buffThunk<&buildKillPayload>, nullptr},
    {kKillMastery, &buffThunk<&buildKillMastery>, nullptr},
    {kElementMastery, &buffThunk<&buildDamageMastery<kElementMastery, 0, kDamageElemental, 0>>, nullptr},
    {kSpecialMastery, &buffThunk<&buildSpecialMastery>, nullptr},
    {kPrimaryMastery, &buffThunk<&buildPrimaryMastery>, nullptr},
    // Luck: the chance roll reads it.
    {"Buff_Mastery_Yuskavarin_005", &buffThunk<&mastery>, nullptr},
    {kMultiHitMastery, &buffThunk<&buildMultiHitMastery>, nullptr},
    {kOwnDamageMastery, &buffThunk<&buildDamageMastery<kOwnDamageMastery, 0, kDamageNotOwn, kDamageFollowUp>>, nullptr},
    {kHazardMastery, &buffThunk<&buildHazardMastery>, nullptr},
    {kDashMastery, &buffThunk<&buildDashMastery>, nullptr},
    {kWaterAffinity, &buffThunk<&buildDamageMastery<kWaterAffinity, kDamageWater, 0, 0>>, nullptr},
    {kTrackerAffinity, &buffThunk<&buildTrackerAffinity>, nullptr},
    {"Buff_BroPower_Yuskavarin_001", &buffThunk<&buildFirstPartnerPower>, nullptr},
    {"Buff_BroPower_Yuskavarin_002", &buffThunk<&buildSecondPartnerPower>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Stays below gBuffs: dynamic initialisation within one source file runs in order of declaration,
// and this constructor uses the table.
const Linker gLinker;

} // namespace

G::ValueWord payloadDuration(G::EvalContext& context)
{
    const float seconds = HeroPowerFrame::slotOf(kKillMastery, 12);
    // With 4 seconds in slot 12 and a factor of 1.5 the payload lasts 6 seconds. The slot is that
    // of the mastery, not of the payload's own record.
    return G::ValueWord::ofFloat(seconds * HeroPowerFrame::eternalLightFactor(context.getBearer()));
}

G::ValueWord affinityTrackerBonus(G::EvalContext& context)
{
    return G::ValueWord::ofFloat(HeroPowerFrame::trackerBonus(
        context.getBearer(), HeroPowerFrame::recordKey(kTrackerAffinity), 8, kAstralTracker));
}

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the call below, so that a repeated call, from the static object or by hand, does
    // not link the table twice.
    gbLinked = true;
    // The qualified name is needed: inside this namespace the function without parameters hides
    // the outer one that takes a span.
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::YuskavarinPowers
