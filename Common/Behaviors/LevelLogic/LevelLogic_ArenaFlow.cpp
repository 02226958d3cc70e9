// The arena flow's set-up, its regeneration and the flow itself; the arena
// manager's adapters; the unit's link table.
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/ArenaFlowSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterSteps.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Blocks/RewardBlocks.h"
#include "Common/Components/ArenaManagerSupport.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <span>

namespace Kiv::Solvane::ArenaFlow {

namespace G = Kiv::Gameplay;
using namespace ArenaFlowSteps;
using RogueSteps::append;

namespace {

constexpr uint32_t kLB_SelectActorsFromFilter = 0xf0d90b48;
constexpr uint32_t kLB_ResetRoomRewards = 0xda9da138;
// Stands for "no spawn group". The backup teleport passes it on as a group name and leaves the
// actor in place when no locator answers to it.
constexpr uint32_t kInvalidGroup = hashFnv1a("invalid");

// Puts the bits into the first member unchanged, with no conversion to float. Names, flags and
// kinds all pass through here, and the backup teleport reads the spawn group back from the same
// bits.
G::ValueWord word(uint32_t value) { return G::ValueWord{value, 0}; }
G::ValueWord flag(bool value) { return word(value ? 1u : 0u); }

// Without a current game mode the value is 0, which buildRegenerate then stores as the run's start
// value.
int32_t runStartValue()
{
    const GameModeDefinition* mode = GameModeHelpers::currentModeOrNull();
    return mode ? mode->record().readI32(GameModeLayout::kSaveCompatibility) : 0;
}

G::ValueWord shouldResetRun() { return flag(RunGuards::isSaveMismatch()); }
G::ValueWord newRunRequested() { return flag(RunHelpers::newRunRequested()); }
G::ValueWord isHubKind() { return flag(GameModeHelpers::isArenaKind()); }

// Makes a new list on each call because take() gives the blocks away. buildSetup needs one for
// each of its three regenerating branches. The run data is reset first, so the values written by
// the regeneration come after the reset.
G::BuildingBlockList regenerate()
{
    StepList steps;
    steps << RogueSteps::instantiate("RogueResetRunData_OnRunStart") << RogueSteps::instantiate(kRegenerateName);
    return steps.take();
}

Block* resetRoomRewards()
{
    return G::LevelLogicBlockRegistry::create(kLB_ResetRoomRewards, "LB_ResetRoomRewards", nullptr);
}

// Leftovers of another team, whatever their state flags.
Block* selectOtherTeamLeftovers()
{
    G::SelectActorsParams params;
    params.setCircleFilter(&ActorFilters::otherTeams, 0);
    params.setIncludeFlag14();
    params.setIgnoreTargetable();
    return G::LevelLogicBlockRegistry::create(kLB_SelectActorsFromFilter, "LB_SelectActorsFromFilter", &params);
}

// An exit activation: ignored while one is under way.
void appendExitActivation(G::CLevelLogic* logic, uint32_t event, const char* text)
{
    auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
    append(node, trace(text));
    StepList busy;
    busy << RogueSteps::breakFromList();
    // The variable works as a latch shared by both exit events: once one has started a transition,
    // the other breaks off here too. It is released when the room has been fully entered.
    append(node, RogueSteps::ifThen(RogueSteps::compareLevelInt(kRogueVar_ExitTransitionActive, RogueSteps::kCompareEqual, 1),
                                    busy.take()));
    // Set before the transition is instantiated, so an activation arriving during the transition
    // already finds the latch closed.
    append(node, RogueSteps::setLevelInt(kRogueVar_ExitTransitionActive, 1));
    append(node, RogueSteps::setOwnInt(kScriptVar_RoomTransitionInStarted, 0));
    append(node, RogueSteps::instantiate("OnTransitionOut"));
}

// Looks the manager up afresh on each call and may return null, so the adapters below test the
// result before using it.
CArenaManager* manager() { return findArenaManager(); }

// Names used with instantiate, such as the flow's and the regeneration's, have to match entries
// here. The combat, mini-boss and boss entries share one fallback builder.
G::DefinitionListNode gLinks[] = {
    {kSetupName, &levelLogicThunk<&buildSetup>, nullptr},
    {kRegenerateName, &levelLogicThunk<&buildRegenerate>, nullptr},
    {kFlowName, &levelLogicThunk<&buildFlow>, nullptr},
    {kCreateBlockerName, &levelLogicThunk<&buildCreateBlocker>, nullptr},
    {kPortalToShopName, &levelLogicThunk<&buildPortalToShop>, nullptr},
    {kNextStagePortalName, &levelLogicThunk<&buildNextStagePortal>, nullptr},
    {kForcedNextStagePortalName, &levelLogicThunk<&buildForcedNextStagePortal>, nullptr},
    {kPortalFromShopName, &levelLogicThunk<&buildPortalFromShop>, nullptr},
    {kForcePortalName, &levelLogicThunk<&buildForcePortal>, nullptr},
    {kGoToNextStageName, &levelLogicThunk<&buildGoToNextStage>, nullptr},
    {kForceTransitionName, &levelLogicThunk<&buildForceTransition>, nullptr},
    {kUpdateRespawnName, &levelLogicThunk<&buildUpdateRespawn>, nullptr},
    {kIncomeCommonName, &levelLogicThunk<&buildIncomeCommon>, nullptr},
    {kIncomeMinibossName, &levelLogicThunk<&buildIncomeMiniboss>, nullptr},
    {kIncomeBossName, &levelLogicThunk<&buildIncomeBoss>, nullptr},
    {kCompleteSequenceStageName, &levelLogicThunk<&buildCompleteSequenceStage>, nullptr},
    {kRoomInitializerName, &levelLogicThunk<&buildRoomInitializer>, nullptr},
    {kRoomManagementName, &levelLogicThunk<&buildRoomManagement>, nullptr},
    {kEnterCombatName, &levelLogicThunk<&buildEnterFallback>, nullptr},
    {kEnterMinibossName, &levelLogicThunk<&buildEnterFallback>, nullptr},
    {kEnterBossName, &levelLogicThunk<&buildEnterFallback>, nullptr},
    {kCleanupName, &levelLogicThunk<&buildCleanup>, nullptr},
};

struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};
const Linker gLinker;

} // namespace

