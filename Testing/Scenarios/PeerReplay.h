#pragma once
// The client side of a host run that records what it sends to the peer
// playing one hero: the process becomes the client (the game's packet table
// too), the hero becomes its local player, the frames are fed one by one
// and the state lines written as they change (when the recording kept the
// host's clock, the client's clock first runs on to the host's time of each
// frame); the client's own clock then runs on so its timed buffs end, and
// the replay ends with the whole state and the count of packets the client
// sent, each of them traced.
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
    uint32_t mClockFrames; // the frames the clock runs on after the feed
};

void replayToPeer(ScenarioTrace& trace, const std::string& frames, const PeerReplay& replay);

} // namespace Kiv::Testing
