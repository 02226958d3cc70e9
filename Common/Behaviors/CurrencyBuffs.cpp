/*
 * Builds the buffs that pay out scrap, dark coins and light coins, and links their definitions
 * during static initialisation. A source buff takes its amount from its integer parameter and,
 * when applied, passes it to the grant buff of its currency, with a multiplier for coins. The
 * grant buff works out the final figure and adds it to the currency's stat, while the source buff
 * may add the amount to an earned stat of its own. The arithmetic is kept in plain functions,
 * apart from the callbacks that read the bearer, the level state and the design records. Further
 * buffs count boss victories and add artifacts.
 */
#include "Common/Behaviors/CurrencyBuffs.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivRTTI/Schema/TypeInfo.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace Kiv::Solvane::Currency {

namespace G = Kiv::Gameplay;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;
using G::EvalContext;
using G::ValueWord;

namespace {

// The asterisks belong to the symbol: recordFloat hashes the text exactly as written, so dropping
// them would look up another key.
constexpr const char* kScavengerRecord = "*PermaUpgrade_Fortune_018_Scavenger*";
constexpr const char* kShimmeringRichesRecord = "*PermaUpgrade_Fortune_017_ShimmeringRiches*";
constexpr uint32_t kScavengerBuff = hashFnv1a("Buff_PermaUpgrade_Fortune_018_Scavenger");
constexpr uint32_t kShimmeringRichesBuff = hashFnv1a("Buff_PermaUpgrade_Fortune_017_ShimmeringRiches");
constexpr uint32_t kTuskBuff = hashFnv1a("Buff_PermaUpgrade_Artifact_031_GiantTuskFragment");
constexpr uint32_t kCupBuff = hashFnv1a("Buff_PermaUpgrade_Artifact_030_MarrowinCup");

// The artifacts the debug grant adds, by number in that order.
constexpr uint32_t kAddedArtifactCount = 23;
// Looks up artifact numbers 1 to 23 on the first call and keeps the result for the rest of the
// program. A number without an artifact leaves 0 in its place, so positions still match: entry 0
// holds number 1.
const std::array<uint32_t, kAddedArtifactCount>& addedArtifacts()
{
    static const std::array<uint32_t, kAddedArtifactCount> ids = [] {
        std::array<uint32_t, kAddedArtifactCount> made{};
        for (uint32_t i = 0; i < kAddedArtifactCount; ++i) {
            const ArtifactSymbol* artifact = artifactByNumber(i + 1);
            made[i] = artifact ? artifact->mSymbol : 0;
        }
        return made;
    }();
    return ids;
}

// Float i of the design record in pool 0 found by the key: of a permanent
// upgrade its value i (its floats start after its texts and level lists),
// of any other record the record's float i. 0 with one Error line naming
// the record when it is missing.
float recordFloat(uint32_t key, const char* name, uint32_t index)
{
    const G::DefinitionPools* pools = G::getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools ? pools->find(0, key, &type) : nullptr;
    if (!data) {
        KIV_LOG(Kiv::Base::kLogError, "Currency: no design record %s", name);
        return 0.0f;
    }
    // The reader takes a byte offset, so index 1 reads the float at byte 4.
    return DesignRows::tuningValues(data, type).readF32(index * 4);
}
float recordFloat(const char* symbol, uint32_t index) { return recordFloat(hashFnv1a(symbol), symbol, index); }

// A missing actor counts as carrying no stacks.
int32_t stacks(G::CActor* actor, uint32_t buff) { return actor ? UpgradeValues::stacksOf(actor, buff) : 0; }

// The amount given to the buff under evaluation. In a source buff it is what the payer passed; in
// a grant buff it is what applyGrant computed. Without an owner buff it is 0.
int32_t ownAmount(EvalContext& context)
{
    G::CBuff* buff = context.getOwnerBuff();
    return buff ? buff->getIntParam1() : 0;
}
ValueWord ownAmountValue(EvalContext& context) { return ValueWord::ofInt(ownAmount(context)); }

// Float 0 of the record is the bonus of the first stack, float 1 that of each further one. Without
// stacks the record is not read at all, so a missing record logs nothing for a bearer who lacks
// the artifact.
ValueWord multiplierFor(EvalContext& context, uint32_t buff, uint32_t record, const char* name)
{
    const int32_t count = stacks(context.getBearer(), buff);
    if (count <= 0)
        return ValueWord::ofFloat(1.0f);
    return ValueWord::ofFloat(coinMultiplier(count, recordFloat(record, name, 0), recordFloat(record, name, 1)));
}

// ---- block makers ----------------------------------------------------------

G::BuildingBlockList none() { return {}; }

G::BuildingBlockList cancelThis() { return blocks("BB_CancelThisBuff", nullptr); }

// Argument order is list order: the blocks of second come after those of first.
G::BuildingBlockList concat(G::BuildingBlockList first, G::BuildingBlockList second)
{
    first.appendList(second);
    return first;
}

using ValueFn = ValueWord (*)(EvalContext&);

G::BuildingBlockList incStat(uint32_t stat, G::TypedValue32 amount)
{
    BuffStatParams params;
    params.mTargetKind = kTargetBearer;
    params.mEntry.make(stat, kBothScopes, G::makeIntValue(0)).setSecondSource(amount);
    return blocks("BB_IncPlayerStat", &params);
}
// For amounts that depend on the bearer or on the owner buff: the callback works them out from the
// evaluation context, where the other overload takes a value already made.
G::BuildingBlockList incStat(uint32_t stat, ValueFn amount)
{
    G::TypedValue32 value;
    value.setCallback(amount);
    return incStat(stat, value);
}

// Applies the grant buff to the bearer for 0.1 s with the amount as integer
// parameter A and, for the coin grants, the multiplier as float parameter A.
G::BuildingBlockList applyGrant(const char* grant, ValueFn amount, ValueFn multiplier)
{
    G::ApplyBuffParams params = applyRecord(grant, 0.1f, kTargetBearer);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mStacks = G::makeIntValue(1);
    params.mIntParam1.setCallback(amount);
    // Scrap passes no multiplier, and its grant reads only the integer parameter.
    if (multiplier)
        params.mFloatParam1.setCallback(multiplier);
    return blocks("BB_ApplyBuff", &params);
}

G::BuildingBlockList condition(bool (*test)(EvalContext&), G::BuildingBlockList thenList)
{
    return ifBlock(make<CallbackTest>(test), std::move(thenList), none());
}

// ---- the grants --------------------------------------------------------------

void buildScrapGrant(G::CBuff* buff)
{
    // In tutorial mode the chosen list is empty, so neither the coins nor the cancel happen and
    // the buff is left to its duration, which is 0.1 s when applyGrant applied it.
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (script)
        script->addBlocks(ifBlock(make<CallbackTest>(&isTutorialModeCondition), none(),
                                  concat(incStat(Stat::kCoins, &scrapGrantAmount), cancelThis())));
}

// Unlike the scrap grant, this works out the amount while the script is being built, from the
// parameters already on the buff, and stores it in the block as a constant. The buff must
// therefore have its parameters before its definition thunk runs.
template <uint32_t StatId>
void buildCoinGrant(G::CBuff* buff)
{
    // The text argument only labels the error line; the key does the lookup. If the record is
    // missing the bonus is 0 and activated modifiers add nothing.
    const float bonus = recordFloat(kShimmeringCoinBonusKey, "0x9e1c370e", 0);
    const int32_t amount = coinGrant(buff->getIntParam1(), buff->getFloatParam1(), bonus,
                                     LevelVariables::activatedShimmeringCount());
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (script)
        script->addBlocks(concat(incStat(StatId, G::makeIntValue(amount)), cancelThis()));
}

// ---- the per-source family ---------------------------------------------------

enum Currency : uint8_t { kScrap, kDark, kLight };
// Selects the callback that turns the buff's own amount into the amount paid: unchanged, raised by
// a share per scavenger stack, or raised by a flat sum per riches stack.
enum AmountKind : uint8_t { kPlain, kDestructible, kRiches };
constexpr uint32_t kNoStat = 0xffffffffu;

// One row describes one source buff; buildSource turns it into a block list.
struct Source {
    const char* mpName;
    Currency mCurrency;
    AmountKind mAmount;
    // Receives the same amount that is handed to the grant buff, so coin multipliers, modifier
    // bonuses and the coffers cap do not show in it. kNoStat skips this step.
    uint32_t mStat;
    const char* mpSound;  // played first, when given
    bool mbRewardEvent;   // prologue and the reward event after the grant
    bool mbGated;         // only once light coins are unlocked
    // Ends the list with a cancel. Only the running-start row leaves it off.
    bool mbCancel;
};

constexpr const char* kRewardSound = "event:/PC/Character_Scrap_Collect_Reward";
constexpr const char* kCollectSound = "event:/PC/Character_Scrap_Collect";

// Rows that add 1 to 5 to a reward stat rely on the six stats of that currency staying
// consecutive: reward, reward bonus, veteran, champion, mini boss, boss. Reordering those stats
// would credit the wrong source without a compile error.
constexpr Source kSources[] = {
    {"Buff_Currency_Gained_FromMisc", kScrap, kPlain, kNoStat, nullptr, false, false, true},
    {"Buff_Currency_Gained_FromCommon", kScrap, kPlain, Stat::kCoinsEarnedEnemy, nullptr, false, false, true},
    {"Buff_Currency_Gained_FromRewardsBonus", kScrap, kPlain, Stat::kCoinsEarnedRewardBonus, kRewardSound, false,
     false, true},
    {"Buff_Currency_Gained_FromRewards", kScrap, kPlain, Stat::kCoinsEarnedReward, kRewardSound, false, false, true},
    {"Buff_Currency_Gained_FromDestructible", kScrap, kDestructible, Stat::kCoinsEarnedDestructible, kCollectSound,
     false, false, true},
    {"Buff_Currency_Gained_FromRunningStart", kScrap, kPlain, Stat::kCoinsEarnedRunningStart, nullptr, false, false,
     false},
    {"Buff_Currency_Gained_FromMiniBoss", kScrap, kPlain, Stat::kCoinsEarnedMiniBoss, nullptr, false, false, true},
    {"Buff_Currency_Gained_FromBoss", kScrap, kPlain, Stat::kCoinsEarnedBoss, nullptr, false, false, true},
    {"Buff_Currency_Gained_DarkCoins_FromMisc", kDark, kPlain, kNoStat, nullptr, false, false, true},
    {"Buff_Currency_Gained_DarkCoins_FromRewards", kDark, kPlain, Stat::kDarkCoinsEarnedReward, nullptr, true, false,
     true},
    {"Buff_Currency_Gained_DarkCoins_FromRewardBonus", kDark, kPlain, Stat::kDarkCoinsEarnedReward + 1, nullptr,
     false, false, true},
    {"Buff_Currency_Gained_DarkCoins_FromVeteran", kDark, kRiches, Stat::kDarkCoinsEarnedReward + 2, nullptr, false,
     false, true},
    {"Buff_Currency_Gained_DarkCoins_FromChampion", kDark, kRiches, Stat::kDarkCoinsEarnedReward + 3, nullptr, false,
     false, true},
    {"Buff_Currency_Gained_DarkCoins_FromMiniBoss", kDark, kPlain, Stat::kDarkCoinsEarnedReward + 4, nullptr, false,
     false, true},
    {"Buff_Currency_Gained_DarkCoins_FromBoss", kDark, kPlain, Stat::kDarkCoinsEarnedReward + 5, nullptr, false,
     false, true},
    {"Buff_Currency_Gained_LightCoins_FromMisc", kLight, kPlain, kNoStat, nullptr, false, false, true},
    {"Buff_Currency_Gained_LightCoins_FromRewards", kLight, kPlain, Stat::kLightCoinsEarnedReward, nullptr, true,
     false, true},
    {"Buff_Currency_Gained_LightCoins_FromRewardBonus", kLight, kPlain, Stat::kLightCoinsEarnedReward + 1, nullptr,
     false, true, true},
    {"Buff_Currency_Gained_LightCoins_FromVeteran", kLight, kRiches, Stat::kLightCoinsEarnedReward + 2, nullptr,
     false, true, true},
    {"Buff_Currency_Gained_LightCoins_FromChampion", kLight, kRiches, Stat::kLightCoinsEarnedReward + 3, nullptr,
     false, true, true},
    {"Buff_Currency_Gained_LightCoins_FromMiniBoss", kLight, kPlain, Stat::kLightCoinsEarnedReward + 4, nullptr,
     false, true, true},
    {"Buff_Currency_Gained_LightCoins_FromBoss", kLight, kPlain, Stat::kLightCoinsEarnedReward + 5, nullptr, false,
     true, true},
};
constexpr size_t kSourceCount = sizeof(kSources) / sizeof(kSources[0]);
// Adding or removing a row stops the build until this count is changed too.
static_assert(kSourceCount == 22);

// A definition thunk receives nothing but the buff, so the row index is a template argument and
// each row gets a function of its own.
template <size_t Index>
void buildSource(G::CBuff* buff)
{
    const Source& source = kSources[Index];
    // The standard behaviours are added before this buff's own script and lie outside the
    // light-coin gate below. Any currency other than dark takes the second name, so a scrap row
    // should not set this flag as things stand.
    if (source.mbRewardEvent)
        BuffDefinition::addStandardBehaviors(buff, hashFnv1a(source.mCurrency == kDark ? "DragonCoin" : "DreamerCoin"));

    ValueFn amount = &ownAmountValue;
    if (source.mAmount == kDestructible)
        amount = &destructibleScrapAmount;
    else if (source.mAmount == kRiches)
        amount = &shimmeringRichesAmount;
    const char* grant = source.mCurrency == kScrap ? "Buff_ScrapGrant"
                        : source.mCurrency == kDark ? "Buff_DarkGrant"
                                                    : "Buff_LightGrant";
    ValueFn multiplier = source.mCurrency == kDark    ? &darkCoinMultiplier
                         : source.mCurrency == kLight ? &lightCoinMultiplier
                                                      : nullptr;

    // The list is put together in the order sound, grant, reward event, earned stat, cancel; each
    // optional step is left out when its row does not ask for it.
    G::BuildingBlockList list;
    if (source.mpSound) {
        G::SoundParams sound;
        sound.setFMODEventPath(source.mpSound);
        add(list, "BB_Sound2D", &sound);
    }
    list = concat(std::move(list), applyGrant(grant, amount, multiplier));
    if (source.mbRewardEvent) {
        G::CustomBuffEventParams event;
        // The event is identified by the hash of the source buff's own name, so renaming a row
        // also changes the event its listeners must match.
        event.mEvent = hashFnv1a(source.mpName);
        event.mTarget = kTargetBearer;
        add(list, "BB_CustomBuffEvent", &event);
    }
    if (source.mStat != kNoStat)
        list = concat(std::move(list), incStat(source.mStat, amount));
    if (source.mbCancel)
        list = concat(std::move(list), cancelThis());
    // Wraps everything gathered so far, the cancel included: while light coins are locked, this
    // script does nothing and leaves the buff to its duration.
    if (source.mbGated)
        list = condition(&lightCoinsEligible, std::move(list));

    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger()))
        script->addBlocks(std::move(list));
}

