/*
 * Runs the countdown that takes the players out of a room once somebody stands in an exit portal.
 * A poll counts the marker bearers and either starts the one-second ticks or gives up; each
 * unpaused tick recounts, then lowers the timer count or, at zero, raises the finish that leads to
 * the move order. The callbacks hand control on by raising events and share their state through
 * level variables, so the order of steps inside a callback matters. A guard variable stops the
 * ticks from ordering the move twice. Further callbacks display a reward for each shimmering type.
 */
#include "Common/Behaviors/LevelLogic/RoomExitCountdown.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/PortalLogic.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Blocks/AnnouncementBlocks.h"
#include "Common/Blocks/RewardBlocks.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <array>
#include <new>

namespace Kiv::Solvane::RoguePortals {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;
using Kiv::Base::hashFnv1a;

namespace {

// Each hash is passed together with the block's name written out at the call, so the two have to
// be changed together.
constexpr uint32_t kLB_SelectActorsFromFilter = 0xf0d90b48;
constexpr uint32_t kLB_Announcement = 0x41ee3583;
constexpr uint32_t kLB_DisplayQueuedRewards = 0xd672a0f5;
constexpr uint32_t kLB_ResponseTrigger = 0x38649185;

struct ShimmeringIds {
    uint32_t mSelection;
    uint32_t mConcept;
};

// The row position is the shimmering type, so rows must not be reordered. A row too many fails to
// compile, but a missing one does not: the tail would be filled with zeros.
constexpr std::array<ShimmeringIds, kShimmeringTypes> kShimmeringIds{{
    {0xdfbed371, 0x81003273}, {0x7ebfd445, 0x6727900b}, {0x099569ef, 0xdc881405}, {0x242abed3, 0xa98fa8c9},
    {0x27ca8502, 0xcb09d394}, {0x7df46cd8, 0xfce6bc22}, {0x39c68ceb, 0xb1409221}, {0x1082bf78, 0x3afe63b2},
    {0x4cc2aa0e, 0x5b293dc0}, {0x18df25da, 0x73985478}, {0xc873ec4f, 0xc616c1b9}, {0x3d6fc358, 0x20551a86},
    {0x42c7b3f5, 0x88442207}, {0x39437c5b, 0x864c0479}, {0xa245c4f2, 0xce38ccb8}, {0x2b7e5a25, 0xed6dcfe3},
    {0xe45bf78f, 0x82330c35}, {0x310ce57b, 0xd5c14f75}, {0x24c121af, 0x53b6a909},
}};

G::LevelLogicBlock* create(uint32_t hash, const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hash, name, params);
}

G::LevelLogicBlock* select(G::SelectActorsParams::CircleFilter filter)
{
    G::SelectActorsParams params;
    params.setCircleFilter(filter, 0);
    return create(kLB_SelectActorsFromFilter, "LB_SelectActorsFromFilter", &params);
}

// Being near an exit means carrying the kBuffPortalMarker buff; no distance is measured here.
void markerBearers(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kBuffPortalMarker, false);
    query.includeStateFlag11();
    query.includeStateFlag14();
}

// Counts whatever is selected at that moment, so it has to run after the marker bearers are
// selected and before the selection is cleared; after the clear it would store 0.
uint32_t storeNearExit(G::LevelLogicRunContext& context)
{
    LevelVariables::setInt(kScriptVar_Transitions_PlayersNearExit, static_cast<int32_t>(context.mSelection.count()));
    return 1;
}

// Select the marker bearers, store their number, clear.
void appendRecount(G::BuildingBlockList& list)
{
    list.append(select(&markerBearers));
    list.append(callback(&storeNearExit));
    list.append(clearSelection());
}

G::LevelLogicBlock* hideAnnouncement()
{
    AnnouncementParams params;
    params.setCancel();
    return create(kLB_Announcement, "LB_Announcement", &params);
}

// The number shown is bound to the level's timer variable instead of a value fixed at build time.
G::LevelLogicBlock* announcement(const char* name)
{
    AnnouncementParams params;
    params.mAnnouncementId = hashFnv1a(name);
    params.mValue1.setVariable(kScriptVar_Transitions_ExitTimerCount, kLevelScope);
    return create(kLB_Announcement, "LB_Announcement", &params);
}

G::ValueWord inHomeLairMode() { return G::ValueWord::ofInt(GameModeHelpers::modeKind() == 9 ? 1 : 0); }

G::LevelLogicBlock* ifElse(G::BlockCondition* condition, G::BuildingBlockList&& then, G::BuildingBlockList&& otherwise);

