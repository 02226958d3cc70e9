// The arena flow's room logics: blockers and portals, the move to the next
// stage, the next-stage countdown, the stage income, the room management
// and the clean-up of the previous room.
#include "Common/Behaviors/LevelLogic/ArenaFlowSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

namespace Kiv::Solvane::ArenaFlow {

namespace G = Kiv::Gameplay;
using namespace ArenaFlowSteps;
using namespace ArenaManagerCalls;
using RogueSteps::append;
using RogueSteps::customNode;

namespace {

constexpr uint32_t kLB_SpawnActor = hashFnv1a("LB_SpawnActor");
constexpr uint32_t kLB_Announcement = hashFnv1a("LB_Announcement");
constexpr uint32_t kLB_ModifyInt = hashFnv1a("LB_ModifyInt");

Block* create(uint32_t hash, const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hash, name, params);
}

G::LevelLogicCallback* onStart(G::CLevelLogic* logic) { return G::createCallback<G::LevelLogicCallback_Start>(logic); }
// One actor at a single locator, joining the selection.
Block* spawnAtLocator(uint32_t archetype, const G::TypedValue32& actor, const G::TypedValue32& locator, bool teamZero)
{
    G::LevelSpawnActorParams params;
    params.setActorValue(archetype, actor);
    params.spawnAtLocator(locator);
    // The team is set only on request: the blocker asks for team 0, while the portals leave the
    // value untouched.
    if (teamZero)
        params.setTeam(G::makeIntValue(0));
    // Puts the new actor into the selection, which is how the following steps (the buffs,
    // trackSelected) reach it without a handle.
    params.addToActorSet();
    return create(kLB_SpawnActor, "LB_SpawnActor", &params);
}

// Names travel as the bit pattern of their hash in a signed value: a hash with the top bit set
// turns negative but keeps its 32 bits.
G::TypedValue32 constantName(uint32_t hash) { return G::makeIntValue(static_cast<int32_t>(hash)); }
G::TypedValue32 constantName(const char* name) { return constantName(hashFnv1a(name)); }

// An exit portal: the flags, the portal with its type and destination, the
// guide, the exit set.
void buildPortal(G::CLevelLogic* logic, const char* text, const G::TypedValue32& locator, const G::TypedValue32& type,
                 const G::TypedValue32& destination)
{
    // Type and destination may be constants or callbacks into the arena manager. A callback is
    // stored in the block and not resolved here, so one built definition can serve different
    // stages.
    auto* start = onStart(logic);
    append(start, trace(text));
    append(start, RogueSteps::setLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, 1));
    append(start, RogueSteps::setLevelInt(kRogueVar_ExitPortalOpen, 1));
    append(start, spawnAtLocator(kPortalArchetype, constantName(kPortalActor), locator, false));
    G::ApplyBuffParams exit = RogueSteps::applyDefaults(hashFnv1a("Buff_Rogue_Portal_Exit"));
    exit.mIntParam1 = type;
    exit.mIntParam3 = destination;
    append(start, apply(exit));
    append(start, applyNamed("Buff_Rogue_GuideToBestower"));
    // Tracking must come before the selection is cleared; the other way round there would be no
    // portal left to record in the exit set.
    append(start, EncounterSteps::trackSelected(ActorSet_ExitPortals));
    append(start, RogueSteps::clearSelection());
    append(start, RogueSteps::destroyThis());
}

Block* announcement(const char* key)
{
    AnnouncementParams params;
    SymbolRef::fromName(params, key);
    // The seconds are passed as a callback and not as a number, because this block is built before
    // any countdown has run.
    SymbolRef::setValue(params, callbackValue(&ArenaCountdown::secondsLeft));
    SymbolRef::setFlagA(params);
    return create(kLB_Announcement, "LB_Announcement", &params);
}

