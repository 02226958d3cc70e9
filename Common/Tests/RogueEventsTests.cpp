// The five room events run in a headless level with the game's blocks: the
// guard and its lines, the room state and bookkeeping variables, the start
// and completion events in raise order, the wait for the transition logic,
// and a run the players have left. The level has no responder, so events 1
// to 3 complete on their own.
#include "Common/Tests/RogueFlowWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace RoomEvents;
using Testing::RogueFlowWorld;

// Starts room-event definitions in a RogueFlowWorld and reads the outcome from the level's integer
// variables, the captured info lines and the events noted by the fixture's recorder. Instantiating
// a definition runs its start, where the guard writes its lines; the frames that follow let the
// delay run out and bring the state change and the announcements. Events 4 and 5 then stay active
// until raiseOnAll sends the matching done event. Reads pass -9 as the fallback, so a result of -9
// means the variable was never written. The texts below are compared whole, line breaks included.
constexpr const char* kNotAllowed2 =
    "\nAn event was called in a state that was not allowed. (event: -1  roomState: 2)\nThis is fine, but if you "
    "observe breaking behavior in events, sanity check that this is expected.\n";
// The first number is the active room event, not the requested one: -1 in the text above, where
// nothing plays, and 4 here, where the first "OnTransitionOut" is still running.
constexpr const char* kNotAllowed4Playing =
    "\nAn event was called in a state that was not allowed. (event: 4  roomState: 4)\nThis is fine, but if you "
    "observe breaking behavior in events, sanity check that this is expected.\n";
constexpr const char* kAlreadyPlaying =
    "\nAn was called while the same event was already playing.\nThis is fine, but if you observe breaking "
    "behavior in events, sanity check that this is expected.\n";

TEST(RoomEvents, EnterRoomWithoutResponseCompletesAfterItsDelay)
{
    RogueFlowWorld flow;
    ASSERT_TRUE(flow.ready());
    // Id 7 and type 5 differ, so a swap of the two would show in the checks on kRogueVar_RoomId
    // and kRogueVar_RoomType.
    flow.at({flow.room(7, 5)}, 0);
    Kiv::Gameplay::WeakHandle logic = flow.instantiate("OnEnterRoom");
    EXPECT_EQ(flow.infoLines(), std::vector<std::string>{}) << "event 1 writes no line";
    // The pending count is written during the start itself, before any frame has run.
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomEventPendingResponses, -9), 1) << "one response to wait for";
    // Nothing happens before the 0.01 s delay has run out.
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomState, -9), -9);
    // One frame of 20 ms is longer than the 10 ms delay, so state, bookkeeping and both events are
    // all due after it.
    flow.frame(0.02f);
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomState, -9), 1);
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomType, -9), 5);
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomId, -9), 7);
    // The finished count reaches the pending count of 1 although nobody in the level responds.
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomEventFinishedResponses, -9), 1);
    EXPECT_EQ(flow.levelInt(kRogueVar_ActiveRoomEvent, -9), -1);
    EXPECT_EQ(flow.events(), (std::vector<std::string>{"EnterStart", "EnterComplete"}));
    flow.frame(0.02f);
    EXPECT_EQ(logic.resolve(), nullptr) << "the instance removed itself";
}

