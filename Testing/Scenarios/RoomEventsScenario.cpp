// The five room events on a host, in the order a room runs them: 5, 1, 2,
// 3, 4, with the transition logic's done events for 4 and 5 raised by the
// scenario. Every frame of 0.02 s writes the room state, the active event,
// the pending and finished response counts, the room flow's events in the
// order they were raised and the information lines written. The level has
// no responder, so events 1 to 3 complete on their own.
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::Solvane::Testing::RogueFlowWorld;
namespace RoomEvents = Kiv::Solvane::RoomEvents;

// The line without its line breaks, for one trace line.
std::string flat(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? '|' : c;
    return out;
}

void writeFrame(ScenarioTrace& trace, RogueFlowWorld& flow, int frame, size_t& eventsSeen, size_t& linesSeen)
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
        trace.line("  info %s", flat(lines[linesSeen]).c_str());
}

} // namespace

void runRoomEvents(ScenarioTrace& trace)
{
    RogueFlowWorld flow("Sewers", 1);
    if (!flow.ready()) {
        trace.line("world not ready");
        return;
    }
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
        writeFrame(trace, flow, frame, eventsSeen, linesSeen);
    }
}

} // namespace Kiv::Testing
