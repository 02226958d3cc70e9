/*
 * Builds the room events as level logics from one table, so the five differ by their row and by a
 * few branches on their number. Some values are read or written while an instance is built, others
 * only when its blocks run, and the refusal test belongs to the first kind. Once running, the
 * start callback raises a begin event, the begin callbacks record the state and start the response
 * or transition, and the completion callbacks wait for its end. Level variables carry the active
 * event, the room state and the response counts between these steps.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameStateStore.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/DelayBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;

uint32_t saveGameStateCallback(G::LevelLogicRunContext&)
{
    SavePoint::saveAll(0);
    return 1;
}

namespace RoomEvents {

namespace {

constexpr uint32_t kLB_ClearSelection = 0xfb8fd369;

struct EventRow {
    const char* mpName;
    const char* mpInfoLine; // written when the event is built; null: none
    uint32_t mStartEvent; // 0: no start broadcast
    uint32_t mConcept; // 0: waits for the transition logic instead
    uint32_t mDoneEvent; // events 4 and 5: the transition logic's
    uint32_t mCompletionEvent;
};

// The row order is the event number: event n is read from index n - 1, so rows must not be moved.
// Events 1 to 3 have a concept and no done event, events 4 and 5 the reverse, and buildCompletion
// branches on that same split.
constexpr std::array<EventRow, 5> kEvents{{
    {"OnEnterRoom", nullptr, RogueEvent_OnRoomEnterStart, kConceptRoomEnter, 0, RogueEvent_OnRoomEnterComplete},
    {"OnClearRoom", "Cleared room!\n", 0, kConceptRoomClear, 0, RogueEvent_OnRoomClearComplete},
    {"OnBeforeEnableExits", "Enabling exits!\n", 0, kConceptRoomExitsAvailable, 0,
     RogueEvent_OnRoomExitsEnabledComplete},
    {"OnTransitionOut", "Transitioning out of the room\n", RogueEvent_OnRoomTransitionOutStart, 0,
     RogueEvent_OnRoomTransitionOutDone, RogueEvent_OnRoomTransitionOutComplete},
    {"OnTransitionIn", "Transitioning into the room\n", RogueEvent_OnRoomTransitionInStart, 0,
     RogueEvent_OnRoomTransitionInDone, RogueEvent_OnRoomTransitionInComplete},
}};

G::LevelLogicBlock* create(uint32_t hash, const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hash, name, params);
}

// The responder's report that the response is over: any report counts, so
// a room event never waits for a report that will not come.
void onResponseOver(void*, bool)
{
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(RoomEvent_ResponseFinished, &arguments);
}

// Failure and completion both end in RoomEvent_ResponseFinished, so the count in buildCompletion
// moves on whether or not a line was played. The criteria are filled in before the query, through
// the pre-query callback.
G::LevelLogicBlock* responseTrigger(uint32_t conceptHash)
{
    G::ResponseTriggerParams params(conceptHash);
    params.mFailEvent.setConstant(RoomEvent_ResponseFinished);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    params.mCompletionCallback.mpfn = &onResponseOver;
    params.mTarget = 0; // the level's responder
    return create(G::LB_ResponseTrigger::kHash, "LB_ResponseTrigger", &params);
}

G::LevelLogicBlock* selectHeroes() { return selectFiltered(&ActorQueryPresets::allHeroes); }

// Refused: the instance removes itself as soon as it starts.
void buildRefusal(G::CLevelLogic* logic)
{
    append(G::createCallback<G::LevelLogicCallback_Start>(logic), destroyThis());
}

// Room type and id are read from the plan now and stored in the blocks as constants, so the
// current entry must already be the room this event is for.
void buildStart(G::CLevelLogic* logic, int32_t n)
{
    const PlannedRoom& room = RoomQueries::currentEntry();
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, delay(0.01f));
    append(start, setLevelInt(kRogueVar_RoomType, room.mRoomType));
    append(start, setLevelInt(kRogueVar_RoomId, room.mRoomId));
    append(start, setLevelInt(kRogueVar_ActiveRoomEvent, n));
    // Must be zeroed before the begin event is raised: the response starts on that event, and a
    // reset coming later could wipe out a report already counted.
    append(start, setLevelInt(kRogueVar_RoomEventFinishedResponses, 0));
    // Raised last, when every variable above is set. Bookkeeping events pass false here, while
    // start and completion events pass true to reach every level logic.
    append(start, raise(RoomEvent_Begin, false));
}

G::LevelLogicCallback* onEvent(G::CLevelLogic* logic, uint32_t event)
{
    return G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
}

// From the moment the state holds n, a further build of event n is refused. The save follows the
// write so that it is taken with the new state; events 4 and 5 pass false and do not save.
void buildStateTrigger(G::CLevelLogic* logic, int32_t n, bool save)
{
    auto* state = onEvent(logic, RoomEvent_Begin);
    append(state, setLevelInt(kRogueVar_RoomState, n));
    if (save) {
        append(state, callback(&saveGameStateCallback));
    }
}

// Each step hangs on its own callback for the begin event. Event 2, for example, sets state 2,
// saves and triggers its response, with no start broadcast because its row holds 0. Event 5
// broadcasts its start and sets state 5, and triggers no response.
void buildBeginTriggers(G::CLevelLogic* logic, int32_t n, const EventRow& row)
{
    if (n <= 3) {
        buildStateTrigger(logic, n, true);
        if (row.mStartEvent)
            append(onEvent(logic, RoomEvent_Begin), raise(row.mStartEvent, true));
        // One more response to wait for; read and written now, so the next
        // build sees it.
        const int32_t pending = LevelVariables::getInt(kRogueVar_RoomEventPendingResponses, -1);
        LevelVariables::setInt(kRogueVar_RoomEventPendingResponses, pending + 1);
        append(onEvent(logic, RoomEvent_Begin), responseTrigger(row.mConcept));
        return;
    }
    append(onEvent(logic, RoomEvent_Begin), raise(row.mStartEvent, true));
    if (n == 4) {
        auto* heroes = onEvent(logic, RoomEvent_Begin);
        // The buff event goes to the selected actors, so the heroes are selected first; the
        // selection is cleared afterwards so that later blocks do not act on them by accident.
        append(heroes, selectHeroes());
        append(heroes, buffEvent(kBuffEventTransitionOutStart));
        append(heroes, create(kLB_ClearSelection, "LB_ClearSelection", nullptr));
    }
    buildStateTrigger(logic, n, false);
}

void buildCompletion(G::CLevelLogic* logic, int32_t n, const EventRow& row)
{
    // Events 4 and 5 count no responses: the instance stays until the done event of its row
    // arrives.
    if (n > 3) {
        auto* finish = onEvent(logic, row.mDoneEvent);
        // The active event is cleared before the completion is raised, so a listener that builds
        // another event in answer does not find this one still playing. The room state keeps n.
        append(finish, setLevelInt(kRogueVar_ActiveRoomEvent, -1));
        append(finish, raise(row.mCompletionEvent, true));
        append(finish, destroyThis());
        return;
    }
    auto* counting = onEvent(logic, RoomEvent_ResponseFinished);
    // The increment has to precede the comparison. With one pending response, the first report
    // makes the count 1, which equals 1, and the responses are done.
    append(counting, addLevelInt(kRogueVar_RoomEventFinishedResponses, 1));
    if (G::CompareCondition* allDone = compareLevelInt(kRogueVar_RoomEventFinishedResponses, kCompareEqual, 0)) {
        // Replaces the constant 0 with the pending count, so the condition compares two level
        // variables when it runs.
        allDone->mReference.setVariable(kRogueVar_RoomEventPendingResponses, kLevelScope);
        G::BuildingBlockList then;
        then.append(raise(RoomEvent_ResponsesDone, false));
        append(counting, ifThen(allDone, static_cast<G::BuildingBlockList&&>(then)));
    }

    auto* finish = onEvent(logic, RoomEvent_ResponsesDone);
    append(finish, setLevelInt(kRogueVar_ActiveRoomEvent, -1));
    // A room index below 0 means that no run is in progress, the same test buildSetup uses. The
    // break keeps the completion from being raised, so nothing moves on to a next room; the active
    // event has already been cleared by then.
    if (G::CompareCondition* leftRun = compareLevelInt(kRogueVar_CurrentRoomSequenceIndex, kCompareLess, 0)) {
        G::BuildingBlockList then;
        then.append(silentTrace("Tried to exit room after all players left"));
        then.append(breakFromList());
        append(finish, ifThen(leftRun, static_cast<G::BuildingBlockList&&>(then)));
    }
    append(finish, raise(row.mCompletionEvent, true));
    append(finish, destroyThis());
}

// A definition's thunk takes a function with the logic as its only argument, so the event number
// is bound as a template argument.
template <int32_t N>
void buildEvent(G::CLevelLogic* logic)
{
    buildRoomEvent(logic, N);
}

// The names repeat those in kEvents and the template numbers their positions; a change to one
// table must be made in the other.
std::array<G::DefinitionListNode, 5> gLinks{{
    {"OnEnterRoom", &levelLogicThunk<&buildEvent<1>>, nullptr},
    {"OnClearRoom", &levelLogicThunk<&buildEvent<2>>, nullptr},
    {"OnBeforeEnableExits", &levelLogicThunk<&buildEvent<3>>, nullptr},
    {"OnTransitionOut", &levelLogicThunk<&buildEvent<4>>, nullptr},
    {"OnTransitionIn", &levelLogicThunk<&buildEvent<5>>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

UnitLinker gLinker;

} // namespace

// Event 1 maps to index 0 and event 5 to index 4; the range test keeps 0 or 6 from reading outside
// the table.
const char* definitionName(int32_t n) { return n >= kFirstEvent && n <= kLastEvent ? kEvents[n - 1].mpName : nullptr; }

// A null logic or a number outside 1 to 5 builds nothing at all. A refused event is different: it
// still gets a start callback, which removes the instance.
void buildRoomEvent(G::CLevelLogic* logic, int32_t n)
{
    if (!logic || n < kFirstEvent || n > kLastEvent)
        return;
    const EventRow& row = kEvents[n - 1];
    // Written before the refusal tests, so the line appears in the log even for an instance that
    // then refuses.
    if (row.mpInfoLine)
        KIV_LOG(Kiv::Base::kLogInfo, "%s", row.mpInfoLine);

    // The default -1 equals no event number, so unset variables never cause a refusal. The tests
    // look for equality, not order: with state 2, event 2 is refused, while events 1 and 3 go
    // ahead.
    const int32_t roomState = LevelVariables::getInt(kRogueVar_RoomState, -1);
    const int32_t active = LevelVariables::getInt(kRogueVar_ActiveRoomEvent, -1);
    if (roomState == n) {
        KIV_LOG(Kiv::Base::kLogInfo,
                "\nAn event was called in a state that was not allowed. (event: %d  roomState: %d)\nThis is fine, but "
                "if you observe breaking behavior in events, sanity check that this is expected.\n",
                active, n);
        buildRefusal(logic);
        return;
    }
    if (active == n) {
        KIV_LOG(Kiv::Base::kLogInfo,
                "\nAn was called while the same event was already playing.\nThis is fine, but if you observe breaking "
                "behavior in events, sanity check that this is expected.\n");
        buildRefusal(logic);
        return;
    }
    // Written at once, not through a block, because buildBeginTriggers reads it back during this
    // same build and adds 1. Without this reset, the count of an earlier event would be carried
    // over and the wait would not end.
    LevelVariables::setInt(kRogueVar_RoomEventPendingResponses, 0);
    buildStart(logic, n);
    buildBeginTriggers(logic, n, row);
    buildCompletion(logic, n, row);
}

} // namespace RoomEvents

} // namespace Kiv::Solvane
