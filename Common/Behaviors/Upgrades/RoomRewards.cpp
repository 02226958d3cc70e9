// The room rewards the room reward manager grants by name: nine currency
// rewards, two heals, two lucky dice rewards, the revive token, the bonus
// maximum health and five marker rewards.
#include "Common/Behaviors/Upgrades/RoomRewards.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"

namespace Kiv::Solvane::RoomRewardBuffs {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;
using ValueFn = G::ValueWord (*)(G::EvalContext&);

// The first argument of the powerStats lookups here; the lucky dice and bonus health rows are both
// read with it.
constexpr int32_t kDesignPool = 0;
// The asterisks are part of the hashed string, so the key matches only a row named with them.
constexpr uint32_t kBonusMaxHealthRow = hashFnv1a("*Buff_RoomRewards_PermPowerUp_001_BonusMaxHealth*");
constexpr uint32_t kStatLuckyDice = 29;
constexpr uint32_t kStatReviveTokens = 229;

// Holds the function itself, not its result, so the amount is worked out from the context it is
// called with. makeIntValue and makeFloatValue, by contrast, fix their number while the buff is
// being built.
G::TypedValue32 callbackValue(ValueFn callback)
{
    G::TypedValue32 value;
    value.setCallback(callback);
    return value;
}

G::ValueWord pizzaHealFactor(G::EvalContext& context)
{
    return G::ValueWord::ofFloat(RunModifiers::plunderedPizzaFactor(context));
}

G::ValueWord maxHealthHeal(G::EvalContext& context)
{
    return G::ValueWord::ofFloat(UpgradeValues::healthUpgrade(context.getBearer()).mValue);
}

// The gain buff with the amount as its first integer value, then the
// reward's own cancel.
template <uint32_t Category>
void currencyReward(G::CBuff* buff, const char* gain, ValueFn amount, float duration)
{
    O::category<Category>(buff);
    // Without a handler the buff keeps its category but gets neither the gain nor the cancel.
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // The duration belongs to the gain buff, not to this one: scrapReward passes 0.1,
    // halfCoinReward -1.0.
    G::ApplyBuffParams apply = applyRecord(gain, duration, kTargetBearer);
    apply.mDurationScale = G::makeFloatValue(1.0f);
    apply.mStacks = G::makeIntValue(1);
    apply.mIntParam1 = callbackValue(amount);
    add(script, "BB_ApplyBuff", &apply);
    // Appended after the apply block, so the gain buff is granted before this one ends itself.
    add(script, "BB_CancelThisBuff", nullptr);
}

constexpr const char* kScrapGain = "Buff_Currency_Gained_FromRewards";
constexpr const char* kDarkGain = "Buff_Currency_Gained_DarkCoins_FromRewards";
constexpr const char* kLightGain = "Buff_Currency_Gained_LightCoins_FromRewards";

// The amount is a template argument rather than a parameter, so each instantiation takes just the
// buff and can be handed to buffThunk in the table below.
template <ValueFn Amount>
void scrapReward(G::CBuff* buff)
{
    currencyReward<BuffCategory::kScrap>(buff, kScrapGain, Amount, 0.1f);
}

// Tier 0 is the safeguard, 3 the package; the dragon record is the plain
// one, the dreamer record the alternate.
template <int32_t Tier, bool Dreamer>
void halfCoinReward(G::CBuff* buff)
{
    // Category, gain buff and amount have to switch together. For example, halfCoinReward<3, true>
    // uses the dreamer category, kLightGain and pantheonsBlessing<3, true>; with false it uses the
    // dragon category, kDarkGain and pantheonsBlessing<3, false>.
    if constexpr (Dreamer)
        currencyReward<BuffCategory::kDreamerCoin>(buff, kLightGain, &UpgradeValues::pantheonsBlessing<Tier, true>,
                                                   -1.0f);
    else
        currencyReward<BuffCategory::kDragonCoin>(buff, kDarkGain, &UpgradeValues::pantheonsBlessing<Tier, false>,
                                                  -1.0f);
}

// Slot is the entry of kLuckyDiceRow that holds the number of dice: 17 for the small reward, 18
// for the large one.
template <uint32_t Slot>
void luckyDiceReward(G::CBuff* buff)
{
    O::category<BuffCategory::kMisc>(buff);
    const DesignRecord row = DesignRows::powerStats(kDesignPool, kLuckyDiceRow);
    // Read once while the buff is built, so the stat block carries a fixed number instead of a
    // callback. The fraction is dropped: an entry of 2.9 gives 2 dice.
    const int32_t dice = DesignRows::truncToInt(DesignRows::entry(row, Slot));
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    BuffStatParams stat;
    stat.mTargetKind = kTargetBearer;
    // The dice count travels in the second source; the first stays 0.
    stat.mEntry.make(kStatLuckyDice, 2, G::makeIntValue(0)).setSecondSource(G::makeIntValue(dice));
    G::CustomBuffEventParams event;
    event.mEvent = LuckyDiceGainedEvent;
    event.mTarget = kTargetBearer;
    BuildingBlockList list;
    // The stat goes up before the event is raised, so whatever answers the event comes after the
    // dice are counted. The cancel block takes no record, hence the null.
    appendStatEventCancel(list, &stat, &event, nullptr);
    script->addBlocks(std::move(list));
}

// No heal for a bearer with either bone artifact; cancelled either way.
template <ValueFn Amount>
void healReward(G::CBuff* buff)
{
    O::category<BuffCategory::kPizza>(buff);
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::BlockCondition* tusk = carries("Buff_PermaUpgrade_Artifact_031_GiantTuskFragment");
    G::BlockCondition* cup = carries("Buff_PermaUpgrade_Artifact_030_MarrowinCup");
    // Built only when both artifact checks exist; if one is null, this condition and the next stay
    // null, so neither is made around a missing part.
    G::BlockCondition* either =
        tusk && cup ? make<G::AnyOfCondition>(std::initializer_list<G::BlockCondition*>{tusk, cup}) : nullptr;
    // None of (tusk or cup): a bearer with only the cup makes the inner condition true and this
    // one false, so the heal is skipped. Only a bearer with neither artifact is healed.
    G::BlockCondition* neither =
        either ? make<G::NoneOfCondition>(std::initializer_list<G::BlockCondition*>{either}) : nullptr;
    G::BuffModifyResourceParams heal;
    heal.mTargets = kTargetBearer;
    // Attribute 0 is the health that gets refilled; buildBonusMaxHealth raises its maximum as
    // attribute 1.
    heal.mAttributeIndex = 0;
    heal.mAmount = callbackValue(Amount);
    // The pizza factor is kept apart from the amount, so the small and large heals share it and
    // differ only in Amount.
    heal.mFactor = callbackValue(&pizzaHealFactor);
    script->addBlocks(ifBlock(neither, blocks("BB_ModifyResource", &heal), {}));
    add(script, "BB_CancelThisBuff", nullptr);
}

// Grants one revive token per buff instance. Unlike the currency and dice rewards, it appends no
// cancel: the mark that stops a second grant lives on the buff, and would be lost with it.
void buildBonusRevive(G::CBuff* buff)
{
    O::category<BuffCategory::kMisc>(buff);
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    BuffStatParams token;
    token.mTargetKind = kTargetBearer;
    token.mEntry.make(kStatReviveTokens, 0, G::makeIntValue(0)).setSecondSource(G::makeIntValue(1));
    // Has to write the same counter that reviveNotYetGranted tests, or the token would be granted
    // again on a later apply.
    G::BuffModifyVariableParams mark(kBuffVar_Aux);
    mark.targetOwn().set(G::makeIntValue(1));
    BuildingBlockList once;
    HeroBlockLists::appendNamedBlocks(once, {{"BB_IncPlayerStat", &token}, {"BB_ModifyInt", &mark}});
    // On the first apply the counter is absent, so the token is added and the counter becomes 1.
    // On another apply of the same buff the test finds 1, which is not below 1, and neither block
    // runs. Both blocks sit inside the condition so that the grant and its mark cannot come apart.
    script->addBlocks(ifBlock(FunctionCondition::create(&reviveNotYetGranted), std::move(once), {}));
}

// The maximum health stays raised while the buff lives; the heal comes once,
// when the reward is granted.
void buildBonusMaxHealth(G::CBuff* buff)
{
    O::pizzaBoost(buff);
    // Slot 16 of the row, read while the buff is built, so the modifier holds a fixed amount.
    const float bonus = DesignRows::entry(DesignRows::powerStats(kDesignPool, kBonusMaxHealthRow), 16);
    // The raise lasts as long as the buff does, which is why this builder adds no cancel block.
    // The two handlers are tested separately, so lacking one does not drop the other.
    if (G::BuffScript* script = handler(buff, G::WhileActiveTrigger())) {
        G::ModifyAttributeParams health;
        health.mTargets = kTargetBearer;
        health.mAttributeIndex = 1;
        health.mSlot = 0;
        health.mValue = G::makeFloatValue(bonus);
        add(script, "BB_ModifyAttribute", &health);
    }
    // Hung on the purchase relay, not on the OnApplyTrigger the other rewards here use, so
    // applying the buff is not by itself what heals.
    if (G::BuffScript* script = handler(buff, TriggerRelays::onPurchased())) {
        G::BuffModifyResourceParams heal;
        heal.mTargets = kTargetBearer;
        heal.mAttributeIndex = 0;
        // The amount comes from the bearer's health upgrade value. No factor is set, so
        // pizzaHealFactor plays no part in this heal.
        heal.mAmount = callbackValue(&maxHealthHeal);
        add(script, "BB_ModifyResource", &heal);
    }
}

// Ties each buff name to the builder that fills it. Numbers do not follow the coin tiers: 009 is
// tier 0, while 007 and 008 are both tier 3. Rows that name O::category directly only set a
// category here and add no blocks. The array is not const because linking takes a mutable span of
// it.
G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_RoomRewards_Currency_001_Scrap_Small", &buffThunk<&scrapReward<&UpgradeValues::upgradePercentOfE17>>, nullptr},
    {"Buff_RoomRewards_Currency_002_Scrap_Large", &buffThunk<&scrapReward<&UpgradeValues::upgradePercentOfE18>>, nullptr},
    {"Buff_RoomRewards_Currency_003_DragonHalfCoins_Small", &buffThunk<&halfCoinReward<1, false>>, nullptr},
    {"Buff_RoomRewards_Currency_004_DragonHalfCoins_Large", &buffThunk<&halfCoinReward<2, false>>, nullptr},
    {"Buff_RoomRewards_Currency_005_DreamerHalfCoins_Small", &buffThunk<&halfCoinReward<1, true>>, nullptr},
    {"Buff_RoomRewards_Currency_006_DreamerHalfCoins_Large", &buffThunk<&halfCoinReward<2, true>>, nullptr},
    {"Buff_RoomRewards_Currency_007_DreamerHalfCoins_Package", &buffThunk<&halfCoinReward<3, true>>, nullptr},
    {"Buff_RoomRewards_Currency_008_DragonHalfCoins_Package", &buffThunk<&halfCoinReward<3, false>>, nullptr},
    {"Buff_RoomRewards_Currency_009_DragonHalfCoins_Safeguard", &buffThunk<&halfCoinReward<0, false>>, nullptr},
    {"Buff_RoomRewards_Instant_001_Heal_Small", &buffThunk<&healReward<&UpgradeValues::savorTheFlavorA>>, nullptr},
    {"Buff_RoomRewards_Instant_002_Heal_Large", &buffThunk<&healReward<&UpgradeValues::savorTheFlavorB>>, nullptr},
    {"Buff_RoomRewards_Instant_003_BonusRevive", &buffThunk<&buildBonusRevive>, nullptr},
    {"Buff_RoomRewards_Instant_004_BonusRewardReroll", &buffThunk<&O::category<BuffCategory::kMisc>>, nullptr},
    {"Buff_RoomRewards_Instant_005_Catching_Up", &buffThunk<&O::category<BuffCategory::kMisc>>, nullptr},
    {"Buff_RoomRewards_Instant_006_LuckyDice_Small", &buffThunk<&luckyDiceReward<17>>, nullptr},
    {"Buff_RoomRewards_Instant_007_LuckyDice_Large", &buffThunk<&luckyDiceReward<18>>, nullptr},
    {"Buff_RoomRewards_Misc_001_RandomReward", &buffThunk<&O::category<BuffCategory::kMisc>>, nullptr},
    {"Buff_RoomRewards_Misc_002_UpgradeFuturePowers", &buffThunk<&O::category<BuffCategory::kUpgrade>>, nullptr},
    {"Buff_RoomRewards_Misc_003_UpgradeCurrentPowers", &buffThunk<&O::category<BuffCategory::kUpgrade>>, nullptr},
    {"Buff_RoomRewards_PermPowerUp_001_BonusMaxHealth", &buffThunk<&buildBonusMaxHealth>, nullptr},
};

// Initialised with a constant, so it is already false before any static constructor runs, even if
// another unit calls linkDefinitions first.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Must stay below gBuffs: objects in one source file are initialised in order of declaration, so
// the table is complete when this constructor links it.
const Linker gLinker;

} // namespace

// The records arrive as untyped pointers, so the compiler cannot catch a mix-up: stat must be the
// record BB_IncPlayerStat expects, and event the one for BB_CustomBuffEvent.
uint32_t appendStatEventCancel(G::BuildingBlockList& list, const void* stat, const void* event, const void* cancel)
{
    return HeroBlockLists::appendNamedBlocks(
        list, {{"BB_IncPlayerStat", stat}, {"BB_CustomBuffEvent", event}, {"BB_CancelThisBuff", cancel}});
}

UpgradeOpenings::UnitLinks links()
{
    // Only buffs are defined in this unit, so the other two kinds are empty.
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the linking call, so a call arriving while linking is under way returns at once
    // instead of linking the table twice.
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::RoomRewardBuffs
