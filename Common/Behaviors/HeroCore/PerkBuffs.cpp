// The mentor's buff and the hero combat perks: "Buff_Ostravel",
// "Buff_Vonnel_CriticalHitter" (stagger, multi-hits, criticals by attack
// kind, the shuriken critical and the mastery bonus),
// "Buff_Vonnel_CooldownOnAttack_Instance", the death interception and its
// effect, the power-up flourish and the recently-damaged marker.
#include "Common/Helpers/Artifacts.h"
#include "Common/Behaviors/HeroCore/PerkBuffs.h"

#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivRTTI/Schema/TypeInfo.h"

namespace Kiv::Solvane::HeroCore {

namespace G = Kiv::Gameplay;
using namespace Build;
using G::BuildingBlockList;
using G::EvalContext;
using G::ValueWord;
using Kiv::Base::hashFnv1a;

namespace {

// These bits are tested against and written to the flags of a damage record. One hit can carry
// several at once: 0x81 is a primary attack that is also a final strike, so the triggers below
// need exclusion masks as well as required ones.
constexpr uint64_t kFlagPrimary = 0x1;
constexpr uint64_t kFlagSpecial = 0x4;
constexpr uint64_t kFlagTool = 0x8;
constexpr uint64_t kFlagDash = 0x10;
constexpr uint64_t kFlagFinalStrike = 0x80;
constexpr uint64_t kFlagCritical = 0x100;
constexpr uint64_t kFlagMasteryCritical = 0x400;
// Carried by the extra hits built here and excluded by the handlers that create them. Without it,
// an extra hit could roll for another extra hit and chain on itself.
constexpr uint64_t kFlagExtraHit = 0x800;
constexpr uint64_t kFlagShuriken = 0x20000;
// Turns off the stagger and both multi-hit handlers for a hit that carries it. The critical
// handlers don't test it, so such a hit can still be critical.
constexpr uint64_t kFlagNoExtraHits = 0x40000000;
constexpr uint32_t kStatReviveTokens = 229;

// The name with asterisks is hashed to find the design record, while the plain name below is
// hashed to count the buff's levels on the hero. The two hashes differ and can't be swapped.
constexpr const char* kPraxtonMasteryRecord = "*Buff_Mastery_Praxton_001*";
constexpr uint32_t kPraxtonMastery = hashFnv1a("Buff_Mastery_Praxton_001");
constexpr const char* kShurikenRecord = "*Buff_Mixed_005_Flame_Ninja_TemperedShurikens*";
constexpr const char* kShurikenPower = "Buff_Mixed_005_Flame_Ninja_TemperedShurikens";
// Artifact records go by their table symbol.
constexpr uint32_t kCharmRecord = ArtifactSymbols::kAstralCharm;
// Used only in the error message when the record is missing; the lookup goes by kCharmRecord.
constexpr const char* kCharmRecordName = "the astral charm's artifact record";
constexpr uint32_t kCharm = hashFnv1a("Buff_PermaUpgrade_Artifact_012_AstralCharm");
// The record name has no "Buff_" prefix here, but the buff name on the next line has one. Neither
// can be derived from the other by adding or removing asterisks alone.
constexpr const char* kRejuvenationRecord = "*PermaUpgrade_Combat_005_AstralRejuvenation*";
constexpr uint32_t kRejuvenation = hashFnv1a("Buff_PermaUpgrade_Combat_005_AstralRejuvenation");
// Artifact records go by their table symbol.
constexpr uint32_t kSealRecord = ArtifactSymbols::kClanTarvikSeal;
constexpr const char* kSealRecordName = "the clan seal's artifact record";
constexpr uint32_t kSeal = hashFnv1a("Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal");
constexpr const char* kSpareBotRecord = "*Buff_Metal_007_SpareBot*";
constexpr uint32_t kSpareBot = hashFnv1a("Buff_Metal_007_SpareBot");
constexpr const char* kSavorRecord = "*PermaUpgrade_Combat_002_SavorTheFlavor*";
constexpr uint32_t kSavor = hashFnv1a("Buff_PermaUpgrade_Combat_002_SavorTheFlavor");

constexpr const char* kMentorEffect =
    "build://Effects/Characters/Allies/Ostravel/Ostravel_Astral_Idle/Ostravel_Astral_Idle.pfx";

// Reads one float of a design record by position, not by byte offset: index 17 reads at byte 68. A
// missing record or missing pools logs an error and gives 0, so the caller's bonus or chance falls
// to nothing and the game goes on.
float recordFloat(uint32_t key, const char* symbol, uint32_t index)
{
    const G::DefinitionPools* pools = G::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, key, &type) : nullptr;
    if (!data) {
        KIV_LOG(Kiv::Base::kLogError, "Hero perks: no design record %s", symbol);
        return 0.0f;
    }
    return DesignRecord(data, type ? type->size() : 0).readF32(index * 4);
}

// Hashes the symbol as written, asterisks included. Records keyed by a table symbol must use the
// three-argument form.
float recordFloat(const char* symbol, uint32_t index) { return recordFloat(hashFnv1a(symbol), symbol, index); }

// A null actor counts as level 0, so callers can pass a context's bearer without testing it first.
int32_t level(G::CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }
// Attributes are stored as vectors and these scalar ones are read from x. A null actor reads 0,
// which for a defence means nothing is subtracted.
float attribute(G::CActor* actor, uint32_t index) { return actor ? G::getAttributeVector(actor, index).x : 0.0f; }

// The context hands out the record as const, but the mark callbacks must write flags into that
// same record, hence the cast. The result is null when the context has no damage record, so each
// user tests it.
G::DamageRecord* damageOf(EvalContext& context)
{
    return const_cast<G::DamageRecord*>(static_cast<const G::DamageRecord*>(context.mpDamageRecord));
}

// The comparison is inclusive, so a draw equal to the chance succeeds. Chances are not clamped
// before they get here.
bool roll(float chance) { return chance >= GameRandom::unit(); }

// The empty else branch for ifBlock: nothing runs when the condition fails.
BuildingBlockList none() { return {}; }

BuildingBlockList sound(const char* path)
{
    G::SoundParams params;
    params.setFMODEventPath(path);
    return blocks("BB_Sound3D", &params);
}

BuildingBlockList apply(const char* buff, float duration, uint8_t target = kTargetBearer)
{
    G::ApplyBuffParams params = applyRecord(buff, duration, target);
    return blocks("BB_ApplyBuff", &params);
}

// The trigger shared by all critical handlers. It limits them to damage where the bearer is the
// attacker; the required and excluded bits then choose the attack kind.
G::PreDamageTrigger bearerDamageModify(uint64_t all, uint64_t excluded)
{
    G::PreDamageTrigger trigger;
    trigger.mFilter.mbAttackerIsBearer = 1;
    trigger.mFilter.mRequiredFlags = all;
    trigger.mFilter.mExcludedFlags = excluded;
    return trigger;
}

// The critical list: the bonus, the mark, and the mastery bonus on its roll.
BuildingBlockList criticalList(float masteryBonus)
{
    ModifyValueParams bonus;
    bonus.mOperation = 2;
    // A callback and not a constant, because the modifier is an attribute of the hero that can
    // change after the buff is built. The mastery bonus below is a plain number fixed at build
    // time.
    bonus.mValue.setCallback(&critDamageBonus);
    G::CallbackBlockParams mark{&markCritical};
    ModifyValueParams mastery;
    mastery.mOperation = 2;
    mastery.mValue = G::makeFloatValue(masteryBonus);
    BuildingBlockList masteryList = blocks("BB_ModifyDamageInstance", &mastery);
    G::CallbackBlockParams masteryMark{&markMasteryCritical};
    BuildingBlockList markList = blocks("BB_Callback", &masteryMark);
    // The second mark goes into the same conditional list as the mastery bonus, so a hit carries
    // the mastery flag only when that roll succeeded.
    masteryList.appendList(markList);
    G::IfParams masteryIf;
    // This roll is nested inside the critical list, so it happens only for hits that have already
    // become critical.
    masteryIf.mpCondition = make<CallbackTest>(&rollMasteryBonus);
    masteryIf.mThen = std::move(masteryList);
    BuildingBlockList list;
    HeroBlockLists::appendDamageCallbackIf(list, &bonus, &mark, &masteryIf);
    return list;
}

// Select the damaged actor, deal it the triggering amount as an extra hit,
// clear.
BuildingBlockList extraHit(uint64_t flags)
{
    G::ActorOfInterestParams interest{0};
    DealDamageParams damage;
    damage.initClearingBothChoices();
    G::TypedValue32 amount;
    // The amount is read from the triggering damage record when the block runs, so the extra hit
    // repeats that hit's value and not one known at build time.
    amount.setCallback(&currentHitAmount);
    // The caller's flags must include kFlagExtraHit, which keeps the new hit from triggering the
    // multi-hit handlers again.
    damage.setAmount(amount).setDamageFlags(flags);
    damage.mPerSelection = 1;
    BuildingBlockList list;
    HeroBlockLists::appendInterestDamageClear(list, &interest, &damage, nullptr);
    return list;
}

// One row of the critical table: the bits a hit must have, the bits it must not have, and the roll
// that decides.
struct CritKind {
    uint64_t mAll;
    uint64_t mExcluded;
    bool (*mpRoll)(EvalContext&);
};

} // namespace

