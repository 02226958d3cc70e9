// "ArenaMode_EndChallenge": the victory's statistics and coins, the slow
// motion, the victory line and the return to the side hub.
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_End.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/ArenaFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Helpers/ActorQueries.h"
#include "Common/Helpers/RogueHelpers.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <iterator>
#include <utility>
#include <span>

namespace Kiv::Solvane::ArenaEnd {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::StepList;

namespace {

// The row is a template argument because RowTest is a bare function pointer and cannot carry
// captured state. The run context goes unused: the answer comes from the live arena manager at the
// moment the condition is evaluated.
template <uint32_t Row>
bool challengeRow(G::LevelLogicRunContext&)
{
    return isChallenge(Row);
}

using RowTest = bool (*)(G::LevelLogicRunContext&);
template <size_t... I>
constexpr auto rowTests(std::index_sequence<I...>)
{
    return std::array<RowTest, sizeof...(I)>{&challengeRow<uint32_t(I)>...};
}
// Sized from kChallenges, so a row added there gets its test here, and buildEndChallenge can index
// both tables with the same row.
constexpr auto kRowTests = rowTests(std::make_index_sequence<std::size(kChallenges)>());

bool arenaDocks(G::LevelLogicRunContext&) { return GameModeHelpers::isArenaDocks(); }
bool arenaSewers(G::LevelLogicRunContext&) { return GameModeHelpers::isArenaSewers(); }
bool arenaCity(G::LevelLogicRunContext&) { return GameModeHelpers::isArenaCity(); }

G::LevelLogicBlock* ifThen(RowTest test, StepList& then)
{
    return RogueSteps::ifThen(FunctionCondition::create(test), then.take());
}

// The grant's amount as its fourth value; the float values stay unset, so
// the currency buff keeps its own multiplier (a 0 there would pay nothing).
G::LevelLogicBlock* coins(const char* buff, int32_t amount)
{
    G::ApplyBuffParams params(buff);
    params.mDuration = G::makeFloatValue(0.1f);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mStacks = G::makeIntValue(1);
    params.mFloatParam1 = G::makeFloatValue(1.0f);
    params.mIntParam1 = G::makeIntValue(amount);
    // The coins go to whatever is selected when the block runs, so the player selection must come
    // earlier in the same list.
    params.mTarget = G::kLevelTargetSelection;
    return ArenaFlowSteps::apply(params);
}

// Two paths lead to ArenaEvent_EndChallengeResponseDone: the fail event when the trigger finds no
// response, and raiseResponseDone once a spoken line is over. The return to the hub hangs on that
// event alone, so dropping either path could leave the group in the arena.
G::LevelLogicBlock* victoryLine()
{
    G::ResponseTriggerParams params(Concept_ArenaChallengeVictory);
    params.mFailEvent.setConstant(ArenaEvent_EndChallengeResponseDone);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    params.mCompletionCallback.mpfn = &raiseResponseDone;
    params.mTarget = 0;
    return G::LevelLogicBlockRegistry::create(G::LB_ResponseTrigger::kHash, "LB_ResponseTrigger", &params);
}

void attach(G::LevelLogicCallback* node, StepList& steps)
{
    if (node)
        node->mBlocks.appendList(steps.mList);
}

G::DefinitionListNode gLinks[] = {
    {kEndChallengeName, &levelLogicThunk<&buildEndChallenge>, nullptr},
};

// Registers the definition during static initialisation. gLinks has to stay above gLinker, as
// objects of one source file are initialised in the order of their declaration.
struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};
const Linker gLinker;

} // namespace

// The bound is tested before the table is read, and a selected id of 0 matches no row. With
// 0xa2216eb3 selected only row 2 answers true, which pays 80 coins of each kind and counts
// statistic 347.
bool isChallenge(uint32_t row)
{
    const CArenaManager* arena = findArenaManager();
    return arena && row < std::size(kChallenges) && arena->mSelectedChallenge != 0 &&
           arena->mSelectedChallenge == kChallenges[row].mId;
}

void raiseResponseDone(void*, bool over)
{
    if (!over)
        return;
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(ArenaEvent_EndChallengeResponseDone, &arguments);
}

// Only assembles blocks; the biome and challenge tests are evaluated later, when the start
// callback runs them. A null logic builds nothing.
void buildEndChallenge(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    StepList steps;
    steps << ArenaFlowSteps::trace("[ArenaLL] Running ArenaMode_EndChallenge")
          << RogueSteps::selectFiltered(&ActorQueries::configurePlayerActors)
          << EncounterSteps::incPlayerStat(kStatVictories);
    const std::pair<RowTest, uint32_t> biomes[] = {
        {&arenaDocks, kStatVictoriesDocks}, {&arenaSewers, kStatVictoriesSewers}, {&arenaCity, kStatVictoriesCity}};
    for (const auto& [test, stat] : biomes) {
        StepList then;
        then << EncounterSteps::incPlayerStat(stat);
        steps << ifThen(test, then);
    }
    // Each row is its own condition, not an else chain. The ids in the table differ, so at most
    // one row pays; an unlisted challenge pays no coins but still counts the total victory.
    for (size_t row = 0; row < std::size(kChallenges); ++row) {
        StepList then;
        then << coins("Buff_Currency_Gained_DarkCoins_FromMisc", kChallenges[row].mCoins)
             << coins("Buff_Currency_Gained_LightCoins_FromMisc", kChallenges[row].mCoins)
             << EncounterSteps::incPlayerStat(kChallenges[row].mStat);
        steps << ifThen(kRowTests[row], then);
    }
    // The line comes last because its end opens the way home; statistics and coins stand before it
    // in the list.
    steps << RogueSteps::behaviorList(SloMo::bossVictoryBlocks()) << victoryLine();
    attach(G::createCallback<G::LevelLogicCallback_Start>(logic), steps);

    StepList home;
    // Destroying this logic is the last step, after the wait and the start of the return
    // definition, since both still run from its list.
    home << RogueSteps::delay(kReturnDelay) << EncounterSteps::instantiateId(kReturnToSublair)
         << RogueSteps::destroyThis();
    attach(G::createCallback<G::LevelLogicCallback_Custom>(logic, ArenaEvent_EndChallengeResponseDone), home);
}

std::span<const Kiv::Gameplay::DefinitionListNode> links() { return gLinks; }

} // namespace Kiv::Solvane::ArenaEnd
