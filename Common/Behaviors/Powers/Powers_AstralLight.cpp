/*
 * Builds the light half of the astral powers as buffs and registers them at program start. Each
 * power's builder first runs the shared prologue, then adds effects that last while the power is
 * held and handlers that react to events such as a dash, a hit or a purchase. Amounts that depend
 * on level, health or counters are bound as callbacks, so they are worked out from the running
 * context and not frozen while the buff is built. The definition table ties buff names to
 * builders, and a static object hands that table over for linking.
 */
#include "Common/Behaviors/Powers/Powers_AstralLight.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/FlyoutText.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane::AstralLight {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using G::BuildingBlockList;
using G::EvalContext;
using G::ValueWord;
using Kiv::Base::hashFnv1a;
namespace Held_ = PowerShapes::HeldBuffs;

namespace {

// Hashes of design record names, asterisks included. They differ from the buff name hashes further
// down, which have no asterisks and serve to look up a power on its holder. Passing one kind where
// the other is expected still compiles, since both are plain uint32_t.
constexpr uint32_t kLightAttacksRecord = hashFnv1a("*Buff_Astral_001_LightAttacks*");
constexpr uint32_t kLightStrikeRecord = hashFnv1a("*Buff_Astral_002_LightStrike*");
constexpr uint32_t kLightDashRecord = hashFnv1a("*Buff_Astral_003_LightDash*");
constexpr uint32_t kLightAbilitiesRecord = hashFnv1a("*Buff_Astral_004_LightAbilities*");
constexpr uint32_t kDaydreamerRecord = hashFnv1a("*Buff_Astral_006_Daydreamer*");
constexpr uint32_t kGiftRecord = hashFnv1a("*Buff_Astral_007_GiftOfTheDreamer*");
constexpr uint32_t kLightEmbraceRecord = hashFnv1a("*Buff_Astral_008_LightEmbrace*");
constexpr uint32_t kEternalLightRecord = hashFnv1a("*Buff_Astral_009_EternalLight*");
constexpr uint32_t kRevivalRecord = hashFnv1a("*Buff_Astral_010_Revival*");
constexpr uint32_t kEternalDarknessRecord = hashFnv1a("*Buff_Astral_021_EternalDarkness*");

// Kept as text, unlike its neighbours, because reapplySelf hands the name itself to
// ApplyBuffParams. It must stay equal to the Daydreamer name in gBuffs.
constexpr const char* kDaydreamer = "Buff_Astral_006_Daydreamer";
constexpr uint32_t kLightDash = hashFnv1a("Buff_Astral_003_LightDash");
constexpr uint32_t kLightAbilities = hashFnv1a("Buff_Astral_004_LightAbilities");
constexpr uint32_t kEternalLight = hashFnv1a("Buff_Astral_009_EternalLight");
constexpr uint32_t kEternalDarkness = hashFnv1a("Buff_Astral_021_EternalDarkness");
constexpr uint32_t kTrackerLight = hashFnv1a("Buff_PowerCountTracker_Light");

constexpr uint64_t kFlagPrimary = 0x1;
constexpr uint64_t kFlagExcluded = 0x800;
// Two bits in one mask: 0x40000000 and 0x10000000.
constexpr uint64_t kFlagChainOrPower = 0x50000000;
constexpr uint8_t kAttributeHealth = 0;
constexpr uint8_t kAttributeHealthMax = 1;
constexpr uint32_t kStatReviveTokens = 229;


// 1 + the named power's float row 17 while its level is 1 to 3.
float durationFactor(EvalContext& context, uint32_t record, uint32_t power)
{
    // At other levels the added term is 0 and the factor is 1, so callers can multiply without
    // testing for the power. A row value of 0.5 gives 1.5, turning a duration of 4 into 6.
    return 1.0f + PowerValues::group4ByLevel(context, record, power);
}

// ---- value callbacks of the blocks -------------------------------------------

ValueWord lightAttacksBonus(EvalContext& context)
{
    // The bonus is a share of the bearer's maximum health, not of the hit. With a row value of
    // 0.05 and 200 maximum health it is 10; without a bearer health counts as 0 and so does the
    // bonus.
    G::CActor* bearer = context.getBearer();
    const float health = bearer ? G::getAttributeVector(bearer, kAttributeHealthMax).x : 0.0f;
    return ValueWord::ofFloat(PowerValues::group2ByLevel(context, kLightAttacksRecord, 0) * health);
}
ValueWord blindingDuration(EvalContext& context)
{
    // The blinding status is lengthened by Eternal Darkness, while the two shell durations below
    // use Eternal Light. The factor is read on evaluation, so it needs no hook in the other power.
    return ValueWord::ofFloat(PowerValues::group3ByLevel(context, kLightStrikeRecord, 0)
                              * durationFactor(context, kEternalDarknessRecord, kEternalDarkness));
}
ValueWord blindingStacks(EvalContext& context)
{
    return ValueWord::ofInt(PowerValues::intGroup5ByLevel(context, kLightStrikeRecord, 0));
}
ValueWord dashShellDuration(EvalContext& context)
{
    return ValueWord::ofFloat(PowerValues::group3ByLevel(context, kLightDashRecord, kLightDash)
                              * durationFactor(context, kEternalLightRecord, kEternalLight));
}
ValueWord abilityShellDuration(EvalContext& context)
{
    return ValueWord::ofFloat(PowerValues::group3ByLevel(context, kLightAbilitiesRecord, kLightAbilities)
                              * durationFactor(context, kEternalLightRecord, kEternalLight));
}
ValueWord counterOrZero(EvalContext& context) { return ValueWord::ofInt(PowerShapes::powerCounterOrZero(context)); }
ValueWord giftCoins(EvalContext& context)
{
    // This amount comes from a float row and is cut to a whole number, so 12.9 gives 12 coins. The
    // light coins below come from an integer row and need no conversion.
    return ValueWord::ofInt(DesignRows::truncToInt(PowerValues::group4ByLevel(context, kGiftRecord, 0)));
}
ValueWord giftLightCoins(EvalContext& context)
{
    return ValueWord::ofInt(PowerValues::intGroup5ByLevel(context, kGiftRecord, 0));
}
ValueWord embraceReduction(EvalContext& context)
{
    // The row holds the amount for one stack of the light tracker. A value of 0.02 with 5 stacks
    // gives 0.1; no bearer gives 0. The product is not capped here, so the row has to suit the
    // highest stack count.
    const float perPower = PowerValues::group4ByLevel(context, kLightEmbraceRecord, 0);
    G::CActor* bearer = context.getBearer();
    return ValueWord::ofFloat(perPower * float(bearer ? UpgradeValues::stacksOf(bearer, kTrackerLight) : 0));
}
ValueWord revivalHealth(EvalContext& context)
{
    return ValueWord::ofFloat(PowerValues::group4ByLevel(context, kRevivalRecord, 0));
}
ValueWord healMultiplier(EvalContext& context) { return ValueWord::ofFloat(RunModifiers::plunderedPizzaFactor(context)); }

// ---- block makers -------------------------------------------------------------

void prologue(G::CBuff* buff)
{
    // Every power builder runs this first; only the marker buff in gBuffs is built without it.
    BuffDefinition::markPowerBuff(buff);
    BuffDefinition::addStandardBehaviors(buff, PowerShapes::FamilyCategory::kLight);
}

// Adds the two power count trackers on top of the caller's slot effects. Daydreamer and Revival
// call appendWhileHeld directly, so they don't get these trackers from here; Revival lists them
// itself.
G::BuffScript* whileHeld(G::CBuff* buff, std::initializer_list<PowerShapes::Held> slotEffects)
{
    G::BuffScript* script = PowerShapes::appendWhileHeld(buff, PowerShapes::ElementTag::kAstralLight, slotEffects);
    if (script) {
        for (const char* tracker : {Held_::kTrackerAstral, Held_::kTrackerLight}) {
            // Built anew in each pass because a block takes its record over; one record shared by
            // both trackers would not do.
            G::ApplyBuffParams apply(tracker);
            apply.mTarget = kTargetBearer;
            add(script, "BB_ApplyBuff", &apply);
        }
    }
    return script;
}

// Takes the amount as a function so that each damage instance is changed by a value that fits the
// level and health at that moment.
BuildingBlockList modifyDamage(int32_t operation, ValueWord (*amount)(EvalContext&))
{
    ModifyValueParams params;
    params.mOperation = operation;
    params.mValue.setCallback(amount);
    return blocks("BB_ModifyDamageInstance", &params);
}

// Changes the maximum only. Current health is a separate attribute, which Daydreamer and Revival
// restore through their own BB_ModifyResource blocks.
G::ModifyAttributeParams maximumHealthBy(ValueWord (*amount)(EvalContext&))
{
    G::ModifyAttributeParams params;
    params.mTargets = kTargetBearer;
    params.mMode = G::ModifyAttributeParams::kModeSlot;
    params.mAttributeIndex = kAttributeHealthMax;
    params.mScalingAttributeIndex = 0;
    params.mSlot = 0;
    params.mValue.setCallback(amount);
    return params;
}

// The power applied again to its bearer without a stack change: the
// re-application restarts the restart-set operations and leaves the level
// and the power-up announcement alone.
G::ApplyBuffParams reapplySelf()
{
    G::ApplyBuffParams params(kDaydreamer);
    params.mTarget = kTargetBearer;
    params.mStacks = G::makeIntValue(0);
    return params;
}

// Changes the counter on the buff itself. An amount of 0 leaves the count as it is.
G::BuffModifyVariableParams counterAdd(int32_t amount)
{
    G::BuffModifyVariableParams params(kBuffVar_Aux);
    params.targetOwn().add(G::makeIntValue(amount));
    return params;
}

// ---- builders -----------------------------------------------------------------

void buildLightAttacks(G::CBuff* buff)
{
    prologue(buff);
    whileHeld(buff, {{Held_::kEffectPrimary, true}});
    // Hooked before the damage is dealt, since the bonus must still be able to change the amount.
    // Light Strike below reacts to damage already dealt, because it only adds a status.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(kFlagPrimary, 0, kFlagExcluded, true, false)))
        script->addBlocks(modifyDamage(0, &lightAttacksBonus));
}

void buildLightStrike(G::CBuff* buff)
{
    prologue(buff);
    whileHeld(buff, {{Held_::kEffectPrimary, true}});
    G::BuffScript* script = handler(buff, PowerShapes::dealtDamage(kFlagPrimary, 0, kFlagChainOrPower));
    if (!script)
        return;
    G::ActorOfInterestParams interest{0};
    G::ApplyBuffParams blind("Buff_PlayerFacing_BlindingLight");
    // The target is the selection, so the order interest, apply, clear matters: the first step
    // picks the actor the status lands on, and the last keeps that choice from reaching later
    // blocks.
    blind.mTarget = kTargetSelection;
    blind.mDuration.setCallback(&blindingDuration);
    blind.mStacks.setCallback(&blindingStacks);
    HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &blind, nullptr);
}