// ---- final-boss statistics and debug ------------------------------------------

constexpr float kEveryWhere = 1.0e6f;

// Applies the victory-counting buff to all heroes when this one is applied in the final boss room,
// then cancels itself in whatever room it is.
void buildBossStatRewards(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::SelectActorsParams select;
    select.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    select.setRadius(kEveryWhere); // every hero, wherever it stands, the bearer too
    select.mbIncludeSameTeam = 1;
    select.mbIncludeOtherTeams = 1;
    select.mbIncludeRelationActor = 1;
    G::ApplyBuffParams grant = applyRecord("Buff_MorthaneStats_Granted", 0.1f, kTargetSelection);
    // The selection must come before the grant, which targets it. Sequence entry 5 passes only the
    // outer room test, so there the heroes are selected and released without a grant.
    G::BuildingBlockList room = concat(blocks("BB_SelectActorsFromFilter", &select),
                                       condition(&isFinalBossRoom, blocks("BB_ApplyBuff", &grant)));
    // Stands outside the inner condition, so the selection is cleared whether or not the grant was
    // applied.
    room = concat(std::move(room), blocks("BB_ClearSelection", nullptr));
    script->addBlocks(concat(condition(&isBossStatRoom, std::move(room)), cancelThis()));
}

// Pairs a lifetime buff with the stat that goes up by one when it is found.
struct Victory {
    const char* mpLifetimeBuff;
    uint32_t mStat;
};
constexpr Victory kVictories[] = {
    {"Buff_Praxton_LifetimeBuff", 155},    {"Buff_Zevrakin_LifetimeBuff", 157},
    {"Buff_Yuskavarin_LifetimeBuff", 156}, {"Buff_Jexamunde_LifetimeBuff", 158},
    {"Buff_UlveyDorsk_LifetimeBuff", 327}, {"Buff_Kettlejaw_LifetimeBuff", 329},
};

