// UlveyDorsk's powers.
#include "Common/Behaviors/Upgrades/Powers_UlveyDorsk.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBlockLists.h"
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
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::UlveyDorskPowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;
using PowerShapes::dealtDamage;
using PowerShapes::preDamage;

// The masteries and affinities are arrays so that a template such as `buildDamageAffinity` can
// take one as an argument. The names held as plain pointers further down are passed at run time
// only.
constexpr char kPrimaryMastery[] = "Buff_Mastery_UlveyDorsk_001";
constexpr char kSpecialCrit[] = "Buff_Mastery_UlveyDorsk_002";
constexpr char kSpecialHit[] = "Buff_Mastery_UlveyDorsk_003";
constexpr char kHazardMastery[] = "Buff_Mastery_UlveyDorsk_004";
constexpr char kDashCooldowns[] = "Buff_Mastery_UlveyDorsk_005";
constexpr char kDashBreaker[] = "Buff_Mastery_UlveyDorsk_007";
constexpr char kBossMastery[] = "Buff_Mastery_UlveyDorsk_008";
constexpr char kChargeMastery[] = "Buff_Mastery_UlveyDorsk_009";
constexpr char kFlameAffinity[] = "Buff_Affinity_UlveyDorsk_001";
constexpr char kAstralAffinity[] = "Buff_Affinity_UlveyDorsk_002";
constexpr char kBreakPayload[] = "Buff_BroPower_UlveyDorsk_001_Payload";
constexpr char kComboPayload[] = "Buff_BroPower_UlveyDorsk_002_Payload";
constexpr const char* kGuardBreak = "Buff_Ninja_007_ShurikenBreaker_Guardbreaker";
constexpr const char* kComboUpgrade = "Buff_PermaUpgrade_BroPower_UlveyDorsk_002";
constexpr const char* kGuardBreakEffect =
    "build://Effects/Common/Ninja/Status_Effect_GuardBreak/Status_Effect_GuardBreak.pfx";
// Hashed at compile time, because `affinityTrackerBonus` needs the key on each evaluation.
constexpr uint32_t kAstralTracker = hashFnv1a("Buff_PowerCountTracker_Astral");

constexpr uint8_t kAttributeAreaPrimary = 28;
constexpr uint8_t kAttributeCritNonChainEnd = 39;
constexpr uint8_t kAttributeCritChainEnd = 40;
constexpr uint8_t kAttributeCritSpecial = 41;

constexpr uint64_t kDamagePrimary = 0x1;
constexpr uint64_t kDamageDash = 0x2;
constexpr uint64_t kDamageSpecial = 0x4;
constexpr uint64_t kDamageChainEnd = 0x80;
constexpr uint64_t kDamageNotOwn = 0x800;
// Two bits, meant for the any-of group of a filter: a hit with either one matches. In the all-of
// group a hit would need both.
constexpr uint64_t kDamageHazards = 0x8000 | 0x10000;
constexpr uint64_t kDamageFlame = 0x400000;
// Shares no bit with `kDamageSpecial`, which matters to mastery 003, whose extra hit is itself set
// off by special damage.
constexpr uint64_t kDamageExtraHit = 0x2040000;
constexpr int32_t kHudSpecial = 3;

void mastery(G::CBuff* buff) { O::power<BuffCategory::kUlvey>(buff); }
void partnerPower(G::CBuff* buff) { O::power<BuffCategory::kUlveyBro>(buff); }

// Defers the number to the time of evaluation. It is used for the tracker bonus and for the
// guard-break duration of partner power 001; the other amounts are fixed at build time.
G::TypedValue32 callbackValue(G::ValueWord (*callback)(G::EvalContext&))
{
    G::TypedValue32 value;
    value.setCallback(callback);
    return value;
}