void buildLightDash(G::CBuff* buff)
{
    prologue(buff);
    whileHeld(buff, {{Held_::kEffectDash, true}});
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("OnDashStart"))) {
        G::ApplyBuffParams shell("Buff_PlayerFacing_LightShell");
        shell.mTarget = kTargetBearer;
        shell.mDuration.setCallback(&dashShellDuration);
        add(script, "BB_ApplyBuff", &shell);
    }
}

void buildLightAbilities(G::CBuff* buff)
{
    prologue(buff);
    whileHeld(buff, {{Held_::kEffectSpecial, true}, {Held_::kEffectTool, true}});
    // One handler per ability slot, with fresh records in each pass. A slot whose handler can't be
    // made is skipped with continue, so the other one still gets its shell.
    for (const char* slot : {"special", "tool"}) {
        G::BuffScript* script = handler(buff, G::AbilityActivateTrigger(slot));
        if (!script)
            continue;
        G::ActorOfInterestParams interest{0};
        G::ApplyBuffParams shell("Buff_PlayerFacing_LightShell");
        shell.mTarget = kTargetBearer;
        shell.mDuration.setCallback(&abilityShellDuration);
        HeroBlockLists::appendInterestApplyClear(script->mBlocks, &interest, &shell, nullptr);
    }
}