// ---- callbacks -------------------------------------------------------------------

float critChance(EvalContext& context, uint32_t chanceAttribute)
{
    // The attacker's chance less the defence of the context's first actor. With a chance of 0.30
    // and a defence of 0.10 the result is 0.20. It goes below zero when the defence is larger, and
    // a missing actor contributes 0.
    return attribute(context.getBearer(), chanceAttribute)
         - attribute(context.mpFirstActor, PerkAttribute::kCritChanceDefense);
}

bool rollMultiHit(EvalContext& context) { return roll(attribute(context.getBearer(), PerkAttribute::kMultiHitChance)); }

// Without a damage record the amount is 0, so a call outside a damage event gives a hit of no
// value.
ValueWord currentHitAmount(EvalContext& context)
{
    const G::DamageRecord* damage = damageOf(context);
    return ValueWord::ofFloat(damage ? damage->amount() : 0.0f);
}

// The attribute is a template argument because a condition callback takes only the context. The
// body lives in this source, so another source can link only against the attributes instantiated
// below.
template <uint32_t ChanceAttribute>
bool rollCrit(EvalContext& context)
{
    return roll(critChance(context, ChanceAttribute));
}
template bool rollCrit<PerkAttribute::kPrimaryCritChance>(EvalContext&);
template bool rollCrit<PerkAttribute::kFinalStrikeCritChance>(EvalContext&);
template bool rollCrit<PerkAttribute::kSpecialCritChance>(EvalContext&);
template bool rollCrit<PerkAttribute::kToolCritChance>(EvalContext&);
template bool rollCrit<PerkAttribute::kDashCritChance>(EvalContext&);

