#pragma once
// The shots of an enemy scene, watched frame by frame: each shot gets a
// number in the order it appeared (world ids grow with each spawn), a line
// when it appears (its definition, where it starts, its heading, its launch
// angle, value A and, in the trace, the zones it drops) and one when it is
// gone (where it was last, how long after its launch it was last seen, its
// counter). The lines stay, so a replaying client can print them among its
// state lines and they match the host's.
#include "KivBase/Math/Vector.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

class ScenarioTrace;

class EnemyShotWatch {
public:
    // Looks at the live shots once: new ones and gone ones get their lines,
    // which go to the trace when one is given.
    void look(ScenarioTrace* trace, float now);
    // Every live shot's position, one line each, to the trace.
    void tracePositions(ScenarioTrace& trace) const;
    // The lines of the shots as they appeared (without their zones) and as
    // they ended, in that order.
    const std::vector<std::string>& started() const { return mStarted; }
    const std::vector<std::string>& ended() const { return mEnded; }
    // The lines of the shots as they appeared and as they ended, indented as
    // state lines: what the shots' seeds made of their paths, which both
    // peers must agree on.
    std::vector<std::string> pathLines() const;
    uint32_t liveCount() const { return uint32_t(mLive.size()); }
    uint32_t seenCount() const { return mNext; }

private:
    struct Live {
        uint32_t mNumber;
        std::string mName;
        Kiv::Math::Vector3 mLast;
        float mStart;
        float mLastSeen;
        uint32_t mCounter;
    };
    std::map<uint64_t, Live> mLive;
    std::vector<std::string> mStarted;
    std::vector<std::string> mEnded;
    uint32_t mNext = 0;
};

} // namespace Kiv::Testing