// Enough for powers without handlers of their own. Eternal Light, for one, works through
// durationFactor, which the shell durations call.
void buildPrologueOnly(G::CBuff* buff) { prologue(buff); }

void buildDaydreamer(G::CBuff* buff)
{
    prologue(buff);
    // The health bonus depends on the counter, but the running operation keeps its value until the
    // power is applied again. That is why both handlers below end by refreshing it.
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0, {}, true)) {
        const G::ModifyAttributeParams health = maximumHealthBy(&daydreamerBonus);
        add(script, "BB_ModifyAttribute", &health);
    }
    // Each block takes its record over: one record per block.
    if (G::BuffScript* script = handler(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.1f), 0))) {
        // The count stays the same on this tick; the re-application after it is what brings the
        // maximum health bonus up to date, for instance after a level change.
        const G::BuffModifyVariableParams touch = counterAdd(0);
        const G::ApplyBuffParams refresh = reapplySelf();
        HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_ModifyInt", &touch}, {"BB_ApplyBuff", &refresh}});
    }
    // Block order matters. With a base of 10, a row value of 2 and a counter of 3, the heal is 16;
    // then the counter becomes 4, the flyout shows 4, and the refresh raises the maximum health
    // bonus to 18. Counting first would make the heal 18 as well.
    if (G::BuffScript* script = handler(buff, G::CustomEventTrigger("Buff_Currency_Gained_LightCoins_FromRewards"))) {
        G::BuffModifyResourceParams heal;
        heal.mTargets = kTargetBearer;
        heal.mAttributeIndex = kAttributeHealth;
        heal.mAmount.setCallback(&daydreamerBonus);
        const G::BuffModifyVariableParams count = counterAdd(1);
        G::FlyoutTextParams flyout;
        flyout.setKind(2);
        // The fixed amount is only a filler: mbUseValue makes the flyout take its number from the
        // callback, which reads the counter after the increment.
        flyout.mAmount = 0;
        flyout.mAmountValue.setCallback(&counterOrZero);
        flyout.mbUseValue = 1;
        flyout.mbLocalPlayerOnly = 1;
        const G::ApplyBuffParams refresh = reapplySelf();
        HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_SelectBearer", nullptr},
                                                            {"BB_ModifyResource", &heal},
                                                            {"BB_ModifyInt", &count},
                                                            {"BB_ShowFlyoutText", &flyout},
                                                            {"BB_ApplyBuff", &refresh},
                                                            {"BB_ClearSelection", nullptr}});
    }
}