// The chance comes from the power's design record instead of a hero attribute, so the hero's own
// critical chances don't affect it. The defence is subtracted as in critChance.
bool rollShurikenCrit(EvalContext& context)
{
    return roll(recordFloat(kShurikenRecord, 17) - attribute(context.mpFirstActor, PerkAttribute::kCritChanceDefense));
}

ValueWord critDamageBonus(EvalContext& context)
{
    return ValueWord::ofFloat(attribute(context.getBearer(), PerkAttribute::kCritDamageModifier));
}

bool rollMasteryBonus(EvalContext& context)
{
    // Heroes without the mastery leave before the record is read or a roll is drawn.
    if (level(context.getBearer(), kPraxtonMastery) <= 0)
        return false;
    // Element 0 of the record is the chance; element 8, read in buildCriticalHitter, is the bonus.
    // The draw comes from the context-based chanceRoll and not from roll().
    return recordFloat(kPraxtonMasteryRecord, 0) >= PowerValues::chanceRoll(context);
}

void markCritical(EvalContext& context)
{
    // Writes into the live record, so later tests of the same hit can see it. The critical
    // handlers exclude this bit, which keeps a hit that matches several kinds from being marked
    // and boosted twice.
    if (G::DamageRecord* damage = damageOf(context))
        damage->mFlags |= kFlagCritical;
}

