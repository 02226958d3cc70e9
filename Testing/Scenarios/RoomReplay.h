#pragma once
// Replays a recorded host stream into a client room whose own hero is
// "Kettlejaw". A room is any scenario fixture with `ready`, `world`, `cast`,
// `frames(trace, n)` and `traceLog(trace)`. A still frame after each recorded
// frame lets the actors the host destroyed go.
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <string>

namespace Kiv::Testing {

template <class Room>
void replayIntoRoom(ScenarioTrace& trace, Room& room, const std::string& recorded)
{
    becomeReplayClient();
    if (!room.ready)
        return;
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(room.cast.find("Kettlejaw"), 0, 0);
    room.traceLog(trace);
    room.frames(trace, 1);
    trace.line("client world");
    RecordingConnection own;
    traceReceivedPackets(trace, own);
    own.feed(trace, recorded, [&]() {
        Kiv::Gameplay::ActionQueue::flush();
        room.world.frame(0.0f);
        room.cast.listChanges();
    });
    Kiv::Gameplay::ActionQueue::flush();
    room.traceLog(trace);
    trace.line("own connection received %zu packets", own.count());
}

} // namespace Kiv::Testing