void buildGiftOfTheDreamer(G::CBuff* buff)
{
    prologue(buff);
    whileHeld(buff, {});
    G::BuffScript* script = handler(buff, TriggerRelays::onPurchased());
    if (!script)
        return;
    // The coin counts travel in mIntParam1 of two separate currency buffs, so each kind of coin
    // has its own callback and its own record.
    G::ApplyBuffParams coins = applyRecord("Buff_Currency_Gained_FromMisc", 0.1f, kTargetBearer);
    coins.mIntParam1.setCallback(&giftCoins);
    G::ApplyBuffParams lightCoins = applyRecord("Buff_Currency_Gained_LightCoins_FromMisc", 0.1f, kTargetBearer);
    lightCoins.mIntParam1.setCallback(&giftLightCoins);
    HeroBlockLists::appendNamedBlocks(script->mBlocks, {{"BB_ApplyBuff", &coins}, {"BB_ApplyBuff", &lightCoins}});
}

void buildLightEmbrace(G::CBuff* buff)
{
    prologue(buff);
    whileHeld(buff, {});
    // All masks are 0 and the two closing booleans are the reverse of those in buildLightAttacks,
    // so the two powers answer to different damage events.
    if (G::BuffScript* script = handler(buff, PowerShapes::preDamage(0, 0, 0, false, true)))
        script->addBlocks(modifyDamage(3, &embraceReduction));
}

void buildRevival(G::CBuff* buff)
{
    prologue(buff);
    // The record is read once, while the power builds.
    const DesignRecord record = DesignRows::powerStats(0, kRevivalRecord);
    // The heal and the token count are fixed for this buff once it is built, whereas revivalHealth
    // reads its row by level on each evaluation. Only the heal's factor is still worked out at run
    // time.
    const float heal = DesignRows::entry(record, 17);
    const int32_t tokens = DesignRows::intEntry(record, 20);
    if (G::BuffScript* script = PowerShapes::appendWhileHeld(buff, 0,
                                                             {{Held_::kTrackerAstral}, {Held_::kTrackerLight}}, true)) {
        const G::ModifyAttributeParams health = maximumHealthBy(&revivalHealth);
        add(script, "BB_ModifyAttribute", &health);
    }
    G::BuffScript* script = handler(buff, TriggerRelays::onPurchased());
    if (!script)
        return;
    BuffStatParams grant;
    grant.mTargetKind = kTargetBearer;
    grant.mEntry.make(kStatReviveTokens, 0, G::makeIntValue(0)).setSecondSource(G::makeIntValue(tokens));
    G::BuffModifyResourceParams restore;
    restore.mTargets = kTargetBearer;
    restore.mAttributeIndex = kAttributeHealth;
    restore.mAmount = G::makeFloatValue(heal);
    restore.mFactor.setCallback(&healMultiplier);
    BuildingBlockList once;
    HeroBlockLists::appendNamedBlocks(once, {{"BB_IncPlayerStat", &grant}, {"BB_ModifyResource", &restore}});
    // Tokens and heal sit in one list behind one condition, so a purchase gives both or neither.
    // The else list is empty: once the power counter is set, a further purchase grants nothing
    // here.
    script->addBlocks(ifBlock(FunctionCondition::create(&PowerShapes::powerCounterUnset), std::move(once), {}));
}

