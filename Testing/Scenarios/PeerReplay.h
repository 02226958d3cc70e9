#pragma once
// The client side of a host run that records what it sends to the peer
// playing one hero: the process becomes the client (the game's packet table
// too), the hero becomes its local player, the frames are fed one by one
// and the state lines written as they change. The client's clock runs with
// the host's when the frame file holds the host's frame times (each frame
// arrives at the time it was sent, where the client's frame reads its
// connection when the host sent it before that point of its own frame, and
// the replay ends when the host's recording did);
// otherwise it runs on after the feed so its timed buffs end. The replay
// ends with the whole state and the count of packets the client sent, each
// of them traced.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
}

namespace Kiv::Testing {

class ActorScene;
class ScenarioTrace;

struct PeerReplay {
    ActorScene* mpScene; // null: a world without a clock of its own
    Kiv::Gameplay::CActor* mpHero;
    std::function<std::vector<std::string>()> mState;
    float mDelta;
    uint32_t mClockFrames; // the frames the clock runs on after an untimed feed
    // Called after each frame the client's clock runs (with mpScene), e.g.
    // to mix the frame's sounds; may be empty.
    std::function<void()> mEachFrame = {};
};

void replayToPeer(ScenarioTrace& trace, const std::string& frames, const PeerReplay& replay);

} // namespace Kiv::Testing
