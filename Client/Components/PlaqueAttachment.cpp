/*
 * Centres controls on their position and adds them to or removes them from the plaque of a
 * component's owner, doing nothing when there is no plaque.
 */
#include "Client/Components/PlaqueAttachment.h"

#include "KivComposite/Node/Node.h"

namespace Kiv::Solvane {

void anchorPlaqueAttachment(Kiv::Composite::Node& control)
{
    control.setFlag(Kiv::Composite::kNodePositionByAnchor, true);
    control.invalidateWorldTransform();
    control.setAnchor({0.5f, 0.5f});
}

bool attachToOwnerPlaque(const Kiv::Gameplay::Component& owner, Kiv::Composite::Node& control,
                         PlaqueAttachmentPlacement placement)
{
    Kiv::Gameplay::CPlaque* plaque = Kiv::Gameplay::CPlaque::ofOwner(&owner);
    if (!plaque)
        return false;
    plaque->addAttachment(&control, placement);
    // Reads the placement back, so a control the plaque did not take at the requested place
    // reports false.
    return plaque->placementOf(&control) == placement;
}

void detachFromOwnerPlaque(const Kiv::Gameplay::Component& owner, Kiv::Composite::Node& control)
{
    if (Kiv::Gameplay::CPlaque* plaque = Kiv::Gameplay::CPlaque::ofOwner(&owner))
        plaque->removeAttachment(&control);
}

} // namespace Kiv::Solvane
