#pragma once
// What every control hung on an actor's plaque shares: where the plaque
// places it, the anchored set-up (positioned by its centre) and the way on
// to and off the plaque of the actor above a component. Frame thread only.
#include "KivGameplay/Client/Presentation/CPlaque.h"

#include <cstdint>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::Gameplay {
class Component;
}

namespace Kiv::Solvane {

// The plaque's placements of an attachment (CPlaque::kPlace...).
using PlaqueAttachmentPlacement = uint32_t;

// Positions the node by its anchor point, centred on its position (anchor
// (0.5, 0.5)), and invalidates its world transform.
void anchorPlaqueAttachment(Kiv::Composite::Node& control);

// The control into the first free slot of the plaque of the actor above the
// component, at the placement; false without a plaque or a free slot (the
// control then stays detached).
bool attachToOwnerPlaque(const Kiv::Gameplay::Component& owner, Kiv::Composite::Node& control,
                         PlaqueAttachmentPlacement placement);
// Off that plaque again; nothing without a plaque or when not attached.
void detachFromOwnerPlaque(const Kiv::Gameplay::Component& owner, Kiv::Composite::Node& control);

} // namespace Kiv::Solvane
