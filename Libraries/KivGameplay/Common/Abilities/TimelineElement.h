#pragma once
// One step of an ability's timeline. Elements are built by their factories
// ("AB_" names, registerTimelineElement) in the scratch arena while the
// ability's definition builds; they are destroyed, never freed. An element
// keeps its per-activation state between frames: restart starts an
// activation, finish closes one, reset returns it to idle.
#include <cstdint>

namespace Kiv::Gameplay {

class TimelineContext;

class TimelineElement {
public:
    TimelineElement() = default;
    virtual ~TimelineElement();
    TimelineElement(const TimelineElement&) = delete;
    TimelineElement& operator=(const TimelineElement&) = delete;

    // Called once by the element's factory with the parameter record the
    // element now keeps (null when it keeps none). Base: nothing.
    virtual void init(const void* record);
    // Prepares for a new activation. Base: nothing.
    virtual void restart(TimelineContext& context);
    // Returns to the idle state when the ability is reset or recycled.
    // Base: nothing.
    virtual void reset(TimelineContext& context);
    // The ability ends, normally or not: releases what the element still
    // holds. Base: nothing.
    virtual void finish(TimelineContext& context);
    // Whether the timeline may go on to the next element. Base: true.
    virtual bool isFinished(TimelineContext& context);
    // Base: 0.
    virtual uint32_t flags(TimelineContext& context);
    // This frame's work.
    virtual void update(TimelineContext& context) = 0;
    // How much of the frame's time (seconds) the element takes; asked before
    // update. Base: 0.
    virtual float timeToConsume(TimelineContext& context);
    // The element's share of an estimate of the timeline's length (seconds
    // starts at 0), and whether the estimate stops here. Base: no stop, 0.
    virtual void estimate(TimelineContext& context, bool& stop, float& seconds);

    TimelineElement* mpNext = nullptr;
};

// Waits count as finished once elapsed time plus this reaches their
// duration.
constexpr float kTimelineWaitTolerance = 0.004f;

} // namespace Kiv::Gameplay