TEST(RoomEvents, TheGuardRefusesTheCurrentStateAndAPlayingEvent)
{
    RogueFlowWorld flow;
    ASSERT_TRUE(flow.ready());
    flow.at({flow.room(3, 3)}, 0);

    // "OnClearRoom" in state 2: the line, nothing else.
    flow.world().setLevelInt(kRogueVar_RoomState, 2);
    // State 2 is the state this event itself sets, so the guard takes it as already reached.
    Kiv::Gameplay::WeakHandle refused = flow.instantiate("OnClearRoom");
    // The event's own line is written before the guard decides, so a refused start still logs it.
    EXPECT_EQ(flow.infoLines(), (std::vector<std::string>{"Cleared room!\n", kNotAllowed2}));
    flow.frame(0.05f);
    EXPECT_EQ(refused.resolve(), nullptr);
    // A refused start leaves the bookkeeping alone: these three variables still give the fallback.
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomType, -9), -9);
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomEventPendingResponses, -9), -9);
    EXPECT_EQ(flow.levelInt(kRogueVar_ActiveRoomEvent, -9), -9);
    EXPECT_EQ(flow.events(), std::vector<std::string>{});

    // A second "OnTransitionOut" while the first plays.
    flow.clearRecords();
    // The state is still 2 here, which this event accepts.
    Kiv::Gameplay::WeakHandle first = flow.instantiate("OnTransitionOut");
    flow.frame(0.02f);
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomState, -9), 4);
    EXPECT_EQ(flow.levelInt(kRogueVar_ActiveRoomEvent, -9), 4);
    Kiv::Gameplay::WeakHandle second = flow.instantiate("OnTransitionOut");
    EXPECT_EQ(flow.infoLines(), (std::vector<std::string>{"Transitioning out of the room\n",
                                                          "Transitioning out of the room\n", kNotAllowed4Playing}));
    flow.frame(0.02f);
    EXPECT_EQ(second.resolve(), nullptr);
    // The refused instance removes itself without disturbing the one that plays.
    EXPECT_NE(first.resolve(), nullptr) << "the first waits for the transition logic";
    flow.raiseOnAll(RogueEvent_OnRoomTransitionOutDone);
    flow.frame(0.02f);
    EXPECT_EQ(first.resolve(), nullptr);
    EXPECT_EQ(flow.levelInt(kRogueVar_ActiveRoomEvent, -9), -1);
    EXPECT_EQ(flow.events(), (std::vector<std::string>{"OutStart", "OutComplete"}));

    // The room state changed by someone else while "OnTransitionIn" plays:
    // a second one is refused as already playing.
    flow.clearRecords();
    // clearRecords empties the heard events and the log, not the level variables, so this part
    // begins with state 4 and active event -1.
    Kiv::Gameplay::WeakHandle playing = flow.instantiate("OnTransitionIn");
    flow.frame(0.02f);
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomState, -9), 5);
    // In state 5 the second start would meet the check on the room state, as "OnTransitionOut" did
    // in state 4. State 0 lets it past that check, and it is then refused because the active event
    // is still 5.
    flow.world().setLevelInt(kRogueVar_RoomState, 0);
    Kiv::Gameplay::WeakHandle again = flow.instantiate("OnTransitionIn");
    EXPECT_EQ(flow.infoLines().back(), kAlreadyPlaying);
    flow.frame(0.02f);
    EXPECT_EQ(again.resolve(), nullptr);
    EXPECT_NE(playing.resolve(), nullptr);
    EXPECT_EQ(flow.events(), (std::vector<std::string>{"InStart"})) << "it stays until the transition is done";
    flow.raiseOnAll(RogueEvent_OnRoomTransitionInDone);
    flow.frame(0.02f);
    EXPECT_EQ(flow.events(), (std::vector<std::string>{"InStart", "InComplete"}));
}

TEST(RoomEvents, AfterThePlayersLeftTheRunNoCompletionGoesOut)
{
    RogueFlowWorld flow;
    ASSERT_TRUE(flow.ready());
    // The plan has a room, but the index -1 points at none of them. This is how the test puts the
    // players outside the run.
    flow.at({flow.room(3, 3)}, -1);
    Kiv::Gameplay::WeakHandle logic = flow.instantiate("OnClearRoom");
    flow.frame(0.02f);
    flow.frame(0.02f);
    // The state and the active event are still brought up to date; it is the announcements that
    // are missing.
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomState, -9), 2);
    EXPECT_EQ(flow.levelInt(kRogueVar_ActiveRoomEvent, -9), -1);
    // Type 0 and id -1 are written as the values for no room, since the fallback -9 would have
    // come back otherwise.
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomType, -9), 0) << "outside the sequence";
    EXPECT_EQ(flow.levelInt(kRogueVar_RoomId, -9), -1);
    EXPECT_EQ(flow.events(), std::vector<std::string>{});
    EXPECT_NE(logic.resolve(), nullptr) << "the break leaves the instance in place";
}

TEST(RoomEvents, EachEventAnnouncesInItsOwnOrder)
{
    struct Case {
        int32_t n;
        std::vector<std::string> events;
        uint32_t done; // 0: completes on its own
    };
    const Case cases[] = {
        {1, {"EnterStart", "EnterComplete"}, 0},
        {2, {"ClearComplete"}, 0},
        {3, {"ExitsComplete"}, 0},
        {4, {"OutStart", "OutComplete"}, RogueEvent_OnRoomTransitionOutDone},
        {5, {"InStart", "InComplete"}, RogueEvent_OnRoomTransitionInDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // A new world for each case leaves the variables unset, so the state left by one event
        // can't affect the guard of the next.
        RogueFlowWorld flow;
        ASSERT_TRUE(flow.ready());
        flow.at({flow.room(4, 3)}, 0);
        flow.instantiate(definitionName(c.n));
        flow.frame(0.02f);
        // Each event sets the room state to its own number, for example state 4 for event 4.
        EXPECT_EQ(flow.levelInt(kRogueVar_RoomState, -9), c.n);
        // The done event goes out between the two frames: after the first the transition is
        // waiting for it, and after the second its completion must have been announced.
        if (c.done)
            flow.raiseOnAll(c.done);
        flow.frame(0.02f);
        EXPECT_EQ(flow.events(), c.events);
        EXPECT_EQ(flow.levelInt(kRogueVar_ActiveRoomEvent, -9), -1);
    }
    // Definitions are numbered 1 to 5; the numbers just outside that range give null instead of a
    // name.
    EXPECT_EQ(definitionName(0), nullptr);
    EXPECT_EQ(definitionName(6), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