void markMasteryCritical(EvalContext& context)
{
    if (G::DamageRecord* damage = damageOf(context))
        damage->mFlags |= kFlagMasteryCritical;
}

bool isLethalHit(EvalContext& context)
{
    const G::DamageRecord* damage = damageOf(context);
    G::CActor* bearer = context.getBearer();
    if (!damage || !bearer)
        return false;
    // Health and barrier count together, and an exact match is lethal. With 40 health and 10
    // barrier, a hit of 50 is lethal and one of 49 is not.
    return damage->amount() >= attribute(bearer, PerkAttribute::kHealth) + attribute(bearer, PerkAttribute::kBarrier);
}

// Two seconds without the charm. The first level adds element 20 and each further level adds
// element 21: if those held 1.0 and 0.5, level 3 would give 2 + 1 + 2 * 0.5 = 4 seconds.
float interceptInvulnerabilityDuration(G::CActor* hero)
{
    const int32_t n = level(hero, kCharm);
    if (n <= 0)
        return 2.0f;
    float seconds = 2.0f + recordFloat(kCharmRecord, kCharmRecordName, 20);
    if (n >= 2)
        seconds += recordFloat(kCharmRecord, kCharmRecordName, 21) * float(n - 1);
    return seconds;
}
ValueWord interceptInvulnerabilityDuration(EvalContext& context)
{
    return ValueWord::ofFloat(interceptInvulnerabilityDuration(context.getBearer()));
}

// Returns the change in health, not the final health. The target is a fraction of maximum health,
// a quarter before upgrades, plus a flat extra from spare bots.
float interceptHealAmount(G::CActor* hero)
{
    const int32_t seal = level(hero, kSeal);
    float base = 0.25f;
    // The first seal level adds element 20 and each level after it adds element 21. Rejuvenation
    // differs: every level adds the same element 18.
    if (seal >= 1)
        base += recordFloat(kSealRecord, kSealRecordName, 20) +
                recordFloat(kSealRecord, kSealRecordName, 21) * float(seal - 1);
    const int32_t rejuvenation = level(hero, kRejuvenation);
    const float fraction =
        (rejuvenation != 0 ? recordFloat(kRejuvenationRecord, 18) * float(rejuvenation) : 0.0f) + base;
    const int32_t bots = level(hero, kSpareBot);
    float extra = 0.0f;
    if (bots >= 1) {
        // The amount is looked up by level and not multiplied: elements 17, 18 and 19 serve levels
        // 1, 2 and 3. Levels above 3 keep using element 19.
        const float each = recordFloat(kSpareBotRecord, bots == 1 ? 17 : bots == 2 ? 18 : 19);
        const int32_t savor = level(hero, kSavor);
        // Savor scales only the spare bot amount, so it has no effect without a spare bot. If each
        // is 20, the savor element 0.1 and its level 2, the extra is 20 + 0.1 * 2 * 20 = 24.
        extra = each + (savor != 0 ? recordFloat(kSavorRecord, 18) * float(savor) * each : 0.0f);
    }
    // Current health is subtracted so that adding the result lands on the target. With 200
    // maximum, 30 current and no upgrades it is 50 - 30 = 20; with 80 current it is -30, which
    // also leads to 50.
    return fraction * attribute(hero, PerkAttribute::kHealthMax) - attribute(hero, PerkAttribute::kHealth) + extra;
}
ValueWord interceptHealAmount(EvalContext& context)
{
    return ValueWord::ofFloat(interceptHealAmount(context.getBearer()));
}

// ---- builders --------------------------------------------------------------------

