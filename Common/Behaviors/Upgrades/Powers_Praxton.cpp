// Praxton's powers.
#include "Common/Behaviors/Upgrades/Powers_Praxton.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane::PraxtonPowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;
using PowerShapes::dealtDamage;
using PowerShapes::preDamage;

// All but `kKillMastery` do two jobs: they name a definition in `gBuffs` and key the stats record
// that `slotOf` reads, so a rename has to reach both. They are arrays because the builder
// templates take a name as a `const char*` template argument, which may not point at a string
// literal.
constexpr char kSpecialCrit[] = "Buff_Mastery_Praxton_002";
constexpr char kSpecialDamage[] = "Buff_Mastery_Praxton_003";
constexpr char kPrimaryCrit[] = "Buff_Mastery_Praxton_004";
constexpr char kWeakened[] = "Buff_Mastery_Praxton_005";
constexpr char kExecute[] = "Buff_Mastery_Praxton_006";
constexpr char kCritDamage[] = "Buff_Mastery_Praxton_007";
constexpr char kKillMastery[] = "Buff_Mastery_Praxton_008";
constexpr char kKillPayload[] = "Buff_Mastery_Praxton_008_Payload";
constexpr char kElementalCrits[] = "Buff_Mastery_Praxton_009";
constexpr char kFlameAffinity[] = "Buff_Affinity_Praxton_001";
constexpr char kWaterAffinity[] = "Buff_Affinity_Praxton_002";

constexpr uint8_t kAttributeHealth = 0;
constexpr uint8_t kAttributeHealthMax = 1;
constexpr uint8_t kAttributeHiddenArmor = 14;
constexpr uint8_t kAttributeBarrier = 18;
constexpr uint8_t kAttributeBarrierMax = 19;
constexpr uint8_t kAttributeCritDamage = 36;
constexpr uint8_t kAttributeCritNonChainEnd = 39;
constexpr uint8_t kAttributeCritChainEnd = 40;
constexpr uint8_t kAttributeCritSpecial = 41;

// Each constant is a single bit. The elemental bits return in `kFamilies`: 0x440000 is the flame
// bit 0x400000 plus 0x40000, a bit that all six family masks share.
constexpr uint64_t kDamageSpecial = 0x4;
constexpr uint64_t kDamageCritical = 0x100;
constexpr uint64_t kDamageFlame = 0x400000;
constexpr uint64_t kDamageWater = 0x1000000;
constexpr uint64_t kDamageFinishing = 0x40000000;

// Pairs the tracker buff that the bearer must carry with the damage flags of the extra hit that
// this tracker unlocks in mastery 009.
struct Family {
    const char* mpTracker;
    uint64_t mFlags;
};
constexpr Family kFamilies[6] = {
    {"Buff_PowerCountTracker_Astral", 0xc0000},  {"Buff_PowerCountTracker_Flame", 0x440000},
    {"Buff_PowerCountTracker_Ooze", 0x4040000},  {"Buff_PowerCountTracker_Zhelk", 0x2040000},
    {"Buff_PowerCountTracker_Water", 0x1040000}, {"Buff_PowerCountTracker_Robotics", 0x40000},
};

// Also serves unchanged as the whole definition of mastery 001, for which nothing is added after
// the opening steps.
void mastery(G::CBuff* buff) { O::power<BuffCategory::kPrax>(buff); }
void partnerPower(G::CBuff* buff) { O::power<BuffCategory::kPraxBro>(buff); }

// The value holds a function, so the number is worked out from the context when it is asked for.
// Numbers passed through `makeFloatValue` are fixed while the definition is being built.
G::TypedValue32 callbackValue(G::ValueWord (*callback)(G::EvalContext&))
{
    G::TypedValue32 value;
    value.setCallback(callback);
    return value;
}

// Every attribute change of this unit goes to slot 0 of an attribute on the bearer. With
// `byStacks` the amount counts once per stack: 0.1 at three stacks gives 0.3.
G::ModifyAttributeParams attribute(uint8_t index, const G::TypedValue32& amount, bool byStacks = false)
{
    G::ModifyAttributeParams params;
    params.mTargets = kTargetBearer;
    params.mMode = G::ModifyAttributeParams::kModeSlot;
    params.mAttributeIndex = index;
    params.mSlot = 0;
    params.mValue = amount;
    params.mbMultiplyByStacks = byStacks ? 1 : 0;
    return params;
}