// The slot is the attribute's own modifier slot, not a slot of the stats record. The primary area
// of mastery 001 uses slot 1, the critical chances use slot 0.
G::ModifyAttributeParams attribute(uint8_t index, uint32_t slot, float amount)
{
    G::ModifyAttributeParams params;
    params.mTargets = kTargetBearer;
    params.mMode = G::ModifyAttributeParams::kModeSlot;
    params.mAttributeIndex = index;
    params.mSlot = slot;
    params.mValue = G::makeFloatValue(amount);
    return params;
}

// Kept apart from `damageBonus` because mastery 007 needs the bare record to place it in the
// middle of a longer block list.
ModifyValueParams bonusRecord(float amount)
{
    ModifyValueParams params;
    params.setOp2(G::makeFloatValue(amount));
    return params;
}

BuildingBlockList damageBonus(float amount)
{
    const ModifyValueParams params = bonusRecord(amount);
    return blocks("BB_ModifyDamageInstance", &params);
}

// `refresh` makes the trigger restart on change. The critical chances ask for it; the primary
// area, the dash cooldowns and the guard-break effect do not.
G::BuffScript* held(G::CBuff* buff, bool refresh)
{
    G::WhileActiveTrigger active;
    if (refresh)
        active.setRestartOnChange();
    return handler(buff, active);
}

void buildPrimaryMastery(G::CBuff* buff)
{
    mastery(buff);
    // One record feeds both halves of the mastery: slot 16 the area that is held all the time,
    // slot 8 the bonus on each matching primary hit.
    const DesignRecord record = HeroPowerFrame::statsRecord(kPrimaryMastery);
    const G::ModifyAttributeParams area = attribute(kAttributeAreaPrimary, 1, HeroPowerFrame::slot(record, 16));
    add(held(buff, false), "BB_ModifyAttribute", &area);
    if (G::BuffScript* script = handler(buff, preDamage(kDamagePrimary, 0, kDamageNotOwn, true, false)))
        script->addBlocks(damageBonus(HeroPowerFrame::slot(record, 8)));
}

void buildSpecialCrit(G::CBuff* buff)
{
    mastery(buff);
    const G::ModifyAttributeParams crit = attribute(kAttributeCritSpecial, 0, HeroPowerFrame::slotOf(kSpecialCrit, 0));
    add(held(buff, true), "BB_ModifyAttribute", &crit);
}

// Answers special damage with one more hit on the same target. The extra hit's flags 0x2040000
// lack the special bit 0x4, so it does not match this trigger again.
void buildSpecialHit(G::CBuff* buff)
{
    mastery(buff);
    G::BuffScript* script = handler(buff, dealtDamage(0, kDamageSpecial, 0));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(G::makeFloatValue(HeroPowerFrame::slotOf(kSpecialHit, 8))).setDamageFlags(kDamageExtraHit);
    damage.mPerSelection = 1;
    HeroBlockLists::appendInterestDamageClear(script->mBlocks, &interest, &damage, nullptr);
}

void buildHazardMastery(G::CBuff* buff)
{
    mastery(buff);
    // The last two arguments are swapped compared with the bonuses, so this looks at damage that
    // the bearer takes. The slot is negated: on the scale where 1.0 doubles the damage, a slot of
    // 0.3 becomes -0.3 and leaves 70 percent.
    if (G::BuffScript* script = handler(buff, preDamage(0, kDamageHazards, 0, false, true)))
        script->addBlocks(damageBonus(-HeroPowerFrame::slotOf(kHazardMastery, 16)));
}

void buildDashCooldowns(G::CBuff* buff)
{
    mastery(buff);
    G::ModifyAbilityLimitParams limit = G::ModifyAbilityLimitParams::cooldowns();
    limit.setAbilityName("dash");
    limit.setFractionOfMaximum(G::makeFloatValue(HeroPowerFrame::slotOf(kDashCooldowns, 16)));
    add(held(buff, false), "BB_ModifyAbilityMaxCooldowns", &limit);
}

