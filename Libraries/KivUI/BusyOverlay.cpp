#include "KivUI/BusyOverlay.h"

#include "KivComposite/Layout/LayoutNode.h"

namespace Kiv::UI {

namespace {

Kiv::Composite::LayoutNode* gpOverlay = nullptr;

} // namespace

Kiv::Composite::LayoutNode* getBusyOverlay()
{
    if (!gpOverlay) {
        gpOverlay = new Kiv::Composite::LayoutNode();
        // Kept by this accessor, not by the node it is placed under.
        gpOverlay->setFlag(Kiv::Composite::kNodeOwnedByParent, false);
        gpOverlay->setFlag(Kiv::Composite::kNodeActive, false);
    }
    return gpOverlay;
}

void destroyBusyOverlay()
{
    Kiv::Composite::deleteNode(gpOverlay);
    gpOverlay = nullptr;
}

} // namespace Kiv::UI
