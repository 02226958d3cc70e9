// Kettlejaw's powers.
#include "Common/Behaviors/Upgrades/Powers_Kettlejaw.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Upgrades/HeroPowerFrame.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::KettlejawPowers {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;
using PowerShapes::preDamage;

// Builds the buff definitions for one hero's masteries, affinities and partner powers, and links
// them once during static initialisation. Each builder runs its family's opening steps, asks for a
// handler on a trigger and adds blocks to the script it gets; four masteries stop after the
// opening steps and act as markers. Constant numbers are read from design rows while building.
// Values that depend on the bearer are handed over as callbacks, defined after the table, and
// worked out when the blocks run. Some numbers come from rows named after other heroes, so an edit
// to such a row reaches this hero too.
constexpr char kInvulnerabilityMastery[] = "Buff_Mastery_Kettlejaw_002";
constexpr const char* kGuardBreak = "Buff_Ninja_007_ShurikenBreaker_Guardbreaker";
constexpr const char* kGuardBreakPower = "Buff_BroPower_Kettlejaw_002";
constexpr const char* kGuardBreakUpgrade = "Buff_PermaUpgrade_BroPower_Kettlejaw_002";
// Hashed at compile time; the tracker is looked up by this number, so the text must match the
// tracker buff's name exactly.
constexpr uint32_t kZhelkTracker = hashFnv1a("Buff_PowerCountTracker_Zhelk");
constexpr uint32_t kRoboticsTracker = hashFnv1a("Buff_PowerCountTracker_Robotics");
constexpr uint32_t kBossDefeated = 0x747d18ad; // BossDefeatedEvent
constexpr const char* kHealEffect =
    "build://Effects/Prototyping/FromEmberwake/Ability_Heal_Instant/Ability_Heal_Instant.pfx";

// Critical chance is split over two attributes, one for chain-ending hits and one for the rest, so
// a change meant for all primary hits has to touch both.
constexpr uint8_t kAttributeCritNonChainEnd = 39;
constexpr uint8_t kAttributeCritChainEnd = 40;

constexpr uint64_t kDamageDash = 0x2;
constexpr uint64_t kDamageTool = 0x8;
constexpr uint64_t kDamageChainEnd = 0x80;
constexpr uint64_t kDamageNotOwn = 0x800;
// Two bits in one mask, 0x8000 | 0x10000 = 0x18000, so that one handler covers both kinds of
// hazard.
constexpr uint64_t kDamageHazards = 0x8000 | 0x10000;
constexpr uint64_t kDamageElemental = 0x40000;
constexpr uint64_t kDamageElectric = 0x2000000;

void mastery(G::CBuff* buff) { O::power<BuffCategory::kKettlejaw>(buff); }
void partnerPower(G::CBuff* buff) { O::power<BuffCategory::kKettlejawBro>(buff); }

G::TypedValue32 callbackValue(G::ValueWord (*callback)(G::EvalContext&))
{
    G::TypedValue32 value;
    value.setCallback(callback);
    return value;
}

// Takes a typed value, not a float, so the same block can hold a number fixed at build time or a
// callback evaluated for each hit.
BuildingBlockList damageBonus(const G::TypedValue32& amount)
{
    ModifyValueParams params;
    params.setOp2(amount);
    return blocks("BB_ModifyDamageInstance", &params);
}

void buildDashAsChainEnd(G::CBuff* buff)
{
    mastery(buff);
    // The mark is set in the pre-damage step, so whatever reads the flags later in that hit sees a
    // chain end.
    if (G::BuffScript* script = handler(buff, preDamage(kDamageDash, 0, 0, true, false))) {
        G::CallbackBlockParams mark{&markDashAsChainEnd};
        add(script, "BB_Callback", &mark);
    }
}

void buildInvulnerability(G::CBuff* buff)
{
    mastery(buff);
    if (G::BuffScript* script = handler(buff, G::AbilityActivateTrigger("special"))) {
        G::ApplyBuffParams shield("Buff_Ability_Common_003_Invulnerability_Payload");
        shield.mTarget = kTargetBearer;
        // The duration is a callback because it includes a factor of the bearer, which is not
        // known while the definition is being built.
        shield.mDuration = callbackValue(&invulnerabilityDuration);
        add(script, "BB_ApplyBuff", &shield);
    }
}

void buildHazardMastery(G::CBuff* buff)
{
    mastery(buff);
    const float reduction = HeroPowerFrame::slotOf("Buff_Mastery_Yuskavarin_008", 16);
    // The last two arguments are the reverse of those in the other preDamage handlers of this
    // unit, which raise damage. The value is negated so that the shared bonus block lowers the
    // damage: a row value of 0.25 is passed as -0.25.
    if (G::BuffScript* script = handler(buff, preDamage(0, kDamageHazards, 0, false, true)))
        script->addBlocks(damageBonus(G::makeFloatValue(-reduction)));
}

