#include "Testing/Scenarios/PeerReplay.h"

#include "Client/App/GamePackets.h"
#include "KivBase/World/WorldFrame.h"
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

#include <cmath>

namespace Kiv::Testing {

namespace {

// Less than any frame's delta: a client frame that would end within it of
// the host's time is not run.
constexpr float kClockSlack = 0.0005f;

} // namespace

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
    // With the host's clock recorded, the client's clock runs on to the
    // host's time of each frame before it arrives, as it would have run
    // while the frame travelled.
    std::string fed = frames;
    const std::vector<float> clock = takeFrameClock(fed);
    uint32_t clientFrame = 0;
    std::function<void(int)> catchUp;
    if (replay.mpScene && !clock.empty() && replay.mDelta > 0.0f)
        catchUp = [&](int number) {
            if (number < 1 || size_t(number) > clock.size())
                return;
            const float behind = clock[size_t(number) - 1] - Kiv::Gameplay::getWorldTime() - kClockSlack;
            if (!(behind > 0.0f))
                return;
            // The frames that reach the host's time, counted once: a clock
            // that did not move would not hold the feed up.
            const auto count = static_cast<uint32_t>(std::ceil(behind / replay.mDelta));
            ScenarioWatch watch(trace);
            for (uint32_t i = 0; i < count; ++i) {
                watch.runFrame(*replay.mpScene, ++clientFrame, replay.mDelta);
                shown.write(replay.mState());
            }
        };
    own.feed(
        trace, fed,
        [&] {
            Kiv::Gameplay::ActionQueue::flush();
            shown.write(replay.mState());
        },
        catchUp);
    if (replay.mpScene) {
        trace.line("the client's own clock runs on");
        ScenarioWatch watch(trace);
        for (uint32_t frame = 1; frame <= replay.mClockFrames; ++frame) {
            watch.runFrame(*replay.mpScene, ++clientFrame, replay.mDelta);
            shown.write(replay.mState());
        }
    }
    trace.line("client state");
    shown.writeAll();
    trace.line("own connection received %zu packets", own.count());
}

} // namespace Kiv::Testing