G::BuffScript* held(G::CBuff* buff)
{
    G::WhileActiveTrigger active;
    active.setRestartOnChange();
    return handler(buff, active);
}

BuildingBlockList damageBonus(float amount)
{
    ModifyValueParams params;
    params.setOp2(G::makeFloatValue(amount));
    return blocks("BB_ModifyDamageInstance", &params);
}

// The hit is dealt per selection, so its block has to stand between a select and a clear block.
// The initialiser runs first because it would otherwise wipe the choices made by the setters.
DealDamageParams selectionHit(const G::TypedValue32& amount, uint64_t flags)
{
    DealDamageParams damage;
    damage.initClearingBothChoices();
    damage.setAmount(amount).setDamageFlags(flags);
    damage.mPerSelection = 1;
    return damage;
}

// The table entries are built from plain functions that carry no data, so name, attribute and slot
// are template arguments: each combination becomes a builder with its own address.
template <const char* Name, uint8_t Attribute, uint32_t Slot>
void buildAttributeMastery(G::CBuff* buff)
{
    mastery(buff);
    const G::ModifyAttributeParams params = attribute(Attribute, G::makeFloatValue(HeroPowerFrame::slotOf(Name, Slot)));
    add(held(buff), "BB_ModifyAttribute", &params);
}

// `AllOf` goes into the first flag group of the filter, the bits that a hit must have. The last
// two arguments pick damage that the bearer deals, not damage it takes.
template <const char* Name, uint64_t AllOf>
void buildDamageMastery(G::CBuff* buff)
{
    mastery(buff);
    if (G::BuffScript* script = handler(buff, preDamage(AllOf, 0, 0, true, false)))
        script->addBlocks(damageBonus(HeroPowerFrame::slotOf(Name, 8)));
}

void buildPrimaryCrit(G::CBuff* buff)
{
    mastery(buff);
    const G::TypedValue32 chance = G::makeFloatValue(HeroPowerFrame::slotOf(kPrimaryCrit, 0));
    G::BuffScript* script = held(buff);
    // Primary hits draw their critical chance from one of two attributes, depending on whether
    // they end the chain. Both get the same amount, or the mastery would cover just part of the
    // combo.
    for (const uint8_t index : {kAttributeCritNonChainEnd, kAttributeCritChainEnd}) {
        const G::ModifyAttributeParams params = attribute(index, chance);
        add(script, "BB_ModifyAttribute", &params);
    }
}

void buildWeakened(G::CBuff* buff)
{
    mastery(buff);
    // The bonus is read here, once, while the threshold in slot 16 of the same record is read by
    // `targetBelowThreshold` each time the condition runs.
    const float bonus = HeroPowerFrame::slotOf(kWeakened, 8);
    if (G::BuffScript* script = handler(buff, preDamage(kDamageSpecial, 0, 0, true, false)))
        script->addBlocks(ifBlock(FunctionCondition::create(&targetBelowThreshold), damageBonus(bonus), {}));
}

void buildExecute(G::CBuff* buff)
{
    mastery(buff);
    // The finishing bit sits in the excluded group, and the hit built below carries that bit. This
    // keeps a finishing hit from setting off another one.
    G::BuffScript* script = handler(buff, preDamage(0, 0, kDamageFinishing, true, false));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    const DealDamageParams finish = selectionHit(callbackValue(&executeDamage), kDamageFinishing);
    BuildingBlockList then;
    // The order is select, damage, clear: the hit needs the selected target, and the selection
    // must not remain for later blocks.
    HeroBlockLists::appendInterestDamageClear(then, &interest, &finish, nullptr);
    script->addBlocks(ifBlock(FunctionCondition::create(&targetAtExecuteThreshold), std::move(then), {}));
}

// Holds the critical damage gained from kills. The amount follows the stack count, so it relies on
// the restart on change that `held` asks for. The new-room event cancels the whole buff, and with
// it the stacks.
void buildKillPayload(G::CBuff* buff)
{
    O::category<BuffCategory::kPrax>(buff);
    const G::ModifyAttributeParams params =
        attribute(kAttributeCritDamage, G::makeFloatValue(HeroPowerFrame::slotOf(kKillPayload, 8)), true);
    add(held(buff), "BB_ModifyAttribute", &params);
    add(handler(buff, G::CustomEventTrigger("HeroCustomEvent_NewRoomEntered")), "BB_CancelThisBuff", nullptr);
}

