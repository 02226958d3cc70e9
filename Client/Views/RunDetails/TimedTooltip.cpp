/*
 * Keeps at most one hide waiting per tooltip, with the caller's pending flag recording whether
 * there is one to cancel.
 */
#include "Client/Views/RunDetails/TimedTooltip.h"

#include "KivUI/Controls/Tooltip.h"
#include "KivUI/Events/TooltipRequestEvent.h"

namespace Kiv::Solvane::TimedTooltip {

namespace C = Kiv::Composite;

void show(Kiv::UI::TooltipHolder& holder, const Kiv::UI::TooltipRequestEvent& request, const C::Callable& hide,
          bool& pending, float seconds)
{
    Kiv::UI::TooltipRequest id;
    id.mId = request.mIdentifier;
    holder.showTooltip(request.mText, request.mpAnchor, id, request.mSide, request.mbToggle);
    // Without this the earlier hide would cut the new tooltip short: with 5 seconds, requests at 0
    // s and 3 s hide at 8 s, not 5 s.
    cancelHide(hide, pending);
    C::Scheduler::schedule(hide, nullptr, false, seconds);
    pending = true;
}

void cancelHide(const C::Callable& hide, bool& pending)
{
    if (pending)
        C::Scheduler::cancel(hide);
    pending = false;
}

} // namespace Kiv::Solvane::TimedTooltip