namespace ArenaCountdown {
G::ValueWord startValue() { return G::ValueWord::ofInt(kStartValue); }
// Reads 0 when the timer variable has not been set, so an unset countdown looks the same as one
// that has run out.
G::ValueWord secondsLeft()
{
    return G::ValueWord::ofInt(LevelVariables::getInt(kScriptVar_Arena_Transition_ForceNextStageTimer, 0));
}
} // namespace ArenaCountdown

namespace ArenaManagerCalls {

// The one adapter that creates the manager if the level has none, which lets the others simply do
// nothing without it. If there is no live level either, no challenge starts. The result is 1 in
// that case too, so the caller can't tell.
uint32_t beginChallenge(G::LevelLogicRunContext&)
{
    CArenaManager* arena = manager();
    if (!arena) {
        G::CLevel* level = G::CLevel::findLive();
        arena = level ? G::componentAs<CArenaManager>(G::createComponent(level, CArenaManager::sTypeIndex)) : nullptr;
    }
    if (arena)
        arena->startFromSelection();
    return 1;
}

uint32_t startChallengeFromArtSymbol(G::LevelLogicRunContext&)
{
    const uint32_t record = uint32_t(LevelVariables::getInt(kScriptVar_Arena_ArtSetSymbol, 0));
    CArenaManager* arena = manager();
    // A symbol of 0 means that no challenge was chosen. Unlike beginChallenge this path does not
    // create a manager; it logs which of the two was lacking and carries on.
    if (record == 0 || !arena) {
        KIV_LOG(Kiv::Base::kLogWarning, "[ArenaLL] InitChallenge: no challenge record (art symbol %08x)%s", record,
                arena ? "" : ", no arena manager");
        return 1;
    }
    arena->startChallenge(record);
    return 1;
}

uint32_t onRoomTransitionIn(G::LevelLogicRunContext&)
{
    if (CArenaManager* arena = manager())
        arena->onRoomTransitionStart();
    return 1;
}

uint32_t enterRoom(G::LevelLogicRunContext&)
{
    if (CArenaManager* arena = manager())
        arena->enterCurrentStage();
    return 1;
}

uint32_t advanceStage(G::LevelLogicRunContext&)
{
    if (CArenaManager* arena = manager())
        arena->advanceStage();
    return 1;
}

uint32_t createPortalFromShop(G::LevelLogicRunContext&)
{
    if (CArenaManager* arena = manager())
        arena->createPortalFromShop();
    return 1;
}

// Victory and defeat end the challenge through the same call and differ just in its argument.
uint32_t reportVictory(G::LevelLogicRunContext&)
{
    if (CArenaManager* arena = manager())
        arena->endChallenge(true);
    return 1;
}

uint32_t reportDefeat(G::LevelLogicRunContext&)
{
    if (CArenaManager* arena = manager())
        arena->endChallenge(false);
    return 1;
}

G::ValueWord hasChallenge()
{
    const CArenaManager* arena = manager();
    return flag(arena && arena->isChallengeActive());
}

G::ValueWord isShopStage()
{
    const CArenaManager* arena = manager();
    return flag(arena && arena->isCurrentStageShop());
}

// Conditions take a function without arguments, so the stage kind has to be part of the function
// itself. Without a manager the answer is false for any kind.
template <uint32_t Kind>
G::ValueWord isStageKind()
{
    const CArenaManager* arena = manager();
    return flag(arena && arena->isCurrentStageOfType(Kind));
}
// The template's body is in this source file, so other units can link just the kinds instantiated
// here. A further kind needs its own line.
template G::ValueWord isStageKind<1>();
template G::ValueWord isStageKind<2>();
template G::ValueWord isStageKind<3>();
template G::ValueWord isStageKind<4>();
template G::ValueWord isStageKind<5>();
template G::ValueWord isStageKind<6>();

G::ValueWord respawnPointName()
{
    const CArenaManager* arena = manager();
    return word(arena ? arena->getEntryLocator() : 0);
}

G::ValueWord exitPortalName()
{
    const CArenaManager* arena = manager();
    return word(arena ? arena->getPortalLocator() : 0);
}

// Without a manager the type is 2, whereas the locator names above fall back to 0.
G::ValueWord portalType()
{
    const CArenaManager* arena = manager();
    return word(arena ? arena->getPortalType() : 2);
}

G::ValueWord arenaSpawnGroupName()
{
    const CArenaManager* arena = manager();
    // The empty list is tested before a locator is asked for, so a manager without spawn points
    // gives the same "invalid" name as no manager.
    if (!arena || arena->mSpawnLocators.empty())
        return word(kInvalidGroup);
    return word(arena->getSpawnLocator());
}

} // namespace ArenaManagerCalls

