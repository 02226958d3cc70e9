#pragma once
// An ability's behaviour: an ordered list of elements that run one after
// another across frames, each taking part of the frame's time. The ability
// restarts the timeline when it is activated, runs it every frame while it
// is active, finishes it when the ability ends and resets it when the
// ability is reset. A run happens at most once per world frame, so a nested
// list that runs it again in the same frame changes nothing. Frame thread
// only.
#include <cstdint>

namespace Kiv::Gameplay {

class TimelineContext;
class TimelineElement;

class Timeline {
public:
    // Empty, no current element, last run frame 0.
    Timeline() = default;
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Links the element behind the last one (its next link cleared); null is
    // ignored.
    void append(TimelineElement* element);
    // Unlinks every element from the front and runs its destructor (the
    // memory belongs to the arena the elements were built in).
    void clear();

    // restart on every element; the first becomes current; last run frame 0.
    void restart(TimelineContext& context);
    // Runs the elements from the current one with the context's delta, each
    // taking its time from it, until one is not finished; see Timeline.cpp.
    // True when the timeline is over (an empty one at once).
    bool run(TimelineContext& context);
    // reset or finish on every element, first to last.
    void resetAll(TimelineContext& context);
    void finishAll(TimelineContext& context);
    // True for an empty list; else false at the first unfinished element.
    bool allFinished(TimelineContext& context);
    // The OR of every element's flags.
    uint32_t flags(TimelineContext& context);
    // The sum of every element's time to consume.
    float totalTime(TimelineContext& context);
    // The summed estimates of the elements up to and including the first
    // that sets the stop flag.
    void estimate(TimelineContext& context, bool& stop, float& seconds);

    uint32_t count() const { return mCount; }

    TimelineElement* mpCurrent = nullptr; // null when the run is over
    TimelineElement* mpFirst = nullptr;
    TimelineElement* mpLast = nullptr;
    uint32_t mCount = 0;
    uint64_t mLastRunFrame = 0;
};

} // namespace Kiv::Gameplay
