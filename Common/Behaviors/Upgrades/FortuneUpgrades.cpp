/*
 * Builds the buff definitions of the fortune upgrades and links them during static initialisation.
 * The build functions only assemble triggers and blocks; checks and amounts go in as function
 * pointers and are worked out from the event's context when a script runs, so they see the upgrade
 * level of that moment. Dice gains share one path, addDice, whether they come from a boss kill
 * through a payload buff or from the start of a run. Coins take another route, as a parameter of a
 * separate currency buff. Entries without operations of their own point straight at the shared
 * opening.
 */
#include "Common/Behaviors/Upgrades/FortuneUpgrades.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <climits>

namespace Kiv::Solvane::FortuneUpgrades {

namespace {

namespace G = Kiv::Gameplay;
namespace O = UpgradeOpenings;
using namespace HeroCore::Build;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kStatCoins = 0;
constexpr uint32_t kStatLuckyDice = 29;
constexpr int32_t kBothSets = 2;

// A missing buff set counts as not carrying the buff, so callers can pass the result of a failed
// lookup.
bool carries(const G::CBuffSet* set, const char* buff) { return set && set->getStacks(hashFnv1a(buff)) >= 1; }

// Wraps a function so that the block calls it when it needs the value; a plain number would be
// frozen when the definition is built.
G::TypedValue32 callbackValue(G::ValueWord (*function)(G::EvalContext&))
{
    G::TypedValue32 value;
    value.setCallback(function);
    return value;
}

// The bearer's lucky dice (both sets) raised by the callback's amount.
BuildingBlockList addDice(G::ValueWord (*amount)(G::EvalContext&))
{
    BuffStatParams dice;
    dice.mTargetKind = kTargetBearer;
    dice.mEntry.make(kStatLuckyDice, kBothSets, G::makeIntValue(0)).setSecondSource(callbackValue(amount));
    return blocks("BB_IncPlayerStat", &dice);
}

// gBuffs spells this name out again. The two must stay equal, or a boss kill would apply a buff
// that the table does not define.
constexpr const char* kGlimmerPayload = "Buff_PermaUpgrade_Fortune_003_Glimmer_Payload";

void buildGlimmer(G::CBuff* buff)
{
    O::permanentUpgrade<BuffKind::kFortuneUpgrade>(buff);
    G::DeathTrigger kill;
    kill.requireKillerIsBearer();
    G::BuffScript* script = handler(buff, kill);
    if (!script)
        return;
    // The payload goes to the selection and must land on the upgrade's own bearer, not on the dead
    // boss: glimmerDiceAmount reads the upgrade level from the payload's bearer, and addDice pays
    // that same actor.
    const G::ApplyBuffParams payload = applyRecord(kGlimmerPayload, 0.1f, kTargetSelection);
    BuildingBlockList pay;
    BehaviorList::appendBearerApplyClear(pay, payload);
    script->addBlocks(ifBlock(FunctionCondition::create(&glimmerBossCheck), std::move(pay), {}));
}

void buildGlimmerPayload(G::CBuff* buff)
{
    if (G::BuffScript* script = handler(buff, G::OnApplyTrigger()))
        script->addBlocks(addDice(&glimmerDiceAmount));
}

void buildDoOver(G::CBuff* buff)
{
    O::permanentUpgrade<BuffKind::kFortuneUpgrade>(buff);
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("LevelLogic_Run_Start"));
    if (!script)
        return;
    // The reset has to come before the gain. With 5 dice left over and an amount of 3, the run
    // starts with 3; in the other order the new dice would be wiped to 0.
    BuffStatParams reset;
    reset.mTargetKind = kTargetBearer;
    reset.mEntry.make(kStatLuckyDice, kBothSets, G::makeIntValue(0)).setSecondSource3(G::makeFloatValue(0.0f));
    add(script, "BB_SetPlayerStat", &reset);
    script->addBlocks(addDice(&doOverDiceAmount));
}

void buildRunningStart(G::CBuff* buff)
{
    O::permanentUpgrade<BuffKind::kFortuneUpgrade>(buff);
    G::BuffScript* script = handler(buff, G::CustomEventTrigger("LevelLogic_Run_Start"));
    if (!script)
        return;
    G::ApplyBuffParams coins = applyRecord("Buff_Currency_Gained_FromRunningStart", 0.1f, kTargetBearer);
    // The amount travels as the first int parameter of the currency buff; this handler changes no
    // coin statistic itself.
    coins.mIntParam1 = callbackValue(&runningStartAmount);
    script->addBlocks(ifBlock(FunctionCondition::create(&runningStartCheck), blocks("BB_ApplyBuff", &coins), {}));
}

G::BuffDefinitionRecord gBuffs[] = {
    {"Buff_PermaUpgrade_Fortune_001_Perchance", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_002_Polish", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_003_Glimmer", &buffThunk<&buildGlimmer>, nullptr},
    {"Buff_PermaUpgrade_Fortune_003_Glimmer_Payload", &buffThunk<&buildGlimmerPayload>, nullptr},
    {"Buff_PermaUpgrade_Fortune_004_Dojo", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_005_UnbreakableBonds", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_006_PantheonsBlessing", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_007_DoOver", &buffThunk<&buildDoOver>, nullptr},
    {"Buff_PermaUpgrade_Fortune_008_DoubleTrouble", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_009_DoubleDouble", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_010_Mousescrap", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_011_ScrappyBosses", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_012_RunningStart", &buffThunk<&buildRunningStart>, nullptr},
    {"Buff_PermaUpgrade_Fortune_013_ScrapKing", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_014_Recycling", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_015_BustedCoinSlot", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_016_ArcadeFixer", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_017_ShimmeringRiches", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
    {"Buff_PermaUpgrade_Fortune_018_Scavenger", &buffThunk<&O::permanentUpgrade<BuffKind::kFortuneUpgrade>>, nullptr},
};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Must stay below gBuffs and gbLinked: objects of one unit are initialised in order of
// declaration, and this constructor uses both.
const Linker gLinker;

} // namespace

bool glimmerBossCheck(G::EvalContext& context)
{
    const G::CBuffSet* set = context.mpFirstActor ? G::findChild<G::CBuffSet>(context.mpFirstActor) : nullptr;
    // For the paired bosses the persistent buff alone is not enough. The first of a pair to fall
    // lacks the partner-dead buff and pays nothing, so the payout waits for the second.
    return carries(set, "Buff_Boss_Mirefang_Persistent") || carries(set, "Buff_Boss_Zorva_Persistent") ||
           (carries(set, "Buff_Boss_Tazlo_Persistent") && carries(set, "Buff_Boss_Tazlo_FriendDead")) ||
           (carries(set, "Buff_Boss_Wendolvast_Persistent") && carries(set, "Buff_Boss_Wendolvast_FriendDead"));
}

G::ValueWord glimmerDiceAmount(G::EvalContext& context)
{
    // The upper bound of 3 matches the length of the fields array below; raising it needs another
    // field there, or the index would run past the end.
    const int32_t level =
        std::clamp(DesignRows::truncToInt(PermaUpgrade::levelValue(context.getBearer(), kGlimmerKey, 1)), 0, 3);
    // Leaves before the lookup, because level - 1 would index the array at -1.
    if (level == 0)
        return G::ValueWord::ofInt(0);
    const DesignRecord record = DesignRows::permaUpgrade(0, kGlimmerKey);
    const uint32_t fields[] = {PermaUpgradeLayout::kBonus, PermaUpgradeLayout::kValue2, PermaUpgradeLayout::kValue3};
    // The level picks the column that holds the highest possible gain. A product of 2.5 truncates
    // to level 2 and reads kValue2; if that holds 3.7, top is 3 and the draw gives 0 to 3.
    const int32_t top = DesignRows::truncToInt(record.readF32(fields[level - 1]));
    // The + 1 makes top itself reachable. It is added in 64 bits because a top of INT32_MAX would
    // overflow an int; the sum is then cut back to INT32_MAX.
    return G::ValueWord::ofInt(GameRandom::pick(int(std::min<int64_t>(int64_t(top) + 1, INT32_MAX))));
}

G::ValueWord doOverDiceAmount(G::EvalContext& context)
{
    // Truncation comes after the multiplication: a value of 1.5 at level 3 gives 4.5 and so 4
    // dice, where truncating first would give 3.
    return G::ValueWord::ofInt(DesignRows::truncToInt(PermaUpgrade::levelValue(context.getBearer(), kDoOverKey, 1)));
}

G::ValueWord runningStartAmount(G::EvalContext& context)
{
    return G::ValueWord::ofInt(
        DesignRows::truncToInt(PermaUpgrade::levelValue(context.getBearer(), kRunningStartKey, 1)));
}

bool runningStartCheck(G::EvalContext& context)
{
    if (LevelVariables::currentRoomSequenceEntry() != 2 || GameModeHelpers::currentKind() != 1)
        return false;
    G::CActor* bearer = context.getBearer();
    const CPlayerInfo* info = bearer ? G::findChild<CPlayerInfo>(bearer) : nullptr;
    // A bearer without player info counts as having 0 coins and passes. The comparison is made on
    // the float, so a purse of 0.5 already fails.
    return (info ? info->mRunStats.getValue(kStatCoins, 0) : 0.0f) <= 0.0f;
}

UpgradeOpenings::UnitLinks links()
{
    return {gBuffs, {}, {}};
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::FortuneUpgrades