// The chain of one made block per kind: fight (2 or 5), miniboss, boss,
// shop; none past the last stage.
template <class Make>
Block* chainByKind(Make make)
{
    // Built from the inside out, since each else list must be complete before the test that holds
    // it. At run time the order is 2, 5, 3, 4, 1: for a boss stage (4) the first three tests fail
    // and the block from make(4) runs. Any other kind, such as 6, falls through without a block.
    StepList shop;
    shop << make(1);
    StepList otherwise4;
    otherwise4 << ifCall(&isStageKind<1>, shop);
    StepList boss;
    boss << make(4);
    StepList otherwise3;
    otherwise3 << ifCallElse(&isStageKind<4>, boss, otherwise4);
    StepList miniboss;
    miniboss << make(3);
    StepList otherwise5;
    otherwise5 << ifCallElse(&isStageKind<3>, miniboss, otherwise3);
    StepList fight5;
    fight5 << make(5);
    StepList otherwise2;
    otherwise2 << ifCallElse(&isStageKind<5>, fight5, otherwise5);
    StepList fight2;
    fight2 << make(2);
    // make has been called for all five kinds by now; the tests choose among finished blocks, so
    // make must not depend on the state of the running level.
    return ifCallElse(&isStageKind<2>, fight2, otherwise2);
}

// Takes a typed value, which lets the countdown feed its start value through a callback.
Block* modifyLevelInt(uint32_t key, const G::TypedValue32& value)
{
    G::ModifyVariableParams params(key);
    params.targetLevel().set(value);
    return create(kLB_ModifyInt, "LB_ModifyInt", &params);
}

// The heroes are selected after the two-second wait, not before it, so the income goes to those
// found when the payment is due. With nobody selected, nothing is paid.
void buildIncome(G::CLevelLogic* logic, const char* text, const char* buff)
{
    auto* start = onStart(logic);
    append(start, trace(text));
    append(start, RogueSteps::clearSelection());
    append(start, RogueSteps::delay(2.0f));
    append(start, selectHeroesAll());
    StepList pay;
    pay << applyNamed(buff);
    append(start, ifSelected(pay));
    append(start, RogueSteps::clearSelection());
}

// Destroys the selected members of the set, whatever their state.
void appendRemoveSet(G::LevelLogicCallback* node, uint32_t set)
{
    // An empty set skips the destroy step. The selection is cleared at the end so that a second
    // call in the same list, as in buildCleanup, does not start with leftovers of the first.
    append(node, EncounterSteps::selectTracked(set));
    StepList destroy;
    destroy << RoomEncounterSteps::destroySelected();
    append(node, ifSelected(destroy));
    append(node, RogueSteps::clearSelection());
}

} // namespace

// What to spawn and where are read from two variables when the block runs, so both must be set
// before this logic starts. The actor is tracked in Arena_RemovableOnRoomClear, one of the two
// sets that buildCleanup empties.
void buildCreateBlocker(G::CLevelLogic* logic)
{
    auto* start = onStart(logic);
    append(start, trace("Running Arena_Create_Blocker"));
    G::TypedValue32 archetype;
    archetype.setVariable(BlockerArchetype, 0);
    G::TypedValue32 locator;
    locator.setVariable(BlockerLocator, 0);
    append(start, spawnAtLocator(kGenericArchetype, archetype, locator, true));
    append(start, EncounterSteps::trackSelected(Arena_RemovableOnRoomClear));
    append(start, RogueSteps::clearSelection());
    append(start, RogueSteps::destroyThis());
}

// Stands at the manager's exit portal locator but leads to a fixed place, the shop entry, instead
// of a stage's respawn point.
void buildPortalToShop(G::CLevelLogic* logic)
{
    buildPortal(logic, "Running Arena_Create_Portal_To_Shop", callbackValue(&exitPortalName), G::makeIntValue(12),
                constantName(kBreakShopEntryLocator));
}

void buildNextStagePortal(G::CLevelLogic* logic)
{
    buildPortal(logic, "Running Arena_Create_Next_Stage_Portal", callbackValue(&exitPortalName),
                callbackValue(&portalType), callbackValue(&respawnPointName));
}