void buildOstravel(G::CBuff* buff)
{
    handler(buff, G::OnApplyTrigger());
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::PfxParams idle;
        idle.setAttachOrigin().setPath(kMentorEffect).setDuration(-1.0f).setSortValue(11);
        add(script, "BB_PlayPfx", &idle);
    }
    if (G::BuffScript* script = handler(buff, G::OnEndTrigger())) {
        G::PfxParams burst;
        // Unlike the idle effect, the burst neither follows nor is parented to the actor, because
        // the same list also destroys that actor.
        burst.setAttachOrigin().setPath(kMentorEffect).setDuration(0.4f).setFollow(false).setParentToActor(false)
            .setSortValue(11);
        G::SoundParams depart;
        depart.setFMODEventPath("event:/PC/Character_Depart_Ostravel");
        const int32_t destroy = 0; // the bearer
        BuildingBlockList list;
        HeroBlockLists::appendEffectSoundDestroy(list, &burst, &depart, &destroy);
        script->addBlocks(std::move(list));
    }
}

// Handlers 1 to 3 react to damage dealt, while 4 to 9 change damage through the pre-damage
// trigger. They cooperate through the record's flags: the critical mark set by the later group is
// what the stagger handler excludes.
void buildCriticalHitter(G::CBuff* buff)
{
    // 1: stagger the damaged actor.
    {
        G::DealDamageTrigger trigger;
        // One of these bits is enough, unlike mRequiredFlags below. Dash hits are not listed, so a
        // hit with only the dash bit does not stagger.
        trigger.mAnyFlags = kFlagPrimary | kFlagSpecial | kFlagTool;
        trigger.mExcludedFlags = kFlagCritical | kFlagExtraHit | kFlagNoExtraHits;
        if (G::BuffScript* script = handler(buff, trigger)) {
            G::ActorOfInterestParams interest{0};
            G::ApplyBuffParams stagger("Buff_Stagger_Power");
            stagger.mTarget = kTargetSelection;
            BuildingBlockList list;
            HeroBlockLists::appendInterestApplyClear(list, &interest, &stagger, nullptr);
            script->addBlocks(std::move(list));
        }
    }
    // 2 and 3: multi-hits of a chain hit and of a final strike.
    {
        G::DealDamageTrigger trigger;
        trigger.mRequiredFlags = kFlagPrimary;
        // Final strikes are left to the next handler. A hit with both bits, 0x81, would otherwise
        // roll for an extra hit twice.
        trigger.mExcludedFlags = kFlagFinalStrike | kFlagExtraHit | kFlagNoExtraHits;
        // 0x2801 contains the primary bit 0x1 and the extra-hit bit 0x800, so the new hit still
        // counts as a primary attack but can't multiply again.
        if (G::BuffScript* script = handler(buff, trigger))
            script->addBlocks(ifBlock(make<CallbackTest>(&rollMultiHit), extraHit(0x2801), none()));
    }
    {
        G::DealDamageTrigger trigger;
        // The extra hit's flags, 0x2881, are those of the handler above plus the final strike bit
        // 0x80, so it keeps the kind of the hit it repeats.
        trigger.mRequiredFlags = kFlagFinalStrike;
        trigger.mExcludedFlags = kFlagExtraHit | kFlagNoExtraHits;
        if (G::BuffScript* script = handler(buff, trigger))
            script->addBlocks(ifBlock(make<CallbackTest>(&rollMultiHit), extraHit(0x2881), none()));
    }
    // 4 to 8: a critical per attack kind, read once for the mastery bonus.
    const float masteryBonus = recordFloat(kPraxtonMasteryRecord, 8);
    // The rows keep apart kinds that can share a hit: primary excludes the final strike bit, so a
    // final strike uses its own chance. The first two rows also exclude extra hits, which
    // therefore can't become critical through them.
    const CritKind kinds[] = {
        {kFlagPrimary, kFlagFinalStrike | kFlagCritical | kFlagExtraHit, &rollCrit<PerkAttribute::kPrimaryCritChance>},
        {kFlagFinalStrike, kFlagCritical | kFlagExtraHit, &rollCrit<PerkAttribute::kFinalStrikeCritChance>},
        {kFlagDash, kFlagCritical, &rollCrit<PerkAttribute::kDashCritChance>},
        {kFlagSpecial, kFlagCritical, &rollCrit<PerkAttribute::kSpecialCritChance>},
        {kFlagTool, kFlagCritical, &rollCrit<PerkAttribute::kToolCritChance>},
    };
    for (const CritKind& kind : kinds) {
        if (G::BuffScript* script = handler(buff, bearerDamageModify(kind.mAll, kind.mExcluded)))
            script->addBlocks(ifBlock(make<CallbackTest>(kind.mpRoll), criticalList(masteryBonus), none()));
    }
    // 9: the shuriken critical under the tempered shurikens.
    if (G::BuffScript* script = handler(buff, bearerDamageModify(kFlagShuriken, kFlagCritical))) {
        // The carried power is tested outside the roll, so no roll is drawn without it. The test
        // runs on each matching hit, so a power gained after this buff was applied still counts.
        BuildingBlockList inner = ifBlock(make<CallbackTest>(&rollShurikenCrit), criticalList(masteryBonus), none());
        script->addBlocks(ifBlock(carries(kShurikenPower), std::move(inner), none()));
    }
}