void buildDashCooldowns(G::CBuff* buff)
{
    mastery(buff);
    // Starts from the cooldown variant of the limit record, then narrows it to the dash. The row
    // value is a fraction of the maximum, not a number of seconds.
    G::ModifyAbilityLimitParams limit = G::ModifyAbilityLimitParams::cooldowns();
    limit.setAbilityName("dash");
    limit.setFractionOfMaximum(G::makeFloatValue(HeroPowerFrame::slotOf("Buff_Mastery_Yuskavarin_009", 16)));
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger()))
        add(script, "BB_ModifyAbilityMaxCooldowns", &limit);
}

void buildPrimaryCrits(G::CBuff* buff)
{
    mastery(buff);
    const float chance = HeroPowerFrame::slotOf("Buff_Mastery_Praxton_004", 0);
    G::WhileActiveTrigger active;
    // The script is set to restart on change, unlike the dash cooldown's, which uses the plain
    // trigger.
    active.setRestartOnChange();
    G::BuffScript* script = handler(buff, active);
    if (!script)
        return;
    // Both attributes receive the same chance in slot 0. The record is made anew on each pass, so
    // nothing carries over from one attribute to the next.
    for (const uint8_t attribute : {kAttributeCritNonChainEnd, kAttributeCritChainEnd}) {
        G::ModifyAttributeParams params;
        params.mTargets = kTargetBearer;
        params.mMode = G::ModifyAttributeParams::kModeSlot;
        params.mAttributeIndex = attribute;
        params.mSlot = 0;
        params.mValue = G::makeFloatValue(chance);
        add(script, "BB_ModifyAttribute", &params);
    }
}

void buildBossMastery(G::CBuff* buff)
{
    mastery(buff);
    const float bonus = HeroPowerFrame::slotOf("Buff_Mastery_UlveyDorsk_008", 8);
    if (G::BuffScript* script = handler(buff, preDamage(0, 0, kDamageNotOwn, true, false)))
        script->addBlocks(
            ifBlock(FunctionCondition::create(&targetIsBossLike), damageBonus(G::makeFloatValue(bonus)), {}));
}

// The bonus is a template parameter, so each affinity compiles to its own builder with the plain
// signature that buffThunk needs. It stays a callback because the tracker's count can change while
// the buff is active.
template <uint64_t AllOf, G::ValueWord (*Bonus)(G::EvalContext&)>
void buildTrackerAffinity(G::CBuff* buff)
{
    mastery(buff);
    if (G::BuffScript* script = handler(buff, preDamage(AllOf, 0, 0, true, false)))
        script->addBlocks(damageBonus(callbackValue(Bonus)));
}

void buildBossReward(G::CBuff* buff)
{
    partnerPower(buff);
    G::BuffScript* script = handler(buff, G::CustomEventTrigger::fromHash(kBossDefeated));
    if (!script)
        return;
    G::ApplyBuffParams raise;
    // The buff to apply is chosen when the event fires, not here, so the power raised can differ
    // from one boss to the next.
    raise.mBuff.setCallback(&PowerUpgrades::pickedPower);
    raise.mTarget = kTargetBearer;
    raise.mDuration = G::makeFloatValue(-1.0f);
    BuildingBlockList levelUp = blocks("BB_ApplyBuff", &raise);
    G::PfxParams heal;
    heal.setPath(kHealEffect).setJoint("Chest");
    heal.mExtraFlag = 0;
    // Only the healing visual is played in this branch; no block here restores health.
    add(levelUp, "BB_PlayPfx", &heal);
    // The condition keeps pickedPower from being asked for a power when none can be upgraded.
    script->addBlocks(ifBlock(FunctionCondition::create(&PowerUpgrades::hasUpgradable), std::move(levelUp), {}));
    G::ApplyBuffParams currency = applyRecord("Buff_Currency_Gained_FromMisc", 0.1f, kTargetBearer);
    currency.mIntParam1.setCallback(&bossRewardCurrency);
    // Added to the script itself and not to the branch above, so the currency is granted even when
    // there is no power left to raise.
    add(script, "BB_ApplyBuff", &currency);
}

// The guard-break by the upgrade's level: 3 or more slot 15, 2 slot 14,
// else slot 13.
void buildToolGuardBreak(G::CBuff* buff)
{
    partnerPower(buff);
    // Read once and captured by reference in the lambda below, which is used only while this
    // function runs.
    const DesignRecord record = HeroPowerFrame::statsRecord(kGuardBreakPower);
    G::BuffScript* script = handler(buff, preDamage(kDamageTool, 0, 0, true, false));
    if (!script)
        return;
    auto apply = [&record](uint32_t slot) {
        const G::ApplyBuffParams guardBreak =
            applyRecord(kGuardBreak, HeroPowerFrame::slot(record, slot), kTargetSelection);
        return blocks("BB_ApplyBuff", &guardBreak);
    };
    const uint32_t upgrade = hashFnv1a(kGuardBreakUpgrade);
    // The inner choice is built first because it becomes the outer else branch. The test for 3 has
    // to come before the test for 2: a stack of 3 also passes the lower test and would get slot 14
    // instead of 15.
    BuildingBlockList second = ifBlock(BuffStackCondition::create(upgrade, 2, 0), apply(14), apply(13));
    G::IfParams branch;
    branch.mpCondition = BuffStackCondition::create(upgrade, 3, 0);
    branch.mThen = apply(15);
    branch.mElse = std::move(second);
    G::ActorOfInterestParams interest{0};
    // The guard-break targets the selection, so the branch must run between selecting the actor of
    // interest and clearing the selection. That is why the condition is filled in by hand as a
    // record here and not made with ifBlock.
    BehaviorList::appendInterestIfClear(script->mBlocks, &interest, &branch, nullptr);
}