// Differs from the ordinary next-stage portal only in its type, fixed at 8 here instead of being
// asked from the manager.
void buildForcedNextStagePortal(G::CLevelLogic* logic)
{
    buildPortal(logic, "Running Arena_Create_Forced_Next_Stage_Portal", callbackValue(&exitPortalName),
                G::makeIntValue(8), callbackValue(&respawnPointName));
}

// The one buildPortal caller with a fixed position: the shop has its own portal locator, while the
// destination still comes from the manager.
void buildPortalFromShop(G::CLevelLogic* logic)
{
    buildPortal(logic, "Running Arena_Create_Portal_From_Shop", constantName(ArenaShopPortalLocator),
                G::makeIntValue(12), callbackValue(&respawnPointName));
}

void buildForcePortal(G::CLevelLogic* logic)
{
    auto* start = onStart(logic);
    append(start, trace("Running Arena_Force_Portal_To_Next_Stage"));
    append(start, spawnAtLocator(kGenericArchetype, constantName(kPortalActor), callbackValue(&exitPortalName), false));
    G::ApplyBuffParams pseudo = RogueSteps::applyDefaults(hashFnv1a("Buff_Rogue_Pseudo_Portal"));
    pseudo.mIntParam1 = callbackValue(&portalType);
    append(start, apply(pseudo));
    // Tracked here so that buildCleanup removes the actor with the rest of the room that was left.
    append(start, EncounterSteps::trackSelected(Arena_RemovableOnRoomLeft));
    // Drops the portal from the selection before the heroes are taken, so it is not carried along
    // into the ability step.
    append(start, RogueSteps::clearSelection());
    append(start, selectHeroesAll());
    G::QueueAbilityBlockParams run;
    run.mAbility = hashFnv1a("Vonnels_RunToNextArenaStage");
    StepList queue;
    queue << create(G::LB_QueueAbility::kHash, "LB_QueueAbility", &run);
    append(start, ifSelected(queue));
    append(start, RogueSteps::clearSelection());
    append(start, RogueSteps::delay(2.8f));
    // Selects again after the wait, because the selection was cleared before it. If no hero is
    // found by then, the stage change is not started.
    append(start, selectHeroesAll());
    StepList go;
    go << trace("[ArenaLL] Forced portal to next stage.") << RogueSteps::instantiate(kGoToNextStageName);
    append(start, ifSelected(go));
    append(start, RogueSteps::destroyThis());
}

// All nine exit and entry names of the current room get the same respawn point, so whichever of
// them the transition uses, the group arrives at one place. They must be written before the
// transition event is raised, or a listener could still read the previous room's names.
void buildGoToNextStage(G::CLevelLogic* logic)
{
    auto* start = onStart(logic);
    for (uint32_t key : {kScriptVar_Transitions_CurrentRoom_NamedExitEnd1, kScriptVar_Transitions_CurrentRoom_NamedExitEnd2,
                         kScriptVar_Transitions_CurrentRoom_NamedExitEnd3, kScriptVar_Transitions_CurrentRoom_NamedExitEnd4,
                         kScriptVar_Transitions_CurrentRoom_Entry, kScriptVar_Transitions_CurrentRoom_NamedEntry1,
                         kScriptVar_Transitions_CurrentRoom_NamedEntry2, kScriptVar_Transitions_CurrentRoom_NamedEntry3,
                         kScriptVar_Transitions_CurrentRoom_NamedEntry4})
        append(start, RogueSteps::setLevelName(key, &respawnPointName));
    append(start, RogueSteps::raise(LogicEvent_Arena_ActivateTransition_ExitAndEntry, true));
    append(start, selectHeroesAll());
    StepList lock;
    for (const char* buff : {"Buff_HideHeroIndicator", "Buff_HidePlaque", "Buff_PlayerFacing_DisableDash",
                             "Buff_PlayerFacing_DisableSpecial", "Buff_PlayerFacing_DisablePrimary",
                             "Buff_PlayerFacing_DisableTool"})
        lock << applyNamed(buff);
    // Sits inside the heroes' list so that the effect lands on them. Kinds 3 and 4 have their own
    // effect; 1, 2 and 5 share the default one.
    lock << chainByKind([](uint32_t kind) -> Block* {
        switch (kind) {
        case 3:
            return applyNamed("Buff_VonnelPortal_Out_To_Miniboss_FX", 1.5f);
        case 4:
            return applyNamed("Buff_VonnelPortal_Out_To_Boss_FX", 1.5f);
        default:
            return applyNamed("Buff_VonnelPortal_Out_FX", 1.5f);
        }
    });
    append(start, ifSelected(lock));
}