void buildKillMastery(G::CBuff* buff)
{
    mastery(buff);
    G::DeathTrigger kill;
    kill.requireKillerIsBearer();
    if (G::BuffScript* script = handler(buff, kill)) {
        G::ApplyBuffParams payload(kKillPayload);
        payload.mTarget = kTargetBearer;
        // A duration of -1 sets no time limit; the payload ends through its own room handler.
        payload.mDuration = G::makeFloatValue(-1.0f);
        add(script, "BB_ApplyBuff", &payload);
    }
}

// On a critical hit, each of the six families is tested on its own: the outer condition asks for
// the family's tracker, the inner one for the chance. With two trackers held the chance is
// therefore tested twice, and the crit can add no, one or two hits.
void buildElementalCrits(G::CBuff* buff)
{
    mastery(buff);
    G::BuffScript* script = handler(buff, dealtDamage(kDamageCritical, 0, 0));
    if (!script)
        return;
    const G::TypedValue32 amount = G::makeFloatValue(HeroPowerFrame::slotOf(kElementalCrits, 8));
    G::IfParams families[6];
    // These point into `families`, so that array has to stay in place until the append below has
    // used them.
    const G::IfParams* records[6] = {};
    for (size_t i = 0; i < 6; ++i) {
        const DealDamageParams hit = selectionHit(amount, kFamilies[i].mFlags);
        families[i].mpCondition = carries(kFamilies[i].mpTracker);
        families[i].mThen = ifBlock(FunctionCondition::create(&mastery009Chance), blocks("BB_DealDamage", &hit), {});
        records[i] = &families[i];
    }
    G::ActorOfInterestParams interest{0};
    appendMastery009Blocks(script->mBlocks, &interest, records, nullptr);
}

void buildSpecialCritPower(G::CBuff* buff)
{
    partnerPower(buff);
    const G::ModifyAttributeParams params = attribute(kAttributeCritSpecial, callbackValue(&UpgradeValues::praxton1Group0));
    add(held(buff), "BB_ModifyAttribute", &params);
}

// Both primary chances take their amount from the same upgrade function, the critical damage from
// another. The null check comes first because the append writes straight into `script->mBlocks`.
void buildPrimaryCritPower(G::CBuff* buff)
{
    partnerPower(buff);
    G::BuffScript* script = held(buff);
    if (!script)
        return;
    const G::ModifyAttributeParams nonChainEnd =
        attribute(kAttributeCritNonChainEnd, callbackValue(&UpgradeValues::praxton2Group0));
    const G::ModifyAttributeParams chainEnd =
        attribute(kAttributeCritChainEnd, callbackValue(&UpgradeValues::praxton2Group0));
    const G::ModifyAttributeParams damage = attribute(kAttributeCritDamage, callbackValue(&UpgradeValues::praxton2Group2));
    appendPartnerPower002Blocks(script->mBlocks, {&nonChainEnd, &chainEnd, &damage});
}

// The array is not const because linking takes a span of mutable records. A new definition takes
// effect only once it has a row here.
G::BuffDefinitionRecord gBuffs[] = {
    // The stronger critical: the hero's critical-hit buff reads it.
    {"Buff_Mastery_Praxton_001", &buffThunk<&mastery>, nullptr},
    {kSpecialCrit, &buffThunk<&buildAttributeMastery<kSpecialCrit, kAttributeCritSpecial, 0>>, nullptr},
    {kSpecialDamage, &buffThunk<&buildDamageMastery<kSpecialDamage, kDamageSpecial>>, nullptr},
    {kPrimaryCrit, &buffThunk<&buildPrimaryCrit>, nullptr},
    {kWeakened, &buffThunk<&buildWeakened>, nullptr},
    {kExecute, &buffThunk<&buildExecute>, nullptr},
    {kCritDamage, &buffThunk<&buildAttributeMastery<kCritDamage, kAttributeCritDamage, 8>>, nullptr},
    {kKillPayload, &buffThunk<&buildKillPayload>, nullptr},
    {kKillMastery, &buffThunk<&buildKillMastery>, nullptr},
    {kElementalCrits, &buffThunk<&buildElementalCrits>, nullptr},
    {kFlameAffinity, &buffThunk<&buildDamageMastery<kFlameAffinity, kDamageFlame>>, nullptr},
    {kWaterAffinity, &buffThunk<&buildDamageMastery<kWaterAffinity, kDamageWater>>, nullptr},
    {"Buff_BroPower_Praxton_001", &buffThunk<&buildSpecialCritPower>, nullptr},
    {"Buff_BroPower_Praxton_002", &buffThunk<&buildPrimaryCritPower>, nullptr},
};

