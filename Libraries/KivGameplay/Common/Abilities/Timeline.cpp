/*
 * Keeps an ability's elements in an intrusive singly linked list and plays them in order across
 * frames. restart puts mpCurrent on the head, and each run carries on from there, so a wait that
 * spans many frames resumes where it stopped. The elements share one context, whose mDelta shrinks
 * as run goes along, so time left over reaches the next element in the same frame. The whole-list
 * walks start at mpFirst and leave mpCurrent alone.
 */
#include "KivGameplay/Common/Abilities/Timeline.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

void Timeline::append(TimelineElement* element)
{
    if (!element)
        return;
    element->mpNext = nullptr;
    // An element has a single next link, so it can sit in one list only, and once.
    if (mpLast)
        mpLast->mpNext = element;
    else
        mpFirst = element;
    mpLast = element;
    ++mCount;
}

void Timeline::clear()
{
    while (TimelineElement* element = mpFirst) {
        // The next link lives inside the element, so it is read before the destructor runs.
        mpFirst = element->mpNext;
        element->mpNext = nullptr;
        element->~TimelineElement();
    }
    mpFirst = nullptr;
    mpLast = nullptr;
    mpCurrent = nullptr;
    mCount = 0;
}

void Timeline::restart(TimelineContext& context)
{
    for (TimelineElement* element = mpFirst; element; element = element->mpNext)
        element->restart(context);
    mpCurrent = mpFirst;
    // Forgets the last run, so a timeline restarted in a frame it already ran in can run again
    // there.
    mLastRunFrame = 0;
}

// Each element is asked for its share of the frame before it updates; the
// rest of the frame's time (possibly negative) passes to the next element.
// The run stops, unfinished, at an element that is not finished and as soon
// as the ability has left its running state.
bool Timeline::run(TimelineContext& context)
{
    if (!mpFirst)
        return true;
    const uint64_t frame = getFrameNumber();
    if (mLastRunFrame == frame)
        return false;
    mLastRunFrame = frame;
    while (TimelineElement* element = mpCurrent) {
        // Asked first because update changes the answer. An AB_Time of 1.0 s with 0.98 s elapsed
        // and a delta of 0.05 s takes 0.02 s; update then clamps its elapsed time to 1.0, and 0.03
        // s is left for the next element.
        const float consumed = element->timeToConsume(context);
        element->update(context);
        context.mDelta -= consumed;
        // Tested before isFinished because update itself may end the ability; mpCurrent then stays
        // on this element.
        if (!context.mpAbility || context.mpAbility->getStateId() != CAbility::kStateRunning)
            return false;
        if (!element->isFinished(context))
            return false;
        mpCurrent = element->mpNext;
    }
    return true;
}

void Timeline::resetAll(TimelineContext& context)
{
    for (TimelineElement* element = mpFirst; element; element = element->mpNext)
        element->reset(context);
}

void Timeline::finishAll(TimelineContext& context)
{
    for (TimelineElement* element = mpFirst; element; element = element->mpNext)
        element->finish(context);
}

bool Timeline::allFinished(TimelineContext& context)
{
    for (TimelineElement* element = mpFirst; element; element = element->mpNext) {
        if (!element->isFinished(context))
            return false;
    }
    return true;
}

uint32_t Timeline::flags(TimelineContext& context)
{
    uint32_t result = 0;
    for (TimelineElement* element = mpFirst; element; element = element->mpNext)
        result |= element->flags(context);
    return result;
}

float Timeline::totalTime(TimelineContext& context)
{
    float total = 0.0f;
    for (TimelineElement* element = mpFirst; element; element = element->mpNext)
        total += element->timeToConsume(context);
    return total;
}

void Timeline::estimate(TimelineContext& context, bool& stop, float& seconds)
{
    stop = false;
    seconds = 0.0f;
    for (TimelineElement* element = mpFirst; element; element = element->mpNext) {
        float share = 0.0f;
        element->estimate(context, stop, share);
        seconds += share;
        if (stop)
            break;
    }
}

} // namespace Kiv::Gameplay