// The checks are independent of one another: two of the listed lifetime buffs raise two stats by 1
// each, and none of them leaves only the cancel.
void buildMorthaneStats(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::OnApplyTrigger());
    if (!script)
        return;
    G::BuildingBlockList list;
    for (const Victory& victory : kVictories)
        list = concat(std::move(list),
                      ifBlock(carries(victory.mpLifetimeBuff), incStat(victory.mStat, G::makeIntValue(1)), none()));
    script->addBlocks(concat(std::move(list), cancelThis()));
}

void buildAddAllArtifacts(G::CBuff* buff)
{
    // Also answers a reapply, where the other buffs here answer only the first apply.
    G::BuffScript* script = handler(buff, G::OnApplyOrReapplyTrigger());
    if (!script)
        return;
    G::CallbackBlockParams params{&addAllArtifacts};
    script->addBlocks(concat(blocks("BB_Callback", &params), cancelThis()));
}

// ---- the table -----------------------------------------------------------------

struct Row {
    const char* mpName;
    void (*mpThunk)(G::CBuff*);
};

// Takes name and builder from the same index at compile time, so a row cannot end up with another
// row's thunk.
template <size_t... I>
constexpr auto sourceRows(std::index_sequence<I...>)
{
    return std::array<Row, sizeof...(I)>{Row{kSources[I].mpName, &buffThunk<&buildSource<I>>}...};
}

