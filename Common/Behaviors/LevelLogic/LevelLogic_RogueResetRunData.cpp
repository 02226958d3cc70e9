/*
 * Builds the level logics that end or restart a run, the buffs that show the end screens, and the
 * demo's closing sequence. A run-end logic starts "RogueResetRunData" by name, writes the level
 * variables that mark the end, saves, and switches game mode through a text function that supplies
 * the destination. Steps that act on heroes use a selection that one block fills and a later one
 * clears, so they must stay between the two. In the demo logic, an event links the closed-screen
 * handler to the countdown timer.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueResetRunData.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <algorithm>
#include <new>
#include <array>
#include <cstring>
#include <span>
#include <string>

namespace Kiv::Solvane::RunReset {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;

namespace {

constexpr uint32_t kLB_ApplyBuff = 0xc3074731;

// Statistic ids for setPlayerStat; buildResetRunData sets both to 0 on the heroes it selects.
constexpr uint32_t kStatCoins = 0;
constexpr uint32_t kStatSpentCoins = 1;

void copyText(const char* text, char* out, uint32_t capacity)
{
    if (!out || capacity == 0)
        return;
    // Null counts as an empty text. The copy is skipped at length 0, since memcpy must not be
    // given a null source even for no bytes.
    const size_t length = std::min<size_t>(text ? std::strlen(text) : 0, capacity - 1);
    if (length)
        std::memcpy(out, text, length);
    out[length] = '\0';
}
void homeLairText(G::LevelLogicRunContext&, char* out, uint32_t capacity)
{
    copyText(ChapterHelpers::homeLairModeName(), out, capacity);
}
void subLairText(G::LevelLogicRunContext&, char* out, uint32_t capacity)
{
    copyText(ChapterHelpers::subLairModeName(), out, capacity);
}
void currentChapterText(G::LevelLogicRunContext&, char* out, uint32_t capacity)
{
    // The temporary string lives until the call returns, long enough for copyText to take its
    // characters.
    copyText(ChapterSuccession::currentChapterGameModeName().c_str(), out, capacity);
}

uint32_t clearModeChoiceFlag(G::LevelLogicRunContext&)
{
    PlayMenu::setDirectStart(0);
    return 1;
}

G::LevelLogicBlock* applyToSelection(const char* buff)
{
    // Reaches whoever is selected when the block runs, so a selecting step has to come first, with
    // no clearing step in between.
    G::ApplyBuffParams params(buff);
    params.mTarget = G::kLevelTargetSelection;
    return G::LevelLogicBlockRegistry::create(kLB_ApplyBuff, "LB_ApplyBuff", &params);
}

// A won run: the run is marked ended, the heroes see the end screen, the
// run is reset and saved; closing the screen takes everyone on.
void buildVictory(G::CLevelLogic* logic, int32_t screen, TextFn destination)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, selectFiltered(&ActorQueryPresets::allHeroes));
    append(start, setLevelInt(kRogueVar_CurrentRoomSequenceIndex, -1));
    append(start, setLevelInt(RogueVar_CurrentChapter, 0));
    // Applied while the heroes are still selected. A screen other than kVictoryScreen gets the
    // arena buff.
    append(start, applyToSelection(screen == kVictoryScreen ? "Buff_ShowVictoryScreen" : "Buff_ShowArenaEndRunScreen"));
    // The started logic has its own steps and its own save; the save further down belongs to this
    // logic and stands behind the marker and counter callbacks.
    append(start, instantiate("RogueResetRunData"));
    append(start, callback(&clearModeChoiceFlag));
    append(start, selectFiltered(&ActorQueryPresets::allHeroes));
    append(start, callback(&RunHelpers::clearRunEndMarkers));
    append(start, callback(&PowerValues::resetPowerCounters));
    append(start, clearSelection());
    append(start, callback(&saveGameStateCallback));
    append(start, clearSelection());

    // The start steps do not remove this logic, because it still has to wait here: only closing
    // the HUD element with this screen's id switches the mode and destroys it.
    auto* closed = G::createCallback<LevelLogicCallback_ClosedHudElement>(logic, static_cast<uint32_t>(screen));
    append(closed, switchGameMode(destination));
    append(closed, destroyThis());
}

// A lost run: reset, marked ended, saved and sent on at once.
void buildDefeat(G::CLevelLogic* logic, TextFn destination)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    // No screen is waited for, so one callback holds the whole sequence. The save stands behind
    // the two variable writes and ahead of the mode switch, so it is requested with -1 and 0
    // already in place.
    append(start, instantiate("RogueResetRunData"));
    append(start, callback(&clearModeChoiceFlag));
    append(start, setLevelInt(kRogueVar_CurrentRoomSequenceIndex, -1));
    append(start, setLevelInt(RogueVar_CurrentChapter, 0));
    append(start, callback(&saveGameStateCallback));
    append(start, switchGameMode(destination));
    append(start, destroyThis());
}

void buildDefeatToSameChapter(G::CLevelLogic* logic)
{
    // Differs from buildDefeat in what it leaves alone: RogueVar_CurrentChapter and the
    // direct-start setting keep their values. With kind 3, currentChapterText yields
    // "*GameMode_Rogue_Streets*", the mode already being played.
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, instantiate("RogueResetRunData"));
    append(start, setLevelInt(kRogueVar_CurrentRoomSequenceIndex, -1));
    append(start, callback(&saveGameStateCallback));
    append(start, switchGameMode(&currentChapterText));
    append(start, destroyThis());
}

// The screen shows on the device of a local player whose hero bears it.
void buildEndScreenBuff(G::CBuff* buff, int32_t screen)
{
    Int32Param show;
    show.set(screen);
    // The block hangs on the buff's apply trigger, so putting the buff on a hero is all a level
    // logic has to do to show the screen.
    HeroCore::Build::add(HeroCore::Build::handler(buff, G::OnApplyTrigger()), "BB_ShowHUDElement", &show);
}

// Wrappers with the single-argument shape that the thunks take as a template argument; each fixes
// a screen, a destination or both.
void victoryLair(G::CLevelLogic* logic) { buildVictory(logic, kVictoryScreen, &homeLairText); }
void victorySublair(G::CLevelLogic* logic) { buildVictory(logic, kArenaEndScreen, &subLairText); }
void defeatLair(G::CLevelLogic* logic) { buildDefeat(logic, &homeLairText); }
void defeatSublair(G::CLevelLogic* logic) { buildDefeat(logic, &subLairText); }
void showVictory(G::CBuff* buff) { buildEndScreenBuff(buff, kVictoryScreen); }
void showArenaEnd(G::CBuff* buff) { buildEndScreenBuff(buff, kArenaEndScreen); }
void showDemoEnd(G::CBuff* buff) { buildEndScreenBuff(buff, kDemoEndScreen); }

// ---------------------------------------------------------- the demo's end

constexpr uint32_t kCountdownEvent = Kiv::Base::hashFnv1a("TriggerEndOfDemoCountdown");
constexpr int32_t kCountdownSeconds = 30;

void dieWithoutKiller(G::CActor* actor)
{
    // Null is accepted so that callers can pass on a failed component lookup. Actors with world
    // flag 0x800 are passed over too.
    if (!actor || (G::getWorldFlags(actor) & 0x800))
        return;
    G::ActionActorDie(G::ActorReference(actor), G::ActorReference(), 0, Kiv::Math::Vector3{}, 0.0f).execute(false);
}

// Every selected hero one level ends in gets the demo end screen, unless
// it already holds it at full stacks.
G::LevelLogicBlock* selectOwnTarget()
{
    G::ActorOfInterestParams params;
    return G::LevelLogicBlockRegistry::create(G::LB_SelectActorOfInterest::kHash, "LB_SelectActorOfInterest", &params);
}

void buildDemoEnd(G::CLevelLogic* logic)
{
    // Selects the heroes afresh each time it runs. The callback skips those who already hold the
    // buff, so a further run reaches only heroes without it, such as one who joined later.
    auto* refresh = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(0.5f), 0u, 0u, false);
    append(refresh, selectFiltered(&ActorQueryPresets::allHeroes));
    append(refresh, callback(&DemoEnd::applyDemoEndScreenBuff));
    append(refresh, clearSelection());

    auto* closed = G::createCallback<LevelLogicCallback_ClosedHudElement>(logic, static_cast<uint32_t>(kDemoEndScreen));
    append(closed, selectOwnTarget());
    // Needs the selection made just before on a peer, where killSelectedPlayers reads it; on the
    // authority killAllPlayers ignores it.
    append(closed, callback(&DemoEnd::killPlayersOnDemoScreenClosed));
    append(closed, clearSelection());
    append(closed, selectFiltered(&ActorQueryPresets::deadHeroes));
    // The condition is constructed in the current scratch arena, which owns the memory, so nothing
    // here deletes it. Without an arena the pointer is null and its fields are not set.
    G::SelectionCountCondition* one =
        G::ScratchArena::current() ? new (G::ScratchArena::allocate(G::ScratchArena::current(),
                                                                    sizeof(G::SelectionCountCondition),
                                                                    alignof(G::SelectionCountCondition)))
                                         G::SelectionCountCondition()
                                   : nullptr;
    if (one) {
        // Passes for exactly one dead hero. With two dead heroes the test is 2 == 1, which fails,
        // and no countdown is raised.
        one->mOp = kCompareEqual;
        one->mA = G::makeIntValue(1);
    }
    StepList countdown;
    countdown << silentTrace("[RogueResetRunData_OnSuccesfulDemoRun] Triggering countdown to go back to home lair")
              << raise(kCountdownEvent, false);
    // The condition counts the dead heroes selected above, so the clearing step has to wait until
    // after this branch.
    append(closed, ifThen(one, countdown.take()));
    append(closed, clearSelection());

    // Tied to kCountdownEvent, which the closed-screen branch raises. It needs no selecting step,
    // because killAllPlayers makes its own query.
    auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(
        logic, G::makeFloatValue(static_cast<float>(kCountdownSeconds)), kCountdownEvent, 0u, true);
    append(timer, silentTrace("[RogueResetRunData_OnSuccesfulDemoRun] Countdown done - killing all players"));
    append(timer, callback(&DemoEnd::killAllPlayers));
}

// The first name is also the string the other builders pass to instantiate, so the two must be
// renamed together.
std::array<G::DefinitionListNode, 8> gLinks{{
    {"RogueResetRunData", &levelLogicThunk<&buildResetRunData>, nullptr},
    {"RogueResetRunData_OnRunStart", &levelLogicThunk<&buildResetRunDataOnRunStart>, nullptr},
    {"RogueResetRunData_OnSuccessfulRun_AndReturnToLair", &levelLogicThunk<&victoryLair>, nullptr},
    {"RogueResetRunData_OnSuccessfulRun_AndReturnToSublair", &levelLogicThunk<&victorySublair>, nullptr},
    {"RogueResetRunData_OnDefeat_AndReturnToLair", &levelLogicThunk<&defeatLair>, nullptr},
    {"RogueResetRunData_OnDefeat_AndReturnToSublair", &levelLogicThunk<&defeatSublair>, nullptr},
    {"RogueResetRunData_OnDefeat_AndReturnToSameChapter", &levelLogicThunk<&buildDefeatToSameChapter>, nullptr},
    {"RogueResetRunData_OnSuccesfulDemoRun", &levelLogicThunk<&buildDemoEnd>, nullptr},
}};

// These names must match the strings in buildVictory and in applyDemoEndScreenBuff, which hashes
// its copy.
std::array<G::BuffDefinitionRecord, 3> gBuffs{{
    {"Buff_ShowVictoryScreen", &buffThunk<&showVictory>, nullptr},
    {"Buff_ShowArenaEndRunScreen", &buffThunk<&showArenaEnd>, nullptr},
    {"Buff_ShowDemoEndScreen", &buffThunk<&showDemoEnd>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // Both arrays are defined above gLinker, so they are complete when this constructor runs
        // during static initialisation.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};

UnitLinker gLinker;

// Shared tail of both reset logics. destroyThis has to come last, since it ends the logic that
// runs these steps.
void appendSaveWaitAndLeave(G::LevelLogicCallback* start)
{
    append(start, callback(&saveGameStateCallback));
    append(start, delay(1.0f));
    append(start, destroyThis());
}

} // namespace

void buildResetRunData(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, setLevelInt(kRogueVar_CurrentLivingPlayers, 0));
    append(start, setLevelInt(kRogueVar_CurrentDeadPlayers, 0));
    append(start, selectFiltered(&ActorQueryPresets::allHeroes));
    // The two statistics belong to the selected heroes and must stand before the clearing step;
    // the level variables below need no selection.
    append(start, setPlayerStat(kStatCoins, 0, 0, 0.0f));
    append(start, setPlayerStat(kStatSpentCoins, 0, 0, 0.0f));
    append(start, clearSelection());
    for (uint32_t key : {RogueVar_CurrentGeneratedChapter, kRogueVar_CurrentRoomChallenge,
                         kRogueVar_CurrentRoomShimmering, kRogueVar_CurrentRoomWeather, kRogueVar_LastRoomWeather,
                         kRogueVar_CurrentRoomLightning, kRogueVar_HasDeclined_Shimmering_Portal})
        append(start, setLevelInt(key, 0));
    G::BuildingBlockList flags;
    // Each shimmering kind adds two blocks, one per flag, so 3 kinds would give 6. A block that
    // could not be created is left out of the list.
    for (int32_t kind = 0; kind < static_cast<int32_t>(kShimmeringCodeCount); ++kind)
        for (uint32_t key : {ShimmeringPortals::consumedFlagKey(kind), ShimmeringPortals::activatedFlagKey(kind)})
            if (G::LevelLogicBlock* block = setLevelInt(key, 0))
                flags.append(block);
    // The cast moves the list into the block, so `flags` must not be used after this.
    append(start, behaviorList(static_cast<G::BuildingBlockList&&>(flags)));
    // Stands after the selection was cleared: reaches no hero. The run's
    // start clears the statistic itself, so an ended run's end screen
    // keeps its count.
    append(start, setPlayerStat(kStatHardModeWinsThisRun, 0, 0, 0.0f));
    appendSaveWaitAndLeave(start);
}

void buildResetRunDataOnRunStart(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, instantiate("RogueResetRunData"));
    append(start, selectFiltered(&ActorQueryPresets::allHeroes));
    append(start, setPlayerStat(kStatHardModeWinsThisRun, 0, 0, 0.0f));
    append(start, clearSelection());
    appendSaveWaitAndLeave(start);
}

} // namespace Kiv::Solvane::RunReset

namespace Kiv::Solvane::DemoEnd {

namespace G = Kiv::Gameplay;

uint32_t applyDemoEndScreenBuff(G::LevelLogicRunContext& context)
{
    const uint32_t screen = Kiv::Base::hashFnv1a("Buff_ShowDemoEndScreen");
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        // A selected entry without a CActor gives null and is skipped, so it does not end the loop
        // for the heroes behind it.
        auto* actor = G::componentAs<G::CActor>(context.mSelection.actorAt(i));
        if (!actor || G::hasBuffStacks(actor, screen, -1))
            continue;
        // The hero is passed as both references, so the buff comes from its own bearer.
        G::ActionApplyBuff(G::ActorReference(actor), G::ActorReference(actor), screen, 0, 0, 0, 0, -1.0f, 1, 0.0f,
                           0.0f, 0.0f, 0, 0)
            .execute(false);
    }
    return 1;
}

uint32_t killPlayersOnDemoScreenClosed(G::LevelLogicRunContext& context)
{
    return SessionHelpers::isAuthority() ? killAllPlayers(context) : killSelectedPlayers(context);
}

uint32_t killAllPlayers(G::LevelLogicRunContext&)
{
    // Searches the world itself and ignores the context, so it works with nothing selected.
    G::ActorQuery query;
    query.setOption(1ull << 8, true);
    query.setOption(1ull << 29, true);
    // The array size is also the limit given to the search, so one call handles at most 64 actors.
    G::CActor* found[64] = {};
    const uint32_t count = G::collectActorsMatching(query, found, 64, nullptr);
    for (uint32_t i = 0; i < count; ++i)
        RunReset::dieWithoutKiller(found[i]);
    return 1;
}

uint32_t killSelectedPlayers(G::LevelLogicRunContext& context)
{
    for (uint32_t i = 0; i < context.mSelection.count(); ++i)
        RunReset::dieWithoutKiller(G::componentAs<G::CActor>(context.mSelection.actorAt(i)));
    return 1;
}

} // namespace Kiv::Solvane::DemoEnd
