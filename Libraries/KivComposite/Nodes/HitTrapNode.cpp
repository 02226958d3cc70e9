#include "KivComposite/Nodes/HitTrapNode.h"

#include "KivComposite/Events/UIEvents.h"

namespace Kiv::Composite {

namespace {

void swallow(uint64_t, Event&, uint64_t) {}

} // namespace

HitTrapNode::HitTrapNode()
{
    mColor = 0x00FFFFFFu;
    setFlag(kNodeHittable, true);
}

void HitTrapNode::setTrapping(bool on)
{
    const uint32_t ids[] = {
        Kiv::UI::EVENT_TOUCH_TRIGGERED,        Kiv::UI::EVENT_TOUCH_DOWN,
        Kiv::UI::EVENT_TOUCH_RELEASED,         Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED,
        Kiv::UI::EVENT_MOUSE_LEFT_DOWN,        Kiv::UI::EVENT_MOUSE_LEFT_RELEASED,
        Kiv::UI::EVENT_MOUSE_RIGHT_TRIGGERED,  Kiv::UI::EVENT_MOUSE_RIGHT_DOWN,
        Kiv::UI::EVENT_MOUSE_RIGHT_RELEASED,   Kiv::UI::EVENT_MOUSE_MIDDLE_TRIGGERED,
        Kiv::UI::EVENT_MOUSE_MIDDLE_DOWN,      Kiv::UI::EVENT_MOUSE_MIDDLE_RELEASED,
    };
    for (uint32_t id : ids) {
        if (on)
            addListener(id, EventHandler::function(&swallow));
        else
            removeListeners(id);
    }
    // A removed entry still takes its event until it is compacted: drop
    // them now so the next touch goes through.
    if (!on)
        compactRemoved();
}

} // namespace Kiv::Composite
