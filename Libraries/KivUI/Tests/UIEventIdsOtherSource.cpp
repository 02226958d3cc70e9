// A second source that includes the event-id header: its per-source ids are
// its own copies, compared with the test source's.
#include "UIEventIdsOtherSource.h"

#include "KivUI/Events/UIEventIds.h"

namespace Kiv::UI::Testing {

PerSourceIds perSourceIdsOfOtherSource()
{
    return {{EVENT_NAVIGATION_WAS_POPPED, EVENT_NAVIGATION_WAS_PUSHED, EVENT_NAVIGATION_WILL_POP,
             EVENT_DISMISS_NAVIGATION, EVENT_DISMISS_ALL_NAVIGATION, EVENT_VISIBILITY_CHANGED,
             EVENT_REQUEST_DISMISS_POPUP, EVENT_POPUP_CLOSED},
            &EVENT_NAVIGATION_WAS_POPPED};
}

} // namespace Kiv::UI::Testing