// Which countdown shows is decided when it is shown.
G::LevelLogicBlock* showCountdown()
{
    // The three argument pairs each force one result of countdownAnnouncement, so all three texts
    // are built and the conditions choose among them. Home lair mode is tested first and wins even
    // when the latest portal type is 19.
    G::BuildingBlockList homeLair;
    homeLair.append(announcement(countdownAnnouncement(9, -1)));
    G::BuildingBlockList subLair;
    subLair.append(announcement(countdownAnnouncement(0, 19)));
    G::BuildingBlockList room;
    room.append(announcement(countdownAnnouncement(0, -1)));
    G::BuildingBlockList otherwise;
    otherwise.append(ifElse(compareLevelInt(kScriptVar_Transitions_LatestProximitiedPortalType, kCompareEqual, 19),
                            std::move(subLair), std::move(room)));
    return ifElse(callbackIsSet(&inHomeLairMode), std::move(homeLair), std::move(otherwise));
}

// Compares the size of the current selection, as the left side, with the given value; op 0 means
// greater than and 2 means equal. The selection has to be made by an earlier step.
G::SelectionCountCondition* selected(uint8_t op, const G::TypedValue32& a)
{
    auto* condition = RogueSteps::inScratch<G::SelectionCountCondition>();
    if (condition) {
        condition->mOp = op;
        condition->mA = a;
    }
    return condition;
}

// Takes over the contents of both lists, so the caller must not reuse them. An empty list is the
// way to say that a branch does nothing.
G::LevelLogicBlock* ifElse(G::BlockCondition* condition, G::BuildingBlockList&& then, G::BuildingBlockList&& otherwise)
{
    G::IfParams params;
    params.mpCondition = condition;
    params.mThen = std::move(then);
    params.mElse = std::move(otherwise);
    return create(G::LB_If::kHash, "LB_If", &params);
}

// 1. The player count, every 0.1 s while counting.
void buildPlayerCount(G::CLevelLogic* logic)
{
    // Both branches below raise the stop event for this timer, so one start event normally leads
    // to one evaluation, not to lasting polling. The ticks raise the start event again when the
    // portals are empty.
    auto* count = G::createCallback<G::LevelLogicCallback_Timer>(
        logic, G::makeFloatValue(0.1f), Rogue_RoomExit_StartCheckingForPlayerCount,
        Rogue_RoomExit_StopCheckingForPlayerCount, true);
    append(count, setLevelInt(kScriptVar_Transitions_ExitLogicActive, 1));
    // Refilled before the countdown is started, because the first tick comes at once and already
    // lowers this number. A countdown that was broken off therefore starts again from the full
    // time.
    append(count, setLevelInt(kScriptVar_Transitions_ExitTimerCount, kCountdownSeconds));
    append(count, select(&markerBearers));
    append(count, callback(&storeNearExit));
    append(count, clearSelection());

    // Somebody stands in a portal: announce when more than one hero plays and
    // not all of them stand in portals, then count down.
    G::BuildingBlockList someone;
    someone.append(select(&ActorQueryPresets::allHeroes));
    G::TypedValue32 nearExit;
    nearExit.setVariable(kScriptVar_Transitions_PlayersNearExit, kLevelScope);
    auto* notAll = RogueSteps::inScratch<G::NoneOfCondition>();
    auto* spread = RogueSteps::inScratch<G::AllOfCondition>();
    if (notAll && spread) {
        // With all heroes selected, 3 heroes and 1 near an exit announce, since 3 > 1 and 3
        // differs from 1. With 3 of 3 near, or a single hero, nothing is announced. If either
        // condition could not be created, only the announcement is lost; the countdown still
        // starts.
        notAll->add(selected(2, nearExit));
        spread->add(selected(0, G::makeIntValue(1)));
        spread->add(notAll);
        G::BuildingBlockList announce;
        announce.append(showCountdown());
        someone.append(ifThen(spread, std::move(announce)));
    }
    someone.append(clearSelection());
    someone.append(raise(Rogue_RoomExit_StartCountdownTimer, false));
    someone.append(raise(Rogue_RoomExit_StopCheckingForPlayerCount, false));

    G::BuildingBlockList nobody;
    nobody.append(select(&ActorQueryPresets::allHeroes));
    G::BuildingBlockList alone;
    G::BuildingBlockList hide;
    hide.append(hideAnnouncement());
    // A lone hero never got an announcement from this logic, so there is none to hide. Any other
    // number of heroes, zero included, takes the hiding branch.
    nobody.append(ifElse(selected(2, G::makeIntValue(1)), std::move(alone), std::move(hide)));
    nobody.append(clearSelection());
    nobody.append(raise(Rogue_RoomExit_StopCountdownTimer, false));
    nobody.append(raise(Rogue_RoomExit_StopCheckingForPlayerCount, false));
    nobody.append(setLevelInt(kScriptVar_Transitions_ExitLogicActive, 0));

    append(count, ifElse(compareLevelInt(kScriptVar_Transitions_PlayersNearExit, 0, 0), std::move(someone),
                         std::move(nobody)));
}