// A countdown held together by events and one level variable. The start event sets the variable
// and arms the timer, each firing of the timer raises a step event, and the step either lowers the
// variable or stops the timer and moves on. The callbacks share no other state, so the event names
// and the variable are the whole contract between them.
void buildForceTransition(G::CLevelLogic* logic)
{
    // 1. The countdown reached zero.
    auto* go = customNode(logic, Arena_Combat_Complete_GoToNextStage);
    append(go, trace("[ArenaLL] Going to next stage"));
    append(go, selectHeroesAll());
    StepList move;
    move << trace("[ArenaLL] Forced portal to next stage.") << RogueSteps::instantiate(kGoToNextStageName);
    append(go, ifSelected(move));
    // Stands outside the hero test, so the attempt is reported as finished even when there was no
    // hero to move.
    append(go, RogueSteps::raise(Arena_Combat_Complete_GoToNextStageFinished, false));

    // 2.
    append(customNode(logic, Arena_Combat_Complete_GoToNextStageFinished),
           trace("[ArenaLL] Finished attempt to go to the next stage"));

    // 3. The countdown starts.
    auto* begin = customNode(logic, Arena_Combat_Complete_StartNextStageCountdown);
    append(begin, trace("[ArenaLL] Starting next stage countdown"));
    // Must precede the announcement, which shows secondsLeft from this same variable; otherwise
    // the text could show the value left by the previous countdown.
    append(begin, modifyLevelInt(kScriptVar_Arena_Transition_ForceNextStageTimer, callbackValue(&ArenaCountdown::startValue)));
    append(begin, RogueSteps::clearSelection());
    // Kinds 2 and 5 share the combat text. Past the last stage (6) nothing is announced, though
    // the countdown itself still runs.
    append(begin, chainByKind([](uint32_t kind) -> Block* {
        switch (kind) {
        case 1:
            return announcement("Arena_ToNextStage_Shop_Countdown");
        case 3:
            return announcement("Arena_ToNextStage_Miniboss_Countdown");
        case 4:
            return announcement("Arena_ToNextStage_Boss_Countdown");
        default:
            return announcement("Arena_ToNextStage_Combat_Countdown");
        }
    }));

    // 4.
    append(customNode(logic, Arena_Combat_Complete_StopNextStageCountdown), trace("[ArenaLL] Stopping next stage countdown"));

    // 5. The step timer.
    auto* timer = G::createCallback<G::LevelLogicCallback_Timer>(
        logic, G::makeFloatValue(ArenaCountdown::kStepSeconds), Arena_Combat_Complete_StartNextStageCountdown,
        Arena_Combat_Complete_StopNextStageCountdown, true);
    // The timer does no counting itself. The start and stop events passed above bound it, so it
    // needs the stop event from the step below to end.
    append(timer, RogueSteps::raise(Arena_Combat_Complete_NextStageCountdown, false));

    // 6. One step.
    auto* step = customNode(logic, Arena_Combat_Complete_NextStageCountdown);
    StepList lock;
    lock << selectHeroesAll();
    StepList locks;
    for (const char* buff : {"Buff_HidePlaque", "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableSpecial",
                             "Buff_PlayerFacing_DisableTool", "Buff_PlayerFacing_DisablePrimary", "Buff_LockMovement"})
        locks << applyNamed(buff);
    G::ApplyBuffParams invulnerable = RogueSteps::applyDefaults(hashFnv1a("Buff_Invulnerability"));
    invulnerable.mIntParam4 = constantName("Complete_NextStageCountdown");
    locks << apply(invulnerable) << RogueSteps::clearSelection();
    lock << ifSelected(locks);
    // The variable equals 1 in just one step of a countdown, the last one that still counts, so
    // the locks are applied once, one step ahead of the move. The test has to come before the
    // decrement further down: after it, the locks would arrive a step earlier.
    append(step, RogueSteps::ifThen(
                     RogueSteps::compareLevelInt(kScriptVar_Arena_Transition_ForceNextStageTimer, RogueSteps::kCompareEqual, 1),
                     lock.take()));

    StepList victory;
    // Reached when the manager has no further stage: the win is reported from here and no stage
    // change is raised.
    victory << trace("[ArenaLL] Room Clear - No viable future stage available. Ending challenge.")
            << RogueSteps::raise(Arena_Combat_Complete_StopNextStageCountdown, false)
            << RogueSteps::callback(&reportVictory) << RogueSteps::breakFromList();
    StepList next;
    // The stop event goes first, as in the victory list. With the timer still running, the
    // variable would stay below 1 and each further step would request the move again.
    next << RogueSteps::raise(Arena_Combat_Complete_StopNextStageCountdown, false)
         << RogueSteps::raise(Arena_Combat_Complete_GoToNextStage, false);
    StepList over;
    over << ifCallElse(&isStageKind<6>, victory, next);

    StepList counting;
    // Dead heroes are brought back on every step that still counts, so someone who falls during
    // the countdown is not left behind.
    counting << selectDeadHeroes();
    StepList revive;
    G::RespawnParams respawn;
    G::TypedValue32 locator;
    // The revival point is the level variable that buildUpdateRespawn writes; it is read from
    // there and not asked from the manager.
    locator.setVariable(kRogueVar_RespawnLocator, RogueSteps::kLevelScope);
    respawn.atLevelLocator(locator);
    respawn.setReviveFlag();
    revive << create(G::LB_RespawnActor::kHash, "LB_RespawnActor", &respawn)
           << applyNamed("Buff_PainIsJustWeaknessLeavingTheBody_AndHealthToo", 1.0f) << RogueSteps::clearSelection();
    // The decrement is outside the revival test, since the count must fall whether or not anyone
    // was dead.
    counting << ifSelected(revive) << RogueSteps::clearSelection()
             << RogueSteps::addLevelInt(kScriptVar_Arena_Transition_ForceNextStageTimer, -1);
    // The test reads the value before this step lowers it. Starting from 3, the steps see 3, 2 and
    // 1 and count down; the fourth sees 0 and takes the end branch. A start value of n therefore
    // needs n + 1 steps.
    append(step, RogueSteps::ifThenElse(
                     RogueSteps::compareLevelInt(kScriptVar_Arena_Transition_ForceNextStageTimer, RogueSteps::kCompareLess, 1),
                     over.take(), counting.take()));
}

