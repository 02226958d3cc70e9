/*
 * Computes each event id from its name during static initialisation, so initialisers of globals in
 * other source files must not rely on these values, as the order between files is not fixed.
 */
#include "KivComposite/Navigation/NavigationEvents.h"

#include "KivComposite/Events/EventId.h"

namespace Kiv::Composite {

uint32_t EVENT_NAVIGATION_WILL_POP = eventIdFromName("EVENT_NAVIGATION_WILL_POP");
uint32_t EVENT_NAVIGATION_WAS_POPPED = eventIdFromName("EVENT_NAVIGATION_WAS_POPPED");
uint32_t EVENT_NAVIGATION_WAS_PUSHED = eventIdFromName("EVENT_NAVIGATION_WAS_PUSHED");
uint32_t EVENT_DISMISS_NAVIGATION = eventIdFromName("EVENT_DISMISS_NAVIGATION");
uint32_t EVENT_DISMISS_ALL_NAVIGATION = eventIdFromName("EVENT_DISMISS_ALL_NAVIGATION");
uint32_t EVENT_VISIBILITY_CHANGED = eventIdFromName("EVENT_VISIBILITY_CHANGED");

} // namespace Kiv::Composite