// Initialised at compile time, so it already reads false if `linkDefinitions` is called while
// other static objects are still being constructed.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Has to stay below `gBuffs`: objects in one source file are initialised from top to bottom, and
// the constructor links that table.
const Linker gLinker;

// Health and barrier, and their maxima, of the other party; false without
// an attribute set.
struct Totals {
    float mHealth;
    float mMaximum;
};
// Adds the barrier to both sides, so a shield counts as health: 300 health and 100 barrier out of
// 800 and 200 give 400 of 1000. On false, `totals` is left as the caller set it.
bool totalsOf(G::EvalContext& context, Totals& totals)
{
    const auto* set = context.mpFirstActor ? G::findChild<G::CAttributeSet>(context.mpFirstActor) : nullptr;
    if (!set)
        return false;
    totals.mHealth = set->getValue(kAttributeHealth) + set->getValue(kAttributeBarrier);
    totals.mMaximum = set->getValue(kAttributeHealthMax) + set->getValue(kAttributeBarrierMax);
    return true;
}

} // namespace

bool targetBelowThreshold(G::EvalContext& context)
{
    Totals totals{};
    // No maximum: no fraction to compare, so no bonus.
    if (!totalsOf(context, totals) || totals.mMaximum == 0.0f)
        return false;
    // The comparison is strict. With slot 16 at 0.5, a total of 400 out of 1000 passes (0.5 >
    // 0.4), while exactly 500 does not.
    return HeroPowerFrame::slotOf(kWeakened, 16) > totals.mHealth / totals.mMaximum;
}

bool targetAtExecuteThreshold(G::EvalContext& context)
{
    Totals totals{};
    if (!totalsOf(context, totals))
        return false;
    // Here the threshold itself counts: with slot 16 at 0.1 and a maximum of 1000, a total of
    // exactly 100 passes. Multiplying avoids a division, so a maximum of 0 needs no separate test;
    // it passes when the total is 0 too.
    return HeroPowerFrame::slotOf(kExecute, 16) * totals.mMaximum >= totals.mHealth;
}

G::ValueWord executeDamage(G::EvalContext& context)
{
    const auto* set = context.mpFirstActor ? G::findChild<G::CAttributeSet>(context.mpFirstActor) : nullptr;
    if (!set)
        return G::ValueWord::ofFloat(0.0f);
    const float total = set->getValue(kAttributeHealth) + set->getValue(kAttributeBarrier);
    // The armour is a percentage added on top of the total: 200 total with 50 hidden armour gives
    // 200 x 0.5 + 200 = 300. The fused call rounds once.
    return G::ValueWord::ofFloat(std::fmaf(total, set->getValue(kAttributeHiddenArmor) * 0.01f, total));
}

bool mastery009Chance(G::EvalContext& context)
{
    // A roll equal to the slot succeeds.
    return HeroPowerFrame::slotOf(kElementalCrits, 0) >= PowerValues::chanceRoll(context);
}

// One selection serves all six families. It is cleared after the last one, since clearing earlier
// would leave the remaining hits without a target.
void appendMastery009Blocks(BuildingBlockList& list, const void* select, const G::IfParams* const (&families)[6],
                            const void* clear)
{
    add(list, "BB_SelectActorOfInterest", select);
    for (const G::IfParams* family : families)
        add(list, "BB_If", family);
    add(list, "BB_ClearSelection", clear);
}

// Taking a reference to an array of three makes the compiler reject a list of any other length.
void appendPartnerPower002Blocks(BuildingBlockList& list, const G::ModifyAttributeParams* const (&records)[3])
{
    for (const G::ModifyAttributeParams* record : records)
        add(list, "BB_ModifyAttribute", record);
}

UpgradeOpenings::UnitLinks links()
{
    // The two empty groups are there because this unit has buff definitions only.
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    // The qualified name is needed: a plain `linkDefinitions` would find this function, which
    // takes no arguments, and hide the outer one.
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::PraxtonPowers
