/*
 * Supplies the defaults of an element that acts once: it ignores restart, reset and finish, takes
 * no time and counts as finished, so Timeline::run moves past it in the same frame.
 */
#include "KivGameplay/Common/Abilities/TimelineElement.h"

namespace Kiv::Gameplay {

TimelineElement::~TimelineElement() = default;

void TimelineElement::init(const void*) {}

void TimelineElement::restart(TimelineContext&) {}

void TimelineElement::reset(TimelineContext&) {}

void TimelineElement::finish(TimelineContext&) {}

bool TimelineElement::isFinished(TimelineContext&) { return true; }

uint32_t TimelineElement::flags(TimelineContext&) { return 0; }

float TimelineElement::timeToConsume(TimelineContext&) { return 0.0f; }

void TimelineElement::estimate(TimelineContext&, bool& stop, float& seconds)
{
    stop = false;
    seconds = 0.0f;
}

} // namespace Kiv::Gameplay