void buildCooldownOnAttack(G::CBuff* buff)
{
    static constexpr const char* kTools[18] = {
        "tool_common_1", "tool_common_2", "tool_common_3", "tool_common_4", "tool_common_5", "tool_common_6",
        "tool_flame_1",  "tool_flame_2",  "tool_ninja_1",  "tool_ninja_2",  "tool_water_1",  "tool_water_2",
        "tool_ooze_1",   "tool_ooze_2",   "tool_zhelk_1",  "tool_zhelk_2",  "tool_metal_1",  "tool_metal_2",
    };
    // Reapplying runs the grants again, so a hero who still carries the buff gets the recharge
    // each time.
    G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger());
    if (!script)
        return;
    G::ModifyAbilityChargeParams grants[20];
    const void* records[20];
    // Entry 0 is the special, entry 1 the general tool and entries 2 to 19 the named tools: i = 2
    // gives kTools[0], i = 19 gives kTools[17]. A new tool means raising both 20s, this bound and
    // the helper's list together.
    for (uint32_t i = 0; i < 20; ++i) {
        G::TypedValue32 factor;
        // Only the special uses its own recharge factor; all tool entries share the utility one.
        // Both are callbacks, so the factor is evaluated when the grant runs.
        factor.setCallback(i == 0 ? &specialsRechargeFactor : &utilityRechargeFactor);
        grants[i].setAbility(hashFnv1a(i == 0 ? "special" : i == 1 ? "tool" : kTools[i - 2]));
        grants[i].setRefills(factor);
        // Only the two general entries name a slot and notify. The named tools get their charge
        // without either.
        if (i < 2) {
            grants[i].setGainedSlot(i == 0 ? 3 : 5);
            grants[i].mbNotify = 1;
        }
        records[i] = &grants[i];
    }
    G::CustomBuffEventParams event;
    event.mEvent = hashFnv1a("Buff_Vonnel_CooldownOnAttack_Instance_Triggered");
    event.mTarget = kTargetBearer;
    BuildingBlockList list;
    HeroBlockLists::appendChargeGrants(list, records, &event);
    script->addBlocks(std::move(list));
}

void buildInterceptDeathEffect(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger())) {
        script->addBlocks(sound("event:/PC/Character_Intercept_Death"));
        G::PfxParams revive;
        revive.setAttachOrigin().setPath("build://Effects/UI/Revive/Revive.pfx").setFollow(true).setParentToActor(false)
            .setDuration(4.0f);
        add(script, "BB_PlayPfx", &revive);
    }
}

