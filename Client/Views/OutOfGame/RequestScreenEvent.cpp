#include "Client/Views/OutOfGame/RequestScreenEvent.h"

#include "KivComposite/Events/EventId.h"
#include "KivComposite/Node/Node.h"

namespace Kiv::Solvane {

namespace {
// Formed during static initialisation, shared by every sender.
const uint32_t gRequestScreenId = Kiv::Composite::eventIdFromName("EVENT_REQUEST_SCREEN");
} // namespace

uint32_t requestScreenEventId()
{
    // A sender running before this unit's static initialisation still gets
    // the value.
    return gRequestScreenId ? gRequestScreenId : Kiv::Composite::eventIdFromName("EVENT_REQUEST_SCREEN");
}

void requestScreen(Kiv::Composite::Node* from, uint32_t kind, void* arguments)
{
    if (!from)
        return;
    RequestScreenEvent event(kind, arguments);
    from->sendEvent(event, true);
}

} // namespace Kiv::Solvane