// The name in each entry is the key the buff is linked under, and entries using mastery directly
// as their builder add no handlers. The table must stay above gLinker, whose constructor links it
// during initialisation.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_Mastery_Kettlejaw_001", &buffThunk<&buildDashAsChainEnd>, nullptr},
    {kInvulnerabilityMastery, &buffThunk<&buildInvulnerability>, nullptr},
    // Markers: the hero's kit reads 003, 007, 008 and 010.
    {"Buff_Mastery_Kettlejaw_003", &buffThunk<&mastery>, nullptr},
    {"Buff_Mastery_Kettlejaw_004", &buffThunk<&buildHazardMastery>, nullptr},
    {"Buff_Mastery_Kettlejaw_005", &buffThunk<&buildDashCooldowns>, nullptr},
    {"Buff_Mastery_Kettlejaw_006", &buffThunk<&buildPrimaryCrits>, nullptr},
    {"Buff_Mastery_Kettlejaw_007", &buffThunk<&mastery>, nullptr},
    {"Buff_Mastery_Kettlejaw_008", &buffThunk<&mastery>, nullptr},
    {"Buff_Mastery_Kettlejaw_009", &buffThunk<&buildBossMastery>, nullptr},
    {"Buff_Mastery_Kettlejaw_010", &buffThunk<&mastery>, nullptr},
    {"Buff_Affinity_Kettlejaw_001", &buffThunk<&buildTrackerAffinity<kDamageElectric, &zhelkTrackerBonus>>, nullptr},
    {"Buff_Affinity_Kettlejaw_002", &buffThunk<&buildTrackerAffinity<kDamageElemental, &roboticsTrackerBonus>>,
     nullptr},
    {"Buff_BroPower_Kettlejaw_001", &buffThunk<&buildBossReward>, nullptr},
    {kGuardBreakPower, &buffThunk<&buildToolGuardBreak>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

void markDashAsChainEnd(G::EvalContext& context)
{
    // Does nothing when the context has no damage record. The bit is added with |=, so the dash
    // bit survives: 0x2 becomes 0x82, and the hit counts as both dash and chain end.
    if (auto* damage = static_cast<G::DamageRecord*>(const_cast<void*>(context.mpDamageRecord)))
        damage->mFlags |= kDamageChainEnd;
}

G::ValueWord invulnerabilityDuration(G::EvalContext& context)
{
    const float seconds = HeroPowerFrame::slotOf(kInvulnerabilityMastery, 12);
    // With 2 seconds in the row and a factor of 1.5, the shield lasts 3 seconds.
    return G::ValueWord::ofFloat(seconds * HeroPowerFrame::eternalLightFactor(context.getBearer()));
}

bool targetIsBossLike(G::EvalContext& context) { return HeroPowerFrame::isBossLike(context.mpFirstActor); }

G::ValueWord zhelkTrackerBonus(G::EvalContext& context)
{
    // The tracker is looked up on the bearer and the rate comes from slot 8 of the named row, so
    // the bonus follows what the bearer holds at the time of the hit.
    return G::ValueWord::ofFloat(HeroPowerFrame::trackerBonus(
        context.getBearer(), HeroPowerFrame::recordKey("Buff_Affinity_Zevrakin_001"), 8, kZhelkTracker));
}

G::ValueWord roboticsTrackerBonus(G::EvalContext& context)
{
    return G::ValueWord::ofFloat(HeroPowerFrame::trackerBonus(
        context.getBearer(), HeroPowerFrame::recordKey("Buff_Affinity_Kettlejaw_001"), 8, kRoboticsTracker));
}

G::ValueWord bossRewardCurrency(G::EvalContext& context)
{
    // Level 0 reads the row's slot 16, shipped as 0.
    return G::ValueWord::ofInt(DesignRows::truncToInt(UpgradeValues::kettlejaw1Group4(context.getBearer(), 0)));
}

UpgradeOpenings::UnitLinks links()
{
    // Only the first list is filled, as this unit defines buffs and nothing else.
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    // The static object makes the first call; this test turns any later one into a no-op, so the
    // records are not linked twice.
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::KettlejawPowers