void buildInterceptDeath(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::ReceiveDamageTrigger())) {
        // Added to the handler ahead of the conditional blocks, so the switch of authority comes
        // before the token and lethal tests.
        G::CallbackBlockParams authority{&useWorldAuthority};
        add(script, "BB_Callback", &authority);

        G::ApplyBuffParams applies[5] = {
            applyRecord("Buff_Intangibility_Duration", 2.0f, kTargetBearer),
            applyRecord("Buff_Ability_Common_003_Invulnerability_Payload", 2.0f, kTargetBearer),
            applyRecord("Buff_HidePlaque_Duration", 1.3f, kTargetBearer),
            applyRecord("Buff_Vonnel_InterceptDeath_Effect", 2.0f, kTargetBearer),
            applyRecord("Buff_SelfSlow", 1.0f, kTargetBearer),
        };
        // Replaces the constant 2.0 given in the table, so the charm's levels are counted at the
        // interception. The index must follow the order of the table above.
        applies[1].mDuration.setCallback(&interceptInvulnerabilityDuration);
        applies[4].mFloatParam1 = G::makeFloatValue(0.35f);
        const void* records[5] = {&applies[0], &applies[1], &applies[2], &applies[3], &applies[4]};
        G::BuffModifyResourceParams heal;
        heal.mTargets = kTargetBearer;
        heal.mAttributeIndex = PerkAttribute::kHealth;
        // Evaluated when the block runs, because the heal depends on the hero's health at that
        // moment.
        heal.mAmount.setCallback(&interceptHealAmount);
        G::CustomLevelEventParams levelEvent;
        levelEvent.mEvent.setConstant(kDeathInterceptedLevelEvent);
        // This field has its own numbering: 1 is the bearer here, whereas in the apply records 1
        // is the selection and 2 the bearer.
        levelEvent.mActorAKind = 1; // the bearer
        G::CustomBuffEventParams buffEvent;
        buffEvent.mEvent = hashFnv1a("BuffEvent_OstravelReviveTriggered");
        buffEvent.mTarget = kTargetBearer;
        // The token change sits in the innermost list with the heal and the events, so a hit that
        // isn't lethal leaves the tokens untouched.
        BuffStatParams token;
        token.mTargetKind = kTargetBearer;
        token.mEntry.make(kStatReviveTokens, 0, G::makeIntValue(0)).setSecondSource(G::makeIntValue(-1));
        BuildingBlockList intercept;
        HeroBlockLists::appendInterceptionBlocks(intercept, records, &heal, &levelEvent, &buffEvent, &token);
        BuildingBlockList lethal = ifBlock(make<CallbackTest>(&isLethalHit), std::move(intercept), none());
        // The lists are built from the inside out but tested from the outside in: first the token,
        // then the lethal hit, then the interception. A hero without a token takes the hit with
        // none of these blocks run.
        script->addBlocks(ifBlock(make<CallbackTest>(&hasReviveToken), std::move(lethal), none()));
    }
    // Kept for as long as this buff is active and independent of the tests above, so it doesn't
    // depend on holding a token.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger()))
        script->addBlocks(apply("Buff_Undying", -1.0f));
}

void buildPowerUpGainedEffect(G::CBuff* buff)
{
    // The sound and the effect hang on the time-out trigger, so nothing is shown at the moment the
    // buff is applied.
    if (G::BuffScript* script = handler(buff, G::OnTimeOutTrigger())) {
        script->addBlocks(sound("event:/UI/PC_Upgrade_01"));
        G::PfxParams claimed;
        claimed.setAttachOrigin()
            .setPath("build://Effects/UI/RewardClaimed/RewardClaimed.pfx")
            .setFollow(false)
            .setParentToActor(false)
            .setDuration(4.0f)
            .setRadius(2.0f)
            .setColorFloat(1.0f, 0.5f, 0.2f);
        add(script, "BB_PlayPfx", &claimed);
    }
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.3f), 0)))
        add(script, "BB_CancelThisBuff", nullptr);
    BehaviorList::appendExpandDuration(buff);
}

// Adds no trigger or blocks of its own here: the buff serves by being present, and the shared
// helper handles its duration.
void buildRecentlyTakenDamage(G::CBuff* buff) { BehaviorList::appendExpandDuration(buff); }

// Lists the five records this source looks up by hashed name. The charm and the seal are missing
// because they are looked up by table symbol. The array is static, so the returned span stays
// valid after the call.
std::span<const char* const> perkRecordNames()
{
    static constexpr const char* kNames[] = {kPraxtonMasteryRecord, kShurikenRecord, kRejuvenationRecord,
                                             kSpareBotRecord, kSavorRecord};
    return kNames;
}

} // namespace Kiv::Solvane::HeroCore