// 3, 4. The countdown: a tick at once, then one a second.
void buildCountdown(G::CLevelLogic* logic)
{
    // This callback supplies the immediate tick; the timer on the same event supplies the later
    // ones. A count of 3 falls to 2, 1 and 0 on the first three ticks and the fourth finishes, so
    // the wait is 3 seconds and not 2.
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, Rogue_RoomExit_StartCountdownTimer),
           raise(Rogue_RoomExit_Check, false));
    auto* tick = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(1.0f),
                                                                Rogue_RoomExit_StartCountdownTimer,
                                                                Rogue_RoomExit_StopCountdownTimer, true);
    append(tick, raise(Rogue_RoomExit_Check, false));
}

// 5. One tick, held while a narrative pause runs.
void buildCheck(G::CLevelLogic* logic)
{
    auto* check = G::createCallback<G::LevelLogicCallback_Custom>(logic, Rogue_RoomExit_Check);
    G::BuildingBlockList running;
    appendRecount(running);

    G::BuildingBlockList finish;
    finish.append(raise(Rogue_RoomExit_StopCountdownTimer, false));
    finish.append(raise(Rogue_RoomExit_CountdownFinished, false));
    G::BuildingBlockList down;
    down.append(addLevelInt(kScriptVar_Transitions_ExitTimerCount, -1));
    G::BuildingBlockList someone;
    // One marker bearer is enough to keep the count falling; players who step in or out meanwhile
    // do not reset it.
    someone.append(ifElse(compareLevelInt(kScriptVar_Transitions_ExitTimerCount, kCompareEqual, 0), std::move(finish),
                          std::move(down)));
    G::BuildingBlockList nobody;
    // Going back to the player count leaves the cleanup to it: if the portals are still empty it
    // hides the announcement and clears the active flag, and if somebody has returned it starts a
    // full countdown.
    nobody.append(raise(Rogue_RoomExit_StopCountdownTimer, false));
    nobody.append(raise(Rogue_RoomExit_StartCheckingForPlayerCount, false));
    G::BuildingBlockList notOrdered;
    notOrdered.append(ifElse(compareLevelInt(kScriptVar_Transitions_PlayersNearExit, 0, 0), std::move(someone),
                             std::move(nobody)));
    G::BuildingBlockList ordered;
    // Once the move has been ordered a tick only recounts. The empty branch keeps a late tick from
    // raising the finish a second time.
    running.append(ifElse(compareLevelInt(kScriptVar_Transitions_MoveToNextRoomTriggerActivated, kCompareEqual, 1),
                          std::move(ordered), std::move(notOrdered)));
    // The recount is inside the condition too, so during a pause neither the timer count nor the
    // number of players near the exit changes.
    append(check, ifThen(compareLevelInt(kRogueVar_NarrativePaused, kCompareEqual, 0), std::move(running)));
}

// Receives no logic to raise the event on, hence the static call that fires it on every level
// logic, this one included. Calls with lineOver false are ignored, so the move waits for the end
// of the line.
void onLeaveResponseOver(void*, bool lineOver)
{
    if (!lineOver)
        return;
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(Rogue_RoomExit_MoveToNextRoom, &arguments);
}

G::LevelLogicBlock* leaveBreakRoomResponse()
{
    G::ResponseTriggerParams params(kConceptLeaveBreakRoom);
    // The same event the completion callback fires, so a failed response does not keep the players
    // in the room.
    params.mFailEvent.setConstant(Rogue_RoomExit_MoveToNextRoom);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    params.mCompletionCallback.mpfn = &onLeaveResponseOver;
    params.mTarget = 0;
    return create(kLB_ResponseTrigger, "LB_ResponseTrigger", &params);
}

// 6, 7. The end of the countdown and the move order.
void buildFinish(G::CLevelLogic* logic)
{
    auto* finished = G::createCallback<G::LevelLogicCallback_Custom>(logic, Rogue_RoomExit_CountdownFinished);
    append(finished, hideAnnouncement());
    append(finished, raise(Rogue_RoomExit_StopCountdownTimer, false));
    // Asked while the logic is built, so the choice holds for this logic's lifetime, unlike the
    // choice of announcement, which is made at run time.
    if (RoomQueries::isBreakRoom())
        append(finished, leaveBreakRoomResponse());
    else
        append(finished, raise(Rogue_RoomExit_MoveToNextRoom, false));

    // Every step sets a constant, so receiving the event twice leaves the same state. The last one
    // closes the guard that the ticks test.
    auto* move = G::createCallback<G::LevelLogicCallback_Custom>(logic, Rogue_RoomExit_MoveToNextRoom);
    append(move, setLevelInt(kScriptVar_Transitions_ExitLogicActive, 0));
    append(move, setLevelInt(kScriptVar_Transitions_MoveToNextRoom, 1));
    append(move, setLevelInt(kScriptVar_Transitions_MoveToNextRoomTriggerActivated, 1));
}