// Copies the manager's respawn point into a level variable, so the stored name is only as fresh as
// the last run of this logic. It has to run again after a stage change for later revivals to use
// the new point.
void buildUpdateRespawn(G::CLevelLogic* logic)
{
    append(onStart(logic), RogueSteps::setLevelName(kRogueVar_RespawnLocator, &respawnPointName));
}

void buildIncomeCommon(G::CLevelLogic* logic)
{
    buildIncome(logic, "[ArenaLL] Applying common stage complete income.", "Buff_Arena_Income_StageComplete_Common");
}

void buildIncomeMiniboss(G::CLevelLogic* logic)
{
    buildIncome(logic, "[ArenaLL] Applying miniboss stage complete income.", "Buff_Arena_Income_StageComplete_Miniboss");
}

void buildIncomeBoss(G::CLevelLogic* logic)
{
    buildIncome(logic, "[ArenaLL] Applying boss stage complete income.", "Buff_Arena_Income_StageComplete_Boss");
}

// Advances the stage and nothing more: unlike the room clear below, it neither checks for a
// victory nor starts the countdown.
void buildCompleteSequenceStage(G::CLevelLogic* logic)
{
    auto* start = onStart(logic);
    append(start, trace("Running Arena_Complete_Sequence_Stage"));
    append(start, RogueSteps::callback(&advanceStage));
    append(start, RogueSteps::clearSelection());
    append(start, RogueSteps::destroyThis());
}