// Handles the hit before its damage is final, so the bonus counts for the very dash hit that
// breaks the guard. Slot 12 is the duration of the guard break, slot 8 the damage bonus.
void buildDashBreaker(G::CBuff* buff)
{
    mastery(buff);
    const DesignRecord record = HeroPowerFrame::statsRecord(kDashBreaker);
    G::BuffScript* script = handler(buff, preDamage(kDamageDash, 0, 0, true, false));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const G::ApplyBuffParams guardBreak = applyRecord(kGuardBreak, HeroPowerFrame::slot(record, 12), kTargetSelection);
    const ModifyValueParams bonus = bonusRecord(HeroPowerFrame::slot(record, 8));
    appendInterestApplyDamageClear(script->mBlocks, &interest, &guardBreak, &bonus, nullptr);
}

void buildBossMastery(G::CBuff* buff)
{
    mastery(buff);
    const float bonus = HeroPowerFrame::slotOf(kBossMastery, 8);
    // The boss test is a condition that runs on each hit, because the target is not known when the
    // definition is built. The else branch is empty: other targets take unchanged damage.
    if (G::BuffScript* script = handler(buff, preDamage(0, 0, kDamageNotOwn, true, false)))
        script->addBlocks(ifBlock(FunctionCondition::create(&targetIsBossLike), damageBonus(bonus), {}));
}

void buildChargeMastery(G::CBuff* buff)
{
    mastery(buff);
    // The mastery does not watch attacks itself. It waits for a named event, so the string has to
    // match the sender's spelling exactly.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"))) {
        G::ModifyAbilityChargeParams charge;
        charge.setAbility(hashFnv1a("special"));
        charge.setRefills(G::makeFloatValue(HeroPowerFrame::slotOf(kChargeMastery, 16)));
        charge.setGainedSlot(kHudSpecial);
        add(script, "BB_ModifyAbilityCharge", &charge);
    }
}

// The guard-break's look on its bearer and double damage taken.
void buildBreakPayload(G::CBuff* buff)
{
    // Applying the buff again while it runs extends its duration. This payload calls neither
    // `mastery` nor `partnerPower`, so it gets none of their opening steps.
    add(handler(buff, G::OnReapplyTrigger()), "BB_ExpandDuration", nullptr);
    G::PfxParams look;
    look.setPath(kGuardBreakEffect).setJoint("Chest").setColorFloat(1.0f, 0.0f, 0.75f);
    look.setAlpha(0.75f).setScale(1.5f);
    add(held(buff, false), "BB_PlayPfx", &look);
    // The bearer is the one being hit here, unlike in the masteries' bonuses: the buff sits on the
    // victim.
    if (G::BuffScript* script = handler(buff, preDamage(0, 0, kDamageNotOwn, false, true)))
        script->addBlocks(damageBonus(1.0f));
}

// Only the stats record varies with `Name`. The flame bit is fixed in the filter, so an affinity
// for another element needs its own flag as well as its own name.
template <const char* Name>
void buildDamageAffinity(G::CBuff* buff)
{
    mastery(buff);
    if (G::BuffScript* script = handler(buff, preDamage(kDamageFlame, 0, 0, true, false)))
        script->addBlocks(damageBonus(HeroPowerFrame::slotOf(Name, 8)));
}

void buildAstralAffinity(G::CBuff* buff)
{
    mastery(buff);
    if (G::BuffScript* script = handler(buff, preDamage(0, 0, kDamageNotOwn, true, false))) {
        ModifyValueParams params;
        // A callback, because the bonus depends on the trackers that the bearer holds at the
        // moment of the hit.
        params.setOp2(callbackValue(&affinityTrackerBonus));
        add(script, "BB_ModifyDamageInstance", &params);
    }
}