using namespace ArenaManagerCalls;

void buildSetup(G::CLevelLogic* logic)
{
    // Read while the logic is being built and fixed into the comparison below. The stored kind and
    // the callback conditions are evaluated when the start callback runs.
    const int32_t kind = GameModeHelpers::modeKind();
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, trace("Running Rogue_ArenaFlow_Setup"));
    append(start, RogueSteps::callback(&beginChallenge));

    // The decision is put together from the inside out, because a list must be complete before it
    // goes into the enclosing branch. At run time the order is reversed: save mismatch, new run
    // requested, then the stored kind. If the first two are false and stored and current kind are
    // both 3, nothing is regenerated; if the kinds differ, it happens just for an arena mode.
    StepList otherMode;
    otherMode << RogueSteps::ifThenElse(RogueSteps::callbackIsSet(&isHubKind), regenerate(), G::BuildingBlockList{});
    StepList notRequested;
    notRequested << RogueSteps::ifThenElse(
        RogueSteps::compareLevelInt(kRogueVar_RunGameModeKind, RogueSteps::kCompareEqual, kind), G::BuildingBlockList{},
        otherMode.take());
    StepList notReset;
    notReset << RogueSteps::ifThenElse(RogueSteps::callbackIsSet(&newRunRequested), regenerate(), notRequested.take());
    append(start, RogueSteps::ifThenElse(RogueSteps::callbackIsSet(&shouldResetRun), regenerate(), notReset.take()));

    // The flow comes after the regeneration branch, so it is started on the new run's variables.
    // This logic has then done its work and removes itself.
    append(start, RogueSteps::instantiate(kFlowName));
    append(start, RogueSteps::destroyThis());
    // Covers the case that the players die before the start callback has reached its own removal.
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, AllPlayersDead), RogueSteps::destroyThis());
}