// Ancestral Guardian, Illumination and Flashbang: read by the statuses.
void buildTrackedOnly(G::CBuff* buff)
{
    prologue(buff);
    whileHeld(buff, {});
}

// A new power needs a row here to be linked. The names must match the strings hashed at the top,
// such as Light Dash and Eternal Light, or level lookups by hash would miss the power.
G::BuffDefinitionRecord gBuffs[] = {
    {"BuffMarker_Astral_BuffCount", &markerBuffThunk, nullptr},
    {"Buff_Astral_001_LightAttacks", &buffThunk<&buildLightAttacks>, nullptr},
    {"Buff_Astral_002_LightStrike", &buffThunk<&buildLightStrike>, nullptr},
    {"Buff_Astral_003_LightDash", &buffThunk<&buildLightDash>, nullptr},
    {"Buff_Astral_004_LightAbilities", &buffThunk<&buildLightAbilities>, nullptr},
    {"Buff_Astral_005_AstralInsight", &buffThunk<&buildPrologueOnly>, nullptr},
    {"Buff_Astral_006_Daydreamer", &buffThunk<&buildDaydreamer>, nullptr},
    {"Buff_Astral_007_GiftOfTheDreamer", &buffThunk<&buildGiftOfTheDreamer>, nullptr},
    {"Buff_Astral_008_LightEmbrace", &buffThunk<&buildLightEmbrace>, nullptr},
    {"Buff_Astral_009_EternalLight", &buffThunk<&buildPrologueOnly>, nullptr},
    {"Buff_Astral_010_Revival", &buffThunk<&buildRevival>, nullptr},
    {"Buff_Astral_011_AncestralGuardian", &buffThunk<&buildTrackedOnly>, nullptr},
    {"Buff_Astral_012_Illumination", &buffThunk<&buildTrackedOnly>, nullptr},
    {"Buff_Astral_026_Flashbang", &buffThunk<&buildTrackedOnly>, nullptr},
};

struct Linker {
    Linker()
    {
        // Runs before linking because C++ gives no fixed order between static objects of different
        // source files, so the shared statics can't be assumed ready at this point.
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};
// Exists for its constructor alone. It must stay below gBuffs, which it passes on.
const Linker gLinker;

// The same strings as the record hashes at the top, in readable form; add to both together.
// Eternal Darkness is listed although it isn't built here, because blindingDuration reads its
// record.
constexpr const char* kRecordNames[] = {
    "*Buff_Astral_001_LightAttacks*",
    "*Buff_Astral_002_LightStrike*",
    "*Buff_Astral_003_LightDash*",
    "*Buff_Astral_004_LightAbilities*",
    "*Buff_Astral_006_Daydreamer*",
    "*Buff_Astral_007_GiftOfTheDreamer*",
    "*Buff_Astral_008_LightEmbrace*",
    "*Buff_Astral_009_EternalLight*",
    "*Buff_Astral_010_Revival*",
    "*Buff_Astral_021_EternalDarkness*",
};

} // namespace

// Serves both as the maximum health bonus and as the heal amount. Only the base is cut to a whole
// number: a base word of 10.7, a row value of 1.5 and a counter of 3 give 10 + 4.5 = 14.5. With
// the counter at 0 the base alone remains.
ValueWord daydreamerBonus(EvalContext& context)
{
    const float base = float(DesignRows::truncToInt(DesignRows::powerWord(kDaydreamerRecord, 16)));
    return ValueWord::ofFloat(base + PowerValues::group4ByLevel(context, kDaydreamerRecord, 0)
                                         * float(PowerShapes::powerCounterOrZero(context)));
}

// The span views a static array, so callers may keep it without owning anything.
std::span<const char* const> recordNames() { return kRecordNames; }

UnitLinks links() { return {gBuffs}; }

} // namespace Kiv::Solvane::AstralLight