void buildRoomInitializer(G::CLevelLogic* logic)
{
    append(onStart(logic), RogueSteps::setLevelInt(kRogueVar_ArenaModeActive, 1));

    auto* complete = customNode(logic, ArenaEvent_EncounterComplete);
    // The rewards are reset before RoomClear is raised, so whatever answers the clear does not
    // meet those of the finished encounter.
    append(complete, G::LevelLogicBlockRegistry::create(0xda9da138, "LB_ResetRoomRewards", nullptr));
    append(complete, RogueSteps::raise(RoomClear, true));

    auto* dead = customNode(logic, AllPlayersDead);
    append(dead, trace("Arena Mode: All players died"));
    append(dead, selectHeroesAll());
    append(dead, RogueSteps::delay(3.0f));
    // The manager hears of the defeat before the definition that resets the run is started, and
    // this logic removes itself only after both. The three-second delay above holds all of that
    // back.
    append(dead, RogueSteps::callback(&reportDefeat));
    append(dead, EncounterSteps::instantiateId(kResetRunOnDefeat));
    append(dead, RogueSteps::destroyThis());
}

void buildRoomManagement(G::CLevelLogic* logic)
{
    auto* picked = customNode(logic, RewardPicked);
    StepList leaveShop;
    // The shop test is made while the manager is still on the shop stage. The advance then comes
    // before the portal, so the manager is already on the following stage when it is asked to
    // create it. Rewards picked on other stages are ignored here.
    leaveShop << trace("[ArenaLL] Running CArenaManager::RewardPicked") << RogueSteps::callback(&advanceStage)
              << RogueSteps::callback(&createPortalFromShop);
    append(picked, ifCall(&isShopStage, leaveShop));

    auto* clear = customNode(logic, RoomClear);
    append(clear, trace("[ArenaLL] Running CArenaManager::RoomClear"));
    // The exit portal's name has to be saved before advanceStage. The manager answers for its
    // current stage, so asked afterwards it could name the portal of the next room instead of the
    // one being left.
    append(clear, RogueSteps::setLevelName(kScriptVar_Arena_Transition_PortalForExit, &exitPortalName));
    append(clear, RogueSteps::callback(&advanceStage));
    StepList won;
    won << RogueSteps::callback(&reportVictory) << RogueSteps::breakFromList();
    StepList next;
    next << trace("[ArenaLL] Room clear. Going to next stage")
         << RogueSteps::raise(Arena_Combat_Complete_StartNextStageCountdown, true);
    // Tested after the advance, so it judges the stage just reached and not the one just cleared.
    // Kind 6 means none is left and reports the victory at once; any other kind hands over to the
    // countdown in buildForceTransition.
    append(clear, ifCallElse(&isStageKind<6>, won, next));
}

// Ends as soon as it starts; its only effect on the level is an emptied selection.
void buildEnterFallback(G::CLevelLogic* logic)
{
    auto* start = onStart(logic);
    append(start, RogueSteps::clearSelection());
    append(start, RogueSteps::destroyThis());
}

void buildCleanup(G::CLevelLogic* logic)
{
    auto* start = onStart(logic);
    append(start, trace("Running Arena_Cleanup_Previous_Room"));
    appendRemoveSet(start, Arena_RemovableOnRoomClear);
    appendRemoveSet(start, Arena_RemovableOnRoomLeft);
    append(start, RogueSteps::destroyThis());
}

} // namespace Kiv::Solvane::ArenaFlow
