#pragma once
// Replays a recorded host stream into a client room whose own hero is
// "Kettlejaw". A room is any scenario fixture with `ready`, `world`, `cast`,
// `frames(trace, n)` (frames of the delta given) and `traceLog(trace)`. The
// client's clock runs with the host's between the frames, and a still frame
// after each recorded frame lets the actors the host destroyed go.
//
// `hostForPeer` and `replayIntoNetworkedRoom` are the two sides of a room
// shared by two machines: the host controls "Praxton" and records what it
// sends to the peer controlling "Kettlejaw"; the peer, a networked session,
// simulates none of the host's actors, shows what it is sent and sends
// nothing back (the caller ends the networked session after the room).
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <string>

namespace Kiv::Testing {

template <class Room>
void replayIntoRoom(ScenarioTrace& trace, Room& room, const std::string& recorded, float delta)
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
    // The client's clock runs with the host's between the frames (the
    // room's frames are of the delta).
    own.feedWithHostClock(trace, recorded, delta, [&] { room.frames(trace, 1); }, [&]() {
        Kiv::Gameplay::ActionQueue::flush();
        room.world.frame(0.0f);
        room.cast.listChanges();
    });
    Kiv::Gameplay::ActionQueue::flush();
    room.traceLog(trace);
    trace.line("own connection received %zu packets", own.count());
}

// The host's side: marks "Praxton" this machine's player, records the frames
// sent to the peer under `frames` and traces the packets the connection gets.
template <class Room>
void hostForPeer(ScenarioTrace& trace, Room& room, RecordingConnection& connection, const char* frames)
{
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(room.cast.find("Praxton"), 0, 0);
    Kiv::Gameplay::changeWorldFlags(room.cast.find("Praxton"), Kiv::Gameplay::kActorFlagLocalPlayer, true);
    connection.recordFramesOf(trace, frames);
    Kiv::Gameplay::PeerInfo peer;
    peer.mActor = Kiv::Gameplay::getWorldId(room.cast.find("Kettlejaw"));
    Kiv::Gameplay::PeerInfoManager::addPeer(connection.id(), peer);
    traceReceivedPackets(trace, connection);
}

// The host's run of a room with one recorded peer: this machine controls
// "Praxton", the peer's connection controls "Kettlejaw" and its frames are
// recorded under `frames`; `steps` plays the room's cases after the first
// frame, then the room's log and the count of packets sent are traced.
template <class Room, class Steps>
void runRoomForPeer(ScenarioTrace& trace, Room& room, const char* frames, Steps steps)
{
    if (!room.ready) {
        trace.line("world not loaded");
        return;
    }
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(room.cast.find("Praxton"), 0, 0);
    room.traceLog(trace);
    RecordingConnection connection;
    connection.recordFramesOf(trace, frames);
    traceReceivedPackets(trace, connection);
    Kiv::Gameplay::PeerInfo peer;
    peer.mActor = Kiv::Gameplay::getWorldId(room.cast.find("Kettlejaw"));
    Kiv::Gameplay::PeerInfoManager::addPeer(connection.id(), peer);
    room.frames(trace, 1);
    trace.line("host world");
    steps();
    room.traceLog(trace);
    trace.line("connection received %zu packets", connection.count());
    Kiv::Gameplay::PeerInfoManager::removePeer(connection.id());
    trace.line("end");
}

// The peer's side, once its room is built: `afterFrame` runs after the still
// frame that follows each recorded one, before the cast's changes are listed.
template <class Room, class AfterFrame>
void replayIntoNetworkedRoom(ScenarioTrace& trace, Room& room, const std::string& recorded, AfterFrame afterFrame)
{
    if (!room.ready)
        return;
    Kiv::Gameplay::setNetworkedSession(true);
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(room.cast.find("Kettlejaw"), 0, 0);
    Kiv::Gameplay::changeWorldFlags(room.cast.find("Kettlejaw"), Kiv::Gameplay::kActorFlagLocalPlayer, true);
    room.frames(trace, 1);
    trace.line("client world");
    RecordingConnection own;
    traceReceivedPackets(trace, own);
    own.feed(trace, recorded, [&]() {
        Kiv::Gameplay::ActionQueue::flush();
        room.world.frame(0.0f);
        afterFrame();
        room.cast.listChanges();
    });
    Kiv::Gameplay::ActionQueue::flush();
    trace.line("own connection received %zu packets", own.count());
}

} // namespace Kiv::Testing