constexpr Row kFixedRows[] = {
    {"Buff_BossStatRewards", &buffThunk<&buildBossStatRewards>},
    {"Buff_MorthaneStats_Granted", &buffThunk<&buildMorthaneStats>},
    {"Buff_ScrapGrant", &buffThunk<&buildScrapGrant>},
    {"Buff_LightGrant", &buffThunk<&buildCoinGrant<Stat::kLightCoins>>},
    {"Buff_DarkGrant", &buffThunk<&buildCoinGrant<Stat::kDarkCoins>>},
    {"Buff_Debug_AddAllArtifacts", &buffThunk<&buildAddAllArtifacts>},
};
constexpr size_t kFixedCount = sizeof(kFixedRows) / sizeof(kFixedRows[0]);
// Names and records share one layout: the fixed rows first, then the sources, so source i sits at
// kFixedCount + i.
constexpr size_t kDefinitionCount = kFixedCount + kSourceCount;
constexpr auto kSourceRows = sourceRows(std::make_index_sequence<kSourceCount>());

// Namespace storage keeps the spans over these arrays valid after the functions that hand them out
// return.
const char* gNames[kDefinitionCount] = {};
G::BuffDefinitionRecord gRecords[kDefinitionCount];
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Must stay below gRecords. Objects at namespace scope in one file are initialised in order of
// definition, so a linker placed higher could fill records that are then constructed over.
const Linker gLinker;

} // namespace

