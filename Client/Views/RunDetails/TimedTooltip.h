#pragma once
// A screen's tooltip that hides itself a while after it was asked for: each
// request shows it through the screen's holder and starts its hide afresh.
#include "KivComposite/Scheduler/Scheduler.h"

namespace Kiv::UI {
class TooltipHolder;
class TooltipRequestEvent;
} // namespace Kiv::UI

namespace Kiv::Solvane::TimedTooltip {

// Shows the requested tooltip and schedules `hide` after the seconds; a hide
// still pending is cancelled first.
void show(Kiv::UI::TooltipHolder& holder, const Kiv::UI::TooltipRequestEvent& request,
          const Kiv::Composite::Callable& hide, bool& pending, float seconds);

// Cancels a pending hide.
void cancelHide(const Kiv::Composite::Callable& hide, bool& pending);

} // namespace Kiv::Solvane::TimedTooltip
