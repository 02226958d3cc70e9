#include "Testing/Scenarios/PeerReplay.h"

#include "Client/App/GamePackets.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/ChangedLines.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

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
    own.feed(trace, frames, [&] {
        Kiv::Gameplay::ActionQueue::flush();
        shown.write(replay.mState());
    });
    if (replay.mpScene) {
        trace.line("the client's own clock runs on");
        ScenarioWatch watch(trace);
        for (uint32_t frame = 1; frame <= replay.mClockFrames; ++frame) {
            watch.runFrame(*replay.mpScene, frame, replay.mDelta);
            shown.write(replay.mState());
        }
    }
    trace.line("client state");
    shown.writeAll();
    trace.line("own connection received %zu packets", own.count());
}

} // namespace Kiv::Testing