// ---- arithmetic ------------------------------------------------------------------

int32_t scrapGrant(int32_t amount, int32_t balance, bool coffers)
{
    // Summed in 64 bits because two large 32-bit values could overflow. When the sum is zero or
    // less, the result takes away exactly what is there: amount -50 on a balance of 30 gives -30,
    // leaving 0. The lowest int32 has no positive counterpart, so the highest one stands in for
    // it.
    const int64_t total = int64_t(balance) + int64_t(amount);
    if (total <= 0)
        return balance == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -balance;
    if (coffers) {
        // The room left under the cap is never negative, so a balance at or above the cap receives
        // 0. With 10 left, an amount of 25 becomes 10; a negative amount is below any room and
        // passes unchanged.
        const float room = float(kCoffersCap) - std::fmin(float(balance), float(kCoffersCap));
        return truncateToInt(std::fmin(float(amount), room));
    }
    return amount;
}

int32_t coinGrant(int32_t amount, float multiplier, float bonusPerModifier, int32_t modifiers)
{
    // Modifiers add up before they multiply. Amount 10, multiplier 1.5, bonus 0.25 and 2 modifiers
    // give 15 * 1.5 = 22.5, floored to 22; a negative result also rounds down, so -22.5 becomes
    // -23.
    const float product = float(amount) * multiplier;
    const double value = std::floor(double(product) * (1.0 + double(bonusPerModifier) * double(modifiers)));
    // Tested first because NaN fails both range checks below and would reach the cast. Converting
    // NaN or an out-of-range double to int32_t is undefined behaviour, hence the clamps as well.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

float coinMultiplier(int32_t stacks, float base, float perStack)
{
    if (stacks <= 0)
        return 1.0f;
    // The first stack gives 1 + base and each further one adds perStack: base 0.5, perStack 0.25
    // and 3 stacks give 1.5 + 0.5 = 2.0.
    return (base + 1.0f) + perStack * float(stacks - 1);
}

// ---- callbacks -------------------------------------------------------------------

ValueWord scrapGrantAmount(EvalContext& context)
{
    // The balance is read at evaluation, so the cap and the floor at zero apply to what the bearer
    // holds at that moment.
    const int32_t balance = PlayerInfo::coinBalance(context.getBearer());
    return ValueWord::ofInt(
        scrapGrant(ownAmount(context), balance, LevelVariables::hasActivatedShimmeringCoffers()));
}

ValueWord destructibleScrapAmount(EvalContext& context)
{
    const float amount = float(ownAmount(context));
    const int32_t count = stacks(context.getBearer(), kScavengerBuff);
    const float perStack = count > 0 ? recordFloat(kScavengerRecord, 0) : 0.0f;
    // Equals amount * (1 + perStack * count), rounded once as a float: amount 10 with 3 stacks of
    // 0.25 gives 17.5 before truncation. The record is read only when there are stacks.
    return ValueWord::ofInt(truncateToInt(std::fma(perStack * float(count), amount, amount)));
}

ValueWord shimmeringRichesAmount(EvalContext& context)
{
    const float amount = float(ownAmount(context));
    const int32_t count = stacks(context.getBearer(), kShimmeringRichesBuff);
    const float perStack = count > 0 ? recordFloat(kShimmeringRichesRecord, 0) : 0.0f;
    // A flat addition, not a share of the amount: 10 with 3 stacks of 2 gives 16.
    return ValueWord::ofInt(truncateToInt(amount + perStack * float(count)));
}

ValueWord darkCoinMultiplier(EvalContext& context)
{
    return multiplierFor(context, kTuskBuff, ArtifactSymbols::kGiantTuskFragment, "the giant tusk fragment");
}
ValueWord lightCoinMultiplier(EvalContext& context)
{
    return multiplierFor(context, kCupBuff, ArtifactSymbols::kMarrowinCup, "the marrowin cup");
}

bool lightCoinsEligible(EvalContext& context) { return HeroCore::lightCoinsUnlockedForBearer(context); }
bool isTutorialModeCondition(EvalContext&) { return GameModeHelpers::isTutorialMode(); }

bool isBossStatRoom(EvalContext&)
{
    const int32_t room = LevelVariables::currentRoomSequenceEntry();
    return room == 5 || room == 6;
}

bool isFinalBossRoom(EvalContext&)
{
    // Needs the game mode kind as well as the sequence entry; isBossStatRoom looks at the entry
    // alone.
    return GameModeHelpers::currentKind() == 5 && LevelVariables::currentRoomSequenceEntry() == 6;
}

void addAllArtifacts(EvalContext& context)
{
    // A bearer without player info receives nothing.
    CPlayerInfo* info = PlayerInfo::find(context.getBearer());
    if (!info)
        return;
    for (uint32_t id : addedArtifacts())
        addArtifact(info, id);
}

std::span<const uint32_t> allArtifactIds() { return addedArtifacts(); }

// Covers just the records looked up by symbol text. Those reached through a ready-made key, such
// as the coin bonus and the two artifacts, are not in the list.
std::span<const char* const> readRecordNames()
{
    static constexpr const char* kNames[] = {kScavengerRecord, kShimmeringRichesRecord};
    return kNames;
}

// Fills the array on every call, so it does not depend on linkDefinitions having run.
std::span<const char* const> definitionNames()
{
    for (size_t i = 0; i < kFixedCount; ++i)
        gNames[i] = kFixedRows[i].mpName;
    for (size_t i = 0; i < kSourceCount; ++i)
        gNames[kFixedCount + i] = kSourceRows[i].mpName;
    return {gNames, kDefinitionCount};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the work starts, so a later or nested call returns at once and the records are
    // linked a single time.
    gbLinked = true;
    // This can run during static initialisation, where the order between source files is not
    // fixed, so the game statics are requested explicitly before linking.
    GameStatics::initialize();
    for (size_t i = 0; i < kFixedCount; ++i)
        gRecords[i] = {kFixedRows[i].mpName, kFixedRows[i].mpThunk, nullptr};
    for (size_t i = 0; i < kSourceCount; ++i)
        gRecords[kFixedCount + i] = {kSourceRows[i].mpName, kSourceRows[i].mpThunk, nullptr};
    // The full qualification is needed: an unqualified name would find this namespace's own
    // linkDefinitions, which takes no arguments and hides the outer one.
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gRecords));
}

} // namespace Kiv::Solvane::Currency