void buildSpecialBreaker(G::CBuff* buff)
{
    partnerPower(buff);
    G::BuffScript* script = handler(buff, preDamage(kDamageSpecial, 0, 0, true, false));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    G::ApplyBuffParams guardBreak(kGuardBreak);
    guardBreak.mTarget = kTargetSelection;
    // The duration comes from the upgrade when the block runs, whereas mastery 007 applies the
    // same buff with a number fixed at build time.
    guardBreak.mDuration = callbackValue(&UpgradeValues::ulveyDorsk1Group3);
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &guardBreak, nullptr);
}

// Both primary crit chances by the upgrade's level: 3 or more slot 19, 2
// slot 18, else slot 17.
void buildComboPayload(G::CBuff* buff)
{
    const DesignRecord record = HeroPowerFrame::statsRecord(kComboPayload);
    // Builds the pair of critical blocks for one level. Capturing by reference is fine because the
    // lambda is called only inside this function, while `record` still exists.
    auto crits = [&record](uint32_t slot) {
        BuildingBlockList list;
        for (const uint8_t index : {kAttributeCritNonChainEnd, kAttributeCritChainEnd}) {
            const G::ModifyAttributeParams params = attribute(index, 0, HeroPowerFrame::slot(record, slot));
            add(list, "BB_ModifyAttribute", &params);
        }
        return list;
    };
    const uint32_t upgrade = hashFnv1a(kComboUpgrade);
    if (G::BuffScript* script = held(buff, true)) {
        // All three levels are built in advance, and the conditions choose among them at run time.
        // The higher level is tested first: at level 2 the outer test for 3 fails and the inner
        // one picks slot 18. The other way round, level 3 would stop at the test for 2.
        BuildingBlockList lower = ifBlock(BuffStackCondition::create(upgrade, 2, 0), crits(18), crits(17));
        script->addBlocks(ifBlock(BuffStackCondition::create(upgrade, 3, 0), crits(19), std::move(lower)));
    }
    // The payload has no time limit, so this handler ends it. It reacts after the damage, which
    // lets the chain-ending hit still use the raised chance before the buff goes.
    G::PostDamageTrigger chainEnd;
    chainEnd.mFilter.mRequiredFlags = kDamageChainEnd;
    chainEnd.mFilter.mbAttackerIsBearer = 1;
    add(handler(buff, chainEnd), "BB_CancelThisBuff", nullptr);
}

// When the special is activated, the bearer gets the combo tracker that belongs to its lifetime
// buff, then the critical payload. Tracker and payload are separate buffs, both applied to the
// bearer with a duration of -1.
void buildComboPower(G::CBuff* buff)
{
    partnerPower(buff);
    G::BuffScript* script = handler(buff, G::AbilityActivateTrigger("special"));
    if (!script)
        return;
    struct Tracker {
        const char* mpLifetime;
        const char* mpTracker;
    };
    // No branch for Kettlejaw's lifetime buff.
    constexpr Tracker kTrackers[5] = {
        {"Buff_Zevrakin_LifetimeBuff", "Buff_PrimaryComboTracker_2"},
        {"Buff_Praxton_LifetimeBuff", "Buff_PrimaryComboTracker_3"},
        {"Buff_Jexamunde_LifetimeBuff", "Buff_PrimaryComboTracker_3"},
        {"Buff_Yuskavarin_LifetimeBuff", "Buff_PrimaryComboTracker_2"},
        {"Buff_UlveyDorsk_LifetimeBuff", "Buff_PrimaryComboTracker_2"},
    };
    G::IfParams ifs[5];
    // Addresses of elements of `ifs`, valid while this function runs; the append below has to come
    // before it returns.
    const G::IfParams* records[5] = {};
    for (size_t i = 0; i < 5; ++i) {
        const G::ApplyBuffParams tracker = applyRecord(kTrackers[i].mpTracker, -1.0f, kTargetBearer);
        ifs[i].mpCondition = carries(kTrackers[i].mpLifetime);
        ifs[i].mThen = blocks("BB_ApplyBuff", &tracker);
        records[i] = &ifs[i];
    }
    // Stands after the conditions, not inside one, so a bearer that matches no row of the table
    // still gets the payload.
    appendIfsThenApply(script->mBlocks, records, applyRecord(kComboPayload, -1.0f, kTargetBearer));
}