// 8, 9. The chapter end and the transitions clear the order's guard.
void buildGuards(G::CLevelLogic* logic)
{
    auto* debugEnd =
        G::createCallback<G::LevelLogicCallback_Custom>(logic, LogicEvent_Transition_ChapterEndInfiniteLives);
    // Set before the event goes out, so that its listeners already find the chapter marked as
    // completed. The event reaches this logic as well and clears the guard through the loop below.
    append(debugEnd, setLevelInt(kRogueVar_ChapterCompleted, 1));
    append(debugEnd, raise(LogicEvent_OnChapterComplete, true));
    for (uint32_t event : {LogicEvent_OnChapterComplete, RogueEvent_OnRoomTransitionOutRequest,
                           LogicEvent_Arena_ActivateTransition_ExitAndEntry})
        append(G::createCallback<G::LevelLogicCallback_Custom>(logic, event),
               setLevelInt(kScriptVar_Transitions_MoveToNextRoomTriggerActivated, 0));
}

template <int32_t Type>
int32_t modifierOf(G::LevelLogicRunContext&, G::CActor*)
{
    return static_cast<int32_t>(modifierInfo(Type));
}

// The heroes are selected after the delay, so one who dies within those 0.2 seconds is not among
// them. The modifier value is read once, when the logic is built.
template <int32_t Type>
void buildShowModifier(G::CLevelLogic* logic)
{
    auto* shown = G::createCallback<G::LevelLogicCallback_Custom>(logic, kShimmeringIds[Type].mSelection);
    append(shown, delay(0.2f));
    append(shown, select(&ActorQueryPresets::livingHeroes));
    DisplayQueuedRewardsParams params;
    params.mValue = static_cast<int32_t>(modifierInfo(Type));
    params.mbUseValue = 1;
    append(shown, create(kLB_DisplayQueuedRewards, "LB_DisplayQueuedRewards", &params));
    append(shown, clearSelection());
}

// Expands to one buildShowModifier call per type, from 0 upwards, because the type is a template
// argument and cannot come from a run-time loop.
template <int32_t... Types>
void buildShowModifiers(G::CLevelLogic* logic, std::integer_sequence<int32_t, Types...>)
{
    (buildShowModifier<Types>(logic), ...);
}

// Only registers callbacks; nothing counts or moves until one of their events is raised.
void buildExitLogic(G::CLevelLogic* logic)
{
    buildPlayerCount(logic);
    buildCountdown(logic);
    buildCheck(logic);
    buildFinish(logic);
    buildGuards(logic);
    buildShowModifiers(logic, std::make_integer_sequence<int32_t, kShimmeringTypes>());
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {"Rogue_Portal_Exit_Logic", &levelLogicThunk<&buildExitLogic>, nullptr},
}};

// Constructed during static initialisation, which makes the definition known by name without an
// explicit call. gLinks has static storage, so the linked node stays valid for the whole run.
struct Linker {
    Linker() { linkDefinitions(std::span<G::DefinitionListNode>(gLinks)); }
};
const Linker gLinker;

} // namespace

// The range is tested before the cast, since a negative type would become a huge index. Type 2
// gives 0x099569ef, type -1 gives 0.
uint32_t shimmeringSelectionEvent(int32_t type)
{
    return type >= 0 && type < kShimmeringTypes ? kShimmeringIds[static_cast<size_t>(type)].mSelection : 0;
}

uint32_t shimmeringResponseConcept(int32_t type)
{
    return type >= 0 && type < kShimmeringTypes ? kShimmeringIds[static_cast<size_t>(type)].mConcept : 0;
}

// The mode outranks the portal: 9 with portal type 19 still gives the home lair text. A portal
// type of -1 matches no special case and falls through to the plain room text.
const char* countdownAnnouncement(int32_t modeKind, int32_t latestPortalType)
{
    if (modeKind == 9)
        return "GoingTo_HomeLair_Countdown";
    if (latestPortalType == 19)
        return "GoingTo_SubLair_Countdown";
    return "RoomExit_Countdown";
}

} // namespace Kiv::Solvane::RoguePortals