void buildRegenerate(G::CLevelLogic* logic)
{
    const int32_t kind = GameModeHelpers::modeKind();
    const int32_t runStart = runStartValue();
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, trace("Running Rogue_Arena_Setup_Regenerate"));
    append(start, RogueSteps::setLevelInt(RogueVar_CurrentChapter, kind));
    // Storing the kind makes buildSetup's comparison succeed next time, so a run continued in the
    // same mode is not regenerated again.
    append(start, RogueSteps::setLevelInt(kRogueVar_RunGameModeKind, kind));
    append(start, RogueSteps::setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0));
    append(start, RogueSteps::setLevelInt(kRogueVar_RunStartKind, runStart));
    // Comes after the variables are written, so the refresh finds the new run's values and not the
    // previous ones.
    append(start, RogueSteps::callback(&RunHelpers::refreshRunState));
    append(start, RogueSteps::destroyThis());
}

// Registers the handlers; apart from that nothing happens until their events arrive. A change of
// room passes through them in turn: an exit closes the latch, the transition in prepares and then
// enters the room, and the completed entry opens the latch again.
void buildFlow(G::CLevelLogic* logic)
{
    // 1. Start.
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, trace("Running Rogue_ArenaFlow"));
    append(start, RogueSteps::setOwnInt(kScriptVar_RoomTransitionInStarted, 0));
    append(start, RogueSteps::instantiate("Rogue_SetValidRoomVars"));
    append(start, trace("Finished Rogue_SetValidRoomVars"));

    // 2. Every enemy defeated: the room is clear, unless clears are off.
    auto* defeated = G::createCallback<G::LevelLogicCallback_Custom>(logic, LogicEvent_AllEnemiesDefeated);
    append(defeated, trace("[ArenaLL] Running All Enemies Defeated"));
    StepList clear;
    // The encounter actors receive their end event before RoomClear is raised. The selection is
    // emptied in between, so listeners to RoomClear don't start with those actors still selected.
    clear << RogueSteps::selectFiltered(&ActorQueryPresets::roomEncounterActors)
          << RogueSteps::buffEvent(EncounterIds::LevelLogic_RoomEncounter_End) << RogueSteps::clearSelection()
          << RogueSteps::raise(RoomClear, true);
    append(defeated, RogueSteps::ifThenElse(
                         RogueSteps::compareLevelInt(kRogueVar_SuppressRoomClear, RogueSteps::kCompareEqual, 1),
                         G::BuildingBlockList{}, clear.take()));

    // 3, 4. Exit activations.
    appendExitActivation(logic, LogicEvent_ActivateTransition_ExitAndEntry,
                         "got event LogicEvent_ActivateTransition_ExitAndEntry");
    appendExitActivation(logic, LogicEvent_Arena_ActivateTransition_ExitAndEntry,
                         "[ArenaLL] got event LogicEvent_Arena_ActivateTransition_ExitAndEntry");

    // 5. Entry only.
    auto* entryOnly = G::createCallback<G::LevelLogicCallback_Custom>(logic, LogicEvent_ActivateTransition_EntryOnly);
    // Does not touch the exit latch, since no exit is involved; it just resets the transition mark
    // before the room comes in.
    append(entryOnly, RogueSteps::setOwnInt(kScriptVar_RoomTransitionInStarted, 0));
    append(entryOnly, RogueSteps::instantiate("OnTransitionIn"));

    // 6. Transition in starts: the manager prepares the room.
    auto* inStart = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_OnRoomTransitionInStart);
    append(inStart, trace("[ArenaLL] On Room Transition In Start"));
    append(inStart, RogueSteps::callback(&onRoomTransitionIn));
    append(inStart, RogueSteps::setOwnInt(kScriptVar_RoomTransitionInStarted, 1));

    // 7. Transition in complete: leftovers go, the locks come off, the room
    // is entered.
    auto* inDone = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_OnRoomTransitionInComplete);
    append(inDone, trace("[ArenaLL] Room transition"));
    append(inDone, selectOtherTeamLeftovers());
    StepList destroy;
    destroy << RoomEncounterSteps::destroySelected();
    append(inDone, ifSelected(destroy));
    // The selection is shared by the blocks of this list. Without emptying it here, the leftovers
    // would be mixed with the heroes chosen next.
    append(inDone, RogueSteps::clearSelection());
    append(inDone, selectHeroesAll());
    StepList unlock;
    // These buffs are cancelled on the selected heroes before the room's start events are sent, so
    // the encounter begins with heroes who can move, act and be hurt.
    for (const char* buff : {"Buff_HidePlaque", "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableSpecial",
                             "Buff_PlayerFacing_DisableTool", "Buff_PlayerFacing_DisablePrimary", "Buff_LockMovement",
                             "Buff_Invulnerability"})
        unlock << cancelNamed(buff);
    unlock << applyNamed("Buff_Boss_Camera_Mid") << RogueSteps::buffEvent(EncounterIds::LevelLogic_RoomEncounter_Start)
           << RogueSteps::buffEvent(BuffEvent_OnRoomEnter) << RogueSteps::clearSelection();
    append(inDone, ifSelected(unlock));
    append(inDone, RogueSteps::instantiate("OnEnterRoom"));
    // The manager enters the stage last, after the leftovers are gone, the heroes are unlocked and
    // OnEnterRoom has been instantiated.
    append(inDone, RogueSteps::callback(&enterRoom));

    // 8. The room is fully entered.
    auto* entered = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_OnRoomEnterComplete);
    // Releases the latch closed by the exit handlers. If this event failed to arrive, later exit
    // activations would break off at once.
    append(entered, RogueSteps::setLevelInt(kRogueVar_ExitTransitionActive, 0));
    append(entered, trace("running RogueEvent_OnRoomEnterComplete"));
    StepList notShop;
    notShop << resetRoomRewards();
    // Left empty on purpose: a shop stage keeps its room rewards, while other stages of an active
    // challenge have them reset. Without an active challenge neither branch is reached.
    StepList shop;
    StepList active;
    active << ifCallElse(&isShopStage, shop, notShop);
    append(entered, ifCall(&hasChallenge, active));

    // 9. Everybody is down.
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, AllPlayersDead), RogueSteps::destroyThis());

    // 10, 11. The challenge set-ups.
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, InitRun), RogueSteps::callback(&beginChallenge));
    // The handler takes its challenge from the art symbol variable, so that has to be set before
    // the event is raised.
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, InitChallenge),
           RogueSteps::callback(&startChallengeFromArtSymbol));

    // 12. The end-of-wave reward.
    auto* reward = G::createCallback<G::LevelLogicCallback_Custom>(logic, EndOfWaveReward);
    append(reward, trace("Running EndOfWaveReward"));
    append(reward, RogueSteps::delay(2.0f));
    append(reward, RogueSteps::instantiate("RewardLogic"));
    append(reward, selectHeroesAll());
    StepList give;
    // Recipients are assigned before the payload buff is applied, so the pickup it triggers
    // already finds them.
    give << RogueSteps::callback(&ChapterFlow::assignRewardRecipients)
         << applyNamed("Buff_GenericRewardPickup_Trigger_Payload");
    append(reward, ifSelected(give));
    append(reward, RogueSteps::delay(2.0f));
    // The reset waits for the second delay, which leaves 2 seconds between handing out the rewards
    // and clearing them.
    append(reward, resetRoomRewards());
    // Stands outside the hero branch, so whoever waits for the end of the reward is told even if
    // no hero was selected.
    append(reward, RogueSteps::raise(EndOfWaveRewardFinished, true));
}

std::span<const Kiv::Gameplay::DefinitionListNode> links() { return gLinks; }

} // namespace Kiv::Solvane::ArenaFlow
