// The five room events on a host, in the order a room runs them: 5, 1, 2,
// 3, 4, with the transition logic's done events for 4 and 5 raised by the
// scenario. Every frame of 0.02 s writes the room state, the active event,
// the pending and finished response counts, the room flow's events in the
// order they were raised and the information lines written. The level has
// no responder, so events 1 to 3 complete on their own. One remote peer
// receives the frames (printed in hex); the replay feeds them to a client
// world, which ends with the room's registered variables and none of the
// response bookkeeping, and sends nothing.
#include "Client/App/GamePackets.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::Solvane::Testing::RogueFlowWorld;
namespace RoomEvents = Kiv::Solvane::RoomEvents;

void writeFrame(ScenarioTrace& trace, RogueFlowWorld& flow, int frame, size_t& eventsSeen, size_t& linesSeen,
                const RecordingConnection& peer, size_t& framesSeen)
{
    trace.line("frame %d: state %d active %d pending %d finished %d type %d id %d", frame,
               flow.levelInt(Kiv::Solvane::kRogueVar_RoomState, -1),
               flow.levelInt(RoomEvents::kRogueVar_ActiveRoomEvent, -1),
               flow.levelInt(RoomEvents::kRogueVar_RoomEventPendingResponses, -1),
               flow.levelInt(RoomEvents::kRogueVar_RoomEventFinishedResponses, -1),
               flow.levelInt(Kiv::Solvane::kRogueVar_RoomType, -1), flow.levelInt(Kiv::Solvane::kRogueVar_RoomId, -1));
    const std::vector<std::string> events = flow.events();
    for (; eventsSeen < events.size(); ++eventsSeen)
        trace.line("  event %s", events[eventsSeen].c_str());
    const std::vector<std::string> lines = flow.infoLines();
    for (; linesSeen < lines.size(); ++linesSeen)
        trace.line("  info %s", flatLogText(lines[linesSeen]).c_str());
    const std::vector<SentPacket> packets = peer.packets();
    for (; framesSeen < packets.size(); ++framesSeen) {
        const char* name = enginePacketName(packets[framesSeen].bytes);
        trace.line("  sent %s: %s", name ? name : packets[framesSeen].name.c_str(),
                   Kiv::Testing::hexPacked(packets[framesSeen].bytes).c_str());
    }
}

// The room's variables as a table holds them; "absent" for a missing one.
void writeVariables(ScenarioTrace& trace, RogueFlowWorld& flow)
{
    struct Row {
        const char* name;
        uint32_t key;
    };
    const Row rows[] = {
        {"kRogueVar_RoomState", Kiv::Solvane::kRogueVar_RoomState},
        {"kRogueVar_RoomType", Kiv::Solvane::kRogueVar_RoomType},
        {"kRogueVar_RoomId", Kiv::Solvane::kRogueVar_RoomId},
        {"active event", RoomEvents::kRogueVar_ActiveRoomEvent},
        {"pending responses", RoomEvents::kRogueVar_RoomEventPendingResponses},
        {"finished responses", RoomEvents::kRogueVar_RoomEventFinishedResponses},
    };
    constexpr int32_t kAbsent = -12345;
    for (const Row& row : rows) {
        const int32_t value = flow.levelInt(row.key, kAbsent);
        if (value == kAbsent)
            trace.line("  %s absent", row.name);
        else
            trace.line("  %s %d", row.name, value);
    }
}

} // namespace

void runRoomEvents(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    RogueFlowWorld flow("Sewers", 1);
    if (!flow.ready()) {
        trace.line("world not ready");
        return;
    }
    Kiv::Gameplay::setServer(true);
    RecordingConnection peer;
    peer.recordFramesOf(trace, "room-events");
    size_t framesSeen = 0;
    flow.at({RogueFlowWorld::room(1, 2), RogueFlowWorld::room(12, 3)}, 1);
    struct Step {
        int frame;
        const char* instantiate; // null: none
        uint32_t raise; // 0: none
    };
    const Step steps[] = {
        {1, "OnTransitionIn", 0},
        {4, nullptr, RoomEvents::RogueEvent_OnRoomTransitionInDone},
        {5, "OnEnterRoom", 0},
        {8, "OnClearRoom", 0},
        {11, "OnBeforeEnableExits", 0},
        {14, "OnTransitionOut", 0},
        {15, "OnTransitionOut", 0},
        {17, nullptr, RoomEvents::RogueEvent_OnRoomTransitionOutDone},
    };
    size_t eventsSeen = 0;
    size_t linesSeen = 0;
    for (int frame = 1; frame <= 19; ++frame) {
        for (const Step& step : steps) {
            if (step.frame != frame)
                continue;
            if (step.instantiate) {
                trace.line("instantiate %s", step.instantiate);
                flow.instantiate(step.instantiate);
            }
            if (step.raise) {
                trace.line("raise 0x%08x", step.raise);
                flow.raiseOnAll(step.raise);
            }
        }
        flow.frame(0.02f);
        writeFrame(trace, flow, frame, eventsSeen, linesSeen, peer, framesSeen);
    }
    trace.line("host variables");
    writeVariables(trace, flow);
    trace.line("peer received %zu packets", peer.count());
    Kiv::Gameplay::setServer(false);
}

void replayRoomEvents(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        RogueFlowWorld flow("Sewers", 1);
        if (!flow.ready()) {
            trace.line("world not ready");
            return;
        }
        becomeReplayClient();
        Kiv::Solvane::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        own.feed(trace, frames, [] { Kiv::Gameplay::ActionQueue::flush(); });
        trace.line("client variables");
        writeVariables(trace, flow);
        trace.line("own connection received %zu packets", own.count());
    }
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    Kiv::Gameplay::setClient(false);
}

} // namespace Kiv::Testing
