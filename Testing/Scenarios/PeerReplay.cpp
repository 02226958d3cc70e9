#include "Testing/Scenarios/PeerReplay.h"

#include "Client/App/GamePackets.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ChangedLines.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <optional>
#include <vector>

namespace Kiv::Testing {

void replayToPeer(ScenarioTrace& trace, const std::string& frames, const PeerReplay& replay)
{
    becomeReplayClient();
    Kiv::Solvane::registerGamePackets();
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(replay.mpHero, 0, 0);
    Kiv::Gameplay::changeWorldFlags(replay.mpHero, Kiv::Gameplay::kActorFlagLocalPlayer, true);
    ChangedLines shown(trace);
    shown.write(replay.mState());
    RecordingConnection own;
    own.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
        trace.line("  the client sent %s: %s", packet.name.c_str(), hexPacked(packet.bytes).c_str());
    });
    // With the host's frame times the client's clock runs with the host's:
    // in the client's frame whose world time reaches the time the host sent
    // a frame at, the frame arrives where the client's frame reads its
    // connection (after its early phases, before its queued actions) when
    // the host sent it before that point of its own frame, and after the
    // client's frame when the host sent it later (see feedAtClientPump);
    // the replay ends at the time the host's recording ended. Without them
    // every frame arrives at once and the clock then runs on for the
    // replay's own frames.
    std::optional<ScenarioWatch> watch;
    uint32_t frame = 0;
    const auto afterEach = [&] {
        Kiv::Gameplay::ActionQueue::flush();
        shown.write(replay.mState());
    };
    bool timed = false;
    if (replay.mpScene)
        timed = own.feedAtClientPump(trace, frames, replay.mDelta, [&](const RecordingConnection::Pump& pump) {
            if (!watch)
                watch.emplace(trace);
            watch->runFrame(*replay.mpScene, ++frame, replay.mDelta, pump);
            if (replay.mEachFrame)
                replay.mEachFrame();
            shown.write(replay.mState());
        }, afterEach);
    else
        own.feed(trace, frames, afterEach);
    if (replay.mpScene && !timed) {
        trace.line("the client's own clock runs on");
        watch.emplace(trace);
        for (uint32_t clock = 1; clock <= replay.mClockFrames; ++clock) {
            watch->runFrame(*replay.mpScene, ++frame, replay.mDelta);
            if (replay.mEachFrame)
                replay.mEachFrame();
            shown.write(replay.mState());
        }
    }
    watch.reset();
    trace.line("client state");
    shown.writeAll();
    trace.line("own connection received %zu packets", own.count());
}

} // namespace Kiv::Testing