// Mutable because linking takes a non-const span. A payload is found by its name, so the name in
// its row has to equal the one given to the apply block.
G::BuffDefinitionRecord gBuffs[] = {
    {kPrimaryMastery, &buffThunk<&buildPrimaryMastery>, nullptr},
    {kSpecialCrit, &buffThunk<&buildSpecialCrit>, nullptr},
    {kSpecialHit, &buffThunk<&buildSpecialHit>, nullptr},
    {kHazardMastery, &buffThunk<&buildHazardMastery>, nullptr},
    {kDashCooldowns, &buffThunk<&buildDashCooldowns>, nullptr},
    // A marker: the hero's special reads it.
    {"Buff_Mastery_UlveyDorsk_006", &buffThunk<&mastery>, nullptr},
    {kDashBreaker, &buffThunk<&buildDashBreaker>, nullptr},
    {kBossMastery, &buffThunk<&buildBossMastery>, nullptr},
    {kChargeMastery, &buffThunk<&buildChargeMastery>, nullptr},
    {kBreakPayload, &buffThunk<&buildBreakPayload>, nullptr},
    {kFlameAffinity, &buffThunk<&buildDamageAffinity<kFlameAffinity>>, nullptr},
    {kAstralAffinity, &buffThunk<&buildAstralAffinity>, nullptr},
    {"Buff_BroPower_UlveyDorsk_001", &buffThunk<&buildSpecialBreaker>, nullptr},
    {kComboPayload, &buffThunk<&buildComboPayload>, nullptr},
    {"Buff_BroPower_UlveyDorsk_002", &buffThunk<&buildComboPower>, nullptr},
};

// Shared by the static initialiser and any later call, so the table is linked once whichever comes
// first.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Defined after `gBuffs` on purpose, as initialisation within a source file follows the order of
// definition.
const Linker gLinker;

} // namespace

// Applying and changing the damage both happen while the target is selected. The records come in
// as `void` pointers, so the compiler does not notice swapped arguments: they must follow the
// order of the block names.
void appendInterestApplyDamageClear(BuildingBlockList& list, const void* interest, const void* apply,
                                    const void* damage, const void* clear)
{
    HeroBlockLists::appendNamedBlocks(list, {{"BB_SelectActorOfInterest", interest},
                                             {"BB_ApplyBuff", apply},
                                             {"BB_ModifyDamageInstance", damage},
                                             {"BB_ClearSelection", clear}});
}

// The unconditional apply is added last. The array reference fixes the count at five, so a new row
// in the tracker table means changing this signature too.
void appendIfsThenApply(BuildingBlockList& list, const G::IfParams* const (&ifs)[5], const G::ApplyBuffParams& apply)
{
    for (const G::IfParams* record : ifs)
        add(list, "BB_If", record);
    add(list, "BB_ApplyBuff", &apply);
}

bool targetIsBossLike(G::EvalContext& context) { return HeroPowerFrame::isBossLike(context.mpFirstActor); }

G::ValueWord affinityTrackerBonus(G::EvalContext& context)
{
    // Stats are looked up by the affinity's key, and the trackers are counted on the bearer, not
    // on the target of the hit.
    return G::ValueWord::ofFloat(HeroPowerFrame::trackerBonus(
        context.getBearer(), HeroPowerFrame::recordKey(kAstralAffinity), 8, kAstralTracker));
}

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the table is handed over, so a call that came back here during linking would
    // return at once.
    gbLinked = true;
    // Without the namespace the name would resolve to this parameterless function instead of the
    // one that takes a span.
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::UlveyDorskPowers
